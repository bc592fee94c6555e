#include "tests/support/linux/x11_session.h"

#include "game_interface/linux/x11_windows.h"
#include "tests/support/wait_until.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <vector>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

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
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    if (keepFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, keepFd, keepFd); // clears close-on-exec
    pid_t pid = -1;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Ends a child: SIGTERM, then SIGKILL when it has not gone within five seconds.
void end(pid_t& pid) {
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    const bool gone =
        waitUntil([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, std::chrono::seconds(5));
    if (!gone) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = -1;
}

bool inClientList(Display* display, Window window) {
    const Atom clientList = XInternAtom(display, "_NET_CLIENT_LIST", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    bool found = false;
    if (XGetWindowProperty(display, DefaultRootWindow(display), clientList, 0, 4096, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data && format == 32) {
        const auto* windows = reinterpret_cast<const unsigned long*>(data);
        found = std::find(windows, windows + count, window) != windows + count;
    }
    if (data)
        XFree(data);
    return found;
}

// Maps a small window and waits for the manager to list it; a window it missed is replaced by
// a new one, until one is managed or 30 seconds pass.
bool managesNewWindows(const std::string& name) {
    Display* display = XOpenDisplay(name.c_str());
    if (!display)
        return false;
    bool managed = false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!managed && std::chrono::steady_clock::now() < end) {
        const Window probe =
            XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
        XClassHint hint{const_cast<char*>("probe"), const_cast<char*>("AVPROBE")};
        XSetClassHint(display, probe, &hint);
        XMapWindow(display, probe);
        XSync(display, False);
        managed = waitUntil([&] { return inClientList(display, probe); }, std::chrono::seconds(2));
        XDestroyWindow(display, probe);
        XSync(display, False);
    }
    XCloseDisplay(display);
    return managed;
}

} // namespace

bool X11Session::start(std::string& error, bool withWindowManager) {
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
    while (number.find('\n') == std::string::npos && std::chrono::steady_clock::now() < end) {
        if (::poll(&ready, 1, 200) <= 0)
            continue;
        char buffer[16];
        const ssize_t n = ::read(fds[0], buffer, sizeof buffer);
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

    if (const char* previous = std::getenv("DISPLAY")) {
        hadDisplay_ = true;
        previousDisplay_ = previous;
    }
    ::setenv("DISPLAY", display_.c_str(), 1);

    if (!withWindowManager)
        return true;

    // The window manager keeps its files in a folder of its own.
    home_ = (std::filesystem::temp_directory_path() / ("av_x11_home_" + std::to_string(::getpid()) +
                                                       "_" + number.substr(0, number.find('\n'))))
                .string();
    std::filesystem::create_directories(home_);
    ::setenv("XDG_CONFIG_HOME", home_.c_str(), 1);
    ::setenv("XDG_CACHE_HOME", home_.c_str(), 1);
    windowManager_ = spawn({"openbox", "--sm-disable"});
    if (windowManager_ < 0) {
        error = "openbox could not be started";
        stop();
        return false;
    }
    auto probe = X11Windows::open(display_);
    if (!probe ||
        !waitUntil([&] { return probe->windowManagerRunning(); }, std::chrono::seconds(30))) {
        error = "the window manager did not come up";
        stop();
        return false;
    }
    // The manager announces itself before it takes every new window: a window mapped in
    // between may stay unmanaged. It is ready once it manages a window of ours.
    if (!managesNewWindows(display_)) {
        error = "the window manager does not manage new windows";
        stop();
        return false;
    }
    return true;
}

void X11Session::stop() {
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
        std::error_code ec;
        std::filesystem::remove_all(home_, ec);
        home_.clear();
    }
}

} // namespace av::test
