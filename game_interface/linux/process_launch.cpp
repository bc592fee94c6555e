#include "game_interface/linux/process_launch.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

namespace av {

namespace {

// Everything the child processes need, built before the fork: after it, in a program with
// several threads, a child may only make system calls until it executes the game.
struct Prepared {
    std::string path; // what exec opens: arguments[0] made absolute
    std::vector<std::string> storage;
    std::vector<char*> argv;
    std::vector<std::string> environmentStorage;
    std::vector<char*> envp;
    std::string folder;
};

bool overridden(std::string_view entry, const std::vector<EnvironmentOverride>& environment) {
    const std::string_view name = entry.substr(0, entry.find('='));
    return std::any_of(environment.begin(), environment.end(),
                       [name](const EnvironmentOverride& o) { return o.first == name; });
}

// The caller's environment with the overrides in place of the variables they name.
void prepareEnvironment(Prepared& p, const std::vector<EnvironmentOverride>& environment) {
    for (char** entry = environ; entry && *entry; ++entry) {
        if (!overridden(*entry, environment))
            p.environmentStorage.emplace_back(*entry);
    }
    for (const EnvironmentOverride& o : environment)
        p.environmentStorage.push_back(o.first + '=' + o.second);
    for (std::string& entry : p.environmentStorage)
        p.envp.push_back(entry.data());
    p.envp.push_back(nullptr);
}

// exec can pass a variable only with a name that holds no '=' and no NUL in either part.
bool passable(const std::vector<EnvironmentOverride>& environment) {
    return std::none_of(environment.begin(), environment.end(), [](const EnvironmentOverride& o) {
        return o.first.empty() ||
               o.first.find_first_of(std::string_view("=\0", 2)) != std::string::npos ||
               o.second.find('\0') != std::string::npos;
    });
}

std::optional<Prepared> prepare(const ArgumentVector& arguments, const std::string& folder,
                                const std::vector<EnvironmentOverride>& environment) {
    if (arguments.empty() || arguments[0].empty())
        return std::nullopt;
    for (const std::string& argument : arguments) {
        if (argument.find('\0') != std::string::npos)
            return std::nullopt; // cannot be passed to a program
    }
    if (folder.find('\0') != std::string::npos || !passable(environment))
        return std::nullopt;
    Prepared p;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(arguments[0], ec);
    if (ec)
        return std::nullopt;
    p.path = absolute.string();
    p.storage = arguments;
    for (std::string& argument : p.storage)
        p.argv.push_back(argument.data());
    p.argv.push_back(nullptr);
    prepareEnvironment(p, environment);
    p.folder = folder.empty() ? std::string(".") : folder;
    return p;
}

class Descriptor {
public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    ~Descriptor() { reset(); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    void reset(int fd = -1) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_;
};

// The children report through a close-on-exec pipe: the game's process id, or the error that
// kept it from being executed. The pipe reaches its end when the game has been executed.
struct Report {
    std::int32_t kind; // kReportPid or kReportError
    std::int32_t value;
};
constexpr std::int32_t kReportPid = 1;
constexpr std::int32_t kReportError = 2;

// --- used in the children only: system calls and nothing else ---

void sendReport(int fd, std::int32_t kind, std::int32_t value) {
    const Report report{kind, value};
    while (::write(fd, &report, sizeof report) < 0 && errno == EINTR) {
    }
}

[[noreturn]] void failChild(int reportFd, int error) {
    sendReport(reportFd, kReportError, error);
    ::_exit(127);
}

void closeRange(unsigned first, unsigned last) {
    if (first > last)
        return;
    if (::close_range(first, last, 0) == 0)
        return;
    rlimit limit{};
    unsigned top = 65535;
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < top)
        top = static_cast<unsigned>(limit.rlim_cur);
    for (unsigned fd = first; fd <= last && fd <= top; ++fd)
        ::close(static_cast<int>(fd));
}

// Closes every descriptor from 3 up except the ones given (each >= 3 or -1), so nothing of the
// monitor's (capture, window-system connection, sockets) stays open in the game.
void closeAllBut(int keepA, int keepB) {
    int keep[2] = {keepA, keepB};
    if (keep[0] > keep[1]) {
        const int t = keep[0];
        keep[0] = keep[1];
        keep[1] = t;
    }
    unsigned next = 3;
    for (int fd : keep) {
        if (fd < static_cast<int>(next))
            continue;
        closeRange(next, static_cast<unsigned>(fd) - 1);
        next = static_cast<unsigned>(fd) + 1;
    }
    closeRange(next, ~0U);
}

// The game starts with no signal blocked and every signal at its default action, whatever the
// monitor itself ignores or blocks.
void resetSignals() {
    sigset_t none;
    ::sigemptyset(&none);
    ::sigprocmask(SIG_SETMASK, &none, nullptr);
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    ::sigemptyset(&action.sa_mask);
    for (int sig = 1; sig < NSIG; ++sig) {
        if (sig != SIGKILL && sig != SIGSTOP)
            ::sigaction(sig, &action, nullptr);
    }
}

// Gives up every capability the monitor holds (its file capabilities when a normal user runs
// it): a process that only waits on the game needs none, and it may outlive the monitor. A
// plain system call, safe after the fork; a failure leaves the sets as they were.
void dropCapabilities() {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    std::array<__user_cap_data_struct, _LINUX_CAPABILITY_U32S_3> none{};
    ::syscall(SYS_capset, &header, none.data());
}

[[noreturn]] void execGame(const Prepared& p, int reportFd) {
    if (::chdir(p.folder.c_str()) < 0)
        failChild(reportFd, errno);
    closeAllBut(reportFd, -1);
    resetSignals();
    ::execve(p.path.c_str(), p.argv.data(), p.envp.data());
    failChild(reportFd, errno);
}

// --- the caller's side ---

// Waits for the first child, then reads the reports until the pipe ends. The game's id when it
// was executed.
std::optional<ProcessId> collect(pid_t child, int readFd) {
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    std::optional<ProcessId> pid;
    bool failed = false;
    std::array<char, sizeof(Report) * 4> buffer{};
    std::size_t filled = 0;
    for (;;) {
        const ssize_t n = ::read(readFd, buffer.data() + filled, buffer.size() - filled);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        filled += static_cast<std::size_t>(n);
        while (filled >= sizeof(Report)) {
            Report report{};
            std::copy_n(buffer.data(), sizeof report, reinterpret_cast<char*>(&report));
            std::copy(buffer.begin() + sizeof report, buffer.begin() + filled, buffer.begin());
            filled -= sizeof report;
            if (report.kind == kReportPid && report.value > 0)
                pid = static_cast<ProcessId>(report.value);
            else
                failed = true;
        }
    }
    if (failed || !pid)
        return std::nullopt;
    return pid;
}

bool makePipe(Descriptor& readEnd, Descriptor& writeEnd) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) < 0)
        return false;
    readEnd.reset(fds[0]);
    writeEnd.reset(fds[1]);
    return true;
}

} // namespace

std::optional<ProcessId> launchDetached(const ArgumentVector& arguments,
                                        const std::string& workingFolder,
                                        const std::vector<EnvironmentOverride>& environment) {
    const std::optional<Prepared> p = prepare(arguments, workingFolder, environment);
    if (!p)
        return std::nullopt;
    Descriptor devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    Descriptor reportRead, reportWrite;
    if (devNull.get() < 0 || !makePipe(reportRead, reportWrite))
        return std::nullopt;

    // Two forks: the game's parent ends at once, so the game belongs to no process of ours.
    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const int out = reportWrite.get();
        const pid_t game = ::fork();
        if (game < 0)
            failChild(out, errno);
        if (game == 0) {
            ::setsid();
            for (int fd = 0; fd <= 2; ++fd) {
                if (::dup2(devNull.get(), fd) < 0)
                    failChild(out, errno);
            }
            execGame(*p, out);
        }
        sendReport(out, kReportPid, static_cast<std::int32_t>(game));
        ::_exit(0);
    }
    reportWrite.reset();
    return collect(child, reportRead.get());
}

std::optional<TerminalLaunch>
launchOnTerminal(const ArgumentVector& arguments, const std::string& workingFolder,
                 const std::vector<EnvironmentOverride>& environment) {
    const std::optional<Prepared> p = prepare(arguments, workingFolder, environment);
    if (!p)
        return std::nullopt;

    Descriptor master(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (master.get() < 0 || ::grantpt(master.get()) < 0 || ::unlockpt(master.get()) < 0)
        return std::nullopt;
    std::array<char, 128> slaveName{};
    if (::ptsname_r(master.get(), slaveName.data(), slaveName.size()) != 0)
        return std::nullopt;
    // Held open here until the game has its own, so the terminal never looks hung up to the
    // keeper in between.
    Descriptor slave(::open(slaveName.data(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (slave.get() < 0)
        return std::nullopt;

    // Each key reaches the game as it is typed, without being echoed back.
    termios mode{};
    if (::tcgetattr(slave.get(), &mode) == 0) {
        mode.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
        mode.c_cc[VMIN] = 1;
        mode.c_cc[VTIME] = 0;
        ::tcsetattr(slave.get(), TCSANOW, &mode);
    }
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    ::ioctl(slave.get(), TIOCSWINSZ, &size);

    Descriptor devNull(::open("/dev/null", O_RDWR | O_CLOEXEC));
    Descriptor reportRead, reportWrite;
    if (devNull.get() < 0 || !makePipe(reportRead, reportWrite))
        return std::nullopt;

    const pid_t child = ::fork();
    if (child < 0)
        return std::nullopt;
    if (child == 0) {
        const int out = reportWrite.get();
        const pid_t keeper = ::fork();
        if (keeper < 0)
            failChild(out, errno);
        if (keeper > 0)
            ::_exit(0);

        // The keeper: in a session of its own, so the monitor's terminal going away does not
        // touch it, and with the signals' default actions rather than the monitor's handlers.
        ::setsid();
        resetSignals();
        dropCapabilities();
        const pid_t game = ::fork();
        if (game < 0)
            failChild(out, errno);
        if (game == 0) {
            ::setsid();
            if (::ioctl(slave.get(), TIOCSCTTY, 0) < 0)
                failChild(out, errno);
            for (int fd = 0; fd <= 2; ++fd) {
                if (::dup2(slave.get(), fd) < 0)
                    failChild(out, errno);
            }
            execGame(*p, out);
        }
        sendReport(out, kReportPid, static_cast<std::int32_t>(game));
        // Nothing of the monitor's stays open in the keeper, not even its standard streams:
        // whoever reads the monitor's output must see it end when the monitor does.
        for (int fd = 0; fd <= 2; ++fd)
            ::dup2(devNull.get(), fd);
        const int terminal = master.get();
        closeAllBut(terminal, -1);
        // What the game prints is read and dropped until its terminal is closed (the read fails
        // once no process holds the other side any more).
        std::array<char, 4096> sink{};
        for (;;) {
            const ssize_t n = ::read(terminal, sink.data(), sink.size());
            if (n > 0 || (n < 0 && errno == EINTR))
                continue;
            break;
        }
        int status = 0;
        while (::waitpid(game, &status, 0) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    reportWrite.reset();
    const std::optional<ProcessId> pid = collect(child, reportRead.get());
    if (!pid)
        return std::nullopt;
    return TerminalLaunch{*pid, master.release()};
}

} // namespace av
