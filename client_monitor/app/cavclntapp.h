#pragma once
// CAvclntApp: the client monitor without its windows. It owns the settings ("Avclnt.ini" in
// the working folder), the pack list, the server port list, the connection windows with their
// naming and routing, the local address list and the capture, runs the program's start-up
// steps and applies the settings sheet's values in their fixed order. The windowed front end
// and the console front end both drive this object and show what it reports through
// AvclntEvents.

#include "capture/pcap/capture_code.h"
#include "capture/pcap/datagram_sink.h"
#include "client_monitor/app/avclnt_events.h"
#include "client_monitor/app/avclnt_live_parts.h"
#include "client_monitor/net/close_error_qt_timers.h"
#include "client_monitor/core/avclnt_settings.h"
#include "client_monitor/core/avclnt_sheet_values.h"
#include "client_monitor/core/connection_router.h"
#include "client_monitor/core/connection_views.h"
#include "client_monitor/core/game_command.h"
#include "client_monitor/core/game_error_closer.h"
#include "client_monitor/core/login_sound_gate.h"
#include "client_monitor/core/server_port_list.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "common/profile.h"
#include "game_interface/core/game_windows.h"
#include "packlist/core/packlist.h"

#include <QObject>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace av {

class CAvclntApp : private ConnectionViewHost,
                   private ConnectionViewsListener,
                   public DatagramSink {
public:
    // Every file the program writes or reads by a relative name lives in `workingFolder` (the
    // settings, the pack list, the error log, the Log folder). `homeFolder` places the game
    // folder's default. The clock gives "now" to everything. `parts` are the interface table,
    // the capture and the timer; the system's when not given.
    CAvclntApp(std::filesystem::path workingFolder, std::string homeFolder, const Clock& clock,
               AvclntEvents& events, std::shared_ptr<AvclntLiveParts> parts = nullptr);
    ~CAvclntApp() override;

    CAvclntApp(const CAvclntApp&) = delete;
    CAvclntApp& operator=(const CAvclntApp&) = delete;

    // ---- start-up, in the program's order ----
    // 1. All settings from "Avclnt.ini" (defaults for anything missing).
    void loadSettings();
    // 2. The pack list from PackFile (relative to the working folder); returns its entries.
    std::size_t loadPackList();
    // 3. The start-up program of CommnadStart, split into words like a shell would split it
    // but without a shell, started detached in the folder of its program (the working folder
    // when the program is named without one). False when nothing was started; not reported.
    bool runStartupCommand();
    // 9. The start-up connection window, Server0.
    ViewId openStartupWindow();

    // At exit: the previous game start (PrevServer, PrevUser, PrevHost, PrevPath, PrevPort)
    // goes back to "Avclnt.ini". Failures are not reported.
    void saveOnExit();

    // ---- monitoring ----
    // Reads the local address list (up to 8, from the interface table, or the fixed list when
    // one is set) and starts the capture on the interface address with index UseIP. A failure
    // goes to the error log as one line and leaves monitoring off. A restart still waiting
    // (applySheet) is dropped: this start takes its place.
    CaptureCode startMonitoring();
    // Stops the capture; windows, port map and names stay. A restart still waiting is dropped.
    void stopMonitoring();
    bool monitoring() const { return monitoring_; }
    // Whether the settings sheet stopped the capture and waits to start it again.
    bool restartWaiting() const;
    // Replaces the interface table as the source of the local address list (captures made on
    // another host); an empty list gives the table back.
    void setFixedLocalAddresses(std::vector<std::uint32_t> addresses);
    // The local address list from the fixed list or the interface table, without capturing
    // (a replay). False when the table cannot be read.
    bool loadLocalAddresses();

    // One captured datagram (live capture or replay), handled at the clock's time.
    void onDatagram(ByteView datagram, std::int64_t timestampMicros) override;

    // ---- settings sheet ----
    // The sheet's values, filled from the settings in force.
    avclnt::SheetValues sheetValues() const;
    // The addresses of the interface table as it stands now, in its order: the choices for
    // UseIP. Empty when the table cannot be read.
    std::vector<std::uint32_t> interfaceAddresses() const;
    // The sheet accepted. The values are taken and put in force in this order:
    //  1. Checksum and Port (both at once), StartChat, ChatLog, StartUp, CloseError (read at
    //     the next tick of the error-dialog duty), TrayMinimize and CommnadStart (the next
    //     start);
    //  2. the list group (DisplaySelf, SortIcon, ShowMaxGravity, Sound, SoundFile; the rest as
    //     held): connection windows opened from now on copy it, open ones keep their own;
    //  3. TopMost, told to the main window at once;
    //  4. BaseDir and BaseExe (the next lookup or game start), PackFile (the next start);
    //  5. when UseIP changed: while monitoring, the capture stops and starts again on the new
    //     address kRestartDelayMs later, by a timer (nothing waits meanwhile);
    //  6. an open chat window takes the new ChatLog;
    //  7. "Avclnt.ini" is written: the sheet's keys of [ProgramData] and [DialogData] and the
    //     list group (avclnt::saveSheetSettings); a failed write goes to the error log.
    void applySheet(const avclnt::SheetValues& values);
    static constexpr int kRestartDelayMs = 1000;

    // ---- chat window ----
    // Chat lines go to this window while it is set; with none they are dropped.
    void setChatWindow(ChatWindow* window) { chatWindow_ = window; }
    bool hasChatWindow() const { return chatWindow_ != nullptr; }

    // ---- game starts (server selection) ----
    // The window system that starts the game and closes its error dialogs. Without one given
    // here the platform's own is made when a game is first started.
    void useGameWindows(GameWindows& windows);

    // "接続" of the server selection: the five values become the previous start (a
    // "%RANDOM" in the user name replaced by a number for this start only), then quick
    // connect. The result is quickConnect's.
    bool connectTo(const avclnt::ServerEntry& selection);
    // "クイック接続(&Q)": starts the game client with the previous start's values. The server
    // address is resolved off the interface thread and the game is started when the answer
    // comes (see finishStart). False when nothing was begun: a value is missing (silently) or
    // the command line is refused (one error-log line).
    bool quickConnect();
    // Start-up with a command line: PrevPath := BaseDir + BaseExe + " " + the arguments, then
    // quick connect.
    bool quickConnectWithArguments(std::span<const std::string> arguments);
    // Starts whose address lookup has not answered yet.
    int startsPending() const { return startsPending_; }

    // The folder of the last game start, searched for start positions before BaseDir.
    void setLastGameFolder(std::filesystem::path folder) { lastGameFolder_ = std::move(folder); }
    const std::filesystem::path& lastGameFolder() const { return lastGameFolder_; }
    // A started game client: its port joins the server port list, its server name names the
    // next new connection window, and the search for its window begins; the close-error timer
    // id its window will have goes into the pending launch.
    void gameStarted(PendingLaunch launch, std::uint16_t port);

    // The error-dialog duty of the started game clients and its timers.
    avclnt::GameErrorCloser& errorCloser();
    const CloseErrorQtTimers& closeErrorTimers() const { return closeTimers_; }

    avclnt::Settings& settings() { return settings_; }
    const avclnt::Settings& settings() const { return settings_; }
    Profile& profile() { return profile_; }
    CPacklist& packList() { return packList_; }
    ServerPortList& serverPorts() { return ports_; }
    ConnectionViews& views() { return views_; }
    ConnectionRouter& router() { return router_; }
    const ErrorLog& errorLog() const { return errorLog_; }
    const Clock& clock() const { return clock_; }
    const std::filesystem::path& workingFolder() const { return workingFolder_; }
    const std::string& homeFolder() const { return homeFolder_; }

private:
    // ConnectionViewHost
    bool lookupPack(std::string_view identity, ItemName& pack) override;
    void playSound(std::string_view file) override;
    LoginSoundGate& loginSoundGate() override { return loginSound_; }
    void chatLine(const ConnectionView& view, std::string_view serverName,
                  std::string_view text) override;
    std::array<std::filesystem::path, 2> startPositionFolders() const override;
    void captionChanged(const ConnectionView& view) override;
    // ConnectionViewsListener
    void viewOpened(ConnectionView& view) override;
    void viewClosing(ConnectionView& view) override;

    GameWindows& gameWindows();
    // The start once the server address is known (empty when it did not resolve): the port
    // joins the server port list, the game folder is noted, and the game is started detached
    // in it; a start that fails is not reported.
    void finishStart(const avclnt::GameCommand& command, const std::string& serverName,
                     const std::string& address);
    void addServerPort(std::uint16_t port);

    std::filesystem::path workingFolder_;
    std::string homeFolder_;
    const Clock& clock_;
    AvclntEvents& events_;
    ErrorLog errorLog_;
    Profile profile_;
    avclnt::Settings settings_;
    CPacklist packList_;
    ServerPortList ports_;
    LoginSoundGate loginSound_;
    ConnectionViews views_;
    ConnectionRouter router_;
    std::shared_ptr<AvclntLiveParts> parts_;
    std::unique_ptr<AvclntCapture> capture_; // made at the first start
    std::unique_ptr<OneShotTimer> restartTimer_;
    std::vector<std::uint32_t> fixedLocal_;
    bool monitoring_ = false;
    ChatWindow* chatWindow_ = nullptr;
    std::filesystem::path lastGameFolder_;
    std::string chatLine_; // reused for every chat line
    std::unique_ptr<GameWindows> ownGameWindows_;
    GameWindows* gameWindows_ = nullptr;
    CloseErrorQtTimers closeTimers_;
    std::unique_ptr<avclnt::GameErrorCloser> errorCloser_;
    std::mt19937 random_;
    int startsPending_ = 0;
    // Last, so it goes first: no lookup answer reaches a member already gone.
    QObject lookupContext_;
};

} // namespace av
