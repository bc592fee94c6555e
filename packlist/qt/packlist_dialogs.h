#pragma once
// The dialogs of the pack list page: choosing the pack list file, choosing a build's output,
// the missing aircraft folder and the closing question of a build. The page asks for them
// through PacklistDialogs, so a test can answer in place of a user; QtPacklistDialogs shows
// the real ones, built by the make* functions below.

#include <QString>

#include <memory>

class QFileDialog;
class QMessageBox;
class QWidget;

namespace av {

class PacklistDialogs {
public:
    virtual ~PacklistDialogs() = default;

    // An existing file for the pack list path; empty when the user cancels.
    virtual QString choosePackFile(QWidget* parent) = 0;
    // The file a build appends to; empty when the user cancels. A file that is not there yet
    // is chosen only once the user has agreed to its creation.
    virtual QString chooseOutputFile(QWidget* parent) = 0;
    // "aircraftフォルダが見つかりません", caption "Error".
    virtual void showNoAircraftFolder(QWidget* parent) = 0;
    // Whether the output of the finished build becomes the page's pack list path.
    virtual bool askSetAsPackFile(QWidget* parent) = 0;
};

class QtPacklistDialogs : public PacklistDialogs {
public:
    QString choosePackFile(QWidget* parent) override;
    QString chooseOutputFile(QWidget* parent) override;
    void showNoAircraftFolder(QWidget* parent) override;
    bool askSetAsPackFile(QWidget* parent) override;
};

// Opens in the working folder and accepts only an existing file.
std::unique_ptr<QFileDialog> makePackFileDialog(QWidget* parent);
// A save dialog in the working folder, where the programs keep their files, that never asks
// about overwriting: the build appends to the file it names. With `chosen`, it opens in that
// file's folder with its name typed (the user declined to create it and chooses again).
std::unique_ptr<QFileDialog> makeOutputFileDialog(QWidget* parent, const QString& chosen = {});
// "<file> は存在しません。" and "ファイルを作成しますか?", Yes and No, captioned as the save
// dialog.
std::unique_ptr<QMessageBox> makeCreateOutputFileBox(QWidget* parent, const QString& file);
std::unique_ptr<QMessageBox> makeNoAircraftFolderBox(QWidget* parent);
// OK and Cancel, captioned with the program's name.
std::unique_ptr<QMessageBox> makeSetAsPackFileBox(QWidget* parent);

} // namespace av
