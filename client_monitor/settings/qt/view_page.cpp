/*
 * Shows four display switches as check boxes. The constructor and OnOK both go through settings(),
 * one reading and the other writing, so box and value cannot drift apart between them.
 */
#include "client_monitor/settings/qt/view_page.h"

#include "client_monitor/settings/qt/config_sheet_texts.h"

#include <QCheckBox>
#include <QVBoxLayout>

namespace av {

namespace {

constexpr std::array<const char*, CViewPage::kCheckCount> kCheckTexts{
    config_ui::kDisplaySelf, config_ui::kSortIcon, config_ui::kTopMost, config_ui::kShowMaxGravity};

} // namespace

CViewPage::CViewPage(avclnt::SheetValues& values, QWidget* parent)
    : CPropertyPage(parent), values_(values) {
    auto* layout = new QVBoxLayout(this);
    const std::array<bool*, kCheckCount> held = settings();
    for (std::size_t i = 0; i < checks_.size(); ++i) {
        checks_[i] = new QCheckBox(QString::fromUtf8(kCheckTexts[i]), this);
        checks_[i]->setChecked(*held[i]);
        layout->addWidget(checks_[i]);
    }
    layout->addStretch(1);
}

// Order follows Check; index 2, kTopMost, lies outside the list group. Being const does not stop
// it from handing out writable pointers, since values_ is a reference.
std::array<bool*, CViewPage::kCheckCount> CViewPage::settings() const {
    avclnt::PlayerListSettings& list = values_.playerList;
    return {&list.displaySelf, &list.sortIcon, &values_.topMost, &list.showMaxGravity};
}

void CViewPage::OnOK() {
    const std::array<bool*, kCheckCount> held = settings();
    for (std::size_t i = 0; i < checks_.size(); ++i)
        *held[i] = checks_[i]->isChecked();
}

} // namespace av
