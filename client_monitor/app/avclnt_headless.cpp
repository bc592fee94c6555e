#include "client_monitor/app/avclnt_headless.h"

#include "capture/pcap/capture_code.h"
#include "chat/core/log_folder.h"
#include "client_monitor/app/avclnt_console.h"
#include "client_monitor/app/avclnt_replay.h"
#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/net/process_folders.h"
#include "client_monitor/core/avclnt_keys.h"
#include "console/core/console_usage.h"
#include "console/core/replay_clock.h"
#include "console/qt/console_stop_signals.h"
#include "console/qt/quit_after.h"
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

void printError(const std::string& text) {
    std::fprintf(stderr, "Avclnt: %s\n", text.c_str());
    std::fflush(stderr);
}

// The sort a new window starts with: the one kept in the list layout by the last window
// closed (the windows keep it; the console only reads it).
int savedSortState(const Profile& profile) {
    CListExCore list;
    for (const auto& column : kPlayerColumns)
        list.InsertColumn(list.GetColumnCount(), column.header, ColumnAlign::Left, column.width);
    list.RestoreState(profile, avclnt::dialog_data::kSection, avclnt::dialog_data::kListCtrl);
    return list.GetSortState();
}

// Start-up as the program runs it, without the windows: settings, pack list, start-up
// program (live only), monitoring (live only), chat window, start-up connection window.
class HeadlessRun {
public:
    HeadlessRun(const Clock& clock, const ConsoleOptions& options)
        : console_(stdout), app_(processWorkingFolder(), processHomeFolder(), clock, console_) {
        app_.setFixedLocalAddresses(options.localAddresses);
    }

    CAvclntApp& app() { return app_; }
    AvclntConsole& console() { return console_; }

    void loadSettings() {
        app_.loadSettings();
        app_.loadPackList();
        sortState_ = savedSortState(app_.profile());
    }

    void openWindows(const Clock& clock) {
        const auto& s = app_.settings();
        if (s.startChat) {
            const bool ready = EnsureLogFolder(app_.workingFolder());
            if (!ready)
                printError(std::string(kLogFolderErrorMessage));
            console_.openChatWindow(app_.workingFolder(), clock, s.chatLog, ready);
            app_.setChatWindow(&console_);
        }
        app_.openStartupWindow();
    }

    int sortState() const { return sortState_; }

private:
    AvclntConsole console_;
    CAvclntApp app_;
    int sortState_ = 0;
};

int runReplay(const ConsoleOptions& options) {
    ReplayClock clock;
    HeadlessRun run(clock, options);
    AvclntReplay replay(run.app(), clock);
    std::string error;
    if (!replay.open(*options.replayFile, error)) {
        printError("cannot read capture file " + *options.replayFile + ": " + error);
        return kExitUnreadableCapture;
    }
    run.console().setHooks({[&](ConnectionView& view) {
                                view.applySavedSortState(run.sortState());
                                replay.windowOpened(view);
                            },
                            [&](ConnectionView& view) { replay.windowClosing(view); }});
    ConsoleStopSignals stopSignals;
    run.loadSettings();
    run.app().loadLocalAddresses();
    run.openWindows(clock);

    const ReplayFile::Outcome outcome = replay.run(options.exitAfterMs, error);
    run.console().printTables(run.app(), clock.nowSeconds());
    if (outcome == ReplayFile::Outcome::Damaged) {
        printError("capture file " + *options.replayFile + " breaks off: " + error);
        return kExitUnreadableCapture;
    }
    return kExitOk;
}

int runLive(const ConsoleOptions& options) {
    SystemClock clock;
    HeadlessRun run(clock, options);
    std::map<ViewId, std::unique_ptr<QTimer>> timers;
    run.console().setHooks({[&](ConnectionView& view) {
                                view.applySavedSortState(run.sortState());
                                auto timer = std::make_unique<QTimer>();
                                timer->setInterval(static_cast<int>(std::max<std::int64_t>(
                                    view.settings().redrawInterval, AvclntReplay::kMinRefreshMs)));
                                const ViewId id = view.id();
                                QObject::connect(timer.get(), &QTimer::timeout, [&run, &clock, id] {
                                    if (ConnectionView* v = run.app().views().find(id))
                                        v->refresh(clock.nowSeconds());
                                });
                                timer->start();
                                timers[id] = std::move(timer);
                            },
                            [&](ConnectionView& view) {
                                // The window may close from inside a delivery; its timer goes once
                                // that returns.
                                if (auto it = timers.find(view.id()); it != timers.end()) {
                                    it->second->stop();
                                    it->second.release()->deleteLater();
                                    timers.erase(it);
                                }
                            }});

    ConsoleStopSignals stopSignals;
    QObject::connect(&stopSignals, &ConsoleStopSignals::stopRequested, QCoreApplication::instance(),
                     &QCoreApplication::quit);
    if (options.exitAfterMs)
        quitAfter(*options.exitAfterMs, QCoreApplication::instance(), &QCoreApplication::quit);

    run.loadSettings();
    run.app().runStartupCommand();
    if (run.app().settings().startUp) {
        if (run.app().startMonitoring() != CaptureCode::Capturing)
            printError("not capturing; see " + std::string(kErrorLogFileName));
    } else {
        printError("monitoring is off (StartUp=0 in Avclnt.ini)");
    }
    run.openWindows(clock);

    QCoreApplication::exec();
    run.app().stopMonitoring();
    run.console().printTables(run.app(), clock.nowSeconds());
    run.app().saveOnExit();
    return kExitOk;
}

} // namespace

std::string avclntUsage() {
    return consoleUsage(
        {.name = "Avclnt",
         .about = "AVIORA client monitor.",
         .windowed = true,
         .windows = "windows",
         .output = "what the connection windows and the chat window would show",
         .maxLocalAddresses = ConnectionRouter::kLocalAddressSlots,
         .localAddressSource = "the interface table",
         .gameArguments = "with the window: start the game at once with the previous server, "
                          "these words going to the game first (after a lone --, words that "
                          "start with -- too)"});
}

int runAvclntHeadless(int& argc, char** argv, const ConsoleOptions& options) {
    QCoreApplication qapp(argc, argv);
    return options.replayFile ? runReplay(options) : runLive(options);
}

} // namespace av
