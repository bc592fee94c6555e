#include "server_monitor/qt/avmoni_sheet.h"

#include "desktop/qt/ui_text.h"
#include "game_interface/qt/wine_page.h"
#include "packlist/qt/packlist_page.h"
#include "server_monitor/denylist/qt/ipfilter_page.h"
#include "server_monitor/glimiter/qt/glimit_page.h"
#include "server_monitor/history/qt/watch_list_page.h"
#include "server_monitor/settings/qt/bootconf_page.h"
#include "server_monitor/status/qt/status_settings_page.h"
#include "server_monitor/supervision/qt/schedule_page.h"
#include "server_monitor/supervision/qt/server_host_page.h"

namespace av {

CAvmoniSheet::CAvmoniSheet(const avmoni::SheetValues& values,
                           std::span<const std::uint32_t> interfaceAddresses, QWidget* parent)
    : CPropertySheet(text("設定"), parent), filled_(values) {
    bootconf_ = new CBootconfPage(values.bootconf, interfaceAddresses);
    schedule_ = new CSchedulePage(values.schedule);
    packlist_ = new CPacklistPage([boot = bootconf_] { return boot->FolderText(); });
    packlist_->setPackFile(QString::fromStdString(values.packFile));
    connect(packlist_, &CPacklistPage::buildingChanged, this,
            [this](bool building) { EnableOkCancel(!building); });
    connect(this, &QDialog::accepted, this,
            [this] { filled_.packFile = packlist_->packFile().toStdString(); });
    ipfilter_ = new CIpfilterPage(values.denyList, values.denyExpiries);
    glimit_ = new CGlimitPage(values.glimit);
    serverHost_ = new CServerHostPage(values.serverHost);
    AddPage(bootconf_, text("起動設定"));
    AddPage(schedule_, text("スケジュール"));
    AddPage(packlist_, text("機体パックリスト"));
    AddPage(ipfilter_, text("拒否リスト"));
    AddPage(glimit_, text("G リミッター"));
    status_ = new CStatusSettingsPage(values.status);
    AddPage(serverHost_, text("監視の詳細"));
    AddPage(status_, text("リモート状態"));
    wine_ = new CWinePage(values.wine);
    AddPage(wine_, text(kWinePageCaption));
    watchList_ = new CWatchListPage(values.watchList, values.watchListAvailable);
    AddPage(watchList_, text(kWatchListPageCaption));
}

avmoni::SheetValues CAvmoniSheet::Values() const {
    avmoni::SheetValues values = filled_;
    values.bootconf = bootconf_->Values();
    values.schedule = schedule_->Values();
    values.denyList = ipfilter_->Entries();
    values.glimit = glimit_->Values();
    values.serverHost = serverHost_->Values();
    values.status = status_->Values();
    values.wine = wine_->Values();
    values.watchList = watchList_->Entries();
    return values;
}

} // namespace av
