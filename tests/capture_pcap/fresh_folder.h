#pragma once
// A fresh, empty folder under the test temp folder, left behind for a look after a failure.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>
#include <unistd.h>

namespace av::test {

inline std::filesystem::path freshFolder(const std::string& name) {
    const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) /
                                         ("capture_pcap_" + std::to_string(getpid()) + "_" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace av::test
