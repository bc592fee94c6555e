#pragma once
// CMainFrame: the client monitor's main window. A multiple-document frame with one maximised
// CChildFrame per connection window that the application object opens (named Server0,
// Server1, ... or after the started server), closed when its connection ends; the caption
// "Avclnt" with the active connection window's title added ("Avclnt - Server1 - FIELD").
//
// Menus: "ファイル(&F)" (接続, クイック接続, モニター開始, モニター終了, 終了), "ツール(&T)"
// (チャットログ, 設定: the settings sheet CConfigSheet), "ウィンドウ(&W)" while a connection
// window is open (the active view's four switches, then the open windows) and "ヘルプ(&H)"
// (トピックの検索 opens the README, バージョン情報). "接続(&C)" and "クイック接続(&Q)" belong to
// the game start: they stay disabled until their owner enables them and connects to their actions
// (Command()). The frame shows the application's connection views, which it is handed const,
// and sends the user's clicks and toggles back through the application's window commands.
//
// Made before the application's start-up, it follows the application's signals: at start-up
// step 4 it takes the placement of [DialogData] and the tray icon when TrayMinimize is on and
// the desktop has a tray, at step 6 it shows, at step 7 it opens the chat window. Destroyed:
// the tray icon removed, the placement and CloseErrorInterval written back, monitoring
// stopped, the chat window destroyed (its placement written), then the connection windows
// (each view saving the list layout).

#include "client_monitor/connections/core/connection_view.h"

#include <string_view>

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <QSystemTrayIcon>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace av {

class CAvclntApp;
class CAvclntView;
class CChatDlg;
class CChildFrame;
class Clock;
class SoundPlayer;

// What the desktop offers the main frame.
struct FrameDesktop {
    // Whether there is a tray to hide into.
    bool trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // The tray tip holds at most this many characters.
    static constexpr int kTipLength = 127;

    // The application, the clock and the sounds must outlive the frame, which listens to the
    // application's signals while it exists. The application's startUp() follows.
    CMainFrame(CAvclntApp& app, const Clock& clock, SoundPlayer& sounds,
               FrameDesktop desktop = FrameDesktop{}, QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Start-up step 10: a command line starts the game at once with the previous server. The
    // game start connects to commandLineStartRequested; nothing happens for an empty line.
    void RequestCommandLineStart(const std::vector<std::string>& arguments);

    // ---- commands ----
    void StartMonitoring(); // "モニター開始(&M)"
    void StopMonitoring();  // "モニター終了(&S)"
    void ShowChatWindow();  // "チャットログ(&C)"
    // "設定(&M)": the settings sheet over the window; after OK the application applies its
    // values (CAvclntApp::applySheet), after Cancel nothing changes.
    void OpenSettingsSheet();
    void ShowHelpTopics(); // "トピックの検索(&H)"
    void ShowAbout();      // "バージョン情報(&A)..."
    void Exit();           // "終了(&X)"
    void SetTopMost(bool on);

    // The action of a menu command (avclnt_ui::Command), or nullptr.
    QAction* Command(int command) const;
    QMenu& FileMenu() const { return *fileMenu_; }
    QMenu& ToolsMenu() const { return *toolsMenu_; }
    QMenu& WindowMenu() const { return *windowMenu_; }
    QMenu& HelpMenu() const { return *helpMenu_; }
    QMdiArea& MdiArea() const { return *mdi_; }
    // The open connection windows, oldest first.
    std::vector<CChildFrame*> ChildFrames() const;
    CChildFrame* ChildFrameOf(ViewId id) const;
    // The active connection window's view, or nullptr.
    CAvclntView* ActiveView() const;
    // The chat window once it has been made, else nullptr.
    CChatDlg* ChatDlg() const { return chat_; }
    // The tray icon while there is one.
    QSystemTrayIcon* TrayIcon() const { return tray_; }

    // Where "トピックの検索(&H)" finds the README: the installed copy, else the source tree's;
    // empty when neither exists.
    static std::filesystem::path HelpFile();

signals:
    // Step 10 of the start-up, for the game start: the program's command line.
    void commandLineStartRequested(const QStringList& arguments);
    // The window was closed: the program ends.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // The application's signals.
    void takePlacement();
    void windowOpened(const ConnectionView& view);
    void windowCaptionChanged(const ConnectionView& view);
    void windowClosing(const ConnectionView& view);
    void monitoringChanged(bool on);
    void buildMenus();
    QAction* addCommand(QMenu* menu, const char* text, int command);
    void updateMonitorCommands();
    void updateCaption();
    void updateWindowMenu();
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void hideToTray();
    void destroyChatWindow();

    CAvclntApp& app_;
    const Clock& clock_;
    SoundPlayer& sounds_;
    bool trayAvailable_;
    QMdiArea* mdi_ = nullptr;
    QMenu* fileMenu_ = nullptr;
    QMenu* toolsMenu_ = nullptr;
    QMenu* windowMenu_ = nullptr;
    QMenu* helpMenu_ = nullptr;
    std::map<int, QAction*> commands_;
    std::vector<QAction*> windowItems_; // the window menu's list of open windows
    std::map<ViewId, QPointer<CChildFrame>> children_;
    CChatDlg* chat_ = nullptr;
    QSystemTrayIcon* tray_ = nullptr;
    bool closing_ = false;
};

} // namespace av
