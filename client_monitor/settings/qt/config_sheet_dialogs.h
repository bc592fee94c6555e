#pragma once
// The file dialogs of Avclnt's settings sheet: the start-up program, the game executable and
// the login sound. The pages ask for them through ConfigSheetDialogs, so a test can answer in
// place of a user; QtConfigSheetDialogs shows the real ones, built by the make* functions.

#include <QString>

#include <memory>

class QFileDialog;
class QWidget;

namespace av {

class ConfigSheetDialogs {
public:
    virtual ~ConfigSheetDialogs() = default;

    // Each returns the chosen existing file's full path, or empty when the user cancels.
    virtual QString chooseStartupProgram(QWidget* parent) = 0;
    virtual QString chooseGameExecutable(QWidget* parent, const QString& startFolder) = 0;
    virtual QString chooseSoundFile(QWidget* parent) = 0;
};

class QtConfigSheetDialogs : public ConfigSheetDialogs {
public:
    QString chooseStartupProgram(QWidget* parent) override;
    QString chooseGameExecutable(QWidget* parent, const QString& startFolder) override;
    QString chooseSoundFile(QWidget* parent) override;
};

// "exeファイルを選択" in the working folder. Programs here carry no ".exe", so every file is
// listed at first and no suffix is added to a typed name.
std::unique_ptr<QFileDialog> makeStartupProgramDialog(QWidget* parent);
// "simcore (simcoer) を選択" in `startFolder`, listing "*.exe" files.
std::unique_ptr<QFileDialog> makeGameExecutableDialog(QWidget* parent, const QString& startFolder);
// "WAVEファイルを選択" in the system's sounds folder (the working folder without one), listing
// "*.wav" files.
std::unique_ptr<QFileDialog> makeSoundFileDialog(QWidget* parent);

} // namespace av
