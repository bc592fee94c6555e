#include "client_monitor/qt/avclnt_view.h"

#include "client_monitor/connections/core/player_list.h"
#include "client_monitor/qt/avclnt_commands.h"
#include "client_monitor/settings/core/avclnt_keys.h"
#include "common/clock.h"
#include "common/game_text.h"
#include "listctrl/qt/font_scaled_width.h"

#include <algorithm>

namespace av {

namespace {

ColumnAlign toColumnAlign(PlayerColumnAlign align) {
    switch (align) {
    case PlayerColumnAlign::Center:
        return ColumnAlign::Center;
    case PlayerColumnAlign::Right:
        return ColumnAlign::Right;
    case PlayerColumnAlign::Left:
        break;
    }
    return ColumnAlign::Left;
}

bool* settingOf(avclnt::PlayerListSettings& s, int command) {
    switch (command) {
    case avclnt_ui::kCmdDisplaySelf:
        return &s.displaySelf;
    case avclnt_ui::kCmdSortIcon:
        return &s.sortIcon;
    case avclnt_ui::kCmdLoginSound:
        return &s.sound;
    case avclnt_ui::kCmdShowMaxGravity:
        return &s.showMaxGravity;
    default:
        return nullptr;
    }
}

} // namespace

CAvclntView::CAvclntView(const ConnectionView& view, ConnectionWindowCommands& commands,
                         SettingsSection layouts, const Clock& clock, QWidget* parent)
    : CListViewEx(parent), view_(&view), commands_(commands), id_(view.id()),
      layouts_(std::move(layouts)), clock_(clock) {
    connect(&timer_, &QTimer::timeout, this, &CAvclntView::Refresh);
    connect(this, &CListCtrlEx::columnClicked, this, &CAvclntView::onColumnClicked);
}

CAvclntView::~CAvclntView() {
    timer_.stop();
    // The last view to go decides the layout the next one starts with.
    layouts_.saveListState(*this, avclnt::dialog_data::kListCtrl);
}

void CAvclntView::OnInitialUpdate() {
    CListViewEx::OnInitialUpdate();
    const ConnectionView* view = View();
    if (!view)
        return; // closed before it was ever shown

    SetExtendedStyle(CListExCore::kFullRowSelect | CListExCore::kHeaderDragDrop |
                     CListExCore::kLabelTip);
    SetShowSelectionAlways(true);
    const QFontMetrics metrics(font());
    for (int k = 0; k < kPlayerColumnCount; ++k) {
        const PlayerColumnSpec& c = kPlayerColumns[static_cast<std::size_t>(k)];
        InsertColumn(k, QString::fromUtf8(c.header.data(), static_cast<qsizetype>(c.header.size())),
                     toColumnAlign(c.align), fontScaledColumnWidth(metrics, c.width));
        SetColumnHideable(k, true); // refused for the first column, which always shows
    }
    SetSortIcon(view->settings().sortIcon);
    SetSortColumnTint(true);
    layouts_.restoreListState(*this, avclnt::dialog_data::kListCtrl);
    commands_.applySavedSortState(id_, GetSortState());
    // Without a saved sort the rows go by the first column ascending; the header says so too,
    // so that its arrow and the first click agree with the rows.
    SetSortState(view->savedSortState());

    timer_.start(std::max(view->settings().redrawInterval, kMinRefreshMs));
}

void CAvclntView::Refresh() {
    const ConnectionView* view = View();
    if (!view)
        return;
    commands_.rememberSelection(id_, selectedSlots());
    commands_.refreshConnectionWindow(id_, clock_.nowSeconds());
    showRows(*view);
}

void CAvclntView::Detach() {
    timer_.stop();
    view_ = nullptr;
}

void CAvclntView::onColumnClicked(int column) {
    const ConnectionView* view = View();
    if (!view)
        return;
    commands_.rememberSelection(id_, selectedSlots());
    commands_.columnClick(id_, column, clock_.nowSeconds());
    showRows(*view);
}

std::uint32_t CAvclntView::selectedSlots() const {
    std::uint32_t mask = 0;
    for (int row : GetSelectedItems()) {
        const std::intptr_t slot = GetItemData(row);
        if (slot >= 0 && slot < AircraftTable::kSlots)
            mask |= 1u << (slot % 32);
    }
    return mask;
}

void CAvclntView::showRows(const ConnectionView& view) {
    const auto rows = view.rows();
    const int count = static_cast<int>(rows.size());
    // Updates stay on: the list is drawn after this returns, and then only where a row came,
    // went or changed, instead of the whole list at every refresh.
    // Rows come and go at the end only.
    while (GetItemCount() < count)
        InsertItem(GetItemCount(), QString());
    while (GetItemCount() > count)
        DeleteItem(GetItemCount() - 1);

    int focus = -1;
    for (int r = 0; r < count; ++r) {
        const PlayerRow& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < kPlayerColumnCount; ++c)
            SetItemTextUtf8(r, c, gameText(row.cells[static_cast<std::size_t>(c)].view()));
        SetItemData(r, row.slot);
        SetItemTextColor(r, row.own ? OwnRowColour() : QColor());
        SetItemSelected(r, row.selected);
        if (row.selected)
            focus = r;
    }
    // The focus ends on the last selected row, or on none; moving it only when it is elsewhere
    // spares the rows it would leave and come back to a redraw at every refresh.
    if (GetFocusedItem() != focus) {
        if (focus >= 0)
            SetFocusedItem(focus);
        else
            ClearFocusedItem();
    }
}

bool CAvclntView::IsViewCommand(int command) {
    avclnt::PlayerListSettings probe;
    return settingOf(probe, command) != nullptr;
}

bool CAvclntView::IsChecked(int command) const {
    const ConnectionView* view = View();
    if (!view)
        return false;
    avclnt::PlayerListSettings settings = view->settings();
    const bool* value = settingOf(settings, command);
    return value && *value;
}

void CAvclntView::Toggle(int command) {
    const ConnectionView* view = View();
    if (!view)
        return;
    avclnt::PlayerListSettings settings = view->settings();
    bool* value = settingOf(settings, command);
    if (!value)
        return;
    *value = !*value;
    commands_.setViewSettings(id_, settings);
    if (command == avclnt_ui::kCmdSortIcon)
        SetSortIcon(*value);
}

} // namespace av
