/*
 * Starts a program with posix_spawn and follows it by its pid until it has been reaped. A positive
 * pid_ means there is a child still to be waited for; wait() and stop() set it back to -1 once the
 * child is collected, and only then can start() be used again. The destructor kills and reaps
 * whatever is left, which runChild() relies on for its timeout. The remaining functions read and
 * split the output files and check for root.
 */
#include "tests/support/linux/child_process.h"

#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <map>
#include <thread>

extern char** environ;

namespace av::test {

namespace {

// Follows the shell's convention: a child ended by SIGKILL (9) gives 137.
int exitStatus(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

// The check matters beyond saving a call: kill() with -1 would signal every process the test may
// signal. The wait after SIGKILL keeps the child from staying behind as a zombie.
ChildProcess::~ChildProcess() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        int status = 0;
        ::waitpid(pid_, &status, 0);
    }
}

bool ChildProcess::start(const ChildSpec& setup) {
    if (pid_ > 0 || setup.argv.empty())
        return false;

    // A map holds one value per name, so an entry of the setup replaces the inherited one instead
    // of appearing beside it.
    std::map<std::string, std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry(*e);
        const auto eq = entry.find('=');
        if (eq != std::string::npos)
            env[entry.substr(0, eq)] = entry.substr(eq + 1);
    }
    for (const auto& [name, value] : setup.environment)
        env[name] = value;
    std::vector<std::string> envText;
    for (const auto& [name, value] : env)
        envText.push_back(name + "=" + value);
    // The pointers refer into envText, so they are collected only after it is complete; a later
    // push_back could move the strings.
    std::vector<char*> envp;
    for (std::string& s : envText)
        envp.push_back(s.data());
    envp.push_back(nullptr);

    std::vector<std::string> args = setup.argv;
    std::vector<char*> argv;
    for (std::string& s : args)
        argv.push_back(s.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    // File actions run in the order they are added. Relative output paths are therefore resolved
    // in the test's own folder, before the change to workingFolder below.
    posix_spawn_file_actions_addopen(&actions, 1, setup.stdoutFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, setup.stderrFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!setup.workingFolder.empty())
        posix_spawn_file_actions_addchdir_np(&actions, setup.workingFolder.c_str());
    pid_t pid = -1;
    // No search of PATH takes place: argv[0] has to be a path. The result is an error number, not
    // -1 with errno.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0)
        return false;
    pid_ = pid;
    return true;
}

std::optional<int> ChildProcess::wait(std::chrono::milliseconds timeout) {
    if (pid_ <= 0)
        return std::nullopt;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            pid_ = -1;
            return exitStatus(status);
        }
        if (r < 0) {
            pid_ = -1;
            return -1;
        }
        // Checked after the poll, so even a timeout of zero collects a child that has already
        // ended.
        if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// An empty result means that no child was running or that SIGTERM was not enough within the grace
// time.
std::optional<int> ChildProcess::stop(std::chrono::milliseconds grace) {
    if (pid_ <= 0)
        return std::nullopt;
    ::kill(pid_, SIGTERM);
    if (auto status = wait(grace))
        return status;
    ::kill(pid_, SIGKILL);
    wait(std::chrono::seconds(10));
    return std::nullopt;
}

std::optional<int> runChild(const ChildSpec& setup, std::chrono::milliseconds timeout) {
    ChildProcess child;
    if (!child.start(setup))
        return std::nullopt;
    return child.wait(timeout); // the destructor kills a child that overran
}

// A file that cannot be opened reads as empty text.
std::string readFile(const std::filesystem::path& file) {
    // Not through a stream: a file of /proc whose process ends while it is read fails the read
    // (ESRCH), which libstdc++'s stream buffer throws for. What was read stays.
    std::string text;
    if (std::FILE* in = std::fopen(file.c_str(), "rb")) {
        std::array<char, 65536> buffer{};
        std::size_t n = 0;
        while ((n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
            text.append(buffer.data(), n);
        std::fclose(in);
    }
    return text;
}

// A final LF adds no empty line, but empty lines in between are kept: "a\n\nb\n" gives "a", "" and
// "b".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const auto end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool runningAsRoot() {
    return ::geteuid() == 0;
}

} // namespace av::test
