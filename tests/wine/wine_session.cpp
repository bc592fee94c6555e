#include "wine_session.h"

#include "av_windows_standin.h"
#include "game_interface/core/game_program.h"
#include "game_interface/linux/start_plan.h"
#include "tests/support/linux/child_process.h"
#include "tests/support/linux/x11_session.h"
#include "tests/support/wait_until.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <random>
#include <vector>

namespace av::test {

namespace fs = std::filesystem;

struct WineSession::X11 {
    X11Session session;
};

namespace {

// Creating a prefix, with the installers of Wine's .NET and HTML engines left out: nothing
// here needs them, and they would ask with a dialog.
constexpr std::chrono::seconds kPrefixLimit{150};

} // namespace

std::string WineSession::unavailableReason() {
    if (!AV_STANDIN_BUILT)
        return "the Windows stand-in was not built (no mingw-w64 cross compiler)";
    if (!findExecutable(wine::kDefaultCommand))
        return "Wine is not installed (no \"wine\" on PATH)";
    if (!findExecutable("Xvfb") || !findExecutable("openbox"))
        return "Xvfb or openbox is not installed";
    return {};
}

WineSession& WineSession::shared() {
    static WineSession session;
    return session;
}

WineSession::WineSession() : x11_(new X11) {
    ::setenv("WINEDEBUG", "-all", 1);
    ::setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
    // The run's shared prefix when the test runner made one; a prefix of our own otherwise.
    if (const char* shared = std::getenv("AV_WINE_PREFIX");
        shared && fs::exists(fs::path(shared) / "system.reg")) {
        prefix_ = shared;
    } else {
        std::random_device random;
        folder_ = fs::temp_directory_path() / ("av_wine_" + std::to_string(random()));
        prefix_ = folder_ / "prefix";
        fs::create_directories(folder_);
    }
    ::setenv("WINEPREFIX", prefix_.c_str(), 1);
    if (!x11_->session.start(error_) || folder_.empty())
        return;
    ChildSpec boot;
    boot.argv = {*findExecutable(wine::kDefaultCommand), "wineboot", "--init"};
    boot.workingFolder = folder_;
    boot.stdoutFile = folder_ / "wineboot.out";
    boot.stderrFile = folder_ / "wineboot.err";
    const auto status = runChild(boot, kPrefixLimit);
    if (status != 0)
        error_ = "wineboot --init failed or took longer than 150 s: " +
                 readFile(folder_ / "wineboot.err");
}

WineSession::~WineSession() {
    // The programs still running in the prefix end with its server; the prefix itself goes
    // when it is ours.
    if (const auto server = findExecutable("wineserver")) {
        ChildSpec kill;
        kill.argv = {*server, "-k"};
        kill.stdoutFile = kill.stderrFile = "/dev/null";
        runChild(kill, std::chrono::seconds(20));
    }
    delete x11_;
    if (!folder_.empty()) {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
}

bool WineSession::makeGameFolder(const fs::path& folder) {
    std::error_code ec;
    fs::create_directories(folder, ec);
    for (const GameBuild& build : kGameBuilds) {
        const fs::path from = build.exeType == ExeType::ConsoleServer ? AV_STANDIN_CONSOLE_EXE
                                                                      : AV_STANDIN_WINDOW_EXE;
        fs::remove(folder / build.executable, ec);
        if (!fs::copy_file(from, folder / build.executable, ec))
            return false;
    }
    return true;
}

std::vector<std::string> standinLog(const fs::path& gameFolder) {
    std::vector<std::string> lines = splitLines(fileText(gameFolder / "standin.log"));
    for (std::string& line : lines) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
    }
    return lines;
}

int standinLines(const fs::path& gameFolder, const std::string& line) {
    const auto lines = standinLog(gameFolder);
    return static_cast<int>(std::count(lines.begin(), lines.end(), line));
}

} // namespace av::test
