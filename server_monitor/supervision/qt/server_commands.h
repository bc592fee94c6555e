#pragma once
// The game server's commands in the main window: "AV 起動(&B)" and "AV 終了(&T)" in the file
// menu (before "ログフォルダを開く(&L)"), "AVウィンドウ検索(&W)" in the settings menu. The launch
// command is greyed while a server is under control, whoever put it there (the menu, the
// start-up launch, a restart of the schedule).

#include "game_interface/core/game_windows.h"

#include <QObject>

#include <optional>

class QAction;
class QMenu;
class QWidget;

namespace av {

class ServerCommandTarget;

namespace avmoni_ui {
// The program's name, the caption of its messages.
inline constexpr const char* kProgramName = "Avmoni";
// The commands' numbers; the watch thread's launch and terminate post the same.
enum ServerCommand : int {
    kCmdLaunchServer = 32779,
    kCmdTerminateServer = 32780,
    kCmdFindServerWindow = 32791,
};
} // namespace avmoni_ui

inline constexpr const char* kTextLaunchServer = "AV 起動(&B)";
inline constexpr const char* kTextTerminateServer = "AV 終了(&T)";
inline constexpr const char* kTextFindServerWindow = "AVウィンドウ検索(&W)";

// Where the commands go in the main window.
struct ServerCommandMenus {
    QWidget& window; // owns the commands; parent of their messages and the search dialog
    QMenu& fileMenu;
    QAction& openLogFolder; // the launch and terminate commands go before it
    QMenu& settingsMenu;
};

class ServerCommands : public QObject {
    Q_OBJECT
public:
    // Adds the commands to the window's menus; lives as long as the window.
    ServerCommands(const ServerCommandMenus& menus, ServerCommandTarget& server);

    QAction& LaunchAction() const { return *launch_; }
    QAction& TerminateAction() const { return *terminate_; }
    QAction& FindWindowAction() const { return *findWindow_; }

    void OnLaunch();
    void OnTerminate();
    // Refused with a message while a server is under control; otherwise the search dialog,
    // and the window it found is taken under control when the dialog ends with "制御下に置く".
    void OnFindWindow();

protected:
    // The message that one server is the most the monitor controls.
    virtual void ShowAlreadyControlling();
    // CFindwindowDlg, modal: the window found when it ends with "制御下に置く".
    virtual std::optional<WindowId> RunFindDialog();

    QWidget& window_;
    ServerCommandTarget& server_;

private:
    QAction* launch_ = nullptr;
    QAction* terminate_ = nullptr;
    QAction* findWindow_ = nullptr;
};

} // namespace av
