#include "chat/qt/open_log_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace av {
namespace {

TEST(OpenLogFolder, UrlNamesTheLogFolderAsALocalFile) {
    EXPECT_EQ(LogFolderUrl("/home/pilot/aviora"), QUrl("file:///home/pilot/aviora/Log"));
    EXPECT_EQ(LogFolderUrl("/home/pilot/a b/./x/.."), QUrl::fromLocalFile("/home/pilot/a b/Log"));
    const auto relative = LogFolderUrl(".");
    EXPECT_TRUE(relative.isLocalFile());
    EXPECT_EQ(relative.toLocalFile().toStdString(),
              (std::filesystem::current_path() / "Log").string());
}

} // namespace
} // namespace av
