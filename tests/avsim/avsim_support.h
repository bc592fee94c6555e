#pragma once
// Running avsim from tests: child processes with a bounded life, and the event lines of their
// logs read back as fields.

#include "av_test_programs.h"
#include "avsim/sim_log.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace av::test {

inline std::filesystem::path avsimPath() {
    return std::filesystem::path(AVSIM_BINARY);
}

// One event line of an avsim log.
struct LogLine {
    double seconds = 0;
    std::string who;
    std::string event;
    std::map<std::string, std::string> fields; // values unescaped
    std::string text;                          // after " -- "
    std::string raw;

    std::string operator[](const std::string& name) const {
        const auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }
    bool has(const std::string& name, const std::string& value) const {
        const auto it = fields.find(name);
        return it != fields.end() && it->second == value;
    }
};

inline std::optional<LogLine> parseLogLine(const std::string& raw) {
    LogLine line;
    line.raw = raw;
    std::string body = raw;
    if (const auto dash = body.find(" -- "); dash != std::string::npos) {
        line.text = body.substr(dash + 4);
        body.resize(dash);
    }
    std::istringstream in(body);
    std::string stamp, word;
    if (!(in >> stamp >> line.who >> line.event))
        return std::nullopt;
    line.seconds = std::atof(stamp.c_str());
    line.who = unescapeLogValue(line.who);
    while (in >> word) {
        const auto eq = word.find('=');
        if (eq == std::string::npos)
            continue;
        line.fields[word.substr(0, eq)] = unescapeLogValue(word.substr(eq + 1));
    }
    return line;
}

inline std::vector<LogLine> readLog(const std::filesystem::path& file) {
    std::vector<LogLine> lines;
    std::ifstream in(file);
    std::string raw;
    while (std::getline(in, raw)) {
        if (auto line = parseLogLine(raw))
            lines.push_back(std::move(*line));
    }
    return lines;
}

using LinePredicate = std::function<bool(const LogLine&)>;

inline std::vector<LogLine> select(const std::vector<LogLine>& lines, const LinePredicate& p) {
    std::vector<LogLine> out;
    for (const auto& l : lines) {
        if (p(l))
            out.push_back(l);
    }
    return out;
}

inline LinePredicate eventIs(std::string event,
                             std::vector<std::pair<std::string, std::string>> fields = {},
                             std::string who = {}) {
    return [=](const LogLine& l) {
        if (l.event != event || (!who.empty() && l.who != who))
            return false;
        for (const auto& [k, v] : fields) {
            if (!l.has(k, v))
                return false;
        }
        return true;
    };
}

// Waits, polling, until a line of the log satisfies the predicate; the line, or nothing after
// the time limit.
inline std::optional<LogLine> waitForLine(const std::filesystem::path& file, const LinePredicate& p,
                                          std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (const auto& l : readLog(file)) {
            if (p(l))
                return l;
        }
        if (std::chrono::steady_clock::now() >= until)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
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

// An avsim server on a free loopback port, logging to `log`; the port once it listens.
inline std::optional<int> waitForListen(const std::filesystem::path& log) {
    const auto line = waitForLine(log, eventIs("LISTEN"), std::chrono::seconds(10));
    if (!line)
        return std::nullopt;
    return std::atoi((*line)["port"].c_str());
}

} // namespace av::test
