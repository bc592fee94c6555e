/*
 * Builds the page's dialogs and reduces each one's outcome to a path or a yes/no. The
 * QtPacklistDialogs methods pass a freshly made dialog to runOnce, which shows it and lets a small
 * reader function interpret the exit code. No dialog outlives its call; chooseOutputFile alone
 * loops, feeding the declined path into the next save dialog.
 */
#include "packlist/qt/packlist_dialogs.h"

#include "desktop/qt/ui_text.h"
#include "packlist/core/packlist_builder.h"
#include "packlist/qt/packlist_page_texts.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

namespace av {

namespace {

// Runs a dialog modally and deletes it afterwards, unless its parent took it along by going
// while the dialog was open.
template <class Dialog, class Result>
Result runOnce(std::unique_ptr<Dialog> owned, Result (*resultOf)(Dialog&, int), Result gone) {
    // Ownership leaves the unique_ptr because a parent destroyed during exec() deletes the dialog
    // too, and a second delete would follow. The QPointer turns null in that case.
    QPointer<Dialog> dialog(owned.release());
    const int code = dialog->exec();
    if (!dialog)
        return gone;
    // Read before the delete, since the reader may query the dialog itself, as chosenFile does.
    Result result = resultOf(*dialog, code);
    delete dialog.data();
    return result;
}

QString chosenFile(QFileDialog& dialog, int code) {
    // A cancelled dialog can still report a selection, so the exit code decides as well.
    const QStringList files = dialog.selectedFiles();
    // The file as the system writes names (backslashes on Windows), like the folder choosers.
    return code == QDialog::Accepted && !files.isEmpty() ? QDir::toNativeSeparators(files.front())
                                                         : QString();
}

bool answeredOk(QMessageBox&, int code) {
    return code == QMessageBox::Ok;
}

bool answeredYes(QMessageBox&, int code) {
    // Escape counts as No in a Yes/No box, so dismissing it creates nothing.
    return code == QMessageBox::Yes;
}

} // namespace

std::unique_ptr<QFileDialog> makePackFileDialog(QWidget* parent) {
    auto dialog =
        std::make_unique<QFileDialog>(parent, text(packlist_ui::kChoosePackFileTitle),
                                      QDir::currentPath(), text(packlist_ui::kAllFilesFilter));
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    return dialog;
}

std::unique_ptr<QFileDialog> makeOutputFileDialog(QWidget* parent, const QString& chosen) {
    // For /packs/new.txt the dialog opens in /packs with new.txt as the name.
    const QFileInfo again(chosen);
    auto dialog = std::make_unique<QFileDialog>(parent, text(packlist_ui::kChooseOutputTitle),
                                                chosen.isEmpty() ? QDir::currentPath()
                                                                 : again.absolutePath());
    dialog->setNameFilters(
        {text(packlist_ui::kTextFilesFilter), text(packlist_ui::kAllFilesFilter)});
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // AnyFile lets the user type a name that does not exist yet; ExistingFile would refuse it.
    dialog->setFileMode(QFileDialog::AnyFile);
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty())
        dialog->selectFile(again.fileName());
    return dialog;
}

std::unique_ptr<QMessageBox> makeCreateOutputFileBox(QWidget* parent, const QString& file) {
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Warning, text(packlist_ui::kChooseOutputTitle),
        text(packlist_ui::kCreateOutputQuestion).arg(QDir::toNativeSeparators(file)),
        QMessageBox::Yes | QMessageBox::No, parent);
    box->setDefaultButton(QMessageBox::Yes);
    return box;
}

std::unique_ptr<QMessageBox> makeNoAircraftFolderBox(QWidget* parent) {
    return std::make_unique<QMessageBox>(
        QMessageBox::Warning, text(packlist_ui::kErrorCaption),
        QString::fromUtf8(kNoAircraftFolderMessage.data(),
                          static_cast<qsizetype>(kNoAircraftFolderMessage.size())),
        QMessageBox::Ok, parent);
}

std::unique_ptr<QMessageBox> makeSetAsPackFileBox(QWidget* parent) {
    auto box = std::make_unique<QMessageBox>(
        QMessageBox::Question, QGuiApplication::applicationDisplayName(),
        text(packlist_ui::kSetAsPackFileQuestion), QMessageBox::Ok | QMessageBox::Cancel, parent);
    box->setDefaultButton(QMessageBox::Ok);
    return box;
}

QString QtPacklistDialogs::choosePackFile(QWidget* parent) {
    return runOnce(makePackFileDialog(parent), &chosenFile, QString());
}

QString QtPacklistDialogs::chooseOutputFile(QWidget* parent) {
    // A No to the creation goes back to the choice, as the save dialog would stay open; a
    // parent that went while a dialog was open ends the choice.
    const QPointer<QWidget> owner(parent);
    QString chosen;
    for (;;) {
        chosen = runOnce(makeOutputFileDialog(parent, chosen), &chosenFile, QString());
        // Empty means cancelled or destroyed with the parent; both end the choice. An existing
        // file needs no question.
        if (chosen.isEmpty() || QFileInfo::exists(chosen))
            return chosen;
        const bool create = runOnce(makeCreateOutputFileBox(parent, chosen), &answeredYes, false);
        // A false answer can also mean that the parent took the box along; looping again would
        // then use a dangling parent. The test of parent itself matters because a null parent
        // leaves owner null from the start, which is no reason to stop.
        if (parent && !owner)
            return QString();
        if (create)
            return chosen;
    }
}

void QtPacklistDialogs::showNoAircraftFolder(QWidget* parent) {
    runOnce(makeNoAircraftFolderBox(parent), &answeredOk, false);
}

bool QtPacklistDialogs::askSetAsPackFile(QWidget* parent) {
    // False covers Cancel and a box destroyed with its parent; the page tells them apart with its
    // own QPointer.
    return runOnce(makeSetAsPackFileBox(parent), &answeredOk, false);
}

} // namespace av
