/*
 * Adds the ban commands to a page's right-click menu and works out, when one is triggered, which
 * host the selected row stands for. A command holds a way to find its target and not the target
 * itself, so the row is read at the click and not when the menu is built. The address is the text
 * shown in the row, while the user name comes from the live entry or from the kept log rows where
 * one matches. Pages and the log are captured by reference and must still exist when a command
 * runs.
 */
#include "server_monitor/denylist/qt/deny_host_command.h"

#include "common/game_text.h"
#include "server_monitor/denylist/core/ban_durations.h"
#include "server_monitor/traffic/qt/connect_dlg.h"
#include "server_monitor/traffic/qt/monitor_dlg.h"

#include <QAction>
#include <QMenu>

#include <algorithm>
#include <utility>

namespace av {

namespace {

// Columns of the log list (kEventColumnHeadings).
constexpr int kLogUserColumn = 1;
constexpr int kLogAddressColumn = 2;
constexpr int kLogPortColumn = 3;

// The connection is tied to owner, so Qt drops it when owner is destroyed and run can no longer
// reach a page that is gone.
QAction* addCommand(QMenu* menu, QObject* owner, std::function<void()> run) {
    QAction* action = menu->addAction(QString::fromUtf8(kTextDenyHost));
    action->setData(avmoni_ui::kCmdDenyHost);
    QObject::connect(action, &QAction::triggered, owner, std::move(run));
    return action;
}

} // namespace

std::optional<DenyHostTarget> SelectedDenyHostTarget(CConnectDlg& page) {
    const auto rows = page.List().GetSelectedItems();
    if (rows.empty())
        return std::nullopt;
    // With several rows selected the topmost one is the target: rows 7, 3 and 5 give row 3.
    const int row = *std::min_element(rows.begin(), rows.end());
    // The address the user saw. The entry may have been given to another client since the
    // last refresh; its user name counts only while it still holds that address.
    DenyHostTarget target;
    target.address = page.List().GetItemText(row, kConnectAddress).toStdString();
    target.userName = page.List().GetItemText(row, kConnectUser).toStdString();
    if (const ConnectionEntry* entry = page.SelectedEntry();
        entry && entry->addressText().view() == target.address)
        target.userName = std::string(entry->userName.view());
    return target;
}

std::optional<DenyHostTarget> SelectedDenyHostTarget(const CMonitorDlg& page,
                                                     const MonitorLog& log) {
    const int row = page.SelectedRow();
    if (row < 0)
        return std::nullopt;
    const CListCtrlEx& list = page.List();
    DenyHostTarget target;
    target.address = list.GetItemText(row, kLogAddressColumn).toStdString();
    const std::string port = list.GetItemText(row, kLogPortColumn).toStdString();
    const std::string shown = list.GetItemText(row, kLogUserColumn).toStdString();
    target.userName = shown;
    const auto& rows = log.rows();
    // Searched from the back so that the newest match wins. The port is compared too, since
    // several clients can share one address. The name is compared in its converted form, because
    // shown holds display text while the column holds game bytes.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        const auto& c = it->columns;
        if (c[kLogAddressColumn] == target.address && c[kLogPortColumn] == port &&
            gameText(c[kLogUserColumn]) == shown) {
            target.userName = c[kLogUserColumn];
            break;
        }
    }
    return target;
}

QMenu* AddTimedBanMenu(QMenu& menu, QObject& owner,
                       std::function<std::optional<DenyHostTarget>()> target, TimedBanHost ban,
                       bool enabled) {
    QMenu* sub = menu.addMenu(QString::fromUtf8(kTextTimedDenyHost));
    for (std::size_t i = 0; i < kBanDurationsSeconds.size(); ++i) {
        // Label and length are paired by index, so both arrays must keep the same order and there
        // must be a label for each length.
        QAction* action = sub->addAction(QString::fromUtf8(kTextBanDurations[i]));
        const std::int64_t seconds = kBanDurationsSeconds[i];
        QObject::connect(action, &QAction::triggered, &owner, [target, ban, seconds] {
            if (const auto t = target())
                (void)ban(t->address, t->userName, seconds);
        });
    }
    sub->setEnabled(enabled);
    return sub;
}

QMenu* AddTimedDenyHostCommands(CConnectDlg& page, TimedBanHost ban, bool enabled) {
    return AddTimedBanMenu(*page.PopupMenu(), page,
                           [&page] { return SelectedDenyHostTarget(page); }, std::move(ban),
                           enabled);
}

QMenu* AddTimedDenyHostCommands(CMonitorDlg& page, const MonitorLog& log, TimedBanHost ban,
                                bool enabled) {
    return AddTimedBanMenu(*page.PopupMenu(), page,
                           [&page, &log] { return SelectedDenyHostTarget(page, log); },
                           std::move(ban), enabled);
}

QAction* AddDenyHostCommand(CConnectDlg& page, BanHost ban) {
    return addCommand(page.PopupMenu(), &page, [&page, ban = std::move(ban)] {
        if (const auto target = SelectedDenyHostTarget(page))
            (void)ban(target->address, target->userName);
    });
}

QAction* AddDenyHostCommand(CMonitorDlg& page, const MonitorLog& log, BanHost ban) {
    // The log is held by reference, so the search sees the rows kept at the time of the click.
    return addCommand(page.PopupMenu(), &page, [&page, &log, ban = std::move(ban)] {
        if (const auto target = SelectedDenyHostTarget(page, log))
            (void)ban(target->address, target->userName);
    });
}

} // namespace av
