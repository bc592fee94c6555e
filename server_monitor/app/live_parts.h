#pragma once
// What a live run of the application drives outside itself: the capture, the firewall under
// the deny list, the game's windows, the G limiter's game client and the settings files. The
// application makes each part once, through LiveParts; the program uses the real ones
// (systemLiveParts), tests hand in recording doubles to follow what the application does to
// each part, and in which order.

#include "capture/core/capture_code.h"
#include "capture/core/capture_stats.h"
#include "capture/core/datagram_sink.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "game_interface/core/game_windows.h"
#include "server_monitor/denylist/core/deny_list.h"
#include "server_monitor/denylist/core/firewall_filter.h"
#include "server_monitor/glimiter/core/g_limits.h"
#include "server_monitor/glimiter/core/glimit_values.h"
#include "server_monitor/settings/core/settings_store.h"

#include <QByteArray>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace av {

// The live capture of the game's traffic.
class CaptureControl {
public:
    virtual ~CaptureControl() = default;
    // Starts on the address of the interface table's entry `interfaceNumber`, stopping a
    // running capture first; a failure goes to the error log.
    virtual CaptureCode start(int interfaceNumber) = 0;
    virtual void stop() = 0;
    // The kernel's counters of the running capture; nothing while stopped.
    virtual std::optional<CaptureStats> stats() const = 0;
};

// The damage messages the G limiter sent: damage (type 22) and removals (type 12).
struct LimiterDamageCounts {
    std::uint64_t damage = 0;
    std::uint64_t destroyed = 0;
};

// The G limiter's game client (CAvkiller) as the application drives it.
class LimiterControl {
public:
    virtual ~LimiterControl() = default;
    // Reads [BanGravity] and the protocol version.
    virtual void Open() = 0;
    // Where the chat that the limiter's connection receives goes.
    virtual void setChatHandler(std::function<void(const QByteArray&)> handler) = 0;
    virtual bool ConnectAsLimiter(std::uint32_t address, std::uint16_t port) = 0;
    virtual void Disconnect() = 0;
    virtual void SetLimits(double lower, double upper) = 0;
    virtual void SetInterval(std::uint32_t intervalMs, std::int16_t damagePerInterval) = 0;
    // Writes [BanGravity]; false when the file could not be written.
    virtual bool SaveSettings() = 0;
    virtual void setChatLog(bool on) = 0;
    virtual void setVersion(std::uint32_t version) = 0;
    // One chat line in the game's form "(login name)text", `text` in the game's encoding;
    // false when not connected or the send failed.
    virtual bool sendChatLine(std::string_view text) = 0;
    // A whole chat line as it is given (its login name in it already), in one chat frame;
    // false when not connected or the send failed.
    virtual bool sendWholeChatLine(std::string_view line) = 0;
    // Logged in to the game server.
    virtual bool IsConnected() const = 0;
    // Called when the connection has been established (login sent) or has ended.
    virtual void setConnectionHandler(std::function<void(bool connected)> handler) = 0;
    // The name it logs in under, as the game has it.
    virtual std::string loginName() const = 0;

    virtual GLimits limits() const = 0;
    virtual std::uint32_t damageInterval() const = 0;
    virtual bool chatLog() const = 0;
    virtual std::uint32_t version() const = 0;
    virtual LimiterDamageCounts damageCounts() const = 0;

    // The settings sheet's part for the limiter (step 13 of CAvmoniApp::applySheet): its
    // limits (normalised), damage interval, the chat-log flag, [BanGravity] saved, then the
    // protocol version. False when [BanGravity] could not be saved.
    bool applySheetValues(const avmoni::GlimitValues& values, bool chatLog);
};

// The files the settings sheet's OK rewrites; "Avmoni.ini" through its store, which holds the
// values. Each is false when the file could not be written.
class SettingsWriter {
public:
    virtual ~SettingsWriter() = default;
    // "ipfilter.txt" from the list.
    virtual bool saveDenyList(const DenyList& list) = 0;
    // [ProgramData].
    virtual bool saveProgramData(avmoni::SettingsStore& settings) = 0;
    // CloseInterval and Glimit of [AvmoniDlg].
    virtual bool saveDialogValues(avmoni::SettingsStore& settings) = 0;
    // [ServerHost].
    virtual bool saveServerHost(avmoni::SettingsStore& settings) = 0;
    // [Status].
    virtual bool saveStatus(avmoni::SettingsStore& settings) = 0;
    // [Wine].
    virtual bool saveWine(avmoni::SettingsStore& settings) = 0;
};

class LiveParts {
public:
    virtual ~LiveParts() = default;
    // `owner` receives the captured datagrams; both outlive the capture.
    virtual std::unique_ptr<CaptureControl> capture(DatagramSink& owner, const ErrorLog& log) = 0;
    virtual std::unique_ptr<FirewallFilter> firewall() = 0;
    virtual std::unique_ptr<GameWindows> gameWindows() = 0;
    // `settings` holds [BanGravity] and [Avconnect] and outlives the limiter; `folder` holds
    // the "Log" folder of the chat log.
    virtual std::unique_ptr<LimiterControl>
    limiter(avmoni::SettingsStore& settings, const Clock& clock, std::filesystem::path folder) = 0;
    virtual std::unique_ptr<SettingsWriter> settingsWriter() = 0;
};

// libpcap, the system firewall, the X11 display and the console servers' terminals, CAvkiller, and
// the files on disk.
std::shared_ptr<LiveParts> systemLiveParts();

} // namespace av
