#pragma once
// "アクセス禁止(&A)" in the right-click menus of the connection list and the log list: the
// selected row's client is banned, its address text and user name handed to the ban (in the
// program CAvmoniApp::banHost: the filter, the entry with the user name as comment, then
// "ipfilter.txt" saved). With no row selected nothing happens; a ban that fails says so in
// the error log only.

#include "server_monitor/traffic/core/monitor_log.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QAction;
class QMenu;
class QObject;

namespace av {

class CConnectDlg;
class CMonitorDlg;

inline constexpr const char* kTextDenyHost = "アクセス禁止(&A)";
namespace avmoni_ui {
inline constexpr int kCmdDenyHost = 32797;
} // namespace avmoni_ui

// Bans one host: address text and comment; true when its filter was added.
using BanHost = std::function<bool(std::string_view address, std::string_view comment)>;
// Bans one host for a time (seconds, one of kBanDurationsSeconds).
using TimedBanHost =
    std::function<bool(std::string_view address, std::string_view comment, std::int64_t seconds)>;

inline constexpr const char* kTextTimedDenyHost = "期限付きアクセス禁止(&T)";
// The labels of kBanDurationsSeconds, in its order.
inline constexpr std::array<const char*, 4> kTextBanDurations{"1時間", "1日", "1週間", "30日"};

// What the command hands to the ban. The user name is in game bytes, as the file keeps it.
struct DenyHostTarget {
    std::string address;
    std::string userName;

    friend bool operator==(const DenyHostTarget&, const DenyHostTarget&) = default;
};

// The selected connection's address as the row shows it, and its user name.
std::optional<DenyHostTarget> SelectedDenyHostTarget(CConnectDlg& page);

// The selected event row's address and user name. The list shows names converted for display,
// so the user name's bytes are taken from the newest kept row of the same client that shows
// the same name; the shown text stands in only when no such row is kept any more.
std::optional<DenyHostTarget> SelectedDenyHostTarget(const CMonitorDlg& page,
                                                     const MonitorLog& log);

// Appends the command to the page's menu; it lives as long as the page.
QAction* AddDenyHostCommand(CConnectDlg& page, BanHost ban);
QAction* AddDenyHostCommand(CMonitorDlg& page, const MonitorLog& log, BanHost ban);

// The submenu of timed bans beside "アクセス禁止(&A)", one command per length; disabled when
// no timed ban can be given (no history is kept).
QMenu* AddTimedDenyHostCommands(CConnectDlg& page, TimedBanHost ban, bool enabled);
QMenu* AddTimedDenyHostCommands(CMonitorDlg& page, const MonitorLog& log, TimedBanHost ban,
                                bool enabled);
// The same submenu in any menu, for the row `target` gives at the time of the command.
QMenu* AddTimedBanMenu(QMenu& menu, QObject& owner,
                       std::function<std::optional<DenyHostTarget>()> target, TimedBanHost ban,
                       bool enabled);

} // namespace av
