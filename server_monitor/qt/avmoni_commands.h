#pragma once
// The main window's command numbers and their texts, as the menus show them. The features'
// pages name their own commands beside them (traffic/qt/traffic_commands.h, the server
// commands, the deny-host command); the numbers stay the same everywhere. The program's name
// comes with the server commands, whose messages carry it too.

#include "server_monitor/supervision/qt/server_commands.h"

namespace av::avmoni_ui {

inline constexpr const char* kCaption = "AVIORA Server Monitor";
// Shown after the status while the crash-loop breaker holds the restarts.
inline constexpr const char* kRestartsHeldNote = "[再起動停止: クラッシュの繰り返し]";

// Tabs, in order.
inline constexpr const char* kTabConnect = "接続状況";
inline constexpr const char* kTabLog = "ログ";
inline constexpr const char* kTabChat = "チャット";
inline constexpr const char* kTabHistory = "履歴";

// Menu bar.
inline constexpr const char* kMenuFile = "ファイル(&F)";
inline constexpr const char* kMenuSettings = "設定(&C)";
inline constexpr const char* kMenuHelp = "ヘルプ(&H)";

enum Command : int {
    kCmdExit = 2,
    kCmdAboutSystemMenu = 16,
    kCmdSettingsSheet = 32773,
    kCmdAbout = 32782,
    kCmdOpenLogFolder = 32793,
    kCmdHelp = 57670,
};

inline constexpr const char* kTextOpenLogFolder = "ログフォルダを開く(&L)";
inline constexpr const char* kTextSettingsSheet = "モニター設定(&M)";
inline constexpr const char* kTextExit = "終了(&X)";
inline constexpr const char* kTextHelp = "ヘルプ(&H)";
inline constexpr const char* kTextAbout = "バージョン情報(&V)";
inline constexpr const char* kTextAboutSystemMenu = "バージョン情報 Avmoni(&A)...";

// The about box.
inline constexpr const char* kAboutCaption = "バージョン情報 Avmoni";
inline constexpr const char* kAboutVersionPrefix = "AVIORA Server Monitor Version ";

} // namespace av::avmoni_ui
