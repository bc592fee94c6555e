/*
 * Runs Qt's directory chooser modally with the stored title, start folder and owner, and keeps the
 * picked path for the caller; a cancelled run leaves the path of an earlier one untouched.
 */
#include "server_monitor/settings/qt/folder_dialog.h"

#include <QDir>
#include <QFileDialog>

#include <utility>

namespace av {

CFolderDialog::CFolderDialog(QString title, QString initialFolder, QWidget* owner, unsigned flags)
    : title_(std::move(title)), initialFolder_(std::move(initialFolder)), owner_(owner),
      flags_(flags) {}

int CFolderDialog::DoModal() {
    QFileDialog chooser(owner_, title_);
    chooser.setFileMode(QFileDialog::Directory);
    chooser.setOption(QFileDialog::ShowDirsOnly, true);
    chooser.setAcceptMode(QFileDialog::AcceptOpen);
    // Preselect the initial folder when there is one.
    if (!initialFolder_.isEmpty() && QDir(initialFolder_).exists())
        chooser.setDirectory(initialFolder_);
    if (chooser.exec() != QDialog::Accepted || chooser.selectedFiles().isEmpty())
        return kCancelled;
    // cleanPath drops a trailing slash and folds "." and "..", so "C:/game/server/" is kept as
    // "C:\game\server" on Windows.
    folderPath_ = QDir::toNativeSeparators(QDir::cleanPath(chooser.selectedFiles().first()));
    return kChosen;
}

} // namespace av
