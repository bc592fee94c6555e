#pragma once
// CAvclntView: the player list of one connection window. It shows the ConnectionView that the
// application object keeps for the connection (the aircraft table, the title, the sort and
// the rows), which it sees const, and drives its refresh through the application's window
// commands:
//   - set up when first shown: the nine columns (every one but the first hideable), label tips,
//     full-row selection, header drag and drop, the sort icons by the view's SortIcon, the tint
//     of the sorted column, the column layout of [DialogData] ListCtrl with its sort, and the
//     refresh timer at the view's RedrawInterval;
//   - every refresh: the selection remembered by aircraft slot, the rows rewritten from the
//     view in their sorted order (the own aircraft's row in blue), the selection put back on
//     the same aircraft wherever they moved;
//   - a click on a column header sorts by it (again: the other way) and refreshes at once;
//   - the view menu's four switches change this view's copy of the settings only.
// The column layout goes back to [DialogData] ListCtrl when the view is destroyed.

#include "client_monitor/connections/core/connection_view.h"
#include "client_monitor/connections/core/connection_window_commands.h"
#include "common/settings_section.h"
#include "listctrl/qt/list_view_ex.h"

#include <QColor>
#include <QTimer>

#include <cstdint>

namespace av {

class Clock;

class CAvclntView : public CListViewEx {
    Q_OBJECT
public:
    // Refreshes come at least this far apart, whatever RedrawInterval says.
    static constexpr int kMinRefreshMs = 10;

    // The own aircraft's row.
    static QColor OwnRowColour() { return QColor(0, 0, 255); }

    // Shows `view` until Detach(), changing it only through `commands`; `layouts` is the
    // section of the settings file that keeps the column layout. The view (until detached),
    // the commands, the store and the clock must outlive it.
    CAvclntView(const ConnectionView& view, ConnectionWindowCommands& commands,
                SettingsSection layouts, const Clock& clock, QWidget* parent = nullptr);
    ~CAvclntView() override;

    ViewId Id() const { return id_; }
    // The connection's view, or nullptr once its window has been closed.
    const ConnectionView* View() const { return view_; }

    // Timer 1: the list refresh.
    void Refresh();
    // The connection window is going: no more refreshes, and its view is let go.
    void Detach();
    bool RefreshRunning() const { return timer_.isActive(); }
    int RefreshInterval() const { return timer_.interval(); }

    // The view menu (avclnt_ui::kCmdDisplaySelf ... kCmdShowMaxGravity): whether the command
    // belongs to it, the current value of this view's copy, and the toggle.
    static bool IsViewCommand(int command);
    bool IsChecked(int command) const;
    void Toggle(int command);

protected:
    void OnInitialUpdate() override;

private:
    void onColumnClicked(int column);
    std::uint32_t selectedSlots() const;
    void showRows(const ConnectionView& view);

    const ConnectionView* view_;
    ConnectionWindowCommands& commands_;
    ViewId id_;
    SettingsSection layouts_;
    const Clock& clock_;
    QTimer timer_;
};

} // namespace av
