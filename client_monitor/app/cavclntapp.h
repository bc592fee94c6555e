#pragma once
// CAvclntApp: the client monitor without its windows. It owns the settings store
// ("Avclnt.ini" in the working folder), the pack list, the server port list, the connection
// windows with their naming and routing, the local address list, the capture and the game
// starts; it runs the program's start-up and exit orders and applies the settings sheet's
// values in their fixed order. Every part is handed a copy of the settings it uses, and again
// whenever the sheet changes them; none holds a reference into the settings. It has no
// widget and hands out no part to change: the front ends read const views, call its commands
// (the connection windows' among them, ConnectionWindowCommands), and hear what they show as
// signals, so the window and the console front end are two listeners of the same object.
// Signals are emitted on the interface thread and meant for direct connections: a view
// handed out is valid during the call (and until its windowClosing).

#include "capture/core/capture_code.h"
#include "capture/core/datagram_sink.h"
#include "client_monitor/app/avclnt_live_parts.h"
#include "client_monitor/app/avclnt_monitoring.h"
#include "client_monitor/connections/core/connection_router.h"
#include "client_monitor/connections/core/connection_views.h"
#include "client_monitor/connections/core/connection_window_commands.h"
#include "client_monitor/connections/core/server_port_list.h"
#include "client_monitor/flight/core/login_sound_gate.h"
#include "client_monitor/game_launch/adapter/game_starter.h"
#include "client_monitor/settings/core/avclnt_sheet_values.h"
#include "client_monitor/settings/core/settings_store.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "packlist/core/packlist.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

class CAvclntApp : public QObject,
                   public ConnectionWindowCommands,
                   private ConnectionViewHost,
                   private ConnectionViewsListener,
                   public DatagramSink {
    Q_OBJECT

public:
    // Every file the program writes or reads by a relative name lives in `workingFolder` (the
    // settings, the pack list, the error log, the Log folder). `homeFolder` places the game
    // folder's default. The clock gives "now" to everything. `parts` are the interface table,
    // the capture, the timer, the game's windows and the process starts; the system's when
    // not given.
    CAvclntApp(std::filesystem::path workingFolder, std::string homeFolder, const Clock& clock,
               std::shared_ptr<AvclntLiveParts> parts = nullptr, QObject* parent = nullptr);
    ~CAvclntApp() override;

    CAvclntApp(const CAvclntApp&) = delete;
    CAvclntApp& operator=(const CAvclntApp&) = delete;

    // A live run captures and starts programs; a replay is handed its datagrams.
    enum class Run { Live, Replay };
    // The start-up, in the program's order (the window, made before, hooks in by signals):
    //  1. all settings from "Avclnt.ini" (defaults for anything missing; a file that cannot
    //     be read is said in the error log), handed to the parts that use them;
    //  2. the pack list from PackFile (relative to the working folder);
    //  3. live: the start-up program of CommnadStart, split into words like a shell would
    //     split it but without a shell, started detached in its own folder (failures are
    //     not reported);
    //  4. settingsLoaded: the main window takes its placement and its tray;
    //  5. live: monitoring when StartUp is on; a replay reads the local address list;
    //  6. showing: the main window shows;
    //  7. with StartChat on, chatWindowWanted: the front end opens its chat window;
    //  8. topMostChanged(TopMost);
    //  9. the start-up connection window, Server0.
    // (10. the window's command-line start follows.)
    void startUp(Run run = Run::Live);
    // The exit, after the main window has gone (which wrote its placement, stopped monitoring
    // and let its chat and connection windows go): 1. monitoring stops; 2. a live run writes
    // the previous start back (PrevServer ... PrevPort). Failures are not reported.
    void shutDown();

    // ---- monitoring (see AvclntMonitoring) ----
    CaptureCode startMonitoring() { return monitoring_.start(); }
    void stopMonitoring() { monitoring_.stop(); }
    bool monitoring() const { return monitoring_.on(); }
    // Whether the settings sheet stopped the capture and waits to start it again.
    bool restartWaiting() const { return monitoring_.restartWaiting(); }
    void setFixedLocalAddresses(std::vector<std::uint32_t> addresses) {
        monitoring_.setFixedLocalAddresses(std::move(addresses));
    }
    bool loadLocalAddresses() { return monitoring_.loadLocalAddresses(); }
    // One captured datagram (live capture or replay), handled at the clock's time.
    void onDatagram(ByteView datagram, std::int64_t timestampMicros) override;

    // ---- settings sheet ----
    avclnt::SheetValues sheetValues() const { return avclnt::sheetValuesFrom(settings()); }
    // The choices for UseIP: the interface table as it stands now.
    std::vector<std::uint32_t> interfaceAddresses() const {
        return monitoring_.interfaceAddresses();
    }
    // The sheet accepted. The values are taken and put in force in this order:
    //  1. Checksum (to the router) and Port (to the port list), both at once, StartChat,
    //     ChatLog, StartUp, CloseError (to the error-dialog duty, for its next tick),
    //     TrayMinimize and CommnadStart (the next start);
    //  2. the list group (DisplaySelf, SortIcon, ShowMaxGravity, Sound, SoundFile; the rest as
    //     held): connection windows opened from now on copy it, open ones keep their own;
    //  3. TopMost, told to the main window at once;
    //  4. BaseDir and BaseExe (the next lookup or game start), PackFile (the next start),
    //     [Wine] (to the game starts, for the next launch);
    //  5. when UseIP changed: while monitoring, the capture stops and starts again on the new
    //     address kRestartDelayMs later, by a timer (nothing waits meanwhile);
    //  6. an open chat window takes the new ChatLog;
    //  7. "Avclnt.ini" is written: the sheet's keys (avclnt::kOnSheet); a failed write goes
    //     to the error log.
    void applySheet(const avclnt::SheetValues& values);
    static constexpr int kRestartDelayMs = 1000;

    // ---- windows ----
    // A connection window for a new connection (the start-up window is Server0).
    ViewId openConnectionWindow() { return views_.newConnectionWindow(); }
    // The user closed a connection window.
    void closeConnectionWindow(ViewId id) { views_.close(id); }
    // What the front end of a connection window asks of its view (ConnectionWindowCommands).
    bool refreshConnectionWindow(ViewId id, std::int64_t now) override;
    void rememberSelection(ViewId id, std::uint32_t slotMask) override;
    void columnClick(ViewId id, int column, std::int64_t now) override;
    void applySavedSortState(ViewId id, int state) override;
    void setViewSettings(ViewId id, const avclnt::PlayerListSettings& settings) override;
    // The main window is going: its placement is written with CloseErrorInterval.
    void mainWindowClosed(const avclnt::WindowPlacement& placement);
    // The folder "Log" below the working folder, where the chat log goes: made when missing,
    // as a front end opens its chat window. False when it could not be made; the front end
    // then shows kLogFolderErrorMessage, and its chat window keeps no log.
    bool makeLogFolder() const;
    // Chat lines go to the front end (chatWindowLine) from chatWindowOpened until chatWindowClosed,
    // which writes the chat window's placement; with no chat window they are dropped.
    void chatWindowOpened() { chatWindowOpen_ = true; }
    void chatWindowClosed(const avclnt::WindowPlacement& placement);
    bool hasChatWindow() const { return chatWindowOpen_; }
    // The section of "Avclnt.ini" that an owner of keys of its own keeps them in (the list
    // views' column layout, the favourite servers).
    SettingsSection settingsSection(std::string_view name) { return store_.section(name); }

    // ---- game starts (server selection, quick connect, command line) ----
    // The five values become the previous start (a "%RANDOM" in the user name replaced by a
    // number for this start only), then quickConnect.
    bool connectTo(const avclnt::ServerEntry& selection);
    // Starts the game client with the previous start's values once the server address is
    // known (GameStarter::start).
    bool quickConnect() { return games_.start(settings().previous); }
    // PrevPath := BaseDir + BaseExe + " " + the arguments, then quickConnect.
    bool quickConnectWithArguments(std::span<const std::string> arguments);
    void gameStarted(PendingLaunch launch, std::uint16_t port) {
        games_.gameStarted(std::move(launch), port);
    }
    const GameStarter& games() const { return games_; }
    // A timer of the error-dialog duty is due (the duty's own timers call this).
    void closeErrorTimerDue(int timerId) { games_.closeErrorTimerDue(timerId); }

    const avclnt::Settings& settings() const { return store_.values(); }
    const CPacklist& packList() const { return packList_; }
    const ServerPortList& serverPorts() const { return ports_; }
    const ConnectionViews& views() const { return views_; }
    const ConnectionRouter& router() const { return router_; }
    const ErrorLog& errorLog() const { return errorLog_; }
    const Clock& clock() const { return clock_; }
    const std::filesystem::path& workingFolder() const { return workingFolder_; }
    const std::string& homeFolder() const { return homeFolder_; }

signals:
    // Start-up step 4: the settings are in force.
    void settingsLoaded();
    // Start-up step 6: the main window shows.
    void showing();
    // Start-up step 7 (StartChat on): the front end opens its chat window.
    void chatWindowWanted();
    // The settings sheet's TopMost (and start-up step 8), for the main window at once.
    void topMostChanged(bool on);
    // Monitoring started or stopped (by a command, or by the settings sheet's restart).
    void monitoringChanged(bool on);
    // A connection window was made; it is named (and its caption set) right after.
    void windowOpened(const av::ConnectionView& view);
    // Its caption changed: named, renamed, or a refresh gave a new text.
    void windowCaptionChanged(const av::ConnectionView& view);
    // It is about to go (FIN or RST of its connection, or closed by the user).
    void windowClosing(const av::ConnectionView& view);
    // Play a sound file without waiting.
    void soundWanted(std::string_view file);
    // A line for the open chat window (game text).
    void chatWindowLine(std::string_view line);
    // The open chat window's lines go to the chat log from now on, or no longer.
    void chatLogChanged(bool on);

private:
    // ConnectionViewHost
    bool lookupPack(std::string_view identity, ItemName& pack) override;
    void playSound(std::string_view file) override { emit soundWanted(file); }
    LoginSoundGate& loginSoundGate() override { return loginSound_; }
    void chatLine(const ConnectionView& view, std::string_view serverName,
                  std::string_view text) override;
    std::array<std::filesystem::path, 2> startPositionFolders() const override;
    void captionChanged(const ConnectionView& view) override { emit windowCaptionChanged(view); }
    // ConnectionViewsListener
    void viewOpened(const ConnectionView& view) override { emit windowOpened(view); }
    void viewClosing(const ConnectionView& view) override { emit windowClosing(view); }
    // Each part's copy of the settings in force: the port list's Port, the router's Checksum,
    // the new views' list group, the capture's UseIP and the game starts' values.
    void applySettingsToParts();

    std::filesystem::path workingFolder_;
    std::string homeFolder_;
    const Clock& clock_;
    ErrorLog errorLog_;
    avclnt::SettingsStore store_;
    CPacklist packList_;
    ServerPortList ports_;
    LoginSoundGate loginSound_;
    ConnectionViews views_;
    ConnectionRouter router_;
    std::shared_ptr<AvclntLiveParts> parts_;
    AvclntMonitoring monitoring_;
    bool chatWindowOpen_ = false;
    bool live_ = false;    // started as a live run
    std::string chatLine_; // reused for every chat line
    GameStarter games_;
};

} // namespace av
