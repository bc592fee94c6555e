#pragma once
// One of the monitors run as a user runs it, from a working folder of its own, with its output
// to files there; and the stand-in's processes found by their executable's name.

#include "tests/support/wait_until.h"

#include <QProcess>
#include <QString>
#include <QStringList>

#include <windows.h>

#include <tlhelp32.h>

#include <algorithm>
#include <cwctype>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace av::test {

class ProgramRun {
public:
    ProgramRun(const char* program, const std::filesystem::path& folder, QStringList arguments) {
        process_.setWorkingDirectory(QString::fromStdString(folder.string()));
        process_.setStandardOutputFile(QString::fromStdString((folder / "out.txt").string()));
        process_.setStandardErrorFile(QString::fromStdString((folder / "err.txt").string()));
        process_.start(QString::fromLocal8Bit(program), arguments);
        started_ = process_.waitForStarted(60000);
    }
    ~ProgramRun() {
        if (process_.state() != QProcess::NotRunning) {
            process_.kill();
            process_.waitForFinished(20000);
        }
    }
    bool started() const { return started_; }

    // Its exit code once it ended by itself within the limit; -1 otherwise.
    int waitForExit(int limitMs) {
        if (!process_.waitForFinished(limitMs))
            return -1;
        return process_.exitStatus() == QProcess::NormalExit ? process_.exitCode() : -1;
    }

private:
    QProcess process_;
    bool started_ = false;
};

// The running processes of that executable (a file name, as the system lists it).
inline std::vector<unsigned long> processesNamed(const std::string& executable) {
    std::vector<unsigned long> found;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more;
         more = Process32NextW(snapshot, &entry)) {
        // The game's names are ASCII.
        std::string name;
        for (const wchar_t* c = entry.szExeFile; *c; ++c)
            name += static_cast<char>(std::towlower(*c) < 128 ? std::towlower(*c) : '?');
        if (name == executable)
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

// Avmoni's event-log texts (without their times), oldest first.
inline std::vector<std::string> eventLog(const std::filesystem::path& work) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(work / "Log", ec)) {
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
            const std::string text = tab == std::string::npos ? line : line.substr(tab + 1);
            if (text != "Ground obj reconstruct")
                lines.push_back(text);
        }
    }
    return lines;
}

} // namespace av::test
