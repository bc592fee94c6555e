#include "server_monitor/app/avmoni_headless.h"

#include "capture/core/capture_code.h"
#include "chat/core/log_folder.h"
#include "common/clock.h"
#include "console/adapter/console_stop_signals.h"
#include "console/adapter/quit_after.h"
#include "console/core/replay_clock.h"
#include "server_monitor/app/app_options.h"
#include "server_monitor/app/avmoni_console.h"
#include "server_monitor/app/avmoni_replay.h"
#include "server_monitor/app/avmoni_say_input.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/app/standard_input_lines.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace av {

namespace {

void printError(const std::string& text) {
    std::fprintf(stderr, "Avmoni: %s\n", text.c_str());
    std::fflush(stderr);
}

void reportStartUp(const CAvmoniApp& app) {
    // The window shows this one in a message box; start-up goes on either way.
    if (!app.logFolderReady())
        printError(std::string(kLogFolderErrorMessage));
}

int runReplay(const AvmoniOptions& options) {
    ReplayClock clock;
    CAvmoniApp app(clock, appOptionsFor(options, false));
    AvmoniConsole console(app, stdout);
    app.startUp();
    reportStartUp(app);

    ConsoleStopSignals stopSignals; // a stop ends the replay as the end of the file would
    AvmoniReplay replay(app, clock);
    std::string error;
    switch (replay.run(*options.replayFile, options.exitAfterSeconds, error)) {
    case ReplayOutcome::Finished:
        return kExitOk;
    case ReplayOutcome::Unreadable:
        printError("cannot read capture file " + *options.replayFile + ": " + error);
        return kExitUnreadableCapture;
    case ReplayOutcome::Damaged:
        printError("capture file " + *options.replayFile + " breaks off: " + error);
        return kExitUnreadableCapture;
    }
    return kExitOk;
}

int runLive(const AvmoniOptions& options) {
    SystemClock clock;
    CAvmoniApp app(clock, appOptionsFor(options, true));
    AvmoniConsole console(app, stdout);

    ConsoleStopSignals stopSignals;
    QObject::connect(&stopSignals, &ConsoleStopSignals::stopRequested, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    if (options.exitAfterSeconds)
        quitAfter(*options.exitAfterSeconds * 1000, QCoreApplication::instance(),
                  &QCoreApplication::quit);

    app.startUp();
    reportStartUp(app);
    if (!app.statusProblem().empty())
        printError(app.statusProblem());
    if (!app.capturing()) {
        // The error log has the reason; a console has no window to stay silent in.
        printError("not capturing; see MoniErrLog.txt");
    }
    // "SAY text" lines from whoever runs the console.
    AvmoniSayInput say(app, stderr);
    StandardInputLines input([&say](const InputLine& line) { say.takeLine(line); });

    QCoreApplication::exec();
    app.shutDown();
    app.tickStatus(); // the final status
    return kExitOk;
}

} // namespace

int runAvmoniHeadless(int& argc, char** argv, const AvmoniOptions& options) {
    keepStandardInputSlot(); // before the application opens its first descriptor
    QCoreApplication qapp(argc, argv);
    return options.replayFile ? runReplay(options) : runLive(options);
}

} // namespace av
