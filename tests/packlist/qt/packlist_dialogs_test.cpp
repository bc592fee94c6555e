#include "packlist/qt/packlist_dialogs.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QMessageBox>

#include <gtest/gtest.h>

namespace av {
namespace {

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
    EXPECT_TRUE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->directory().absolutePath(), QDir::current().absolutePath());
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
}

} // namespace
} // namespace av
