/*
 * Runs the client monitor on the console, either replaying a capture file in the capture's own
 * time or capturing live on Qt's event loop. HeadlessRun joins the application object to the
 * console and keeps the sort state handed to new windows. Both runs keep one order: hooks and
 * handlers first, then startUp, then the datagrams, then printTables, and shutDown last. The hooks
 * give each window its refresh timer, a QTimer when live and an entry in AvclntReplay in a replay.
 */
#include "client_monitor/app/avclnt_headless.h"

#include "chat/core/log_folder.h"
#include "client_monitor/app/avclnt_console.h"
#include "client_monitor/app/avclnt_replay.h"
#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/app/process_folders.h"
#include "client_monitor/settings/core/avclnt_keys.h"
#include "console/adapter/console_stop_signals.h"
#include "console/adapter/quit_after.h"
#include "console/core/console_usage.h"
#include "console/core/replay_clock.h"
#include "listctrl/core/list_ex_core.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

namespace av {

namespace {

// The prefix and the line end are added here, so `text` comes without either.
void printError(const std::string& text) {
    std::fprintf(stderr, "Avclnt: %s\n", text.c_str());
    std::fflush(stderr);
}

// The sort a new window starts with: the one kept in the list layout by the last window
// closed (the windows keep it; the console only reads it).
int savedSortState(const SettingsSection& layouts) {
    // A scratch list, never shown, receives the kept layout. Each column goes in at the current
    // count, so the columns stand in the order of kPlayerColumns; only the sort state is taken
    // from the result.
    CListExCore list;
    for (const auto& column : kPlayerColumns)
        list.InsertColumn(list.GetColumnCount(), column.header, ColumnAlign::Left, column.width);
    layouts.restoreListState(list, avclnt::dialog_data::kListCtrl);
    return list.GetSortState();
}

// The application with the console as its front end: it prints what the windows would show,
// takes the saved sort when the settings are in force, and opens the console's chat window
// when the start-up asks for one.
class HeadlessRun {
public:
    // Everything is connected before startUp runs: the fixed addresses must be there when start-up
    // fills the router's local list, and settingsLoaded comes before the first window opens, so
    // sortState_ is set by the time a window hook reads it.
    HeadlessRun(const Clock& clock, const ConsoleOptions& options)
        : console_(stdout), app_(processWorkingFolder(), processHomeFolder(), clock) {
        app_.setFixedLocalAddresses(options.localAddresses);
        console_.listen(app_);
        QObject::connect(&app_, &CAvclntApp::settingsLoaded, &app_, [this] {
            sortState_ = savedSortState(app_.settingsSection(avclnt::dialog_data::kSection));
        });
        QObject::connect(&app_, &CAvclntApp::chatWindowWanted, &app_, [this, &clock] {
            const bool ready = app_.makeLogFolder();
            if (!ready)
                printError(std::string(kLogFolderErrorMessage));
            // A missing log folder does not keep the chat window from opening; `ready` only tells
            // the console about it. The application is told last, once the window exists.
            console_.openChatWindow(app_.workingFolder(), clock, app_.settings().chatLog, ready);
            app_.chatWindowOpened();
        });
    }

    CAvclntApp& app() { return app_; }
    AvclntConsole& console() { return console_; }

    // Stays 0 until settingsLoaded has been emitted.
    int sortState() const { return sortState_; }

private:
    // Declared before app_ and so destroyed after it: the handlers connected to the application's
    // signals use the console.
    AvclntConsole console_;
    CAvclntApp app_;
    int sortState_ = 0;
};

// The clock comes first because the application and the replay both keep a reference to it. A file
// that cannot be opened ends the run before startUp, so no window is opened and no table printed.
int runReplay(const ConsoleOptions& options) {
    ReplayClock clock;
    HeadlessRun run(clock, options);
    AvclntReplay replay(run.app(), clock);
    std::string error;
    if (!replay.open(*options.replayFile, error)) {
        printError("cannot read capture file " + *options.replayFile + ": " + error);
        return kExitUnreadableCapture;
    }
    // Set before startUp, which opens a window as its last step; set later, that window would get
    // neither its saved sort nor a refresh timer.
    run.console().setHooks({[&](const ConnectionView& view) {
                                run.app().applySavedSortState(view.id(), run.sortState());
                                replay.windowOpened(view);
                            },
                            [&](const ConnectionView& view) { replay.windowClosing(view); }});
    ConsoleStopSignals stopSignals;
    run.app().startUp(CAvclntApp::Run::Replay);

    // The limit counts capture time here: 5000 handles the datagrams of the first five seconds
    // after the first one, however fast the replay runs. In runLive the same option counts real
    // time.
    const ReplayFile::Outcome outcome = replay.run(options.exitAfterMs, error);
    // Printed for a damaged file too, so what was handled before the break is still shown.
    run.console().printTables(run.app(), clock.nowSeconds());
    run.app().shutDown();
    if (outcome == ReplayFile::Outcome::Damaged) {
        printError("capture file " + *options.replayFile + " breaks off: " + error);
        return kExitUnreadableCapture;
    }
    return kExitOk;
}

// Each open window has one QTimer in `timers`, keyed by its view id; the opening hook adds it and
// the closing hook takes it out.
int runLive(const ConsoleOptions& options) {
    SystemClock clock;
    HeadlessRun run(clock, options);
    std::map<ViewId, std::unique_ptr<QTimer>> timers;
    run.console().setHooks({[&](const ConnectionView& view) {
                                run.app().applySavedSortState(view.id(), run.sortState());
                                auto timer = std::make_unique<QTimer>();
                                // A RedrawInterval of 0 gives 10 ms, the default 500 stays 500.
                                // Without the floor, a zero interval would make the timer fire on
                                // every pass of the event loop.
                                timer->setInterval(static_cast<int>(std::max<std::int64_t>(
                                    view.settings().redrawInterval, AvclntReplay::kMinRefreshMs)));
                                // The timer keeps the id, not the view: a refresh looks the id up
                                // and does nothing when the window is gone.
                                const ViewId id = view.id();
                                QObject::connect(timer.get(), &QTimer::timeout, [&run, &clock, id] {
                                    run.app().refreshConnectionWindow(id, clock.nowSeconds());
                                });
                                timer->start();
                                timers[id] = std::move(timer);
                            },
                            [&](const ConnectionView& view) {
                                // The window may close from inside a delivery; its timer goes once
                                // that returns.
                                if (auto it = timers.find(view.id()); it != timers.end()) {
                                    it->second->stop();
                                    // Ownership must leave the unique_ptr before the erase, which
                                    // would otherwise delete the timer at once, perhaps inside its
                                    // own timeout signal.
                                    it->second.release()->deleteLater();
                                    timers.erase(it);
                                }
                            }});

    ConsoleStopSignals stopSignals;
    // A stop signal only ends the event loop, so the tables are still printed and the settings
    // saved below.
    QObject::connect(&stopSignals, &ConsoleStopSignals::stopRequested, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    if (options.exitAfterMs)
        quitAfter(*options.exitAfterMs, QCoreApplication::instance(), &QCoreApplication::quit);

    // Said once monitoring has been tried (start-up step 5), before any window opens.
    QObject::connect(&run.app(), &CAvclntApp::showing, &run.app(), [&run] {
        // StartUp=0 is a choice and gets its own message; otherwise monitoring was tried and
        // failed, and the reason is in the error log.
        if (!run.app().settings().startUp)
            printError("monitoring is off (StartUp=0 in Avclnt.ini)");
        else if (!run.app().monitoring())
            printError("not capturing; see " + std::string(kErrorLogFileName));
    });
    run.app().startUp(CAvclntApp::Run::Live);

    QCoreApplication::exec();
    // Monitoring ends before the tables are printed, so they show the final state.
    run.app().stopMonitoring();
    run.console().printTables(run.app(), clock.nowSeconds());
    run.app().shutDown();
    return kExitOk;
}

} // namespace

std::string avclntUsage() {
    // The address limit is taken from the router's slot count, so the help text follows a change
    // there.
    return consoleUsage({.name = "Avclnt",
                         .about = "AVIORA client monitor.",
                         .windowed = true,
                         .windows = "windows",
                         .output = "what the connection windows and the chat window would show",
                         .maxLocalAddresses = ConnectionRouter::kLocalAddressSlots,
                         .localAddressSource = "the interface table",
                         .gameArguments =
                             "with the window: start the game at once with the previous server, "
                             "these words going to the game first (after a lone --, words that "
                             "start with -- too)"});
}

int runAvclntHeadless(int& argc, char** argv, const ConsoleOptions& options) {
    // Made before any timer or signal object and destroyed after them. Qt keeps the reference to
    // argc, so the caller's variable must outlive this call.
    QCoreApplication qapp(argc, argv);
    return options.replayFile ? runReplay(options) : runLive(options);
}

} // namespace av
