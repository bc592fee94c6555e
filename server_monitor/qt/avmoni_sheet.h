#pragma once
// Avmoni's settings sheet "設定": the pages "起動設定", "スケジュール", "機体パックリスト",
// "拒否リスト", "G リミッター" and "監視の詳細", filled from a copy of the settings in force.
// Nothing changes while it is open; after OK, Values() holds what the pages hold, for the
// application to apply (CAvmoniApp::applySheet). Cancel leaves everything as it was.
//
// The pack-list page builds from the game folder typed on the start-up page, saved or not;
// while it builds, OK and Cancel are disabled and the sheet cannot be closed.

#include "server_monitor/settings/core/avmoni_sheet_values.h"
#include "sheet/qt/property_sheet.h"

#include <cstdint>
#include <span>

namespace av {

class CBootconfPage;
class CGlimitPage;
class CIpfilterPage;
class CPacklistPage;
class CSchedulePage;
class CServerHostPage;
class CStatusSettingsPage;
class CWinePage;
class CWatchListPage;

class CAvmoniSheet : public CPropertySheet {
    Q_OBJECT
public:
    enum PageIndex {
        kBootconfPage,
        kSchedulePage,
        kPacklistPage,
        kIpfilterPage,
        kGlimitPage,
        kServerHostPage,
        kStatusPage,
        kWinePage,
        kWatchListPage
    };

    // `interfaceAddresses`: the raw addresses of the interface table, in its order.
    CAvmoniSheet(const avmoni::SheetValues& values,
                 std::span<const std::uint32_t> interfaceAddresses, QWidget* parent = nullptr);

    // Every page's values: as filled, and after OK as the pages hold them.
    avmoni::SheetValues Values() const;

    CBootconfPage& Bootconf() const { return *bootconf_; }
    CSchedulePage& Schedule() const { return *schedule_; }
    CPacklistPage& Packlist() const { return *packlist_; }
    CIpfilterPage& Ipfilter() const { return *ipfilter_; }
    CGlimitPage& Glimit() const { return *glimit_; }
    CServerHostPage& ServerHost() const { return *serverHost_; }
    CStatusSettingsPage& Status() const { return *status_; }
    CWinePage& Wine() const { return *wine_; }
    CWatchListPage& WatchList() const { return *watchList_; }

private:
    avmoni::SheetValues filled_;
    CBootconfPage* bootconf_ = nullptr;
    CSchedulePage* schedule_ = nullptr;
    CPacklistPage* packlist_ = nullptr;
    CIpfilterPage* ipfilter_ = nullptr;
    CGlimitPage* glimit_ = nullptr;
    CServerHostPage* serverHost_ = nullptr;
    CStatusSettingsPage* status_ = nullptr;
    CWinePage* wine_ = nullptr;
    CWatchListPage* watchList_ = nullptr;
};

} // namespace av
