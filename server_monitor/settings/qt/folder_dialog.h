#pragma once
// CFolderDialog: the folder browser of the settings sheet ("..." beside the game folder), a
// thin class over Qt's directory chooser with a title, an initial folder, an owner window and
// browse flags.
//
// Qt's chooser offers file-system folders only, so the result is 1 (a folder was chosen) or
// -1 (cancelled), never 2 (a choice without a file-system path). A name typed that does not
// exist keeps the chooser open (Qt says so in a message of its own). The status-text flag has
// no Qt counterpart: the chooser shows no status line for the current selection, and the flag
// is accepted and ignored. Paths are not cut to any length.

#include <QString>

class QWidget;

namespace av {

class CFolderDialog {
public:
    // Browse flags as the callers pass them.
    static constexpr unsigned kReturnOnlyFileSystemFolders = 0x0001;
    static constexpr unsigned kStatusText = 0x0004;

    static constexpr int kChosen = 1;
    static constexpr int kCancelled = -1;

    CFolderDialog(QString title, QString initialFolder, QWidget* owner, unsigned flags);

    // Runs the chooser modally over the owner; kChosen or kCancelled.
    int DoModal();
    // The chosen folder after kChosen (native separators, no trailing one).
    const QString& FolderPath() const { return folderPath_; }

    const QString& Title() const { return title_; }
    unsigned Flags() const { return flags_; }

private:
    QString title_;
    QString initialFolder_;
    QWidget* owner_;
    unsigned flags_;
    QString folderPath_;
};

} // namespace av
