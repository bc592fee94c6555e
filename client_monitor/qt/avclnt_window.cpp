#include "client_monitor/qt/avclnt_window.h"

#include "client_monitor/app/avclnt_headless.h"
#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/app/process_folders.h"
#include "client_monitor/qt/game_start_commands.h"
#include "client_monitor/qt/main_frame.h"
#include "client_monitor/sounds/qt/system_sound_player.h"
#include "common/clock.h"
#include "console/adapter/console_stop_signals.h"
#include "console/adapter/quit_after.h"

#include <QApplication>

#include <cstdio>
#include <memory>

namespace av {

int runAvclntWindow(int& argc, char** argv, const ConsoleOptions& options) {
    if (options.replayFile) {
        std::fputs("Avclnt: --replay runs without a window; add --headless\n", stderr);
        return kExitUsage;
    }
    QApplication qapp(argc, argv);
    // The window may hide in the tray, and message boxes come and go before it exists: the
    // program ends when the main window is closed, not with its last window.
    qapp.setQuitOnLastWindowClosed(false);

    SystemClock clock;
    CAvclntApp app(processWorkingFolder(), processHomeFolder(), clock);
    app.setFixedLocalAddresses(options.localAddresses);
    const std::unique_ptr<SoundPlayer> sounds = makeSystemSoundPlayer(app.workingFolder(), clock);
    {
        CMainFrame frame(app, clock, *sounds);
        new GameStartCommands(frame, app); // owned by the frame
        QObject::connect(&frame, &CMainFrame::closed, &qapp, &QCoreApplication::quit);
        ConsoleStopSignals stopSignals;
        QObject::connect(&stopSignals, &ConsoleStopSignals::stopRequested, &frame,
                         &CMainFrame::Exit);
        if (options.exitAfterMs)
            quitAfter(*options.exitAfterMs, &frame, [&frame] { frame.Exit(); });
        app.startUp();                                    // 1 to 9
        frame.RequestCommandLineStart(options.arguments); // 10
        QApplication::exec();
    }
    app.shutDown();
    return kExitOk;
}

} // namespace av
