#pragma once
// The "ログ" page: the LOGIN, LOGOUT and JOIN events as rows, oldest first, as many as the
// application's MonitorLog keeps (at most ListLine). A new row scrolls the list only when it
// was scrolled to its end, so a user reading older rows is not pulled away. Ctrl+C copies the
// selected row's IP address.
//
// The four log-page keys of [ProgramData] belong to the MonitorLog, which the application
// loads at start-up; the page writes them back when it is destroyed.

#include "common/settings_section.h"
#include "listctrl/qt/list_ctrl_ex.h"
#include "server_monitor/traffic/core/monitor_log.h"

#include <QWidget>

#include <string_view>

class QAction;
class QMenu;

namespace av {

// Before the time of a marked row (a LOGIN of the watch list).
inline constexpr std::string_view kWatchedRowMark = "★ ";

class CMonitorDlg : public QWidget {
    Q_OBJECT
public:
    // The log and the settings file must outlive the page. The column layout is read from its
    // section here and written back when the page is destroyed.
    CMonitorDlg(const MonitorLog& log, SettingsSection layoutSection, QWidget* parent = nullptr);
    ~CMonitorDlg() override;

    // Appends the row that the log has just recorded (game texts as received), then drops the
    // oldest rows that the log no longer keeps.
    void AddRow(const EventRow& row);

    // The selected row's IP address to the clipboard.
    void CopyAddress();

    CListCtrlEx& List() { return *list_; }
    const CListCtrlEx& List() const { return *list_; }
    // The right-click menu; more commands on a row's client are added by their owners.
    QMenu* PopupMenu() const { return menu_; }
    // The first selected row, or -1.
    int SelectedRow() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    const MonitorLog& log_;
    SettingsSection layout_;
    CListCtrlEx* list_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* copyAction_ = nullptr;
    int lastMaximum_ = 0;
};

} // namespace av
