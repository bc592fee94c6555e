#pragma once
// The "ログ" page: the LOGIN, LOGOUT and JOIN events as rows, oldest first, at most ListLine of
// them. A new row scrolls the list only when it was scrolled to its end, so a user reading
// older rows is not pulled away. Ctrl+C copies the selected row's IP address.
//
// The page owns the four log-page keys of [ProgramData]: they are read when it is created and
// written back when it is destroyed.

#include "listctrl/qt/list_ctrl_ex.h"
#include "server_monitor/core/avmoni_settings.h"
#include "server_monitor/core/monitor_log.h"

#include <QWidget>

class QAction;
class QMenu;

namespace av {

class Profile;

class CMonitorDlg : public QWidget {
    Q_OBJECT
public:
    // The settings file must outlive the page.
    explicit CMonitorDlg(Profile& profile, QWidget* parent = nullptr);
    ~CMonitorDlg() override;

    // The switches as read from the settings (or set since).
    const avmoni::LogPageSettings& Settings() const { return settings_; }
    void SetSettings(const avmoni::LogPageSettings& settings) { settings_ = settings; }

    // Appends an event's row (game texts as received), then drops the oldest row beyond
    // ListLine. Whether an event is shown at all is decided before (MonitorLog::record).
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
    Profile& profile_;
    avmoni::LogPageSettings settings_;
    CListCtrlEx* list_ = nullptr;
    QMenu* menu_ = nullptr;
    QAction* copyAction_ = nullptr;
    int lastMaximum_ = 0;
};

} // namespace av
