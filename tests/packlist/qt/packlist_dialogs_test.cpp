/*
 * Checks the file dialogs and message boxes of the pack list page, and the loop that chooses an
 * output file. Boxes and dialogs from the make functions are inspected without being shown.
 * chooseOutputFile blocks while its dialogs are open, so helpers created before the call answer
 * them from inside the dialogs' own event loops.
 */
#include "packlist/qt/packlist_dialogs.h"
#include "tests/common/temp_folder.h"
#include "tests/support/modal_answers.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace av {
namespace {

// Before a parenthesis u8 is an ordinary name and calls this function; directly before a quote it
// would be the literal prefix.
QString u8(const char* text) {
    return QString::fromUtf8(text);
}

TEST(PacklistDialogs, PackFileIsAnExistingFileFromTheWorkingFolder) {
    const auto dialog = makePackFileDialog(nullptr);
    EXPECT_EQ(dialog->windowTitle(), u8("パック名ファイルを選択"));
    EXPECT_EQ(dialog->nameFilters(), QStringList{u8("すべてのファイル(*)")});
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::current().absolutePath());
}

TEST(PacklistDialogs, OutputIsSavedWithoutAnOverwriteQuestion) {
    const auto dialog = makeOutputFileDialog(nullptr);
    EXPECT_EQ(dialog->windowTitle(), u8("保存ファイル名を指定"));
    EXPECT_EQ(dialog->nameFilters(),
              (QStringList{u8("テキストファイル(*.txt)"), u8("すべてのファイル(*)")}));
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    // The build appends to the chosen file, so a warning about replacing it would be wrong.
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::current().absolutePath());
}

// While it lives, every save dialog that shows is answered by the next step: a path typed into
// its name field and accepted, or (an empty path) cancelled. What each one showed typed in that
// field is recorded. A dialog still open after its answer is given it again, a few times at
// most, then cancelled.
class SaveDialogAnswers : public QObject {
public:
    // The timer fires on the thread that is blocked in the dialog, because the dialog's event loop
    // delivers its timeouts. The object must therefore exist before the dialog opens.
    explicit SaveDialogAnswers(std::deque<std::filesystem::path> steps) : steps_(std::move(steps)) {
        connect(&timer_, &QTimer::timeout, this, &SaveDialogAnswers::poll);
        timer_.start(5);
    }

    // Gets one entry per dialog, not per poll, so its size is also the number of dialogs shown.
    std::vector<QString> typed;

private:
    // Polls that retype the answer before giving up: the 21st rejects the dialog, so a refused
    // path can't hang the test.
    static constexpr int kTries = 20;

    void poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QFileDialog*>(widget);
            if (!dialog || !dialog->isVisible())
                continue;
            // This is the object name inside Qt's own widget dialog. Without such a field the
            // dialog is cancelled below.
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            // A dialog seen for the first time takes the next step; later polls of the same one
            // reuse the answer already taken.
            if (dialog != answering_.data()) {
                answering_ = dialog;
                tries_ = 0;
                typed.push_back(name ? name->text() : QString());
                // When the steps run out the answer is empty, so an unexpected extra dialog is
                // cancelled rather than left open.
                answer_ = steps_.empty() ? std::filesystem::path() : steps_.front();
                if (!steps_.empty())
                    steps_.pop_front();
            }
            if (answer_.empty() || name == nullptr || ++tries_ > kTries) {
                dialog->reject();
            } else {
                name->setText(QString::fromStdString(answer_.string()));
                // QFileDialog makes accept protected, so the call goes through QDialog, where it
                // is public; being virtual, it still runs the file dialog's version.
                static_cast<QDialog*>(dialog)->accept();
            }
        }
    }

    std::deque<std::filesystem::path> steps_;
    // Becomes null when the dialog is destroyed, so a later dialog at the same address still
    // counts as new.
    QPointer<QFileDialog> answering_;
    // Kept between polls because its step has already left the queue when a retry needs it.
    std::filesystem::path answer_;
    int tries_ = 0;
    QTimer timer_;
};

TEST(PacklistDialogs, ANewOutputFileIsChosenOnlyAfterTheUserAgreesToItsCreation) {
    struct Case {
        const char* what;
        bool exists;
        QMessageBox::StandardButton answer;
        int questions;
        bool chosen;       // the file comes back (else: nothing)
        std::size_t shown; // save dialogs shown
    };
    const Case cases[] = {
        {"an existing file is taken without a question", true, QMessageBox::No, 0, true, 1},
        {"a new file with Yes", false, QMessageBox::Yes, 1, true, 1},
        {"a new file with No goes back to the choice, then Cancel", false, QMessageBox::No, 1,
         false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so no file from an earlier one changes whether the path
        // exists.
        test::TempFolder dir;
        const std::filesystem::path file = dir / "Packlist_new.txt";
        if (c.exists)
            std::ofstream(file) << "\r\nPack=jets\r\nF-15C\r\n";
        test::MessageBoxAnswers questions(c.answer);
        // The second, empty step is used only when the answer is No: the first dialog gets the
        // path, the question is declined, and the second dialog is cancelled, giving an empty
        // result. The other cases leave it unused.
        SaveDialogAnswers saves({file, {}});
        QtPacklistDialogs dialogs;
        const QString result = dialogs.chooseOutputFile(nullptr);

        EXPECT_EQ(result.toStdString(), c.chosen ? file.string() : std::string());
        // Stops the test here on a wrong count, since the first text is read next.
        ASSERT_EQ(questions.texts.size(), static_cast<std::size_t>(c.questions));
        if (c.questions > 0) {
            EXPECT_EQ(questions.texts[0], QString::fromStdString(file.string()) +
                                              u8(" は存在しません。\nファイルを作成しますか?"));
        }
        // Also guards the access to the second entry below.
        ASSERT_EQ(saves.typed.size(), c.shown);
        // Back at the choice, the declined name is still typed in its folder.
        if (c.shown == 2) {
            EXPECT_EQ(saves.typed[1], "Packlist_new.txt");
        }
        // Choosing makes no file: the build creates it when it appends.
        EXPECT_EQ(std::filesystem::exists(file), c.exists);
    }
}

TEST(PacklistDialogs, MessagesHaveTheirTextsCaptionsAndButtons) {
    const auto error = makeNoAircraftFolderBox(nullptr);
    EXPECT_EQ(error->text(), u8("aircraftフォルダが見つかりません"));
    EXPECT_EQ(error->windowTitle(), "Error");
    EXPECT_EQ(error->standardButtons(), QMessageBox::Ok);

    const auto question = makeSetAsPackFileBox(nullptr);
    EXPECT_EQ(question->text(), u8("規定のパック名リストに設定しますか?"));
    EXPECT_EQ(question->windowTitle(), QGuiApplication::applicationDisplayName());
    EXPECT_EQ(question->standardButtons(), QMessageBox::Ok | QMessageBox::Cancel);

    const auto create = makeCreateOutputFileBox(nullptr, "/games/new.txt");
    // The path as the system writes it ('\' on Windows).
    EXPECT_EQ(create->text(), QDir::toNativeSeparators("/games/new.txt") +
                                  u8(" は存在しません。\nファイルを作成しますか?"));
    EXPECT_EQ(create->windowTitle(), u8("保存ファイル名を指定"));
    EXPECT_EQ(create->standardButtons(), QMessageBox::Yes | QMessageBox::No);
    // The two getters return different pointer types; the cast lets them be compared as the same
    // one. With Yes as the default, pressing Enter agrees to the creation.
    EXPECT_EQ(static_cast<QAbstractButton*>(create->defaultButton()),
              create->button(QMessageBox::Yes));
}

} // namespace
} // namespace av
