#pragma once
// "アクセス禁止(&A)" in the right-click menus of the connection list and the log list: the
// selected row's client is banned, its address text and user name handed to the ban (in the
// program CAvmoniApp::banHost: the filter, the entry with the user name as comment, then
// "ipfilter.txt" saved). With no row selected nothing happens; a ban that fails says so in
// the error log only.

#include "server_monitor/traffic/core/monitor_log.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

class QAction;

namespace av {

class CConnectDlg;
class CMonitorDlg;

inline constexpr const char* kTextDenyHost = "アクセス禁止(&A)";
namespace avmoni_ui {
inline constexpr int kCmdDenyHost = 32797;
} // namespace avmoni_ui

// Bans one host: address text and comment; true when its filter was added.
using BanHost = std::function<bool(std::string_view address, std::string_view comment)>;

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

} // namespace av
