#pragma once
// CConfigSheet: Avclnt's settings sheet "設定", opened by "設定(&M)", with the pages
// "モニター設定", "起動設定", "表示設定", "フォルダパス" and "機体パックリスト", filled from a copy
// of the settings in force. Nothing changes while it is open; after OK, Values() holds what the
// pages hold, for the application to apply (CAvclntApp::applySheet). Cancel changes nothing.
// While the pack list page builds a list, OK and Cancel are disabled.

#include "client_monitor/settings/core/avclnt_sheet_values.h"
#include "sheet/qt/property_sheet.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

namespace av {

class CActionPage;
class CBootPage;
class CMonitorPage;
class CPacklistPage;
class CViewPage;
class CWinePage;
class ConfigSheetDialogs;
class PacklistDialogs;
class SoundPlayer;

// What the sheet needs besides the values.
struct ConfigSheetContext {
    // The raw addresses of the interface table, in its order.
    std::span<const std::uint32_t> interfaceAddresses;
    // Plays the login sound for "♪"; outlives the sheet.
    SoundPlayer* sounds = nullptr;
    // Where the game executable's browser starts.
    QString gameBrowseFolder;
    // The file dialogs; the real ones when not given.
    std::shared_ptr<ConfigSheetDialogs> dialogs;
    std::shared_ptr<PacklistDialogs> packlistDialogs;
};

class CConfigSheet : public CPropertySheet {
    Q_OBJECT
public:
    enum PageIndex { kMonitorPage, kBootPage, kViewPage, kActionPage, kPacklistPage, kWinePage };

    CConfigSheet(const avclnt::SheetValues& values, const ConfigSheetContext& context,
                 QWidget* parent = nullptr);
    ~CConfigSheet() override;

    // The values as filled, and after OK as the pages hold them.
    avclnt::SheetValues Values() const;

    CMonitorPage& Monitor() const { return *monitor_; }
    CBootPage& Boot() const { return *boot_; }
    CViewPage& View() const { return *view_; }
    CActionPage& Action() const { return *action_; }
    CPacklistPage& Packlist() const { return *packlist_; }
    CWinePage& Wine() const { return *wine_; }

private:
    // The pages edit this copy; it outlives them.
    avclnt::SheetValues values_;
    CMonitorPage* monitor_ = nullptr;
    CBootPage* boot_ = nullptr;
    CViewPage* view_ = nullptr;
    CActionPage* action_ = nullptr;
    CPacklistPage* packlist_ = nullptr;
    CWinePage* wine_ = nullptr;
};

} // namespace av
