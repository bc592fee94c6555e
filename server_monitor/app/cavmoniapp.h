#pragma once
// CAvmoniApp: the server monitor's application object, a coordinator. It owns the settings
// store, the local address list, the capture, the connection table and counters, the pack
// list, the event log, the host-name lookups and the live parts; it runs the start-up and
// shut-down order and hands each part its share of the settings sheet in their fixed order.
// It has no widget and hands out no part to change: the front ends read const views, call its
// commands, and hear user events, chat lines and the one-second status as signals, so the
// window and the console front end are two listeners of the same object.

#include "capture/pcap/capture_code.h"
#include "capture/pcap/datagram_sink.h"
#include "capture/pcap/local_addresses.h"
#include "common/byte_order.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "packlist/core/packlist.h"
#include "server_monitor/app/live_parts.h"
#include "server_monitor/app/server_supervision.h"
#include "server_monitor/core/avmoni_settings.h"
#include "server_monitor/core/avmoni_sheet_values.h"
#include "server_monitor/core/capture_health.h"
#include "server_monitor/core/connection_table.h"
#include "server_monitor/core/datagram_handler.h"
#include "server_monitor/core/event_log.h"
#include "server_monitor/core/monitor_log.h"
#include "server_monitor/core/settings_store.h"
#include "server_monitor/core/status_line.h"
#include "server_monitor/core/traffic_counters.h"
#include "server_monitor/core/traffic_listener.h"
#include "server_monitor/net/avmoni_deny_list.h"
#include "server_monitor/net/host_name_lookups.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Not registered at start-up: Qt 6 registers a signal's argument types when a queued
// connection first needs them, and a registration leaves the processor's upper AVX state
// dirty (see vector_state.h).
Q_DECLARE_METATYPE(av::EventRow)

namespace av {

struct AvmoniAppOptions {
    // Where "Avmoni.ini", "MoniErrLog.txt", the pack list and the folder "Log" are found: the
    // working folder at start.
    std::filesystem::path workingFolder;
    // The home folder, for the default game folder.
    std::string homeFolder;
    // Replaces the local address list that the host name gives (for captures of another host).
    std::optional<LocalAddressList> localAddresses;
    // Live: the capture is started last and the status is built once a second by a timer.
    // Otherwise the caller hands in datagrams and status ticks itself (a replay), and no host
    // names are looked up: the addresses belong to another time and often another network.
    bool live = true;
    // Live only: whether startUp() ends by starting the capture. The window starts it itself,
    // as the last step of its own start-up.
    bool captureAtStartUp = true;
    // Whether shutDown() writes the settings the application holds when the run is not live;
    // a live run always does, a replay by default leaves the file as it found it.
    bool saveSettingsAtExit = false;
    // The capture, firewall, game windows, G limiter and settings files; the system's when not
    // given.
    std::shared_ptr<LiveParts> liveParts;
    // The reverse lookup of client addresses; the resolver's when not given.
    ReverseLookup hostNameLookup;
};

class CAvmoniApp : public QObject,
                   public ServerCommandTarget,
                   private TrafficListener,
                   private DatagramSink {
    Q_OBJECT

public:
    // The clock gives every time the program uses; it must outlive the object.
    CAvmoniApp(const Clock& clock, AvmoniAppOptions options, QObject* parent = nullptr);
    // Shuts down if that has not happened yet.
    ~CAvmoniApp() override;

    CAvmoniApp(const CAvmoniApp&) = delete;
    CAvmoniApp& operator=(const CAvmoniApp&) = delete;

    // Settings from "Avmoni.ini", the local addresses, the log folder, the pack list, and, when
    // live, the status timer and last the capture (the order is written out in the source).
    void startUp();
    // Stops the capture and the timer, closes the G limiter, saves what the application holds
    // of [AvmoniDlg] and the log page's keys (a live run), and waits for running host-name
    // lookups.
    void shutDown();

    // False when the folder "Log" could not be made at start-up (kLogFolderErrorMessage).
    bool logFolderReady() const { return logFolderReady_; }

    // The capture wrappers: start with the setting InterfaceNumber (a failure goes to the error
    // log only) and stop when running.
    CaptureCode startCapture();
    void stopCapture();
    bool capturing() const { return capturing_; }

    // One captured IPv4 datagram, handled at the clock's time.
    void handleDatagram(ByteView datagram) { handler_.onCapturedDatagram(datagram); }

    // The one-second status: builds the status text at the clock's time and emits it.
    const std::string& tickStatus();
    // Makes the next status tick measure its rates from now.
    void setStatusBaseline();

    // Starts a host-name lookup for every online entry (after ResolveName was switched on).
    void lookUpOnlineHostNames();

    // A ban from the connection or the log list ("アクセス禁止(&A)"): the address's filter on
    // the local address of InterfaceNumber, its entry (address, host mask, the user name as
    // comment), then "ipfilter.txt" saved. False when the filter could not be added (the error
    // log says so) or no deny list is in force (before start-up, after shut-down, a replay).
    bool banHost(std::string_view address, std::string_view comment);

    // The settings sheet's values, filled from the settings in force.
    avmoni::SheetValues sheetValues() const;
    // The addresses of the interface table as it stands now, in its order: the capture's
    // choices for InterfaceNumber.
    std::vector<std::uint32_t> interfaceAddresses() const;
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
    void applySheet(const avmoni::SheetValues& values);
    // The deny list in force while a live run goes on; nullptr otherwise.
    const DenyList* denyList() const { return denyList_ ? &denyList_->list() : nullptr; }

    const avmoni::ProgramData& settings() const { return settings_.programData(); }
    const avmoni::ServerHostSettings& serverHostSettings() const { return settings_.serverHost(); }
    // The capture's health figures as last looked at (kernel drops, bad checksums).
    const CaptureHealthFigures& captureHealthFigures() const { return health_.last(); }
    const avmoni::LogPageSettings& logPageSettings() const { return monitorLog_.settings(); }
    // [Position] and [AvmoniDlg] as read at start-up, CloseInterval and Glimit as the
    // settings sheet last set them.
    const avmoni::MainDialogSettings& dialogSettings() const { return settings_.mainDialog(); }
    bool glimit() const { return settings_.mainDialog().glimit; }
    int closeInterval() const { return settings_.mainDialog().closeInterval; }
    // The window's placement ([Position]), written now; the window calls it as it goes.
    void saveWindowPlacement(int left, int top, int width, int height);
    // The section of the settings file a list keeps its column layout in.
    avmoni::SettingsSection listLayoutSection(std::string_view section) {
        return settings_.section(section);
    }
    const LocalAddressList& localAddresses() const { return localAddresses_; }

    // The game server's commands (ServerCommandTarget); without a supervision (before
    // start-up, a replay) they do nothing.
    bool supervisesServer() const { return supervision_ != nullptr; }
    bool launch() override;
    void terminate() override;
    std::optional<WindowId> findRunningServer() override;
    bool takeControl(WindowId window) override;
    bool underControl() const override;
    bool launchEnabled() const override;
    void watchLaunchEnabled(QObject* receiver, std::function<void(bool)> changed) override;
    // Restarts after crashes are held by the crash-loop breaker.
    bool restartsHeld() const { return supervision_ && supervision_->restartsHeld(); }
    // The game server's supervision of a live run (nullptr before start-up and in a replay).
    const ServerSupervision* supervision() const { return supervision_.get(); }
    // The G limiter of a live run (nullptr before start-up, after shut-down and in a replay).
    const LimiterControl* limiter() const { return limiter_.get(); }
    const ConnectionTable& table() const { return table_; }
    // The connection list's "削除": the entry leaves the table.
    void clearConnection(std::size_t index) { table_.clear(table_[index]); }
    const TrafficCounters& counters() const { return counters_; }
    const MonitorLog& monitorLog() const { return monitorLog_; }
    const ErrorLog& errorLog() const { return errorLog_; }
    const CPacklist& packList() const { return packList_; }
    const std::filesystem::path& workingFolder() const { return options_.workingFolder; }

signals:
    // A LOGIN, LOGOUT or JOIN row that the log list shows (texts are game bytes).
    void userEvent(const av::EventRow& row);
    // A captured chat text for the chat page (game bytes).
    void chatLine(const QByteArray& text);
    // The status text, once a second.
    void statusChanged(const QString& text);
    // A minute in which the capture lost datagrams or checksums failed: the console line
    // (captureHealthConsoleLine); the error log has its own line.
    void captureHealthReport(const QString& consoleLine);

private:
    void onLogin(std::int64_t packetTime, const ConnectionEntry& entry) override;
    void onLogout(std::int64_t packetTime, const ConnectionEntry& entry) override;
    void onJoin(std::int64_t packetTime, const ConnectionEntry& entry) override;
    void onChat(std::string_view text) override;
    void onDatagram(ByteView datagram, std::int64_t timestampMicros) override;
    void userEventRaised(UserEvent event, std::int64_t packetTime, const ConnectionEntry& entry);
    void applyTrafficSettings();
    // The local address the deny list's filters go on: the entry InterfaceNumber of the list.
    std::uint32_t filterLocalAddress() const;
    std::filesystem::path packListPath() const;
    void applyServerHost();
    void setProgramData(const avmoni::ProgramData& data) { settings_.setProgramData(data); }
    void lookAtCaptureHealth();
    void announceRestart(std::int64_t secondsLeft);

    const Clock& clock_;
    AvmoniAppOptions options_;
    ErrorLog errorLog_;
    std::shared_ptr<LiveParts> parts_;
    avmoni::SettingsStore settings_;
    CaptureHealth health_;
    LocalAddressList localAddresses_{};
    bool logFolderReady_ = false;

    ConnectionTable table_;
    TrafficCounters counters_;
    CPacklist packList_;
    EventLog eventLog_;
    MonitorLog monitorLog_;
    DatagramHandler handler_;
    StatusLine statusLine_;
    QTimer statusTimer_;
    std::unique_ptr<SettingsWriter> settingsWriter_;
    std::unique_ptr<CaptureControl> capture_;
    bool capturing_ = false;
    // Only a live run puts the deny list in force; a replay leaves the firewall alone.
    std::unique_ptr<AvmoniDenyList> denyList_;
    // Only a live run watches and starts the game server.
    std::unique_ptr<GameWindows> gameWindows_;
    std::unique_ptr<ServerSupervision> supervision_;
    // Only a live run has the G limiter's game client.
    std::unique_ptr<LimiterControl> limiter_;
    bool started_ = false;
    // Declared last, so it goes first: its end waits for the lookups, which write into the
    // table above.
    HostNameLookups lookups_;
};

} // namespace av
