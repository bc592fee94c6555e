#pragma once
// Running avsim from tests: child processes with a bounded life (fork and exec), and through
// avsim_log_lines.h the event lines of their logs read back as fields.

#include "av_test_programs.h"
#include "tests/avsim/avsim_log_lines.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

extern char** environ;

namespace av::test {

inline std::filesystem::path avsimPath() {
    return std::filesystem::path(AVSIM_BINARY);
}

// Where a child's standard streams go, and what it finds in its environment besides ours.
struct ChildIo {
    ChildIo(int stdinFd_ = -1, std::filesystem::path output_ = {},
            std::vector<std::string> extraEnv_ = {})
        : stdinFd(stdinFd_), output(std::move(output_)), extraEnv(std::move(extraEnv_)) {}

    int stdinFd;                       // -1: /dev/null
    std::filesystem::path output;      // standard output and error; empty: /dev/null
    std::vector<std::string> extraEnv; // "NAME=value", replacing our own NAME
};

// A child process that is ended (TERM, then KILL) when the object goes.
class Child {
public:
    using Io = ChildIo;

    Child(const std::filesystem::path& program, const std::vector<std::string>& args,
          const Io& io = {}, std::string argv0 = {}) {
        std::vector<std::string> all;
        all.push_back(argv0.empty() ? program.string() : argv0);
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (auto& a : all)
            argv.push_back(a.data());
        argv.push_back(nullptr);

        std::vector<std::string> envStrings;
        for (char** e = environ; *e; ++e)
            envStrings.emplace_back(*e);
        for (const auto& e : io.extraEnv) {
            const auto name = e.substr(0, e.find('=') + 1);
            std::erase_if(envStrings, [&](const std::string& s) { return s.rfind(name, 0) == 0; });
            envStrings.push_back(e);
        }
        std::vector<char*> envp;
        for (auto& e : envStrings)
            envp.push_back(e.data());
        envp.push_back(nullptr);

        const std::string out = io.output.empty() ? "/dev/null" : io.output.string();
        const std::string path = program.string();
        const int stdinFd = io.stdinFd;
        pid_ = ::fork();
        if (pid_ == 0) {
            // Only async-signal-safe calls between fork and exec.
            // Ends with the test even when the test dies without cleaning up.
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            // Its own process group, so that the test's terminal signals never reach it.
            ::setpgid(0, 0);
            const int in = stdinFd >= 0 ? stdinFd : ::open("/dev/null", O_RDONLY);
            const int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
            if (in < 0 || o < 0 || ::dup2(in, 0) < 0 || ::dup2(o, 1) < 0 || ::dup2(o, 2) < 0)
                ::_exit(126);
            ::execve(path.c_str(), argv.data(), envp.data());
            ::_exit(127);
        }
    }

    ~Child() { stop(); }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    pid_t pid() const { return pid_; }
    bool started() const { return pid_ > 0; }

    // The exit status once the process has ended within the limit; nothing otherwise.
    std::optional<int> wait(std::chrono::milliseconds limit) {
        if (status_)
            return status_;
        if (pid_ <= 0)
            return std::nullopt;
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            int status = 0;
            const pid_t r = waitpid(pid_, &status, WNOHANG);
            if (r == pid_) {
                status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                return status_;
            }
            if (r < 0 || std::chrono::steady_clock::now() >= until)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }

    void signal(int s) {
        if (pid_ > 0 && !status_)
            ::kill(pid_, s);
    }

    // TERM, up to two seconds to end, then KILL.
    void stop() {
        if (pid_ <= 0 || status_)
            return;
        signal(SIGTERM);
        if (!wait(std::chrono::milliseconds(2000))) {
            signal(SIGKILL);
            wait(std::chrono::milliseconds(2000));
        }
    }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

} // namespace av::test
