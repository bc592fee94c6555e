#pragma once
// The "接続状況" page: every client connection in the connection table with how long it has been
// connected, its host name, whether it flies, and its IFF, aircraft and pack. The rows are
// brought up to date once a second while the page is visible (and at once when it is shown),
// each connection keeping its row, sorted by the chosen column, with the selection and the
// scroll position kept by connection. Delete removes the selected connections from the table;
// Ctrl+C copies the selected row's host name.

#include "common/settings_section.h"
#include "listctrl/qt/list_ctrl_ex.h"
#include "server_monitor/traffic/core/connection_row.h"
#include "server_monitor/traffic/core/connection_table.h"
#include "server_monitor/traffic/qt/connect_list_compare.h"

#include <QString>
#include <QTimer>
#include <QWidget>

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

class QAction;
class QMenu;

namespace av {

class Clock;

class CConnectDlg : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRefreshMs = 1000;
    // Sort keys are the texts shown, cut to this many characters.
    static constexpr int kSortKeyLength = 32;

    // Frees the connection of a table entry (its index 0-23) for "削除".
    using ClearEntry = std::function<void(std::size_t entry)>;

    // The table, clock and settings file must outlive the page. The column layout is read from
    // its section here and written back when the page is destroyed.
    CConnectDlg(const ConnectionTable& table, ClearEntry clearEntry, const Clock& clock,
                SettingsSection layoutSection, QWidget* parent = nullptr);
    ~CConnectDlg() override;

    // Brings the rows in line with the table; does nothing while the page is not visible.
    void Refresh();

    // Removes the selected rows and frees their connections, without an event or a log line.
    void DeleteSelected();
    // The selected row's host name to the clipboard.
    void CopyHostName();

    CListCtrlEx& List() { return *list_; }
    const CListCtrlEx& List() const { return *list_; }
    // The right-click menu; more commands on connections are added to it by their owners.
    QMenu* PopupMenu() const { return menu_; }
    // The table entry a row shows (its index 0-23), or -1.
    int EntryOfRow(int row) const;
    // The first selected row's entry, or nullptr.
    const ConnectionEntry* SelectedEntry() const;

    int SortColumn() const { return sortColumn_; }
    int SortDirection() const { return direction_; }

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    static int compareRows(std::intptr_t item1, std::intptr_t item2, std::intptr_t param);
    void onColumnClicked(int column);

    const ConnectionTable& table_;
    ClearEntry clearEntry_;
    const Clock& clock_;
    SettingsSection layout_;
    CListCtrlEx* list_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* deleteAction_ = nullptr;
    QAction* copyAction_ = nullptr;
    QTimer timer_;
    int sortColumn_ = 0;
    int direction_ = 1;
    // Each listed entry's key in the sort column keysColumn_, made anew when its text changes.
    std::array<ConnectSortKey, kConnectionCount> keys_;
    int keysColumn_ = -1;
    // The game bytes of the cells each entry's row shows, as of its last refresh; meaningful
    // only while the entry has a row.
    using RowBytes = std::array<std::string, kConnectColumnCount>;
    std::array<RowBytes, kConnectionCount> shownBytes_;
};

} // namespace av
