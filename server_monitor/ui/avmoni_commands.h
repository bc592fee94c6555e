#pragma once
// The main window's and its pages' command numbers and their texts, as the menus show them.
// The numbers identify commands that other parts post (the watch thread's launch and
// terminate), so they stay the same everywhere.

namespace av::avmoni_ui {

inline constexpr const char* kCaption = "AVIORA Server Monitor";
inline constexpr const char* kProgramName = "Avmoni";
// Shown after the status while the crash-loop breaker holds the restarts.
inline constexpr const char* kRestartsHeldNote = "[再起動停止: クラッシュの繰り返し]";

// Tabs, in order.
inline constexpr const char* kTabConnect = "接続状況";
inline constexpr const char* kTabLog = "ログ";
inline constexpr const char* kTabChat = "チャット";

// Menu bar.
inline constexpr const char* kMenuFile = "ファイル(&F)";
inline constexpr const char* kMenuSettings = "設定(&C)";
inline constexpr const char* kMenuHelp = "ヘルプ(&H)";

enum Command : int {
    kCmdExit = 2,
    kCmdAboutSystemMenu = 16,
    kCmdDeleteConnection = 32730,
    kCmdSettingsSheet = 32773,
    kCmdLaunchServer = 32779,
    kCmdTerminateServer = 32780,
    kCmdAbout = 32782,
    kCmdFindServerWindow = 32791,
    kCmdOpenLogFolder = 32793,
    kCmdDenyHost = 32797,
    kCmdCopyAddressOrHost = 32805,
    kCmdHelp = 57670,
};

inline constexpr const char* kTextOpenLogFolder = "ログフォルダを開く(&L)";
inline constexpr const char* kTextSettingsSheet = "モニター設定(&M)";
inline constexpr const char* kTextExit = "終了(&X)";
inline constexpr const char* kTextHelp = "ヘルプ(&H)";
inline constexpr const char* kTextAbout = "バージョン情報(&V)";
inline constexpr const char* kTextAboutSystemMenu = "バージョン情報 Avmoni(&A)...";

// The pages' right-click menus.
inline constexpr const char* kTextDelete = "削除(&D)";
inline constexpr const char* kTextCopyHostName = "ホスト名をコピー(&C)";
inline constexpr const char* kTextCopyAddress = "IPアドレスをコピー(&C)";

// The about box.
inline constexpr const char* kAboutCaption = "バージョン情報 Avmoni";
inline constexpr const char* kAboutVersionPrefix = "AVIORA Server Monitor Version ";

} // namespace av::avmoni_ui
