#pragma once
// What the tests of Windows programs under Wine share, made once for the whole test program:
// a private X server with a window manager, and one Wine prefix in a temporary folder (the
// first start of a prefix takes tens of seconds). Wine's own debug output is off. Everything
// is removed when the program ends. Tests skip when Wine or the Windows stand-in is missing.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace av::test {

class WineSession {
public:
    // Why these tests cannot run here; empty when Wine and the stand-in are there.
    static std::string unavailableReason();

    // The session of this test program, started at the first call.
    static WineSession& shared();

    ~WineSession();
    WineSession(const WineSession&) = delete;
    WineSession& operator=(const WineSession&) = delete;

    // Empty when the X server, the window manager and the prefix are ready.
    const std::string& error() const { return error_; }
    const std::filesystem::path& prefix() const { return prefix_; }

    // A game folder with the windowed stand-in as the three windowed builds and the console
    // stand-in as the console server.
    static bool makeGameFolder(const std::filesystem::path& folder);

private:
    WineSession();

    std::string error_;
    std::filesystem::path folder_;
    std::filesystem::path prefix_;
    struct X11;
    X11* x11_ = nullptr;
};

// A test of Windows programs: skipped when they cannot run here, failed when the session
// could not be made.
class WineTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const std::string why = WineSession::unavailableReason(); !why.empty())
            GTEST_SKIP() << why;
        ASSERT_EQ(WineSession::shared().error(), "");
    }
};

// The lines of the stand-in's log in `gameFolder`, without their CR.
std::vector<std::string> standinLog(const std::filesystem::path& gameFolder);
int standinLines(const std::filesystem::path& gameFolder, const std::string& line);

} // namespace av::test
