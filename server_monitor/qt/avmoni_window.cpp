#include "server_monitor/qt/avmoni_window.h"

#include "chat/core/log_folder.h"
#include "common/clock.h"
#include "console/adapter/console_stop_signals.h"
#include "console/adapter/quit_after.h"
#include "server_monitor/app/app_options.h"
#include "server_monitor/app/avmoni_headless.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/qt/avmoni_commands.h"
#include "server_monitor/qt/avmoni_dlg.h"
#include "server_monitor/supervision/qt/server_commands.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace av {

int runAvmoniWindow(int& argc, char** argv, const AvmoniOptions& options) {
    if (options.replayFile) {
        std::fputs("Avmoni: --replay runs without a window; add --headless\n", stderr);
        return kExitUsage;
    }
    QApplication qapp(argc, argv);
    // The window may hide in the tray, and message boxes come and go before it exists: the
    // program ends when the main window is closed or told to exit, not with its last window.
    qapp.setQuitOnLastWindowClosed(false);

    SystemClock clock;
    AvmoniAppOptions appOptions = appOptionsFor(options, true);
    appOptions.captureAtStartUp = false; // the window starts it, last
    CAvmoniApp app(clock, appOptions);
    app.startUp();
    // Whoever started the program with a status server asked for is told where they asked.
    if (!app.statusProblem().empty())
        std::fprintf(stderr, "Avmoni: %s\n", app.statusProblem().c_str());
    if (!app.logFolderReady()) {
        QMessageBox box(QMessageBox::Warning, QString::fromUtf8(avmoni_ui::kProgramName),
                        QString::fromUtf8(kLogFolderErrorMessage.data(),
                                          static_cast<qsizetype>(kLogFolderErrorMessage.size())),
                        QMessageBox::Ok);
        box.exec();
    }

    {
        CAvmoniDlg window(app, clock);
        // The game server's commands; owned by the window.
        if (ServerCommandTarget* server = app.serverCommands())
            new ServerCommands(window.ServerMenus(), *server);
        QObject::connect(&window, &QDialog::finished, &qapp, &QCoreApplication::quit);
        ConsoleStopSignals stopSignals;
        QObject::connect(&stopSignals, &ConsoleStopSignals::stopRequested, &window,
                         &CAvmoniDlg::Exit);
        if (options.exitAfterSeconds)
            quitAfter(*options.exitAfterSeconds * 1000, &window, [&window] { window.Exit(); });
        window.StartCapture();
        window.show();
        QApplication::exec();
    }
    app.shutDown();
    return kExitOk;
}

} // namespace av
