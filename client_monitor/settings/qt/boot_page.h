#pragma once
// CBootPage: the settings sheet's page "起動設定": what the program does when it starts
// (monitoring, the chat window, the tray, a program of the user's), the chat log and the
// closing of the game's error dialogs. The tray and the start-up program take effect at the
// next start, as their labels say.

#include "client_monitor/settings/core/avclnt_sheet_values.h"
#include "sheet/qt/property_page.h"

#include <array>
#include <cstddef>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace av {

class ConfigSheetDialogs;

class CBootPage : public CPropertyPage {
    Q_OBJECT
public:
    // The check boxes, in the page's order.
    enum Check { kStartUp, kStartChat, kChatLog, kTrayMinimize, kCloseError, kCheckCount };

    // Edits StartUp, StartChat, ChatLog, TrayMinimize, CloseError and CommnadStart of
    // `values`, which outlives the page.
    CBootPage(avclnt::SheetValues& values, std::shared_ptr<ConfigSheetDialogs> dialogs,
              QWidget* parent = nullptr);

    void OnOK() override;

    // "...": a program chosen in the file dialog replaces the command, its path quoted when
    // the command's word split would otherwise cut it.
    void OnBrowse();

    QCheckBox& CheckBox(Check which) const { return *checks_[static_cast<std::size_t>(which)]; }
    QLineEdit& CommandEdit() const { return *command_; }
    QPushButton& BrowseButton() const { return *browse_; }

private:
    avclnt::SheetValues& values_;
    std::shared_ptr<ConfigSheetDialogs> dialogs_;
    std::array<QCheckBox*, kCheckCount> checks_{};
    QLineEdit* command_ = nullptr;
    QPushButton* browse_ = nullptr;
};

} // namespace av
