#pragma once
// Programs of the end-to-end tests started inside a test host, their output going to files,
// and bounded waits for what they write.

#include "tests/common/temp_folder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <thread>

namespace av::test {

// A program started inside a test host, its output going to files. Killed when it goes.
class HostProcess {
public:
    HostProcess(const std::string& host, const std::filesystem::path& folder,
                const std::filesystem::path& outFile, const QString& program,
                const QStringList& arguments) {
        process_.setWorkingDirectory(QString::fromStdString(folder.string()));
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", "UTC");
        process_.setProcessEnvironment(env);
        process_.setStandardOutputFile(QString::fromStdString(outFile.string()));
        process_.setStandardErrorFile(QString::fromStdString(outFile.string() + ".err"));
        process_.start("ip", QStringList{"netns", "exec", QString::fromStdString(host), program} +
                                 arguments);
        started_ = process_.waitForStarted(10000);
    }
    ~HostProcess() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(10000);
        }
    }

    bool started() const { return started_; }
    // SIGTERM (`ip netns exec` runs the program in its own place).
    void terminate() { process_.terminate(); }
    // The exit code, or -1 when it did not end normally within the time.
    int wait(int ms) {
        if (!process_.waitForFinished(ms))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    QProcess process_;
    bool started_ = false;
};

// Waits (at most 30 s) until the file holds the text.
inline bool waitForText(const std::filesystem::path& file, std::string_view text) {
    for (int i = 0; i < 600; ++i) {
        if (readBytes(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

inline bool waitForLine(const std::filesystem::path& file, std::string_view line) {
    return waitForText(file, std::string(line) + "\n");
}

} // namespace av::test
