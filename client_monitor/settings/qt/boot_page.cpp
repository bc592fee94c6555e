/*
 * Shows five check boxes and a command line for start-up, filled once from the sheet's shared
 * values and written back in OnOK. Until then edits live in the widgets alone, so dropping the
 * page leaves the values as they were. Boxes, labels and values are matched by position alone, in
 * the order of the Check enum.
 */
#include "client_monitor/settings/qt/boot_page.h"

#include "client_monitor/game_launch/core/platform_command_line_rules.h"
#include "client_monitor/settings/qt/config_sheet_dialogs.h"
#include "client_monitor/settings/qt/config_sheet_texts.h"
#include "client_monitor/settings/qt/sheet_controls.h"
#include "desktop/qt/ui_text.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace av {

namespace {

// Indexed by Check: kChatLog is 2, so the third text labels checks_[2]. A text left out would
// leave a null pointer at the end.
constexpr std::array<const char*, CBootPage::kCheckCount> kCheckTexts{
    config_ui::kStartUp, config_ui::kStartChat, config_ui::kChatLog, config_ui::kTrayMinimize,
    config_ui::kCloseError};

} // namespace

CBootPage::CBootPage(avclnt::SheetValues& values, std::shared_ptr<ConfigSheetDialogs> dialogs,
                     QWidget* parent)
    : CPropertyPage(parent), values_(values), dialogs_(std::move(dialogs)) {
    for (std::size_t i = 0; i < checks_.size(); ++i)
        checks_[i] = new QCheckBox(text(kCheckTexts[i]), this);
    command_ = new QLineEdit(this);
    browse_ = makeBrowseButton(this);
    connect(browse_, &QPushButton::clicked, this, &CBootPage::OnBrowse);

    auto* layout = new QVBoxLayout(this);
    for (QCheckBox* check : checks_)
        layout->addWidget(check);
    layout->addSpacing(8);
    layout->addWidget(new QLabel(text(config_ui::kCommandLabel), this));
    auto* commandRow = new QHBoxLayout;
    commandRow->addWidget(command_, 1);
    commandRow->addWidget(browse_);
    layout->addLayout(commandRow);
    layout->addStretch(1);

    // Same order as Check; a swapped pair would compile and show one setting under another's
    // label.
    const std::array<bool, kCheckCount> ticked{values_.startUp, values_.startChat, values_.chatLog,
                                               values_.trayMinimize, values_.closeError};
    for (std::size_t i = 0; i < checks_.size(); ++i)
        checks_[i]->setChecked(ticked[i]);
    command_->setText(QString::fromStdString(values_.commnadStart));
}

void CBootPage::OnOK() {
    // Pointers this time, so that the loop can write through them; the order must match the
    // constructor's array.
    const std::array<bool*, kCheckCount> ticked{&values_.startUp, &values_.startChat,
                                                &values_.chatLog, &values_.trayMinimize,
                                                &values_.closeError};
    for (std::size_t i = 0; i < checks_.size(); ++i)
        *ticked[i] = checks_[i]->isChecked();
    values_.commnadStart = command_->text().toStdString();
}

void CBootPage::OnBrowse() {
    const QString program = dialogs_->chooseStartupProgram(this);
    // An empty answer means the user cancelled, and the command already typed stays.
    if (!program.isEmpty())
        command_->setText(QString::fromStdString(
            quoteProgramWord(program.toStdString(), platformCommandLineRules())));
}

} // namespace av
