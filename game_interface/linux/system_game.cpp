/*
 * Gives the program its Linux window access and its detached start. The start goes by the content
 * of the file: a Windows program passes through planStart and then launchDetached, anything else
 * through Qt's own detached start. Of the two routes, the Windows one alone can hand a problem
 * text to the caller's reportProblem.
 */
#include "game_interface/adapter/system_game.h"

#include "game_interface/linux/linux_game_windows.h"
#include "game_interface/linux/process_launch.h"
#include "game_interface/linux/start_plan.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace av {

namespace {

bool startWindowsProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder, const LaunchOptions& options) {
    // planStart expects the program as element 0, with its arguments after it.
    ArgumentVector line{program};
    line.insert(line.end(), arguments.begin(), arguments.end());
    const StartPlanResult planned = planStart(line, options.wine);
    if (!planned.plan) {
        // The callback may be unset and the text may be empty; the false below reports the failure
        // either way.
        if (options.reportProblem && !planned.problem.empty())
            options.reportProblem(planned.problem);
        return false;
    }
    return launchDetached(planned.plan->arguments, folder.string(), planned.plan->environment)
        .has_value();
}

} // namespace

std::unique_ptr<GameWindows> systemGameWindows() {
    return std::make_unique<LinuxGameWindows>();
}

bool startProgramDetached(const std::string& program, const std::vector<std::string>& arguments,
                          const std::filesystem::path& folder, const LaunchOptions& options) {
    if (isWindowsProgramFile(program))
        return startWindowsProgram(program, arguments, folder, options);
    // Passed as a list, not as one command string, so an argument with spaces in it stays one
    // argument.
    QStringList list;
    for (const std::string& a : arguments)
        list << QString::fromLocal8Bit(a);
    return QProcess::startDetached(QString::fromLocal8Bit(program), list,
                                   QString::fromStdString(folder.string()));
}

} // namespace av
