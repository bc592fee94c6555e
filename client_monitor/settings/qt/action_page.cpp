/*
 * Builds the sheet page for the game executable's path and the sound options: the constructor
 * fills the controls from values_, and OnOK() writes them back. In between, typing and browsing
 * change only the controls, so no edit reaches values_ until OnOK() runs. The game path is one
 * field here but two settings, joined on the way in and split on the way out.
 */
#include "client_monitor/settings/qt/action_page.h"

#include "client_monitor/settings/qt/config_sheet_dialogs.h"
#include "client_monitor/settings/qt/config_sheet_texts.h"
#include "client_monitor/settings/qt/sheet_controls.h"
#include "client_monitor/sounds/qt/sound_player.h"
#include "desktop/qt/ui_text.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace av {

CActionPage::CActionPage(avclnt::SheetValues& values, std::shared_ptr<ConfigSheetDialogs> dialogs,
                         SoundPlayer& sounds, QString gameBrowseFolder, QWidget* parent)
    : CPropertyPage(parent), values_(values), dialogs_(std::move(dialogs)), sounds_(sounds),
      gameBrowseFolder_(std::move(gameBrowseFolder)) {
    // Qt's default tab order follows creation, so moving these blocks changes the order in which
    // Tab visits the controls.
    gamePath_ = new QLineEdit(this);
    gameBrowse_ = makeBrowseButton(this);
    connect(gameBrowse_, &QPushButton::clicked, this, &CActionPage::OnBrowseGame);
    sound_ = new QCheckBox(text(config_ui::kSound), this);

    auto* soundGroup = new QGroupBox(text(config_ui::kSoundGroup), this);
    soundFile_ = new QLineEdit(soundGroup);
    soundBrowse_ = makeBrowseButton(soundGroup);
    connect(soundBrowse_, &QPushButton::clicked, this, &CActionPage::OnBrowseSound);
    play_ = makeNarrowButton(config_ui::kPlayText, soundGroup);
    connect(play_, &QPushButton::clicked, this, &CActionPage::OnPlay);
    auto* soundRow = new QHBoxLayout(soundGroup);
    soundRow->addWidget(soundFile_, 1);
    soundRow->addWidget(soundBrowse_);
    soundRow->addWidget(play_);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text(config_ui::kGamePathLabel), this));
    auto* gameRow = new QHBoxLayout;
    gameRow->addWidget(gamePath_, 1);
    gameRow->addWidget(gameBrowse_);
    layout->addLayout(gameRow);
    layout->addSpacing(8);
    layout->addWidget(sound_);
    layout->addWidget(soundGroup);
    // Takes the spare height, which keeps the controls together at the top of the page.
    layout->addStretch(1);

    // BaseDir "/games/sim" and BaseExe "/simcore.exe" show as "/games/sim/simcore.exe".
    gamePath_->setText(
        QString::fromStdString(avclnt::joinGamePath(values_.baseDir, values_.baseExe)));
    sound_->setChecked(values_.playerList.sound);
    soundFile_->setText(QString::fromStdString(values_.playerList.soundFile));
}

void CActionPage::OnOK() {
    // An emptied field has no separator, so it is stored as "." and "/".
    avclnt::GamePath path = avclnt::splitGamePath(gamePath_->text().toStdString());
    values_.baseDir = std::move(path.baseDir);
    values_.baseExe = std::move(path.baseExe);
    values_.playerList.sound = sound_->isChecked();
    values_.playerList.soundFile = soundFile_->text().toStdString();
}

void CActionPage::OnBrowseGame() {
    const QString file = dialogs_->chooseGameExecutable(this, gameBrowseFolder_);
    // An empty result leaves the path already in the field as it was.
    if (!file.isEmpty())
        gamePath_->setText(file);
}

void CActionPage::OnBrowseSound() {
    const QString file = dialogs_->chooseSoundFile(this);
    if (!file.isEmpty())
        soundFile_->setText(file);
}

// Plays the file named in the field at this moment, so a choice can be heard before OnOK() stores
// it; the state of sound_ is not consulted here.
void CActionPage::OnPlay() {
    sounds_.play(soundFile_->text().toStdString());
}

} // namespace av
