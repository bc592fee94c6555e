#include "client_monitor/qt/about_dlg.h"

#include "client_monitor/qt/avclnt_commands.h"
#include "client_monitor/qt/avclnt_icon.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

namespace av::avclnt {

QString CAboutDlg::VersionText() {
    return QString::fromUtf8(avclnt_ui::kAboutVersionPrefix) + QString::fromUtf8(AVCLNT_VERSION);
}

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(avclnt_ui::kAboutCaption));
    setWindowIcon(AvclntIcon());

    auto* icon = new QLabel(this);
    icon->setPixmap(AvclntIcon().pixmap(32, 32));
    auto* version = new QLabel(VersionText(), this);
    version->setObjectName("version");
    auto* credit = new QLabel(QString::fromUtf8(avclnt_ui::kAboutCredit), this);
    credit->setObjectName("credit");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1, Qt::AlignTop);
    layout->addWidget(version, 0, 1);
    layout->addWidget(credit, 1, 1);
    layout->addWidget(buttons, 0, 2, 2, 1, Qt::AlignTop);
    layout->setHorizontalSpacing(16);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace av::avclnt
