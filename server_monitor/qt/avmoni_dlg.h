#pragma once
// CAvmoniDlg: the server monitor's main window. A resizable dialog whose client area is a tab
// control with the pages "接続状況" (connections), "ログ" (user events) and "チャット" (chat, with
// the line that sends a message to every player, avmoni_chat_tab.h);
// a menu bar; the caption "AVIORA Server Monitor" followed by two blanks and the status line,
// renewed once a second; a tray icon that the window hides into when it is minimised (where the
// desktop has a tray); the about box; and the window position kept in the settings file.
//
// The data lives in CAvmoniApp; the window listens to its signals and reads its connection
// table. Building the window is the window's part of the start-up: pages (tab 0 shown), window
// position and the [AvmoniDlg] values, the tray data, and last the capture. Destroying it is
// its part of the shut-down: its placement written, capture stopped, then the log page, the
// connection page and the chat page destroyed (each list saving its layout). The rest of
// [AvmoniDlg] and the log page's keys are the application's, written at its shut-down.

#include "server_monitor/settings/core/avmoni_settings.h"
#include "server_monitor/supervision/qt/server_commands.h"

#include <QDialog>
#include <QString>
#include <QSystemTrayIcon>

class QAction;
class QMenu;
class QMenuBar;
class QTabWidget;

namespace av {

class CAvmoniApp;
class CAvmoniChatTab;
class CChatDlg;
class CConnectDlg;
class CHistoryPage;
class CMonitorDlg;
class Clock;
struct EventRow;

class CAvmoniDlg : public QDialog {
    Q_OBJECT
public:
    enum Tab { kTabConnect = 0, kTabLog = 1, kTabChat = 2, kTabHistory = 3 };
    // The tray tip holds at most this many characters.
    static constexpr int kTipLength = 127;

    // The application must have run its start-up; it and the clock must outlive the window.
    CAvmoniDlg(CAvmoniApp& app, const Clock& clock, QWidget* parent = nullptr);
    ~CAvmoniDlg() override;

    // The part of the start-up that comes last: the capture. Separate from the constructor so
    // that whoever builds the window can first add what it owns (menu items, timers).
    void StartCapture();

    // "終了(&X)": removes the tray icon and ends the dialog (and with it the program).
    void Exit();
    void ShowAbout();
    // "モニター設定(&M)": the settings sheet over the window; after OK its values are applied
    // (CAvmoniApp::applySheet), after Cancel nothing changes.
    void OpenSettingsSheet();
    void ShowTab(int tab);
    int CurrentTab() const;

    // The caption's status part, as built by the last status tick.
    const QString& StatusText() const { return statusText_; }

    CConnectDlg& ConnectPage() const { return *connectPage_; }
    CMonitorDlg& LogPage() const { return *monitorPage_; }
    CChatDlg& ChatPage() const { return *chatPage_; }
    // The chat tab: the chat page and the line that sends a message to every player.
    CAvmoniChatTab& ChatTab() const { return *chatTab_; }
    CHistoryPage& HistoryPage() const { return *historyPage_; }
    QTabWidget& Tabs() const { return *tabs_; }
    QMenuBar& MenuBar() const { return *menuBar_; }
    // The three menus; the commands of other parts are added to them. The settings menu shows
    // only while it holds a command.
    QMenu& FileMenu() const { return *fileMenu_; }
    QMenu& SettingsMenu() const { return *settingsMenu_; }
    QMenu& HelpMenu() const { return *helpMenu_; }
    // "ログフォルダを開く(&L)", before which the server commands go.
    QAction& OpenLogFolderAction() const { return *openLogFolderAction_; }
    // Where the game server's commands go.
    ServerCommandMenus ServerMenus() {
        return {*this, *fileMenu_, *openLogFolderAction_, *settingsMenu_};
    }
    QAction& SettingsSheetAction() const { return *settingsSheetAction_; }
    // The window-menu command "バージョン情報 Avmoni(&A)...", offered by a right click on the
    // menu bar (the title bar's menu belongs to the window manager here).
    QMenu& SystemMenu() const { return *systemMenu_; }
    QSystemTrayIcon& TrayIcon() const { return *tray_; }
    // The [Position] and [AvmoniDlg] values as read at start, with the position and size as
    // they are now and CloseInterval and Glimit as the settings sheet last set them.
    avmoni::MainDialogSettings DialogSettings() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;
    // Whether the desktop has a tray to hide into; otherwise minimising is left as it is.
    virtual bool TrayAvailable() const;

private:
    void buildMenus();
    void onStatus(const QString& text);
    void onUserEvent(const EventRow& row);
    void onChatLine(const QByteArray& text);
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void hideToTray();
    void restoreFromTray();
    void setTrayTip(const QString& text);
    // The status, after the crash-loop note while restarts are held.
    void setStatusTrayTip();
    // The crash-loop note while the breaker holds restarts; empty otherwise.
    QString restartsHeldNote() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

    CAvmoniApp& app_;
    QString titlePrefix_;
    QString statusText_;
    QMenuBar* menuBar_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* settingsMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    QMenu* systemMenu_ = nullptr;
    QAction* openLogFolderAction_ = nullptr;
    QAction* settingsSheetAction_ = nullptr;
    QTabWidget* tabs_ = nullptr;
    CConnectDlg* connectPage_ = nullptr;
    CMonitorDlg* monitorPage_ = nullptr;
    CAvmoniChatTab* chatTab_ = nullptr;
    CChatDlg* chatPage_ = nullptr; // inside the chat tab
    CHistoryPage* historyPage_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    bool closing_ = false;
};

} // namespace av
