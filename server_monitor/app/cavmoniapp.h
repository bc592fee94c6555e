#pragma once
// CAvmoniApp: the server monitor's application object, a coordinator. It owns the settings
// store, the capture, the traffic watch (connection table, event log, status), and the live
// parts; it runs the start-up and shut-down orders and hands each part its share of the
// settings sheet in their fixed order. It has no widget and hands
// out no part to change: the front ends read const views, call its commands, and hear user
// events, chat lines and the one-second status as signals, so the window and the console
// front end are two listeners of the same object.

#include "capture/core/datagram_sink.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "server_monitor/app/avmoni_app_options.h"
#include "server_monitor/app/avmoni_capture.h"
#include "server_monitor/denylist/core/avmoni_deny_list.h"
#include "server_monitor/glimiter/core/broadcast_line.h"
#include "server_monitor/history/adapter/avmoni_history.h"
#include "server_monitor/settings/core/avmoni_sheet_values.h"
#include "server_monitor/settings/core/program_data_views.h"
#include "server_monitor/settings/core/settings_store.h"
#include "server_monitor/status/adapter/avmoni_status.h"
#include "server_monitor/status/core/status_source.h"
#include "server_monitor/supervision/adapter/server_supervision.h"
#include "server_monitor/traffic/adapter/traffic_watch.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace av {

class CAvmoniApp : public QObject, private DatagramSink, private StatusSource {
    Q_OBJECT

public:
    // The clock gives every time the program uses; it must outlive the object.
    CAvmoniApp(const Clock& clock, AvmoniAppOptions options, QObject* parent = nullptr);
    // Shuts down if that has not happened yet.
    ~CAvmoniApp() override;

    CAvmoniApp(const CAvmoniApp&) = delete;
    CAvmoniApp& operator=(const CAvmoniApp&) = delete;

    // The start-up and shut-down orders are written out where they run.
    void startUp();
    void shutDown();

    // False when the folder "Log" could not be made at start-up (kLogFolderErrorMessage).
    bool logFolderReady() const { return logFolderReady_; }

    // The capture on the setting InterfaceNumber (a failure goes to the error log only).
    CaptureCode startCapture() { return capture_.start(settings().interfaceNumber); }
    void stopCapture() { capture_.stop(); }
    bool capturing() const { return capture_.capturing(); }
    // Every datagram handled, every one the kernel dropped, and the client datagrams the
    // checksum test refused, since the start.
    std::uint64_t datagrams() const { return traffic_.datagrams(); }
    std::uint64_t kernelDrops() const { return capture_.kernelDrops(); }
    std::uint64_t badChecksums() const { return traffic_.badChecksums(); }
    // One captured IPv4 datagram, handled at the clock's time.
    void handleDatagram(ByteView datagram) { traffic_.handleDatagram(datagram); }

    // The one-second status: builds the status text at the clock's time and emits it.
    const std::string& tickStatus();
    // Makes the next status tick measure its rates from now.
    void setStatusBaseline() { traffic_.setStatusBaseline(); }
    // Starts a host-name lookup for every online entry (after ResolveName was switched on).
    void lookUpOnlineHostNames() { traffic_.lookUpOnlineHostNames(); }

    // A ban from the connection or the log list ("アクセス禁止(&A)"): the address's filter on
    // the local address of InterfaceNumber, its entry (address, host mask, the user name as
    // comment), then "ipfilter.txt" saved. False when the filter could not be added (the error
    // log says so) or no deny list is in force (before start-up, after shut-down, a replay).
    // With `seconds`, a timed ban (kBanDurationsSeconds): its expiry is kept in the history,
    // so without a history it is refused. Every ban goes into the history with `by` (who gave
    // it: kByWindow, kByConsole).
    bool banHost(std::string_view address, std::string_view comment,
                 std::optional<std::int64_t> seconds = std::nullopt,
                 std::string_view by = kByWindow);
    // The same for a host or a network (`mask` dotted, kHostMask for a host): the console's BAN.
    bool banEntry(std::string_view address, std::string_view mask, std::string_view comment,
                  std::optional<std::int64_t> seconds, std::string_view by);
    // Lifts the ban of an entry (the newest of that address and mask): its filter goes, the
    // entry leaves the list and "ipfilter.txt"; the history records who lifted it. False when
    // the list has no such entry.
    bool unbanEntry(std::string_view address, std::string_view mask,
                    std::string_view by = kByWindow);
    // Lifts the timed bans whose time has run out: each leaves the filters, the list and the
    // file, with one line in the event log. Run at start-up and once a minute.
    void expireBans();
    // Puts a user name (as shown, UTF-8) on the watch list, once; false without a history.
    bool watchUser(std::string_view name);
    // Whether a ban can be given for a time (a history is kept and a deny list in force).
    bool timedBansAvailable() const { return denyList_ && history_ && history_->available(); }
    // The connection list's "削除": the entry leaves the table.
    void clearConnection(std::size_t index) { traffic_.clearConnection(index); }

    // The settings sheet's values, filled from the settings in force, and the capture's
    // choices for InterfaceNumber.
    avmoni::SheetValues sheetValues() const;
    std::vector<std::uint32_t> interfaceAddresses() const {
        return AvmoniCapture::interfaceAddresses();
    }
    // The settings sheet accepted. The values are taken and put in force in this order:
    //  1. the start-up page's values (the log page's switches too), except the interface;
    //  2. CloseInterval from the seconds;  3. the schedule page's values;
    //  4. PackFile, and the pack list read again from it;  5. the capture stops;
    //  6. the deny filters leave the interface of the old InterfaceNumber, the list empties;
    //  7. the new InterfaceNumber;  8. the deny-list page's list;
    //  9. the capture starts on the new interface;  10. the deny list goes in force there;
    // 11. "ipfilter.txt" is saved;  12. [ProgramData] is saved;
    // 13. the G limiter: Glimit, its limits (normalised), interval, chat-log flag, [BanGravity]
    //     saved, then the protocol version;
    // 14. with ResolveName on, a host-name lookup for every online client;
    // 15. the pop-up timer restarts with the new CloseInterval when a server is under control;
    // 16. the G limiter disconnects and, with Glimit on, connects again under its new name.
    // Every step runs whatever happened before it: a failure is written to the error log by
    // the part that failed (capture, filters, files) and the rest goes on. Without a live run
    // there is no capture, filter, server or limiter to move: the values are taken and
    // [ProgramData] is saved.
    // 17. (after the sixteen) [ServerHost]: the crash-loop breaker and the restart countdown
    //     take their new values; CloseInterval and Glimit of [AvmoniDlg] are saved, then
    //     [ServerHost].
    // 18. [Status] is saved, and a live run's status server starts again with it.
    // 19. [Wine] is taken for the next launch and saved.
    // 20. The watch list is kept in the history, when one is kept and the list changed.
    void applySheet(const avmoni::SheetValues& values);

    // The window's placement ([Position]), written as the window goes.
    void saveWindowPlacement(int left, int top, int width, int height);
    // The section of the settings file a list keeps its column layout in.
    SettingsSection listLayoutSection(std::string_view section) {
        return settings_.section(section);
    }

    // A line to every player, "(login name)text" through the G limiter's connection as the
    // restart countdown goes (`text` is UTF-8; see broadcast_line.h for what is refused).
    // Whether it can go now, and what happened to one: the readiness at the moment, the line
    // as built, and whether the connection took it.
    BroadcastReadiness broadcastReadiness() const;
    struct BroadcastOutcome {
        BroadcastReadiness readiness = BroadcastReadiness::NoLimiter;
        BroadcastLine line;
        bool sent = false;
    };
    BroadcastOutcome broadcast(std::string_view text);

    // The game server's commands, for the window's menus; nullptr without a supervision
    // (before start-up, a replay).
    ServerCommandTarget* serverCommands() { return supervision_.get(); }
    // Restarts after crashes are held by the crash-loop breaker.
    bool restartsHeld() const { return supervision_ && supervision_->restartsHeld(); }

    // Const views. The settings as in force: [ProgramData], [ServerHost], the log page's keys,
    // [Position] and [AvmoniDlg] as read at start-up with CloseInterval and Glimit as the
    // sheet last set them.
    const avmoni::ProgramData& settings() const { return settings_.programData(); }
    const avmoni::ServerHostSettings& serverHostSettings() const { return settings_.serverHost(); }
    const avmoni::StatusSettings& statusSettings() const { return settings_.status(); }
    // Why the status server configured did not start ("" when it runs or is off); the error
    // log has it too, and the front ends print it on stderr.
    const std::string& statusProblem() const { return statusProblem_; }
    // The status server, while one runs.
    const AvmoniStatus* status() const {
        return status_ && status_->listening() ? status_.get() : nullptr;
    }
    const avmoni::LogPageSettings& logPageSettings() const {
        return traffic_.monitorLog().settings();
    }
    const avmoni::MainDialogSettings& dialogSettings() const { return settings_.mainDialog(); }
    bool glimit() const { return settings_.mainDialog().glimit; }
    int closeInterval() const { return settings_.mainDialog().closeInterval; }
    // The capture's health figures as last looked at (kernel drops, bad checksums).
    const CaptureHealthFigures& captureHealthFigures() const { return capture_.healthFigures(); }
    const LocalAddressList& localAddresses() const { return localAddresses_; }
    // The parts of a live run (nullptr before start-up, in a replay, and for the deny list and
    // the G limiter after shut-down).
    const DenyList* denyList() const { return denyList_ ? &denyList_->list() : nullptr; }
    const ServerSupervision* supervision() const { return supervision_.get(); }
    const LimiterControl* limiter() const { return limiter_.get(); }
    const ConnectionTable& table() const { return traffic_.table(); }
    const TrafficCounters& counters() const { return traffic_.counters(); }
    const MonitorLog& monitorLog() const { return traffic_.monitorLog(); }
    const ErrorLog& errorLog() const { return errorLog_; }
    const CPacklist& packList() const { return traffic_.packList(); }
    const std::filesystem::path& workingFolder() const { return options_.workingFolder; }
    // The player history, or nullptr when none is kept (a replay without a file, a file that
    // could not be used, after shut-down).
    AvmoniHistory* history() {
        return history_ && history_->available() ? history_.get() : nullptr;
    }

signals:
    // A LOGIN, LOGOUT or JOIN row that the log list shows (texts are game bytes).
    void userEvent(const av::EventRow& row);
    // A captured chat text for the chat page (game bytes).
    void chatLine(const QByteArray& text);
    // The status text, once a second.
    void statusChanged(const QString& text);
    // A LOGIN of the watch list: "USER ADDRESS (ENTRY)" for display (the alert's detail).
    void watchedLogin(const QString& detail);
    // A minute in which the capture lost datagrams or checksums failed: the console line
    // (captureHealthConsoleLine); the error log has its own line.
    void captureHealthReport(const QString& consoleLine);
    // The G limiter logged in or its connection ended, or the settings sheet switched it.
    void broadcastReadinessChanged(av::BroadcastReadiness readiness);

private:
    // Live traffic is handled at the clock's own time, like every other event.
    void onDatagram(ByteView datagram, std::int64_t) override { handleDatagram(datagram); }
    void onCapturedChat(std::string_view text);
    // What the status server reads (StatusSource).
    const ConnectionTable& connectionTable() const override { return table(); }
    const MonitorLog& loggedEvents() const override { return monitorLog(); }
    StatusCaptureFigures captureFigures() const override;
    std::optional<StatusSupervisionFigures> supervisionFigures() const override;
    std::optional<StatusLimiterFigures> limiterFigures() const override;
    std::optional<std::size_t> denyEntryCount() const override;
    std::string siteName() const override { return workingFolder().filename().string(); }
    void startLiveParts();
    void startHistory();
    bool markWatchedLogin(const ConnectionEntry& entry);
    void recordSheetBans(const std::vector<DenyEntry>& before, const std::vector<DenyEntry>& after);
    void applyTrafficSettings() {
        traffic_.setSettings(trafficSettingsFrom(localAddresses_, settings()), options_.live);
    }
    // The local address the deny list's filters go on: the entry InterfaceNumber of the list.
    std::uint32_t filterLocalAddress() const;
    std::filesystem::path packListPath() const;
    void announceRestart(std::int64_t secondsLeft);
    void startStatus();

    const Clock& clock_;
    AvmoniAppOptions options_;
    ErrorLog errorLog_;
    std::shared_ptr<LiveParts> parts_;
    avmoni::SettingsStore settings_;
    LocalAddressList localAddresses_{};
    bool logFolderReady_ = false;

    // Before the parts below, which write into its table and event log.
    TrafficWatch traffic_;
    // Fed by the traffic's events; it reads the traffic's table.
    std::unique_ptr<AvmoniHistory> history_;
    QTimer statusTimer_;
    QTimer banExpiryTimer_;
    std::unique_ptr<SettingsWriter> settingsWriter_;
    AvmoniCapture capture_;
    // Only a live run puts the deny list in force; a replay leaves the firewall alone.
    std::unique_ptr<AvmoniDenyList> denyList_;
    // Only a live run watches and starts the game server.
    std::unique_ptr<GameWindows> gameWindows_;
    std::unique_ptr<ServerSupervision> supervision_;
    // Only a live run has the G limiter's game client.
    std::unique_ptr<LimiterControl> limiter_;
    // Only a live run serves its status; it reads the parts above.
    std::unique_ptr<AvmoniStatus> status_;
    std::string statusProblem_;
    bool started_ = false;
};

} // namespace av
