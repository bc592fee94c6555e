#pragma once
// The sortable report list that the monitors' tables use. The owner inserts columns and rows,
// sets cell texts and sorts with its own comparison, always addressing columns by the index
// it inserted them with (the logical index), however the user has hidden or reordered them.
// On top of a plain list it offers:
//   - columns the user may hide and show again from the header's context menu (those the owner
//     marked hideable) and reorder by dragging header sections;
//   - the sort indicator: a click on a column header flips or moves it (then columnClicked
//     reaches the owner, who sorts), with the header's arrow and a tint of the sorted column;
//   - the column layout and sort indicator saved to and restored from the settings file;
//   - label tips showing the full text of a cut-off cell under the pointer.
// All state lives in the embedded CListExCore; this class keeps the Qt view in line with it.

#include "listctrl/core/list_ex_core.h"

#include <QColor>
#include <QPoint>
#include <QString>
#include <QTimer>
#include <QTreeView>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

class QMenu;

namespace av {

class CLabelTipCtrl;
class ListCellDelegate;
class ListExModel;
class Profile;

class CListCtrlEx : public QTreeView {
    Q_OBJECT
public:
    explicit CListCtrlEx(QWidget* parent = nullptr);
    ~CListCtrlEx() override;

    const CListExCore& Core() const { return core_; }

    // ---- styles ----
    // CListExCore::kFullRowSelect, kHeaderDragDrop, kLabelTip.
    void SetExtendedStyle(unsigned style);
    unsigned GetExtendedStyle() const { return core_.GetExtendedStyle(); }
    // Selected rows stay marked (in the button-face colour) while the list has no focus.
    void SetShowSelectionAlways(bool on);
    bool GetShowSelectionAlways() const { return showSelectionAlways_; }
    void SetBkColor(const QColor& colour);
    QColor GetBkColor() const;
    QColor GetTintColor() const;

    // ---- columns (logical indices) ----
    int GetColumnCount() const { return core_.GetColumnCount(); }
    int InsertColumn(int column, const QString& heading, ColumnAlign align, int width,
                     int order = -1);
    bool DeleteColumn(int column);
    bool SetColumn(int column, const QString& heading, ColumnAlign align);
    int GetColumnWidth(int column) const { return core_.GetColumnWidth(column); }
    bool SetColumnWidth(int column, int width);
    std::vector<int> GetColumnOrderArray() const { return core_.GetColumnOrderArray(); }
    bool SetColumnOrderArray(std::span<const int> order);
    bool SetColumnHideable(int column, bool on);
    bool SetColumnVisible(int column, bool on);
    bool IsColumnVisible(int column) const { return core_.IsColumnVisible(column); }

    // ---- sort indicator ----
    bool SetSortIcon(bool on, int state = 0);
    bool SetSortColumnTint(bool on, int state = 0);
    bool SetSortState(int state);
    int GetSortState() const { return core_.GetSortState(); }

    // ---- saved layout ----
    bool SaveState(Profile& profile, std::string_view section, std::string_view key) const;
    bool RestoreState(const Profile& profile, std::string_view section, std::string_view key);

    // ---- rows ----
    int GetItemCount() const { return core_.GetItemCount(); }
    int InsertItem(int row, const QString& text, std::intptr_t data = 0);
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetItemText(int row, int column, const QString& text);
    // The same from UTF-8: a cell that already shows the text costs no conversion.
    bool SetItemTextUtf8(int row, int column, std::string_view text);
    QString GetItemText(int row, int column) const;
    bool SetItemData(int row, std::intptr_t data) { return core_.SetItemData(row, data); }
    std::intptr_t GetItemData(int row) const { return core_.GetItemData(row); }
    // An invalid colour returns the row to the list's text colour.
    bool SetItemTextColor(int row, const QColor& colour);
    int FindItemByData(std::intptr_t data, int start = -1, bool wrap = false) const {
        return core_.FindItemByData(data, start, wrap);
    }
    // The row whose item data is data, its cells set from texts (column 0 first; columns past
    // the texts keep theirs), or, when no row has that item data, a new row at the end. Only
    // cells whose text changed are drawn again. Returns the row, or -1.
    int UpdateItemByData(std::intptr_t data, std::span<const QString> texts);
    // The owner's comparison receives the two rows' item data and param. Selected rows stay
    // selected wherever they move; rows already in order are left alone.
    bool SortItems(CListExCore::CompareFunc compare, std::intptr_t param);

    // ---- selection ----
    std::vector<int> GetSelectedItems() const;
    bool IsItemSelected(int row) const;
    bool SetItemSelected(int row, bool on);
    // The row that has the keyboard focus (the current row); -1 for none.
    int GetFocusedItem() const;
    bool SetFocusedItem(int row);
    // No row has the keyboard focus afterwards.
    void ClearFocusedItem();
    bool EnsureVisible(int row);

    // ---- scrolling ----
    // The first row in view (also one cut by the top edge); -1 when the list is empty.
    int GetTopIndex() const;
    // Scrolls so that row is the first in view, as far as the scroll range goes.
    bool SetTopIndex(int row);
    // The item data of the rows in view, top first.
    std::vector<std::intptr_t> GetItemDataInView() const;
    // After rows came, went or moved: the first of these rows (by item data, in this order)
    // that is still there goes back to the top of the view; when none is, the view stays.
    void KeepInView(std::span<const std::intptr_t> shownData);

    // ---- hit test, header menu, label tip ----
    enum class HitPart { Nowhere, Cell, Text };
    struct HitInfo {
        int row = -1;
        int column = -1; // logical
        HitPart part = HitPart::Nowhere;
        friend bool operator==(const HitInfo&, const HitInfo&) = default;
    };
    // What lies under a point of the viewport; Text when it is within the cell text's extent.
    HitInfo HitTest(const QPoint& viewportPos) const;
    // The header's column menu, or nothing when no column is hideable.
    std::unique_ptr<QMenu> CreateHeaderMenu();
    const CLabelTipCtrl& LabelTip() const { return *tip_; }

signals:
    // After the sort indicator has followed the click; column is logical.
    void columnClicked(int column);
    // A context menu asked for on the rows (not on the header), at a screen position.
    void contextMenuRequested(const QPoint& globalPos);

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;

    // The display the list is on decides whether the tint can be shown, and its palette the
    // background the tint derives from.
    void TakeDisplaySettings();

private:
    void syncHeader();
    void syncSortIndicator();
    void onSectionClicked(int column);
    void onSectionResized(int column, int oldSize, int newSize);
    void onSectionMoved(int column, int oldVisual, int newVisual);
    void onHeaderContextMenu(const QPoint& pos);
    void onSortIndicatorChanged();
    void toggleColumn(int column);

    // Where in the viewport a cell that showed before needs drawing again for its text now: a
    // strip around the glyphs that changed, an empty rectangle when none did, nothing when
    // the whole cell does.
    std::optional<QRect> changedTextStrip(const QModelIndex& cell, const QString& before,
                                          const QString& after) const;

    void updateLabelTip(const QPoint& viewportPos, bool force);
    void hideLabelTip();
    void scheduleLabelTipUpdate();

    CListExCore core_;
    ListExModel* model_ = nullptr;
    ListCellDelegate* delegate_ = nullptr;
    CLabelTipCtrl* tip_ = nullptr;
    bool syncing_ = false;
    bool showSelectionAlways_ = false;
    bool pointerInside_ = false;
    QPoint lastPointer_;
    HitInfo lastHit_;
    QTimer tipRecheck_;
    // The cell SetItemText is rewriting, with the text it shows now when the caller gave it
    // as such, while the model tells of it (the model keeps the text it showed).
    struct TextChange {
        int row;
        int column;
        const QString* after;
    };
    std::optional<TextChange> textChange_;
};

} // namespace av
