#pragma once
// avsim for the X11 tests: a game folder laid out once, launches that add avsim's own log
// option to the game's command line, and the log's event lines read back.

#include "av_test_programs.h"
#include "game_interface/core/game_windows.h"

#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace av::test {

inline std::filesystem::path avsimProgram() {
    return std::filesystem::path(AVSIM_BINARY);
}

// Lays out a game folder with avsim under the game's executable names; empty on failure.
inline std::filesystem::path makeGameFolder(const std::filesystem::path& folder) {
    const std::string command =
        "'" + avsimProgram().string() + "' --make-game-folder '" + folder.string() + "'";
    if (std::system(command.c_str()) != 0 || !std::filesystem::exists(folder / "simcore.exe"))
        return {};
    return folder;
}

// "<seconds> <who> <EVENT> name=value ...": whether a line has the event and, when given, the
// field (value compared without regard to letter case).
inline bool lineHas(const std::string& line, const std::string& event,
                    const std::string& field = {}) {
    std::istringstream in(line.substr(0, line.find(" -- ")));
    std::string stamp, who, name;
    if (!(in >> stamp >> who >> name) || name != event)
        return false;
    if (field.empty())
        return true;
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return s;
    };
    for (std::string word; in >> word;) {
        if (lower(word) == lower(field))
            return true;
    }
    return false;
}

inline int countLines(const std::filesystem::path& log, const std::string& event,
                      const std::string& field = {}) {
    std::istringstream in(fileText(log));
    int n = 0;
    for (std::string line; std::getline(in, line);)
        n += lineHas(line, event, field) ? 1 : 0;
    return n;
}

// The top-level windows, one per line, for failure messages.
inline std::string describeWindows(GameWindows& windows) {
    std::ostringstream out;
    for (const TopLevelWindow& w : windows.topLevelWindows())
        out << "  " << std::hex << w.id << std::dec << " parent " << w.parent << " pid "
            << w.processId << " class " << w.className << " title " << w.title << "\n";
    return out.str();
}

// A window system whose launches also tell avsim where to write its log; everything else is
// the real one.
class LoggedLaunches final : public GameWindows {
public:
    LoggedLaunches(GameWindows& inner, std::filesystem::path log)
        : inner_(inner), log_(std::move(log)) {}

    std::vector<TopLevelWindow> topLevelWindows() override { return inner_.topLevelWindows(); }
    std::optional<PopupWindow> enabledPopup(WindowId owner) override {
        return inner_.enabledPopup(owner);
    }
    bool postKey(WindowId w, KeystrokeKind kind, char code) override {
        return inner_.postKey(w, kind, code);
    }
    bool postClose(WindowId w) override { return inner_.postClose(w); }
    bool postMinimize(WindowId w) override { return inner_.postMinimize(w); }
    bool isWindow(WindowId w) override { return inner_.isWindow(w); }
    bool isMinimized(WindowId w) override { return inner_.isMinimized(w); }
    bool showAndActivate(WindowId w) override { return inner_.showAndActivate(w); }
    std::optional<ProcessId> launch(const ArgumentVector& arguments,
                                    const std::string& workingFolder,
                                    const LaunchOptions& options) override {
        ArgumentVector withLog = arguments;
        withLog.push_back("--log");
        withLog.push_back(log_.string());
        const auto pid = inner_.launch(withLog, workingFolder, options);
        if (pid)
            launched.push_back(*pid);
        return pid;
    }

    std::vector<ProcessId> launched;

private:
    GameWindows& inner_;
    std::filesystem::path log_;
};

} // namespace av::test
