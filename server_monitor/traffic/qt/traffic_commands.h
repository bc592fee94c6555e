#pragma once
// The command numbers and texts of the connection and log pages' right-click menus.

namespace av::avmoni_ui {

enum TrafficCommand : int {
    kCmdDeleteConnection = 32730,
    kCmdCopyAddressOrHost = 32805,
};

inline constexpr const char* kTextDelete = "削除(&D)";
inline constexpr const char* kTextCopyHostName = "ホスト名をコピー(&C)";
inline constexpr const char* kTextCopyAddress = "IPアドレスをコピー(&C)";

} // namespace av::avmoni_ui
