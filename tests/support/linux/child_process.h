#pragma once
// A program run by a test: its own working folder, a few extra environment variables, and its
// standard output and error written to files, so nothing can block on a full pipe. Every wait
// is bounded; a child still running when the object goes is killed.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/types.h>

namespace av::test {

struct ChildSpec {
    std::vector<std::string> argv; // argv[0] is the program's path
    std::filesystem::path workingFolder;
    std::vector<std::pair<std::string, std::string>> environment; // added or replaced
    std::filesystem::path stdoutFile;
    std::filesystem::path stderrFile;
};

class ChildProcess {
public:
    ChildProcess() = default;
    ~ChildProcess();

    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const ChildSpec& setup);
    bool running() const { return pid_ > 0; }
    // For a signal of the test's own choosing; -1 when no child runs.
    pid_t pid() const { return pid_; }

    // The exit status (128 + n for a signal n), or nothing when the child is still running
    // after `timeout`.
    std::optional<int> wait(std::chrono::milliseconds timeout);

    // SIGTERM, then the exit status; SIGKILL when it does not end within `grace`.
    std::optional<int> stop(std::chrono::milliseconds grace = std::chrono::seconds(10));

private:
    pid_t pid_ = -1;
};

// Runs to the end (at most `timeout`, then killed) and returns the exit status.
std::optional<int> runChild(const ChildSpec& setup,
                            std::chrono::milliseconds timeout = std::chrono::seconds(60));

std::string readFile(const std::filesystem::path& file);

// The lines of a text, without their LF (a CR before it stays).
std::vector<std::string> splitLines(const std::string& text);

// Whether the test runs as root, as a child given a network namespace of its own needs.
bool runningAsRoot();

} // namespace av::test
