/*
 * Lays out a dialog in three columns, the icon, the version above the credit, and the button, with
 * OK closing it through accept().
 */
#include "desktop/qt/about_box.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace av {

AboutBox::AboutBox(const QIcon& icon, const AboutTexts& texts, QWidget* parent) : QDialog(parent) {
    setWindowTitle(texts.caption);
    setWindowIcon(icon);

    auto* iconLabel = new QLabel(this);
    iconLabel->setPixmap(icon.pixmap(32, 32));
    auto* version = new QLabel(texts.versionText, this);
    version->setObjectName("version");
    auto* credit = new QLabel(texts.credit, this);
    credit->setObjectName("credit");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    // Spans both rows, so the icon stands beside the version and the credit alike.
    layout->addWidget(iconLabel, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(credit, 1, 1);
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    layout->setHorizontalSpacing(16);
    // Holds the dialog at its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace av
