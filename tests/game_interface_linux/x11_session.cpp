/*
 * Runs a private X server with a window manager as two child processes and points this process's
 * environment at them. start() works in a fixed order: Xvfb, its display number read from a pipe,
 * the environment, openbox, then a probe that waits until windows are managed. Once Xvfb runs,
 * every failure goes through stop(), which ends both children, puts DISPLAY back and removes the
 * temporary folder. stop() can be repeated, because what it has undone is cleared.
 */
#include "x11_session.h"

#include "game_interface/linux/x11_windows.h"
#include "wait_until.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace av::test {

namespace {

// Starts a program with its output on /dev/null; `keepFd` stays open in it.
pid_t spawn(const std::vector<std::string>& args, int keepFd = -1) {
    // The pointers lead into args, which must stay unchanged until the spawn call returns.
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // start() opens its pipe close-on-exec, so without this step the descriptor named in
    // -displayfd would be closed in the child.
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd); // clears close-on-exec
    pid_t pid = -1;
    // posix_spawnp returns the error instead of setting errno, and pid is unspecified after a
    // failure, so it is set back to -1.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Ends a child: SIGTERM, then SIGKILL when it has not gone within five seconds.
void end(pid_t& pid) {
    // Needed for more than tidiness: kill() with 0 signals this whole process group, and with -1
    // every process it may signal.
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    // waitpid gives 0 while the child still runs and its id once it has ended, which also reaps
    // it.
    const bool gone =
        waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(5));
    if (!gone) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = -1;
}

} // namespace

bool X11Session::start(std::string& error) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) < 0) {
        error = "pipe";
        return false;
    }
    // The server picks a free display number itself and writes it to the pipe once it takes
    // connections.
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1024x768x24",
                     "-nolisten", "tcp"},
                    fds[1]);
    ::close(fds[1]);
    if (server_ < 0) {
        ::close(fds[0]);
        error = "Xvfb could not be started";
        return false;
    }
    std::string number;
    pollfd ready{fds[0], POLLIN, 0};
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // The number may arrive in pieces, such as "1" and then "2\n", so only the newline shows that
    // it is complete. The 200 ms poll lets the deadline be checked even when nothing comes.
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        if (::poll(&ready, 1, 200) <= 0)
            continue;
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        // With this process's write end closed above, read returns 0 once Xvfb has exited, which
        // ends the wait early.
        if (n <= 0)
            break;
        number.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fds[0]);
    if (number.find('\n') == std::string::npos) {
        error = "Xvfb did not report its display";
        stop();
        return false;
    }
    display_ = ":" + number.substr(0, number.find('\n'));

    // Copied before setenv, which may invalidate the pointer from getenv.
    if (const char* previous = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = previous;
    }
    ::setenv("DISPLAY", display_.c_str(), 1);

    // The window manager keeps its files in a folder of its own.
    home_ = (std::filesystem::temp_directory_path() / ("av_x11_home_" + std::to_string(::getpid()) +
                                                       "_" + number.substr(0, number.find('\n'))))
                .string();
    std::filesystem::create_directories(home_);
    ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", home_.c_str(), 1);
    // Started only now because spawn hands on the current environment, and openbox needs the new
    // DISPLAY and folders.
    windowManager_ = spawn({"openbox", "--sm-disable"});
    if (windowManager_ < 0) {
        error = "openbox could not be started";
        stop();
        return false;
    }
    // A started openbox is not yet managing windows, so readiness is asked of the display itself.
    auto probe = X11Windows::open(display_);
    if (!probe ||
        !waitUntil([&] { return probe->windowManagerRunning(); }, std::chrono::seconds(30))) {
        error = "the window manager did not come up";
        stop();
        return false;
    }
    return true;
}

void X11Session::stop() {
    // The window manager is a client of the server, so it goes first.
    end(windowManager_);
    end(server_);
    if (!display_.empty()) {
        if (hadDisplay_)
            ::setenv("DISPLAY", previousDisplay_.c_str(), 1);
        else
            ::unsetenv("DISPLAY");
        display_.clear();
    }
    if (!home_.empty()) {
        // With an error code, a folder that cannot be removed does not throw out of the clean-up.
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
        home_.clear();
    }
}

} // namespace av::test
