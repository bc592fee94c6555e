#pragma once
// What Avclnt's settings sheet shows: its caption, its pages' captions and controls, and the
// texts of its file dialogs.

namespace av::config_ui {

inline constexpr const char* kSheetCaption = "設定";

inline constexpr const char* kMonitorPageCaption = "モニター設定";
inline constexpr const char* kBootPageCaption = "起動設定";
inline constexpr const char* kViewPageCaption = "表示設定";
inline constexpr const char* kActionPageCaption = "フォルダパス";

// "モニター設定"
inline constexpr const char* kAddressLabel = "モニターするIPアドレス または アダプタ";
inline constexpr const char* kPortLabel = "サーバポート";
inline constexpr const char* kChecksum = "チェックサムを計算する";

// "起動設定"
inline constexpr const char* kStartUp = "起動時にモニターを開始する";
inline constexpr const char* kStartChat = "起動時にチャットログウィンドウを開く";
inline constexpr const char* kChatLog = "チャットログを保存";
inline constexpr const char* kTrayMinimize = "最小化時にタスクトレイに格納 (次回起動時から有効)";
inline constexpr const char* kCloseError = "AVIORAのエラーダイアログを閉じる";
inline constexpr const char* kCommandLabel =
    "起動時に実行するアプリケーション (次回起動時から有効)";

// "表示設定"
inline constexpr const char* kDisplaySelf = "リストに自機を表示";
inline constexpr const char* kSortIcon = "リストヘッダにソートアイコンを表示";
inline constexpr const char* kTopMost = "常に最前面に表示";
inline constexpr const char* kShowMaxGravity = "瞬間最大荷重を表示";

// "フォルダパス"
inline constexpr const char* kGamePathLabel = "基本AVフォルダ";
inline constexpr const char* kSound = "ユーザーがログインしたときに音を鳴らす";
inline constexpr const char* kSoundGroup = "ログインサウンド";
inline constexpr const char* kPlayText = "♪";

inline constexpr const char* kBrowseText = "...";

// The file dialogs. "*.*" means every file to the game's home platform; here it would hide
// names without a dot.
inline constexpr const char* kExeFilter = "exeファイル(*.exe)";
inline constexpr const char* kWavFilter = "wavファイル(*.wav)";
inline constexpr const char* kAllFilesFilter = "すべてのファイル(*)";
inline constexpr const char* kExeSuffix = "exe";
inline constexpr const char* kWavSuffix = "wav";
inline constexpr const char* kChooseProgramTitle = "exeファイルを選択";
inline constexpr const char* kChooseGameTitle = "simcore (simcoer) を選択";
inline constexpr const char* kChooseSoundTitle = "WAVEファイルを選択";
// Where the sound browser starts: the desktop's sounds, when the system has them.
inline constexpr const char* kSystemSoundsFolder = "/usr/share/sounds";

} // namespace av::config_ui
