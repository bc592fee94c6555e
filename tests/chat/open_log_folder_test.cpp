/*
 * Checks that the log folder's URL is an absolute local file URL, whatever form the given folder
 * has.
 */
#include "chat/qt/open_log_folder.h"

#include "tests/support/linux_only.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace av {
namespace {

TEST(OpenLogFolder, UrlNamesTheLogFolderAsALocalFile) {
    AV_LINUX_ONLY("folders from the root without a drive");
    EXPECT_EQ(LogFolderUrl("/home/pilot/aviora"), QUrl("file:///home/pilot/aviora/Log"));
    // The path is normalised first: "./x/.." cancels out, which leaves "/home/pilot/a b" with its
    // space, and Log is added to that.
    EXPECT_EQ(LogFolderUrl("/home/pilot/a b/./x/.."), QUrl::fromLocalFile("/home/pilot/a b/Log"));
}

TEST(OpenLogFolder, ARelativeFolderIsTakenFromTheCurrentFolder) {
    const auto relative = LogFolderUrl(".");
    EXPECT_TRUE(relative.isLocalFile());
    // Qt's separators are '/' everywhere.
    EXPECT_EQ(std::filesystem::path(relative.toLocalFile().toStdString()),
              std::filesystem::current_path() / "Log");
}

} // namespace
} // namespace av
