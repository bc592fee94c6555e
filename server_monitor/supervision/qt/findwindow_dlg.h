#pragma once
// CFindwindowDlg: "AVウィンドウ検索", the dialog that puts a game server started by hand under
// control. "ウィンドウ検索" searches afresh each time; "制御下に置く" is offered while the last
// search found a server window, whose id the dialog then gives as its result.

#include "game_interface/core/game_windows.h"

#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace av {

// The dialog's texts.
inline constexpr const char* kFindwindowCaption = "AVウィンドウ検索";
inline constexpr const char* kFindwindowText = "既に起動しているAVIORAを制御下に置きます";
inline constexpr const char* kFindwindowSearch = "ウィンドウ検索";
inline constexpr const char* kFindwindowTakeControl = "制御下に置く";
inline constexpr const char* kFindwindowCancel = "キャンセル";

class CFindwindowDlg : public QDialog {
    Q_OBJECT
public:
    // `search` looks for a running server window and brings a found one to the front.
    using Search = std::function<std::optional<WindowId>()>;

    explicit CFindwindowDlg(Search search, QWidget* parent = nullptr);

    // The window of the last search, while it found one.
    std::optional<WindowId> Found() const { return found_; }

    QPushButton& SearchButton() const { return *searchButton_; }
    QPushButton& TakeControlButton() const { return *okButton_; }
    QPushButton& CancelButton() const { return *cancelButton_; }

    // "ウィンドウ検索".
    void OnSearch();

protected:
    // "見つかりませんでした" in a message box.
    virtual void ShowNotFound();

private:
    Search search_;
    std::optional<WindowId> found_;
    QPushButton* searchButton_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;
};

} // namespace av
