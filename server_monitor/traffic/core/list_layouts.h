#pragma once
// The sections of "Avmoni.ini" that hold the column layouts of the connection list and of the
// log list; the list control reads and writes its own key there.

#include <string_view>

namespace av::avmoni::list_layout {

inline constexpr std::string_view kConnectListSection = "ConnectDlg";
inline constexpr std::string_view kLogListSection = "MonitorDlg";
inline constexpr std::string_view kKey = "ListCtrl";

} // namespace av::avmoni::list_layout
