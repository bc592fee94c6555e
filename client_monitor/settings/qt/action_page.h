#pragma once
// CActionPage: the settings sheet's page "フォルダパス": the game executable, shown as one path
// and kept as the game folder (BaseDir) and the executable's name (BaseExe), and the sound a
// login plays, with "♪" to hear it at once.

#include "client_monitor/settings/core/avclnt_sheet_values.h"
#include "sheet/qt/property_page.h"

#include <QString>

#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace av {

class ConfigSheetDialogs;
class SoundPlayer;

class CActionPage : public CPropertyPage {
    Q_OBJECT
public:
    // Edits BaseDir, BaseExe, Sound and SoundFile of `values`, which outlives the page, as do
    // the sounds. The game executable's browser starts in `gameBrowseFolder`.
    CActionPage(avclnt::SheetValues& values, std::shared_ptr<ConfigSheetDialogs> dialogs,
                SoundPlayer& sounds, QString gameBrowseFolder, QWidget* parent = nullptr);

    // The game path field split at its last "/" into BaseDir and BaseExe.
    void OnOK() override;

    // "..." of the game: a chosen executable replaces the path.
    void OnBrowseGame();
    // "..." of the sound: a chosen file replaces the sound's name.
    void OnBrowseSound();
    // "♪": plays the sound named in the field now, saved or not.
    void OnPlay();

    QLineEdit& GamePathEdit() const { return *gamePath_; }
    QPushButton& GameBrowseButton() const { return *gameBrowse_; }
    QCheckBox& SoundBox() const { return *sound_; }
    QLineEdit& SoundFileEdit() const { return *soundFile_; }
    QPushButton& SoundBrowseButton() const { return *soundBrowse_; }
    QPushButton& PlayButton() const { return *play_; }

private:
    avclnt::SheetValues& values_;
    std::shared_ptr<ConfigSheetDialogs> dialogs_;
    SoundPlayer& sounds_;
    QString gameBrowseFolder_;
    QLineEdit* gamePath_ = nullptr;
    QPushButton* gameBrowse_ = nullptr;
    QCheckBox* sound_ = nullptr;
    QLineEdit* soundFile_ = nullptr;
    QPushButton* soundBrowse_ = nullptr;
    QPushButton* play_ = nullptr;
};

} // namespace av
