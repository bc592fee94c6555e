/*
 * Ties a Qt tree view, used as a flat list, to a core that holds columns, rows and sort state.
 * Column and sort changes go to the core first and are then copied to the header by syncHeader and
 * syncSortIndicator, while the user's drags and clicks on the header come back through the slots.
 * Both directions share syncing_, which keeps the header's answers to a copy from being taken for
 * user actions. Row changes go through the model, whose signals repaint the view and have the
 * label tip looked at again.
 */
#include "listctrl/qt/list_ctrl_ex.h"

#include "common/profile.h"
#include "listctrl/core/cell_text_extent.h"
#include "listctrl/qt/cell_glyph_run.h"
#include "listctrl/qt/label_tip_ctrl.h"
#include "listctrl/qt/list_cell_delegate.h"
#include "listctrl/qt/list_ex_model.h"
#include "listctrl/qt/list_view_style.h"

#include <QAccessible>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <optional>

namespace av {

CListCtrlEx::CListCtrlEx(QWidget* parent) : QTreeView(parent) {
    model_ = new ListExModel(core_, this);
    setModel(model_);
    delegate_ = new ListCellDelegate(*this, this);
    setItemDelegate(delegate_);
    tip_ = new CLabelTipCtrl(this);
    setStyle(ListViewStyle::shared());

    setRootIsDecorated(false);
    setItemsExpandable(false);
    setIndentation(0);
    // dataChanged and GetItemDataInView take their short ways only while this is on.
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSortingEnabled(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Without tracking, moves arrive only while a button is held, and label tips would not follow
    // a bare pointer.
    viewport()->setMouseTracking(true);

    QHeaderView* h = header();
    h->setStretchLastSection(false);
    h->setSectionsClickable(true);
    h->setHighlightSections(false);
    h->setSectionsMovable(false);
    h->setSortIndicatorShown(false);
    h->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(h, &QHeaderView::sectionClicked, this, &CListCtrlEx::onSectionClicked);
    connect(h, &QHeaderView::sectionResized, this, &CListCtrlEx::onSectionResized);
    connect(h, &QHeaderView::sectionMoved, this, &CListCtrlEx::onSectionMoved);
    connect(h, &QHeaderView::sortIndicatorChanged, this, &CListCtrlEx::onSortIndicatorChanged);
    connect(h, &QHeaderView::customContextMenuRequested, this, &CListCtrlEx::onHeaderContextMenu);

    // Rows that change under a still pointer are looked at again once the change is complete.
    tipRecheck_.setSingleShot(true);
    // A zero interval fires once control is back in the event loop, so a burst of row changes ends
    // in a single look at the pointer's cell.
    tipRecheck_.setInterval(0);
    // The look is forced because the pointer may still be on the same row and column while the
    // text there is a new one.
    connect(&tipRecheck_, &QTimer::timeout, this, [this] { updateLabelTip(lastPointer_, true); });
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved,
                        &QAbstractItemModel::columnsInserted, &QAbstractItemModel::columnsRemoved})
        connect(model_, signal, this, &CListCtrlEx::scheduleLabelTipUpdate);
    connect(model_, &QAbstractItemModel::dataChanged, this, &CListCtrlEx::scheduleLabelTipUpdate);
    connect(model_, &QAbstractItemModel::layoutChanged, this, &CListCtrlEx::scheduleLabelTipUpdate);
    connect(model_, &QAbstractItemModel::modelReset, this, &CListCtrlEx::scheduleLabelTipUpdate);

    TakeDisplaySettings();
}

CListCtrlEx::~CListCtrlEx() {
    // The model reads the core, which is gone by the time the base class deletes its children.
    tipRecheck_.stop();
    setModel(nullptr);
    delete model_;
}

void CListCtrlEx::TakeDisplaySettings() {
    if (const QScreen* s = screen())
        core_.SetDisplayDepth(s->depth());
    // The delegate fills plain cells with the core's background, not the palette's, so the two
    // have to be brought together here.
    core_.SetBkColor(toRgb(palette().color(QPalette::Active, QPalette::Base)));
    viewport()->update();
}

// ---- styles ----

void CListCtrlEx::SetExtendedStyle(unsigned style) {
    core_.SetExtendedStyle(style);
    header()->setSectionsMovable((style & CListExCore::kHeaderDragDrop) != 0);
    if (!(style & CListExCore::kLabelTip))
        hideLabelTip();
    viewport()->update();
}

void CListCtrlEx::SetShowSelectionAlways(bool on) {
    showSelectionAlways_ = on;
    viewport()->update();
}

void CListCtrlEx::SetBkColor(const QColor& colour) {
    QPalette p = palette();
    p.setColor(QPalette::Base, colour);
    setPalette(p); // the palette change brings the core's tint along
}

QColor CListCtrlEx::GetBkColor() const {
    return toQColor(core_.GetBkColor());
}

QColor CListCtrlEx::GetTintColor() const {
    return toQColor(core_.GetTintColor());
}

void CListCtrlEx::changeEvent(QEvent* event) {
    QTreeView::changeEvent(event);
    // SetBkColor relies on this: it changes only the palette, and the core learns of the colour
    // when the event arrives.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        TakeDisplaySettings();
}

// ---- columns ----

int CListCtrlEx::InsertColumn(int column, const QString& heading, ColumnAlign align, int width,
                              int order) {
    hideLabelTip();
    // While the flag is up, onSectionResized and onSectionMoved return at once, so nothing the
    // header does as the model adds a section is written back to the core as a user's drag.
    syncing_ = true;
    const int inserted = model_->InsertColumn(column, heading, align, width, order);
    syncing_ = false;
    syncHeader();
    return inserted;
}

bool CListCtrlEx::DeleteColumn(int column) {
    hideLabelTip();
    syncing_ = true;
    const bool ok = model_->DeleteColumn(column);
    syncing_ = false;
    syncHeader();
    return ok;
}

bool CListCtrlEx::SetColumn(int column, const QString& heading, ColumnAlign align) {
    return model_->SetColumn(column, heading, align);
}

bool CListCtrlEx::SetColumnWidth(int column, int width) {
    const bool ok = core_.SetColumnWidth(column, width);
    // Runs even when the core refused the width, which leaves the header showing what the core
    // holds. The other column setters below do the same.
    syncHeader();
    return ok;
}

bool CListCtrlEx::SetColumnOrderArray(std::span<const int> order) {
    const bool ok = core_.SetColumnOrderArray(order);
    syncHeader();
    return ok;
}

bool CListCtrlEx::SetColumnHideable(int column, bool on) {
    const bool ok = core_.SetColumnHideable(column, on);
    syncHeader();
    return ok;
}

bool CListCtrlEx::SetColumnVisible(int column, bool on) {
    hideLabelTip();
    const bool ok = core_.SetColumnVisible(column, on);
    syncHeader();
    return ok;
}

void CListCtrlEx::toggleColumn(int column) {
    // Asks the core rather than the menu's check mark, so the column flips from its real state.
    SetColumnVisible(column, !core_.IsColumnVisible(column));
}

// ---- sort indicator ----

bool CListCtrlEx::SetSortIcon(bool on, int state) {
    const bool ok = core_.SetSortIcon(on, state);
    syncSortIndicator();
    return ok;
}

bool CListCtrlEx::SetSortColumnTint(bool on, int state) {
    const bool ok = core_.SetSortColumnTint(on, state);
    syncSortIndicator();
    return ok;
}

bool CListCtrlEx::SetSortState(int state) {
    const bool ok = core_.SetSortState(state);
    syncSortIndicator();
    return ok;
}

// ---- saved layout ----

bool CListCtrlEx::SaveState(Profile& profile, std::string_view section,
                            std::string_view key) const {
    return core_.SaveState(profile, section, key);
}

bool CListCtrlEx::RestoreState(const Profile& profile, std::string_view section,
                               std::string_view key) {
    hideLabelTip();
    const bool ok = core_.RestoreState(profile, section, key);
    syncHeader();
    return ok;
}

// ---- rows ----

int CListCtrlEx::InsertItem(int row, const QString& text, std::intptr_t data) {
    return model_->InsertItem(row, text, data);
}

bool CListCtrlEx::DeleteItem(int row) {
    return model_->DeleteItem(row);
}

void CListCtrlEx::DeleteAllItems() {
    model_->DeleteAllItems();
}

bool CListCtrlEx::SetItemText(int row, int column, const QString& text) {
    // The model reports the change while the call below is running, and dataChanged then finds
    // here which cell is being rewritten. The note holds a pointer to the caller's text, so it
    // must be dropped before returning.
    textChange_ = TextChange{row, column, &text};
    const bool ok = model_->SetItemText(row, column, text);
    textChange_.reset();
    return ok;
}

bool CListCtrlEx::SetItemTextUtf8(int row, int column, std::string_view text) {
    // With a null text dataChanged reads the new one back from the model, so it is converted from
    // UTF-8 only if it is needed.
    textChange_ = TextChange{row, column, nullptr};
    const bool ok = model_->SetItemTextUtf8(row, column, text);
    textChange_.reset();
    return ok;
}

QString CListCtrlEx::GetItemText(int row, int column) const {
    return model_->GetItemText(row, column);
}

bool CListCtrlEx::SetItemTextColor(int row, const QColor& colour) {
    // An invalid colour is passed on as no value rather than as some arbitrary colour.
    return model_->SetItemTextColor(row, colour.isValid() ? std::optional<Rgb>(toRgb(colour))
                                                          : std::nullopt);
}

int CListCtrlEx::UpdateItemByData(std::intptr_t data, std::span<const QString> texts) {
    // The data value identifies the row: a known one is rewritten where it stands, an unknown one
    // gets a new row, asked for at the end. The row returned by InsertItem is the one used from
    // here on.
    int row = core_.FindItemByData(data);
    if (row < 0)
        row = InsertItem(GetItemCount(), texts.empty() ? QString() : texts.front(), data);
    if (row < 0)
        return -1;
    // Surplus texts are dropped and columns without a text keep theirs: five texts for three
    // columns write columns 0 to 2, two texts leave column 2 as it was.
    const int columns = std::min(static_cast<int>(texts.size()), GetColumnCount());
    for (int c = 0; c < columns; ++c)
        SetItemText(row, c, texts[static_cast<std::size_t>(c)]);
    return row;
}

bool CListCtrlEx::SortItems(CListExCore::CompareFunc compare, std::intptr_t param) {
    hideLabelTip();
    const bool ok = model_->SortItems(compare, param);
    // Rows that stayed in order tell the view nothing, so the cell under a still pointer is
    // looked at again from here.
    scheduleLabelTipUpdate();
    return ok;
}

// ---- selection ----

std::vector<int> CListCtrlEx::GetSelectedItems() const {
    // Rows are collected from the top down, so the result is in ascending order; focusInEvent
    // counts on its front being the topmost selected row.
    std::vector<int> rows;
    for (int r = 0; r < core_.GetItemCount(); ++r) {
        if (selectionModel()->isRowSelected(r, QModelIndex()))
            rows.push_back(r);
    }
    return rows;
}

bool CListCtrlEx::IsItemSelected(int row) const {
    return row >= 0 && row < core_.GetItemCount() &&
           selectionModel()->isRowSelected(row, QModelIndex());
}

bool CListCtrlEx::SetItemSelected(int row, bool on) {
    // Without a column there is no cell 0 to build an index from, so a valid row number alone is
    // not enough. The focus and scroll methods check the same.
    if (row < 0 || row >= core_.GetItemCount() || core_.GetColumnCount() == 0)
        return false;
    // The owners set every row's selection at each refresh; a row already so costs nothing.
    QItemSelectionModel* selection = selectionModel();
    // The two tests are not opposites: a row counts as selected only if all of it is, and as
    // deselected only if none of it is. A partly selected row passes neither and is set below.
    if (on ? selection->isRowSelected(row, QModelIndex())
           : !selection->rowIntersectsSelection(row, QModelIndex()))
        return true;
    // There is no Clear among the flags, so the other rows keep their selection; Rows widens the
    // one index to the whole row.
    const auto flags = (on ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                       QItemSelectionModel::Rows;
    selection->select(model_->index(row, 0), flags);
    return true;
}

int CListCtrlEx::GetFocusedItem() const {
    const QModelIndex current = selectionModel()->currentIndex();
    return current.isValid() ? current.row() : -1;
}

bool CListCtrlEx::SetFocusedItem(int row) {
    if (row < 0 || row >= core_.GetItemCount() || core_.GetColumnCount() == 0)
        return false;
    // NoUpdate moves the current row alone; the selection stays as it is.
    selectionModel()->setCurrentIndex(model_->index(row, 0), QItemSelectionModel::NoUpdate);
    return true;
}

void CListCtrlEx::ClearFocusedItem() {
    selectionModel()->clearCurrentIndex();
}

bool CListCtrlEx::EnsureVisible(int row) {
    if (row < 0 || row >= core_.GetItemCount() || core_.GetColumnCount() == 0)
        return false;
    scrollTo(model_->index(row, 0));
    return true;
}

// ---- scrolling ----

int CListCtrlEx::GetTopIndex() const {
    if (core_.GetItemCount() == 0 || core_.GetColumnCount() == 0)
        return -1;
    // The left edge lies on some column however the list is scrolled sideways.
    const QModelIndex top = indexAt(QPoint(0, 0));
    return top.isValid() ? top.row() : -1;
}

bool CListCtrlEx::SetTopIndex(int row) {
    if (row < 0 || row >= core_.GetItemCount() || core_.GetColumnCount() == 0)
        return false;
    scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtTop);
    return true;
}

std::vector<std::intptr_t> CListCtrlEx::GetItemDataInView() const {
    std::vector<std::intptr_t> shown;
    const int top = GetTopIndex();
    if (top < 0)
        return shown;
    const int bottom = viewport()->height();
    int end = core_.GetItemCount();
    // Rows of one height follow each other down the view: where the first shown starts says
    // how many more fit.
    const QRect first = visualRect(model_->index(top, 0));
    // Rounding up counts a last row that shows only in part. With a height of 100, rows of 20 and
    // the first starting at -5, (100 + 5 + 19) / 20 gives 6 rows, the sixth starting at 95.
    if (uniformRowHeights() && first.height() > 0)
        end = std::min(end, top + std::max(0, bottom - first.top() + first.height() - 1) /
                                      first.height());
    for (int row = top; row < end; ++row) {
        // With mixed heights each row has to be asked for its place, and the first one starting at
        // or below the bottom edge ends the walk.
        if (!uniformRowHeights() && visualRect(model_->index(row, 0)).top() >= bottom)
            break;
        shown.push_back(core_.GetItemData(row));
    }
    return shown;
}

void CListCtrlEx::KeepInView(std::span<const std::intptr_t> shownData) {
    // Takes values such as GetItemDataInView returned before a change. The first that still has a
    // row goes to the top and the rest are ignored: if 7, 8 and 9 were shown and 7 is gone, 8
    // becomes the top row.
    for (std::intptr_t data : shownData) {
        const int row = core_.FindItemByData(data);
        if (row < 0)
            continue;
        // A row already at the top is left alone, so a refresh that changed nothing does not
        // scroll.
        if (row != GetTopIndex())
            SetTopIndex(row);
        return;
    }
}

// ---- header ----

void CListCtrlEx::syncHeader() {
    QHeaderView* h = header();
    syncing_ = true;
    const std::vector<int> order = core_.GetColumnOrderArray();
    // Positions are settled from left to right. A section still out of place can then only lie
    // further right, and moving it leaves the settled ones alone. From 0 1 2 to 2 0 1, the first
    // step moves section 2 to the front and the others need no move.
    for (int pos = 0; pos < static_cast<int>(order.size()); ++pos) {
        const int from = h->visualIndex(order[static_cast<std::size_t>(pos)]);
        if (from != pos && from >= 0)
            h->moveSection(from, pos);
    }
    for (int k = 0; k < core_.GetColumnCount(); ++k) {
        const bool visible = core_.IsColumnVisible(k);
        // Equality means that header and core disagree, since one says hidden and the other
        // visible.
        if (h->isSectionHidden(k) == visible)
            h->setSectionHidden(k, !visible);
        // Comes after the section is shown, because the header reports size 0 for a hidden one.
        // Hidden columns are skipped and get their width from the core when they return.
        if (visible && h->sectionSize(k) != core_.GetColumnWidth(k))
            h->resizeSection(k, core_.GetColumnWidth(k));
    }
    // The flag is a plain bool, not a counter, and syncSortIndicator lowers it on its own, so that
    // call has to come after this stretch has ended.
    syncing_ = false;
    syncSortIndicator();
}

void CListCtrlEx::syncSortIndicator() {
    QHeaderView* h = header();
    // Setting the indicator makes the header emit sortIndicatorChanged, whose slot would call this
    // method again without the flag.
    syncing_ = true;
    const int column = core_.GetSortColumn();
    if (core_.GetSortIcon() && column >= 0) {
        // The header draws Qt's ascending order as a downward arrow; the list shows an upward
        // arrow for ascending, so it hands the header the opposite order.
        const Qt::SortOrder order =
            core_.GetSortState() > 0 ? Qt::DescendingOrder : Qt::AscendingOrder;
        h->setSortIndicator(column, order);
        h->setSortIndicatorShown(true);
    } else {
        h->setSortIndicatorShown(false);
        // Section -1 leaves no column marked, so that an old one does not linger in the header.
        h->setSortIndicator(-1, Qt::DescendingOrder);
    }
    syncing_ = false;
    h->viewport()->update();
    // The sorted column's tint is painted in the rows, so they have to be redrawn along with the
    // header.
    viewport()->update();
}

void CListCtrlEx::onSortIndicatorChanged() {
    // The header flips its own indicator on a click; the core decides what it shows.
    if (!syncing_)
        syncSortIndicator();
}

void CListCtrlEx::onSectionClicked(int column) {
    // The core decides whether the click counts. If it does, the indicator is brought up to date
    // before the signal goes out, so the owner's handler finds header and core in agreement.
    if (!core_.OnColumnClick(column))
        return;
    syncSortIndicator();
    emit columnClicked(column);
}

void CListCtrlEx::onSectionResized(int column, int, int newSize) {
    // A hidden section has size 0 in the header; storing that would lose the width the column is
    // to come back with.
    if (syncing_ || header()->isSectionHidden(column))
        return;
    core_.SetColumnWidth(column, newSize);
    hideLabelTip();
}

void CListCtrlEx::onSectionMoved(int, int, int) {
    if (syncing_)
        return;
    QHeaderView* h = header();
    // The core wants the column at each position, while the header gives the position of each
    // column, so the mapping is turned round. Columns 0, 1 and 2 at positions 2, 0 and 1 give the
    // order 1, 2, 0.
    std::vector<int> order(static_cast<std::size_t>(core_.GetColumnCount()));
    for (int k = 0; k < core_.GetColumnCount(); ++k) {
        const int visual = h->visualIndex(k);
        // A position outside the array means that header and core do not have the same columns at
        // the moment; the core's order then stays untouched.
        if (visual < 0 || visual >= static_cast<int>(order.size()))
            return;
        order[static_cast<std::size_t>(visual)] = k;
    }
    core_.SetColumnOrderArray(order);
    hideLabelTip();
}

std::unique_ptr<QMenu> CListCtrlEx::CreateHeaderMenu() {
    // The caller must expect null: with no hideable column there is no menu at all.
    if (core_.GetHideableCount() == 0)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    for (int k = 0; k < core_.GetColumnCount(); ++k) {
        QAction* action =
            menu->addAction(model_->headerData(k, Qt::Horizontal, Qt::DisplayRole).toString());
        action->setData(k);
        action->setCheckable(true);
        action->setChecked(core_.IsColumnVisible(k));
        // Columns that cannot be hidden are still listed, greyed out, so the menu shows the full
        // set.
        action->setEnabled(core_.IsColumnHideable(k));
        // The signal is triggered, not toggled, because only the former is left out when code
        // calls setChecked.
        connect(action, &QAction::triggered, this, [this, k] { toggleColumn(k); });
    }
    return menu;
}

void CListCtrlEx::onHeaderContextMenu(const QPoint& pos) {
    hideLabelTip();
    // exec returns only when the menu has closed, so the menu outlives the toggles it starts and
    // is destroyed right after.
    if (auto menu = CreateHeaderMenu())
        menu->exec(header()->viewport()->mapToGlobal(pos));
}

// ---- events ----

void CListCtrlEx::contextMenuEvent(QContextMenuEvent* event) {
    hideLabelTip();
    emit contextMenuRequested(event->globalPos());
    // An accepted event does not travel on to the parent widget, which might open a menu of its
    // own.
    event->accept();
}

void CListCtrlEx::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    // The focus goes back to the first selected row when the current row is not selected.
    const std::vector<int> selected = GetSelectedItems();
    // With no current row GetFocusedItem gives -1, which IsItemSelected turns down, so that case
    // is covered too.
    if (!selected.empty() && !IsItemSelected(GetFocusedItem()))
        SetFocusedItem(selected.front());
    viewport()->update(); // selected rows change colour with the focus
}

void CListCtrlEx::focusOutEvent(QFocusEvent* event) {
    QTreeView::focusOutEvent(event);
    hideLabelTip();
    viewport()->update();
}

void CListCtrlEx::paintEvent(QPaintEvent* event) {
    // The tint runs down the sorted column's whole strip, below the last row too.
    const int column = core_.GetSortColumn();
    if (core_.IsColumnTinted(column)) {
        // The painter lives in this block so that it is finished before the base class opens its
        // own on the same viewport. The cells are then drawn over the strip.
        QPainter painter(viewport());
        const int x = header()->sectionViewportPosition(column);
        painter.fillRect(QRect(x, 0, header()->sectionSize(column), viewport()->height()),
                         toQColor(core_.GetTintColor()));
    }
    QTreeView::paintEvent(event);
}

void CListCtrlEx::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                              const QList<int>& roles) {
    // With uniform row heights every row is as high as the font makes it, whatever its texts,
    // and rows have no children, so a changed cell only needs drawing again. The tree view
    // would first ask the delegate for the size of every cell of the first row at each of its
    // changes, measuring all their texts, only to find the same height.
    if (!uniformRowHeights()) {
        QTreeView::dataChanged(topLeft, bottomRight, roles);
        return;
    }
    // A rewritten text of glyphs is drawn again only around the glyphs that changed: a clock
    // ticking in a column redraws its last digit, not its cell. The list edits nothing in
    // place, so there is no editor to tell.
    const std::string* before = model_->ReplacedText();
    // All of this must hold for the short way: a text is being set, the old one is known, and the
    // change covers exactly that one cell. Anything else, such as a new row colour, redraws
    // through the base class.
    if (textChange_ && before && topLeft == bottomRight && topLeft.row() == textChange_->row &&
        topLeft.column() == textChange_->column) {
        const QString was =
            QString::fromUtf8(before->data(), static_cast<qsizetype>(before->size()));
        const QString now = textChange_->after
                                ? *textChange_->after
                                : model_->GetItemText(topLeft.row(), topLeft.column());
        if (const auto strip = changedTextStrip(topLeft, was, now)) {
            if (isVisible() && !strip->isEmpty())
                viewport()->update(*strip);
#if QT_CONFIG(accessibility)
            // The base class, which would tell screen readers of the change, is not called on this
            // way, so the event is sent from here.
            if (QAccessible::isActive()) {
                QAccessibleTableModelChangeEvent event(
                    this, QAccessibleTableModelChangeEvent::DataChanged);
                event.setFirstRow(topLeft.row());
                event.setFirstColumn(topLeft.column());
                event.setLastRow(topLeft.row());
                event.setLastColumn(topLeft.column());
                QAccessible::updateAccessibility(&event);
            }
#endif
            return;
        }
    }
    QAbstractItemView::dataChanged(topLeft, bottomRight, roles);
}

// There are three outcomes: no value means the change cannot be narrowed down and the whole cell
// must be redrawn, an empty rectangle means nothing needs drawing, and any other is the strip to
// redraw.
std::optional<QRect> CListCtrlEx::changedTextStrip(const QModelIndex& cell, const QString& before,
                                                   const QString& after) const {
    // Where the cell delegate puts the texts, and how.
    const QRect area = visualRect(cell);
    if (!viewport()->rect().intersects(area))
        return QRect(); // not in view: nothing to draw
    const int margin = cellTextMargin(cell.column());
    // Margin, alignment, font and direction must match those in ListCellDelegate::paint. If they
    // differ, the strip is worked out for the wrong place and old glyphs stay on the screen.
    const QRect textRect = area.adjusted(margin, 0, -margin, 0);
    const ListColumn* column = core_.GetColumn(cell.column());
    if (textRect.width() <= 0 || !column)
        return std::nullopt;
    const Qt::Alignment align = toQtAlignment(column->align);
    const Qt::LayoutDirection direction = viewport()->layoutDirection();
    const auto was = CellGlyphRun::make(before, font(), direction);
    const auto now = was ? CellGlyphRun::make(after, font(), direction) : std::nullopt;
    if (!now)
        return std::nullopt;
    // Both texts need a place inside the margins. Without one the delegate draws the text in
    // another way, perhaps cut off, and glyph positions say nothing about what is on the screen.
    const auto wasAt = was->placeInside(textRect, align);
    const auto nowAt = now->placeInside(textRect, align);
    if (!wasAt || !nowAt)
        return std::nullopt;
    const CellGlyphRun::Span span = CellGlyphRun::changedColumns(*was, *wasAt, *now, *nowAt);
    if (span.empty())
        return QRect();
    // This QRect constructor takes its second corner as the last pixel inside, so span.right and
    // area.bottom() go in without adding one.
    return QRect(QPoint(span.left, area.top()), QPoint(span.right, area.bottom())) & area;
}

void CListCtrlEx::mouseMoveEvent(QMouseEvent* event) {
    QTreeView::mouseMoveEvent(event);
    pointerInside_ = true;
    lastPointer_ = event->position().toPoint();
    updateLabelTip(lastPointer_, false);
}

bool CListCtrlEx::viewportEvent(QEvent* event) {
    if (event->type() == QEvent::Leave) {
        pointerInside_ = false;
        hideLabelTip();
    }
    return QTreeView::viewportEvent(event);
}

// ---- label tips ----

CListCtrlEx::HitInfo CListCtrlEx::HitTest(const QPoint& viewportPos) const {
    HitInfo hit;
    const QModelIndex index = indexAt(viewportPos);
    if (!index.isValid())
        return hit;
    hit.row = index.row();
    hit.column = index.column();
    const QRect cell = visualRect(index);
    const auto* c = core_.GetColumn(hit.column);
    const int textWidth = fontMetrics().horizontalAdvance(GetItemText(hit.row, hit.column));
    const TextExtent extent = cellTextExtent(cell.left(), cell.width(), textWidth,
                                             c ? c->align : ColumnAlign::Left, hit.column);
    // The right end is exclusive: a text from 10 with a width of 30 is hit from x 10 to 39.
    const bool onText =
        viewportPos.x() >= extent.left && viewportPos.x() < extent.left + extent.width;
    hit.part = onText ? HitPart::Text : HitPart::Cell;
    return hit;
}

void CListCtrlEx::updateLabelTip(const QPoint& viewportPos, bool force) {
    if (!(core_.GetExtendedStyle() & CListExCore::kLabelTip)) {
        hideLabelTip();
        return;
    }
    const HitInfo hit = HitTest(viewportPos);
    // Moves within the same part of the same cell end here, which spares the work for nearly every
    // pixel the pointer travels.
    if (!force && hit == lastHit_)
        return;
    lastHit_ = hit;
    if (hit.part != HitPart::Text) {
        // Hides the tip directly, not through hideLabelTip, which would forget the hit just stored
        // and make the next move do the work again.
        tip_->HideTip();
        return;
    }
    const QModelIndex index = model_->index(hit.row, hit.column);
    const QRect cell = visualRect(index);
    const QString text = GetItemText(hit.row, hit.column);
    const auto* c = core_.GetColumn(hit.column);
    const TextExtent extent =
        cellTextExtent(cell.left(), cell.width(), fontMetrics().horizontalAdvance(text),
                       c ? c->align : ColumnAlign::Left, hit.column);
    if (!extent.cutOff) {
        tip_->HideTip();
        return;
    }
    const QRect screenCell(viewport()->mapToGlobal(cell.topLeft()), cell.size());
    tip_->ShowTip(text, screenCell, cellTextMargin(hit.column), font());
}

void CListCtrlEx::hideLabelTip() {
    tip_->HideTip();
    // Whatever hid the tip, the next pointer move looks at its cell afresh.
    lastHit_ = HitInfo{};
}

void CListCtrlEx::scheduleLabelTipUpdate() {
    // Starting a timer that is already running restarts it, so any number of changes in a row
    // still lead to one check. With the pointer outside there is no cell to look at.
    if (pointerInside_)
        tipRecheck_.start();
}

} // namespace av
