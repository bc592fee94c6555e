/*
 * Shows the two Wine settings as edit fields and takes them back into a held copy when OnOK runs.
 * The constructor fills the fields from that copy; until OnOK, Values() keeps returning what was
 * passed in, whatever has been typed since.
 */
#include "game_interface/qt/wine_page.h"

#include "desktop/qt/ui_text.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace av {

CWinePage::CWinePage(const WineSettings& values, QWidget* parent)
    : CPropertyPage(parent), values_(values) {
    command_ = new QLineEdit(QString::fromStdString(values_.command), this);
    prefix_ = new QLineEdit(QString::fromStdString(values_.prefix), this);
    prefix_->setPlaceholderText(text("空欄: Wine の既定 (WINEPREFIX か ~/.wine)"));

    auto* intro = new QLabel(text("ゲームが Windows のプログラム (.exe) のとき，"
                                  "次の Wine で起動します。"),
                             this);
    intro->setWordWrap(true);
    auto* form = new QFormLayout;
    form->addRow(text("Wine コマンド"), command_);
    form->addRow(text("Wine プレフィックス"), prefix_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addStretch(1);
}

void CWinePage::OnOK() {
    // Blanks around a command or a folder are never meant; an empty command is the default.
    values_.command = command_->text().trimmed().toStdString();
    // Tested after trimming, so a field holding only blanks also yields the default command. The
    // edit field itself keeps what was typed.
    if (values_.command.empty())
        values_.command = std::string(wine::kDefaultCommand);
    values_.prefix = prefix_->text().trimmed().toStdString();
}

} // namespace av
