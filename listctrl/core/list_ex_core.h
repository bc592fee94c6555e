#pragma once
// The logic of the sortable report list: logical columns that the user may hide, show and
// reorder while the owner keeps addressing each column by the index it was inserted with; the
// sort indicator (column and direction, arrows and the sorted column's tint); the row store
// with the owner's item data; and the column layout record kept in the settings file.
//
// The window classes call into this object and then bring their view in line with it; it is
// the one place that holds the list's state.
//
// Saved layout record, little-endian, 8 + 9 * n bytes:
//   0          int32  number of logical columns n
//   4          int32  sort state
//   8 + 9 * i  uint8  column i visible (1/0)
//   9 + 9 * i  int32  column i width (current when shown, remembered when hidden)
//   13 + 9 * i int32  column i display position

#include "common/byte_order.h"
#include "listctrl/core/list_column.h"
#include "listctrl/core/tint_colour.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av {

class Profile;

class CListExCore {
public:
    // The owner's comparison: its own item data of two rows and its own value; negative when
    // the first row goes first.
    using CompareFunc = int (*)(std::intptr_t item1, std::intptr_t item2, std::intptr_t param);

    // Extended-style flags as the owner sets them.
    static constexpr unsigned kFullRowSelect = 0x1;
    static constexpr unsigned kHeaderDragDrop = 0x2;
    static constexpr unsigned kLabelTip = 0x4;

    static constexpr std::size_t kRecordHeaderSize = 8;
    static constexpr std::size_t kRecordColumnSize = 9;

    // ---- columns (all indices are logical) ----
    int GetColumnCount() const { return static_cast<int>(columns_.size()); }
    // Inserts a shown, not hideable column; an index past the end appends. order is its display
    // position (-1: the same as its index). Returns the new column's index, or -1.
    int InsertColumn(int column, std::string_view heading, ColumnAlign align, int width,
                     int order = -1);
    bool DeleteColumn(int column);
    const ListColumn* GetColumn(int column) const;
    bool SetColumn(int column, std::string_view heading, ColumnAlign align);
    // 0 for a hidden column, which still remembers the width it will come back with.
    int GetColumnWidth(int column) const;
    bool SetColumnWidth(int column, int width);
    // Every logical column, left to right as the header shows them (hidden ones included at
    // the place they come back to).
    std::vector<int> GetColumnOrderArray() const;
    // Takes a permutation of all logical columns; anything else is refused.
    bool SetColumnOrderArray(std::span<const int> order);
    // The first column can never be hidden, so it cannot be made hideable.
    bool SetColumnHideable(int column, bool on);
    bool IsColumnHideable(int column) const;
    int GetHideableCount() const;
    // Hides or shows a hideable column; false for any other.
    bool SetColumnVisible(int column, bool on);
    bool IsColumnVisible(int column) const;

    // ---- sort indicator ----
    // 0 = none, +(k+1) = logical column k ascending, -(k+1) = descending.
    int GetSortState() const { return sortState_; }
    // False (nothing changes) when the state names no existing column.
    bool SetSortState(int state);
    // The logical sort column, or -1.
    int GetSortColumn() const;
    // The click rule: the sort column flips direction, any other column becomes the sort
    // column ascending. The rows are not reordered here; the owner sorts.
    bool OnColumnClick(int column);
    // A non-zero state also sets the sort state; an invalid one fails without changing anything.
    bool SetSortIcon(bool on, int state = 0);
    bool GetSortIcon() const { return sortIcon_; }
    // Fails (and the tint stays off) on a display of 8 bits per pixel or fewer.
    bool SetSortColumnTint(bool on, int state = 0);
    bool GetSortColumnTint() const { return sortTint_; }
    void SetDisplayDepth(int bitsPerPixel) { displayDepth_ = bitsPerPixel; }
    void SetBkColor(Rgb background);
    Rgb GetBkColor() const { return background_; }
    Rgb GetTintColor() const { return tint_; }
    // Whether the cells of this column are painted with the tint.
    bool IsColumnTinted(int column) const;

    void SetExtendedStyle(unsigned style) { extendedStyle_ = style; }
    unsigned GetExtendedStyle() const { return extendedStyle_; }

    // ---- rows ----
    int GetItemCount() const { return static_cast<int>(rows_.size()); }
    // Inserts a row with its first cell's text and the owner's item data; an index past the
    // end appends. Returns the new row's index, or -1.
    int InsertItem(int row, std::string_view text, std::intptr_t data = 0);
    bool DeleteItem(int row);
    void DeleteAllItems() { rows_.clear(); }
    // Texts of hidden columns are kept and show when the column does.
    bool SetItemText(int row, int column, std::string_view text);
    // Empty for a row or column that does not exist.
    std::string_view GetItemText(int row, int column) const;
    bool SetItemData(int row, std::intptr_t data);
    // 0 for a row that does not exist.
    std::intptr_t GetItemData(int row) const;
    // A colour for the row's text instead of the list's; nothing resets it.
    bool SetItemTextColor(int row, std::optional<Rgb> colour);
    std::optional<Rgb> GetItemTextColor(int row) const;
    // The first row after start whose item data is data, then, with wrap, from the first row up
    // to start. -1 when there is none.
    int FindItemByData(std::intptr_t data, int start = -1, bool wrap = false) const;
    // Reorders the rows with the owner's comparison, keeping equal rows in their order. Any
    // comparison is safe, even one that is not a consistent ordering. When oldRows is given it
    // receives, for every new row index, the row's index before the sort.
    bool SortItems(CompareFunc compare, std::intptr_t param, std::vector<int>* oldRows = nullptr);
    // The order SortItems would give, without moving a row: for every new row index, the row's
    // index now. Empty when compare is null.
    std::vector<int> SortedOrder(CompareFunc compare, std::intptr_t param) const;
    // Puts the rows in the given order (as SortedOrder returns it); false, changing nothing,
    // for anything but a permutation of the rows.
    bool ApplyOrder(std::span<const int> order);

    // ---- saved layout ----
    std::vector<std::uint8_t> GetStateRecord() const;
    // False when there are no columns or the settings could not be written.
    bool SaveState(Profile& profile, std::string_view section, std::string_view key) const;
    // False when nothing was applied (no columns, no record, a sort state naming no column) or
    // the record was applied only in part; true when it was applied or, being written for
    // another set of columns, ignored.
    bool RestoreState(const Profile& profile, std::string_view section, std::string_view key);
    bool ApplyStateRecord(ByteView record);

private:
    struct Row {
        std::intptr_t data = 0;
        std::optional<Rgb> textColour;
        std::vector<std::string> cells; // one per logical column
    };

    bool validColumn(int column) const { return column >= 0 && column < GetColumnCount(); }
    bool validRow(int row) const { return row >= 0 && row < GetItemCount(); }
    bool validSortState(int state) const;

    std::vector<ListColumn> columns_;
    std::vector<Row> rows_;
    int sortState_ = 0;
    bool sortIcon_ = false;
    bool sortTint_ = false;
    int displayDepth_ = 32;
    Rgb background_{255, 255, 255};
    Rgb tint_ = sortColumnTint(background_);
    unsigned extendedStyle_ = 0;
};

} // namespace av
