#pragma once
// What the pack list page shows: its caption in a settings window, its controls' texts and
// the texts of its dialogs.

namespace av::packlist_ui {

inline constexpr const char* kPageCaption = "機体パックリスト";
inline constexpr const char* kPackListLabel = "パック名リスト";
inline constexpr const char* kBrowseText = "...";
inline constexpr const char* kBuildText = "リスト作成";
inline constexpr const char* kStopText = "中止";

inline constexpr const char* kChoosePackFileTitle = "パック名ファイルを選択";
inline constexpr const char* kChooseOutputTitle = "保存ファイル名を指定";
inline constexpr const char* kTextFilesFilter = "テキストファイル(*.txt)";
// "*.*" means every file to the game's home platform; here it would hide names without a dot.
inline constexpr const char* kAllFilesFilter = "すべてのファイル(*)";

// Asked before a build's output that does not exist yet is made; %1 is the chosen file.
inline constexpr const char* kCreateOutputQuestion = "%1 は存在しません。\nファイルを作成しますか?";

inline constexpr const char* kErrorCaption = "Error";
inline constexpr const char* kSetAsPackFileQuestion = "規定のパック名リストに設定しますか?";

} // namespace av::packlist_ui
