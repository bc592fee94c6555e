/*
 * Builds the settings sheet around its own copy of the values and hands that copy to the pages,
 * which write to it in their OnOK. The caller's values are never touched; the caller collects the
 * result through Values(). The pack list page works apart from the copy: it gets its folder and
 * file as separate strings, and its file is asked back from it.
 */
#include "client_monitor/settings/qt/config_sheet.h"

#include "client_monitor/settings/qt/action_page.h"
#include "client_monitor/settings/qt/boot_page.h"
#include "client_monitor/settings/qt/config_sheet_dialogs.h"
#include "client_monitor/settings/qt/config_sheet_texts.h"
#include "client_monitor/settings/qt/monitor_page.h"
#include "client_monitor/settings/qt/view_page.h"
#include "desktop/qt/ui_text.h"
#include "game_interface/qt/wine_page.h"
#include "packlist/qt/packlist_dialogs.h"
#include "packlist/qt/packlist_page.h"
#include "packlist/qt/packlist_page_texts.h"

namespace av {

CConfigSheet::CConfigSheet(const avclnt::SheetValues& values, const ConfigSheetContext& context,
                           QWidget* parent)
    : CPropertySheet(text(config_ui::kSheetCaption), parent), values_(values) {
    // One dialogs object serves both the boot and the action page, each holding a share of it.
    const std::shared_ptr<ConfigSheetDialogs> dialogs =
        context.dialogs ? context.dialogs : std::make_shared<QtConfigSheetDialogs>();
    const std::shared_ptr<PacklistDialogs> packlistDialogs =
        context.packlistDialogs ? context.packlistDialogs : std::make_shared<QtPacklistDialogs>();

    monitor_ = new CMonitorPage(values_, context.interfaceAddresses);
    boot_ = new CBootPage(values_, dialogs);
    view_ = new CViewPage(values_);
    // The context's sounds must be set, as the pointer is dereferenced here.
    action_ = new CActionPage(values_, dialogs, *context.sounds, context.gameBrowseFolder);
    // The pack list is built from the game folder as it was when the sheet opened.
    const QString baseFolder = QString::fromStdString(values.baseDir);
    packlist_ = new CPacklistPage([baseFolder] { return baseFolder; }, packlistDialogs);
    packlist_->setPackFile(QString::fromStdString(values.packFile));
    connect(packlist_, &CPacklistPage::buildingChanged, this,
            [this](bool building) { EnableOkCancel(!building); });

    // The order of the AddPage calls has to follow PageIndex, from kMonitorPage at 0 to kWinePage
    // at 5.
    AddPage(monitor_, text(config_ui::kMonitorPageCaption));
    AddPage(boot_, text(config_ui::kBootPageCaption));
    AddPage(view_, text(config_ui::kViewPageCaption));
    AddPage(action_, text(config_ui::kActionPageCaption));
    AddPage(packlist_, text(packlist_ui::kPageCaption));
    wine_ = new CWinePage(values_.wine);
    AddPage(wine_, text(kWinePageCaption));
}

CConfigSheet::~CConfigSheet() {
    // The pages hold the values by reference: they go first. A build still running is stopped
    // and waited for by its page.
    delete packlist_;
    // Members such as values_ die before the base class clears its child widgets, so waiting for
    // that would leave these pages with a dangling reference.
    delete action_;
    delete view_;
    delete boot_;
    delete monitor_;
}

// Starts from the copy the pages write to, then takes the pack file and the wine values from their
// own pages at the moment of the call.
avclnt::SheetValues CConfigSheet::Values() const {
    avclnt::SheetValues values = values_;
    values.packFile = packlist_->packFile().toStdString();
    values.wine = wine_->Values();
    return values;
}

} // namespace av
