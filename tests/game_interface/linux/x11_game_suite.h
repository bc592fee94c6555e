#pragma once
// A private X server with a window manager and a game folder of the stand-in game, made once
// per test suite and removed after it. Suites derive from it; each test checks `ready()`.

#include "avsim_runs.h"
#include "tests/support/linux/x11_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace av::test {

class X11GameSuite : public ::testing::Test {
protected:
    // Starts the session and lays out the game folder in a temporary folder named after tag.
    static void startSuite(const std::string& tag) {
        session_ = new X11Session;
        if (!session_->start(sessionError_))
            return;
        folder_ = new std::filesystem::path(std::filesystem::temp_directory_path() /
                                            (tag + "_" + std::to_string(::getpid())));
        std::filesystem::remove_all(*folder_);
        makeGameFolder(*folder_);
    }

    static void TearDownTestSuite() {
        delete session_;
        session_ = nullptr;
        if (folder_) {
            std::error_code ec;
            std::filesystem::remove_all(*folder_, ec);
            delete folder_;
            folder_ = nullptr;
        }
    }

    // Asserts that the suite's session and game folder are there; a fresh log path per test.
    void requireSuite() {
        ASSERT_TRUE(session_ && !session_->display().empty()) << sessionError_;
        ASSERT_TRUE(std::filesystem::exists(*folder_ / "simcore.exe"));
        log_ =
            *folder_ /
            (std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + ".log");
        std::filesystem::remove(log_);
    }

    static inline X11Session* session_ = nullptr;
    static inline std::string sessionError_;
    static inline std::filesystem::path* folder_ = nullptr;
    std::filesystem::path log_;
};

} // namespace av::test
