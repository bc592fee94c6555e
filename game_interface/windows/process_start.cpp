/*
 * Starts programs from an argument vector and answers later, by process id alone, whether one
 * still runs. No process handle is kept between the two calls.
 */
#include "game_interface/windows/process_start.h"

#include "game_interface/windows/command_line.h"

#include <windows.h>

#include <vector>

namespace av {

std::optional<ProcessId> startProcess(const ArgumentVector& arguments,
                                      const std::string& workingFolder, const ProcessStart& how) {
    if (arguments.empty())
        return std::nullopt;
    // CreateProcessA may write into its command line, so it gets a copy of its own.
    const std::string line = windowsCommandLine(arguments);
    std::vector<char> writable(line.begin(), line.end());
    writable.push_back('\0');
    std::vector<char> title(how.consoleTitle.begin(), how.consoleTitle.end());
    title.push_back('\0');

    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // The title only matters for a console created by this call; the buffer has to live until
    // CreateProcessA returns.
    if (how.newConsole && !how.consoleTitle.empty())
        startup.lpTitle = title.data();
    if (how.minimised) {
        // Without this flag Windows ignores wShowWindow.
        startup.dwFlags |= STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_SHOWMINIMIZED;
    }
    DWORD flags = NORMAL_PRIORITY_CLASS;
    if (how.newConsole)
        flags |= CREATE_NEW_CONSOLE;
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, writable.data(), nullptr, nullptr, FALSE, flags, nullptr,
                        workingFolder.empty() ? nullptr : workingFolder.c_str(), &startup,
                        &started))
        return std::nullopt;
    // Closing the handles does not end the process; keeping them would leak two per start.
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return static_cast<ProcessId>(started.dwProcessId);
}

bool processRuns(ProcessId processId) {
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, processId);
    if (!process)
        return false;
    // A process handle becomes signalled when the process ends, so a zero wait returns at once and
    // a timeout means it is still running.
    const bool runs = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return runs;
}

} // namespace av
