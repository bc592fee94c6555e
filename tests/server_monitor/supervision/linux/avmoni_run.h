#pragma once
// Avmoni run as a user runs it, in a working folder of its own with an "Avmoni.ini" that points
// at an avsim game folder, and the game server processes it starts, found by their command
// line. Every wait is bounded.

#include "av_test_programs.h"
#include "game_interface/core/game_program.h"
#include "game_interface/linux/console_terminals.h"
#include "tests/common/temp_folder.h"
#include "tests/game_interface/linux/avsim_runs.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace av::test {

struct SupervisedRun {
    int exeType = 1;
    std::string handleName; // unique per test, to tell our servers from any other
    bool withDisplay = true;
    bool minimizeAV = false;
    int port = 0;                // 0: the server takes a free port
    std::string moreProgramData; // further "Key=Value\r\n" lines of [ProgramData]
    std::string moreSections;    // further sections, whole
};

class AvmoniRun {
public:
    explicit AvmoniRun(const SupervisedRun& run) : run_(run) {
        gameFolder_ = makeGameFolder(temp_ / "AVIORA");
        work_ = temp_ / "work";
        std::filesystem::create_directories(work_);
        std::ofstream ini(work_ / "Avmoni.ini", std::ios::binary);
        ini << "[ProgramData]\r\n"
            << "FolderPath=" << gameFolder_.string() << "\r\n"
            << "ExeType=" << run.exeType << "\r\n"
            << "HandleName=" << run.handleName << "\r\n"
            << "MinimizeAV=" << (run.minimizeAV ? 1 : 0) << "\r\n"
            << "Port=" << run.port << "\r\n"
            << "StartUp=1\r\n"
            << "CheckRunning=1\r\n"
            << run.moreProgramData << run.moreSections;
    }

    ~AvmoniRun() {
        stop();
        for (ProcessId pid : servers())
            ::kill(-static_cast<pid_t>(pid), SIGKILL);
    }

    AvmoniRun(const AvmoniRun&) = delete;
    AvmoniRun& operator=(const AvmoniRun&) = delete;

    bool ready() const { return !gameFolder_.empty(); }
    // The game folder Avmoni.ini points at, and Avmoni's working folder.
    const std::filesystem::path& gameFolder() const { return gameFolder_; }
    const std::filesystem::path& workFolder() const { return work_; }

    // Avmoni --headless in the working folder, its output to files there.
    bool start() {
        const std::string out = (work_ / "avmoni.out").string();
        const std::string program = AVMONI_BINARY;
        const std::string folder = work_.string();
        const bool withDisplay = run_.withDisplay;
        pid_ = ::fork();
        if (pid_ == 0) {
            if (::chdir(folder.c_str()) != 0)
                ::_exit(126);
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(fd, STDOUT_FILENO);
            ::dup2(fd, STDERR_FILENO);
            if (!withDisplay)
                ::unsetenv("DISPLAY");
            ::execl(program.c_str(), program.c_str(), "--headless", "--exit-after", "150",
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        return pid_ > 0;
    }

    // Ends Avmoni as a stop signal does; its exit status, or nothing when it did not end.
    std::optional<int> stop() {
        if (pid_ <= 0)
            return std::nullopt;
        ::kill(pid_, SIGTERM);
        int status = 0;
        const bool ended = waitUntil([&] { return ::waitpid(pid_, &status, WNOHANG) == pid_; },
                                     std::chrono::seconds(20));
        if (!ended) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, &status, 0);
        }
        pid_ = -1;
        if (!ended)
            return std::nullopt;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    // The event-log texts (without their times), oldest first.
    std::vector<std::string> eventLog() const {
        std::vector<std::filesystem::path> files;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator(work_ / "Log", ec)) {
            if (e.path().filename().string().rfind("avlog", 0) == 0)
                files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
        std::vector<std::string> lines;
        for (const auto& file : files) {
            std::istringstream in(fileText(file));
            for (std::string line; std::getline(in, line);) {
                if (!line.empty() && line.back() == '\r')
                    line.pop_back();
                const auto tab = line.find('\t');
                lines.push_back(tab == std::string::npos ? line : line.substr(tab + 1));
            }
        }
        return lines;
    }

    // The live game servers started with our handle name (by their command line).
    std::vector<ProcessId> servers() const {
        const std::string program =
            (gameFolder_ / std::string(executableName(run_.exeType))).string();
        std::vector<ProcessId> found;
        std::error_code ec;
        for (const auto& e : std::filesystem::directory_iterator("/proc", ec)) {
            const std::string name = e.path().filename().string();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            // A process can end between the listing and the read; the C stream reports that
            // as a short read where the C++ one would throw.
            std::string cmdline;
            if (std::FILE* f = std::fopen((e.path() / "cmdline").c_str(), "rb")) {
                char chunk[512];
                std::size_t n;
                while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0)
                    cmdline.append(chunk, n);
                std::fclose(f);
            }
            std::vector<std::string> args;
            for (std::size_t start = 0; start < cmdline.size();) {
                const std::size_t end = cmdline.find('\0', start);
                args.push_back(cmdline.substr(start, end - start));
                start = end == std::string::npos ? cmdline.size() : end + 1;
            }
            const auto pid = static_cast<ProcessId>(std::stoul(name));
            if (args.size() >= 3 && args[0] == program && args[1] == "-server" &&
                args[2] == run_.handleName && processAlive(pid))
                found.push_back(pid);
        }
        return found;
    }

    std::string output() const { return fileText(work_ / "avmoni.out"); }
    std::string errorLog() const { return fileText(work_ / "MoniErrLog.txt"); }

private:
    SupervisedRun run_;
    TempFolder temp_;
    std::filesystem::path gameFolder_;
    std::filesystem::path work_;
    pid_t pid_ = -1;
};

// The whole story: Avmoni starts the server, the server is killed, Avmoni starts it again and
// says so in the event log, and the server outlives Avmoni.
inline void keepsTheServerRunningAcrossAKill(AvmoniRun& avmoni,
                                             const std::function<bool(ProcessId)>& windowFound) {
    ASSERT_TRUE(avmoni.ready());
    ASSERT_TRUE(avmoni.start());
    std::vector<ProcessId> servers;
    ASSERT_TRUE(waitUntil([&] { return (servers = avmoni.servers()).size() == 1; },
                          std::chrono::seconds(30)))
        << avmoni.output();
    ASSERT_TRUE(
        waitUntil([&] { return avmoni.eventLog() == std::vector<std::string>{"Start server"}; }));
    const ProcessId first = servers[0];
    // The check looks only at a window that has been found: wait for that first.
    ASSERT_TRUE(windowFound(first));

    ::kill(static_cast<pid_t>(first), SIGKILL);
    ASSERT_TRUE(waitUntil(
        [&] {
            servers = avmoni.servers();
            return servers.size() == 1 && servers[0] != first;
        },
        std::chrono::seconds(30)))
        << avmoni.output() << avmoni.errorLog();
    ASSERT_TRUE(waitUntil([&] { return avmoni.eventLog().size() >= 3; }));
    EXPECT_EQ(avmoni.eventLog(),
              (std::vector<std::string>{"Start server", "Terminate server", "Start server"}));

    EXPECT_EQ(avmoni.stop(), 0) << avmoni.output();
    // A server under control is left running when the monitor ends.
    EXPECT_TRUE(processAlive(servers[0]));
    EXPECT_EQ(avmoni.eventLog().size(), 3u);
}

} // namespace av::test
