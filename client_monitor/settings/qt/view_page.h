#pragma once
// CViewPage: the settings sheet's page "表示設定": the own aircraft in the list, the sort icons,
// max G in the G column (for connection windows opened afterwards) and always-on-top (at once).

#include "client_monitor/settings/core/avclnt_sheet_values.h"
#include "sheet/qt/property_page.h"

#include <array>
#include <cstddef>

class QCheckBox;

namespace av {

class CViewPage : public CPropertyPage {
    Q_OBJECT
public:
    enum Check { kDisplaySelf, kSortIcon, kTopMost, kShowMaxGravity, kCheckCount };

    // Edits DisplaySelf, SortIcon and ShowMaxGravity of the list group and TopMost of
    // `values`, which outlives the page.
    explicit CViewPage(avclnt::SheetValues& values, QWidget* parent = nullptr);

    void OnOK() override;

    QCheckBox& CheckBox(Check which) const { return *checks_[static_cast<std::size_t>(which)]; }

private:
    std::array<bool*, kCheckCount> settings() const;

    avclnt::SheetValues& values_;
    std::array<QCheckBox*, kCheckCount> checks_{};
};

} // namespace av
