/*
 * Builds the sheet's three file dialogs and runs them. Each make function sets up a dialog without
 * showing it, and the matching choose method passes it to chosenFile, which takes ownership,
 * blocks until the user answers and returns a path or an empty string.
 */
#include "client_monitor/settings/qt/config_sheet_dialogs.h"

#include "client_monitor/settings/qt/config_sheet_texts.h"
#include "desktop/qt/ui_text.h"

#include <QDir>
#include <QFileDialog>
#include <QPointer>
#include <QStringList>

namespace av {

namespace {

// The caller's filter comes first and is thus the one selected at the start, with the all-files
// filter as the second choice.
std::unique_ptr<QFileDialog> makeOpenDialog(QWidget* parent, const char* title,
                                            const QString& folder, const char* typeFilter) {
    auto dialog = std::make_unique<QFileDialog>(parent, text(title), folder);
    dialog->setNameFilters({text(typeFilter), text(config_ui::kAllFilesFilter)});
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}

// Runs the dialog modally; the chosen file, or empty. The dialog goes afterwards, unless its
// parent took it along by going while it was open.
QString chosenFile(std::unique_ptr<QFileDialog> owned) {
    // Ownership leaves the unique_ptr because exec() runs an event loop in which the parent may be
    // destroyed and delete the dialog with it; a unique_ptr would then delete it twice. QPointer
    // turns null instead.
    QPointer<QFileDialog> dialog(owned.release());
    const int code = dialog->exec();
    if (!dialog)
        return {};
    // Read before the dialog is deleted below; on cancel the list is ignored whatever it holds.
    const QStringList files = dialog->selectedFiles();
    // The file as the system writes names (backslashes on Windows).
    const QString file = code == QDialog::Accepted && !files.isEmpty()
                             ? QDir::toNativeSeparators(files.front())
                             : QString();
    delete dialog.data();
    return file;
}

} // namespace

std::unique_ptr<QFileDialog> makeStartupProgramDialog(QWidget* parent) {
    auto dialog = makeOpenDialog(parent, config_ui::kChooseProgramTitle, QDir::currentPath(),
                                 config_ui::kExeFilter);
    // Overrides the initial choice of the exe filter, which remains available in the list.
    dialog->selectNameFilter(text(config_ui::kAllFilesFilter));
    return dialog;
}

std::unique_ptr<QFileDialog> makeGameExecutableDialog(QWidget* parent, const QString& startFolder) {
    auto dialog =
        makeOpenDialog(parent, config_ui::kChooseGameTitle, startFolder, config_ui::kExeFilter);
    // A name typed without a suffix gets one: "game" becomes "game.exe".
    dialog->setDefaultSuffix(text(config_ui::kExeSuffix));
    return dialog;
}

std::unique_ptr<QFileDialog> makeSoundFileDialog(QWidget* parent) {
    const QString sounds = text(config_ui::kSystemSoundsFolder);
    auto dialog =
        makeOpenDialog(parent, config_ui::kChooseSoundTitle,
                       QDir(sounds).exists() ? sounds : QDir::currentPath(), config_ui::kWavFilter);
    dialog->setDefaultSuffix(text(config_ui::kWavSuffix));
    return dialog;
}

QString QtConfigSheetDialogs::chooseStartupProgram(QWidget* parent) {
    return chosenFile(makeStartupProgramDialog(parent));
}

QString QtConfigSheetDialogs::chooseGameExecutable(QWidget* parent, const QString& startFolder) {
    return chosenFile(makeGameExecutableDialog(parent, startFolder));
}

QString QtConfigSheetDialogs::chooseSoundFile(QWidget* parent) {
    return chosenFile(makeSoundFileDialog(parent));
}

} // namespace av
