#pragma once
// The client monitor's window texts and command numbers, as its menus show them. The numbers
// identify the commands wherever they are handled (the game start hooks its two commands into
// the main frame by them), so they stay the same everywhere.

namespace av::avclnt_ui {

inline constexpr const char* kProgramName = "Avclnt";
// The main window's caption joins the program name and the active connection window's title.
inline constexpr const char* kCaptionSeparator = " - ";

// Menu bar. "ウィンドウ(&W)" shows only while a connection window is open.
inline constexpr const char* kMenuFile = "ファイル(&F)";
inline constexpr const char* kMenuTools = "ツール(&T)";
inline constexpr const char* kMenuWindow = "ウィンドウ(&W)";
inline constexpr const char* kMenuHelp = "ヘルプ(&H)";

enum Command : int {
    kCmdConnect = 32775,
    kCmdMonitorStart = 32779,
    kCmdMonitorStop = 32780,
    kCmdQuickConnect = 32781,
    kCmdSettings = 32786,
    kCmdChatLog = 32789,
    // The connection window's view menu.
    kCmdDisplaySelf = 57649,
    kCmdSortIcon = 57650,
    kCmdLoginSound = 57651,
    kCmdShowMaxGravity = 57652,
    kCmdAbout = 57664,
    kCmdExit = 57665,
    kCmdHelpTopics = 57667,
};

inline constexpr const char* kTextConnect = "接続(&C)";
inline constexpr const char* kTextQuickConnect = "クイック接続(&Q)";
inline constexpr const char* kTextMonitorStart = "モニター開始(&M)";
inline constexpr const char* kTextMonitorStop = "モニター終了(&S)";
inline constexpr const char* kTextExit = "終了(&X)";
inline constexpr const char* kTextSettings = "設定(&M)";
inline constexpr const char* kTextChatLog = "チャットログ(&C)";
inline constexpr const char* kTextHelpTopics = "トピックの検索(&H)";
inline constexpr const char* kTextAbout = "バージョン情報(&A)...";

inline constexpr const char* kTextDisplaySelf = "リストに自機を表示";
inline constexpr const char* kTextSortIcon = "ソートアイコンを表示";
inline constexpr const char* kTextLoginSound = "ログオンしたときに音を鳴らす";
inline constexpr const char* kTextShowMaxGravity = "瞬間最大荷重を表示";

// The about box.
inline constexpr const char* kAboutCaption = "バージョン情報 Avclnt";
inline constexpr const char* kAboutVersionPrefix = "AVIORA Client Monitor Version ";
inline constexpr const char* kAboutCredit =
    "Linux / Qt 版  ―  AVIORA のプレイヤーのためのクライアントモニター";

// "トピックの検索(&H)" when the README cannot be found or opened.
inline constexpr const char* kHelpMissing = "The help file could not be opened:";

} // namespace av::avclnt_ui
