/*
 * Holds a list's columns, rows, sort indicator and colours as plain data. Columns are addressed by
 * logical index, while their positions, kept a permutation of 0 to count - 1, give the header
 * order. Each row carries one cell per column, so adding or deleting a column also touches the
 * rows. The sort state is one signed number, column + 1 with the sign as direction and 0 for none;
 * changing it moves no rows, which is left to SortItems and ApplyOrder. The layout, without the
 * rows, can be packed into a byte record and applied again.
 */
#include "listctrl/core/list_ex_core.h"

#include "common/profile.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <utility>

namespace av {

namespace {

// Zero counts as positive, but callers only pass a sort state that names a column and so is not
// zero.
int signOf(int v) {
    return v < 0 ? -1 : 1;
}

} // namespace

// ---- columns ----

int CListExCore::InsertColumn(int column, std::string_view heading, ColumnAlign align, int width,
                              int order) {
    if (column < 0)
        return -1;
    const int count = GetColumnCount();
    // An index or order past the end appends: with 3 columns, 9 becomes 3.
    column = std::min(column, count);
    int position = order < 0 ? column : order;
    position = std::min(position, count);
    // Opens a gap in the header order: inserting at position 1 turns positions 0, 1, 2 into 0, 2,
    // 3.
    for (auto& c : columns_) {
        if (c.position >= position)
            ++c.position;
    }
    ListColumn entry;
    entry.heading.assign(heading);
    entry.align = align;
    entry.width = std::max(width, 0);
    entry.position = position;
    columns_.insert(columns_.begin() + column, std::move(entry));
    // An empty cell goes in at the same index, so cell and column indices keep matching.
    for (auto& row : rows_)
        row.cells.insert(row.cells.begin() + column, std::string());
    // The indicator follows its column: with state -2 (column 1), an insertion at 0 gives -(1 + 2)
    // = -3, which is column 2 with the same sign.
    const int sortColumn = GetSortColumn();
    if (sortColumn >= column)
        sortState_ = signOf(sortState_) * (sortColumn + 2);
    return column;
}

bool CListExCore::DeleteColumn(int column) {
    if (!validColumn(column))
        return false;
    // Read before the erase, since it is needed to close the gap in the header order.
    const int position = columns_[column].position;
    columns_.erase(columns_.begin() + column);
    for (auto& c : columns_) {
        if (c.position > position)
            --c.position;
    }
    for (auto& row : rows_)
        row.cells.erase(row.cells.begin() + column);
    // The state still holds the index from before the erase. State 3 (column 2) becomes 2 (column
    // 1) when column 0 goes; deleting the sorted column itself clears the indicator.
    const int sortColumn = GetSortColumn();
    if (sortColumn == column)
        sortState_ = 0;
    else if (sortColumn > column)
        sortState_ = signOf(sortState_) * sortColumn;
    // Whatever column moved into first place takes on the first column's rule.
    if (column == 0 && !columns_.empty()) {
        columns_[0].hideable = false;
        columns_[0].visible = true;
    }
    return true;
}

// The pointer leads into the column vector, so inserting or deleting a column can invalidate it.
const ListColumn* CListExCore::GetColumn(int column) const {
    return validColumn(column) ? &columns_[column] : nullptr;
}

bool CListExCore::SetColumn(int column, std::string_view heading, ColumnAlign align) {
    if (!validColumn(column))
        return false;
    columns_[column].heading.assign(heading);
    columns_[column].align = align;
    return true;
}

// A hidden column reports 0 here although its stored width is kept.
int CListExCore::GetColumnWidth(int column) const {
    if (!validColumn(column) || !columns_[column].visible)
        return 0;
    return columns_[column].width;
}

bool CListExCore::SetColumnWidth(int column, int width) {
    if (!validColumn(column) || width < 0)
        return false;
    columns_[column].width = width;
    return true;
}

// Inverts the positions: columns at positions 2, 0, 1 give the order 1, 2, 0.
std::vector<int> CListExCore::GetColumnOrderArray() const {
    std::vector<int> order(columns_.size());
    for (std::size_t i = 0; i < columns_.size(); ++i)
        order[static_cast<std::size_t>(columns_[i].position)] = static_cast<int>(i);
    return order;
}

bool CListExCore::SetColumnOrderArray(std::span<const int> order) {
    if (order.size() != columns_.size())
        return false;
    // Equal length, valid indices and no repeats together prove a permutation. All is checked
    // before any position is written, so a refused order changes nothing.
    std::vector<bool> seen(columns_.size(), false);
    for (int column : order) {
        if (!validColumn(column) || seen[static_cast<std::size_t>(column)])
            return false;
        seen[static_cast<std::size_t>(column)] = true;
    }
    for (std::size_t p = 0; p < order.size(); ++p)
        columns_[static_cast<std::size_t>(order[p])].position = static_cast<int>(p);
    return true;
}

bool CListExCore::SetColumnHideable(int column, bool on) {
    if (!validColumn(column) || (on && column == 0))
        return false;
    auto& c = columns_[column];
    // SetColumnVisible refuses columns that are not hideable, so one left hidden here could not be
    // shown again through it.
    if (!on)
        c.visible = true;
    c.hideable = on;
    return true;
}

bool CListExCore::IsColumnHideable(int column) const {
    return validColumn(column) && columns_[column].hideable;
}

int CListExCore::GetHideableCount() const {
    return static_cast<int>(
        std::count_if(columns_.begin(), columns_.end(), [](const auto& c) { return c.hideable; }));
}

bool CListExCore::SetColumnVisible(int column, bool on) {
    if (!validColumn(column) || !columns_[column].hideable)
        return false;
    // The width field carries over: it is the width the column comes back with.
    columns_[column].visible = on;
    return true;
}

bool CListExCore::IsColumnVisible(int column) const {
    return validColumn(column) && columns_[column].visible;
}

// ---- sort indicator ----

bool CListExCore::validSortState(int state) const {
    // Widened before taking the absolute value because that of the smallest int does not fit an
    // int. With 3 columns, -3 to 3 are valid.
    return std::llabs(static_cast<long long>(state)) <= static_cast<long long>(columns_.size());
}

bool CListExCore::SetSortState(int state) {
    if (!validSortState(state))
        return false;
    sortState_ = state;
    return true;
}

int CListExCore::GetSortColumn() const {
    return sortState_ == 0 ? -1 : std::abs(sortState_) - 1;
}

bool CListExCore::OnColumnClick(int column) {
    if (!validColumn(column))
        return false;
    // A click on the sorted column flips the sign, another column starts positive: from state 2,
    // clicking column 1 gives -2, clicking column 0 gives 1.
    sortState_ = GetSortColumn() == column ? -sortState_ : column + 1;
    return true;
}

bool CListExCore::SetSortIcon(bool on, int state) {
    // State 0 means "keep the current state" here, not "clear it"; an invalid state leaves the
    // icon setting as it was.
    if (state != 0 && !SetSortState(state))
        return false;
    sortIcon_ = on;
    return true;
}

bool CListExCore::SetSortColumnTint(bool on, int state) {
    if (state != 0 && !SetSortState(state))
        return false;
    // At 8 bits of colour or fewer the tint is switched off and refused, yet a state passed along
    // has already been taken.
    if (on && displayDepth_ <= 8) {
        sortTint_ = false;
        return false;
    }
    sortTint_ = on;
    return true;
}

void CListExCore::SetBkColor(Rgb background) {
    background_ = background;
    // The tint is derived from the background, so both must change together.
    tint_ = sortColumnTint(background);
}

bool CListExCore::IsColumnTinted(int column) const {
    return sortTint_ && column == GetSortColumn() && IsColumnVisible(column);
}

// ---- rows ----

int CListExCore::InsertItem(int row, std::string_view text, std::intptr_t data) {
    if (row < 0)
        return -1;
    row = std::min(row, GetItemCount());
    Row record;
    record.data = data;
    // One cell per existing column; with no columns yet, the text is dropped.
    record.cells.resize(columns_.size());
    if (!record.cells.empty())
        record.cells[0].assign(text);
    rows_.insert(rows_.begin() + row, std::move(record));
    return row;
}

bool CListExCore::DeleteItem(int row) {
    if (!validRow(row))
        return false;
    rows_.erase(rows_.begin() + row);
    return true;
}

bool CListExCore::SetItemText(int row, int column, std::string_view text) {
    if (!validRow(row) || !validColumn(column))
        return false;
    rows_[row].cells[static_cast<std::size_t>(column)].assign(text);
    return true;
}

std::string_view CListExCore::GetItemText(int row, int column) const {
    if (!validRow(row) || !validColumn(column))
        return {};
    return rows_[row].cells[static_cast<std::size_t>(column)];
}

bool CListExCore::SetItemData(int row, std::intptr_t data) {
    if (!validRow(row))
        return false;
    rows_[row].data = data;
    return true;
}

std::intptr_t CListExCore::GetItemData(int row) const {
    return validRow(row) ? rows_[row].data : 0;
}

bool CListExCore::SetItemTextColor(int row, std::optional<Rgb> colour) {
    if (!validRow(row))
        return false;
    rows_[row].textColour = colour;
    return true;
}

std::optional<Rgb> CListExCore::GetItemTextColor(int row) const {
    return validRow(row) ? rows_[row].textColour : std::nullopt;
}

int CListExCore::FindItemByData(std::intptr_t data, int start, bool wrap) const {
    const int count = GetItemCount();
    // Starts after the given row, so -1 searches from the top.
    for (int i = std::max(start + 1, 0); i < count; ++i) {
        if (rows_[i].data == data)
            return i;
    }
    if (wrap) {
        // The wrapped part ends with the start row itself: 5 rows and start 2 are visited as 3, 4,
        // 0, 1, 2. A start past the end is cut to the last row.
        const int last = std::min(start, count - 1);
        for (int i = 0; i <= last; ++i) {
            if (rows_[i].data == data)
                return i;
        }
    }
    return -1;
}

bool CListExCore::SortItems(CompareFunc compare, std::intptr_t param, std::vector<int>* oldRows) {
    if (compare == nullptr)
        return false;
    // The order is worked out while the rows stand still and applied afterwards. In oldRows, entry
    // i is the former index of the row now at i.
    std::vector<int> order = SortedOrder(compare, param);
    ApplyOrder(order);
    if (oldRows)
        *oldRows = std::move(order);
    return true;
}

std::vector<int> CListExCore::SortedOrder(CompareFunc compare, std::intptr_t param) const {
    if (compare == nullptr)
        return {};
    // Bottom-up merge sort over row indices: every bound comes from the sizes alone, so a
    // comparison that is not a strict ordering (owners' rules for empty cells often are not)
    // can give an odd order but never reads outside the rows.
    const std::size_t n = rows_.size();
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::vector<int> merged(n);
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            // Clamping handles a short last run: with 5 rows and width 2, the run at 4 gets mid =
            // hi = 5 and is copied unchanged.
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t i = lo;
            std::size_t j = mid;
            std::size_t k = lo;
            while (i < mid && j < hi) {
                const auto& left = rows_[static_cast<std::size_t>(order[i])];
                const auto& right = rows_[static_cast<std::size_t>(order[j])];
                // The right row goes first only when strictly smaller, so rows that compare equal
                // keep their order.
                if (compare(right.data, left.data, param) < 0)
                    merged[k++] = order[j++];
                else
                    merged[k++] = order[i++];
            }
            while (i < mid)
                merged[k++] = order[i++];
            while (j < hi)
                merged[k++] = order[j++];
        }
        // The merged runs become the input of the next, doubled width; the other buffer is
        // overwritten then.
        order.swap(merged);
    }
    return order;
}

bool CListExCore::ApplyOrder(std::span<const int> order) {
    const std::size_t n = rows_.size();
    if (order.size() != n)
        return false;
    // Checked in full before any row moves: a repeated index would take a row already moved from,
    // and a missing one would lose a row.
    std::vector<bool> seen(n, false);
    for (int old : order) {
        if (!validRow(old) || seen[static_cast<std::size_t>(old)])
            return false;
        seen[static_cast<std::size_t>(old)] = true;
    }
    std::vector<Row> sorted;
    sorted.reserve(n);
    for (int old : order)
        sorted.push_back(std::move(rows_[static_cast<std::size_t>(old)]));
    rows_ = std::move(sorted);
    return true;
}

// ---- saved layout ----

std::vector<std::uint8_t> CListExCore::GetStateRecord() const {
    const std::size_t n = columns_.size();
    std::vector<std::uint8_t> record(kRecordHeaderSize + kRecordColumnSize * n);
    writeU32Le(record, 0, static_cast<std::uint32_t>(n));
    // A negative state keeps its bits through the unsigned cast and is read back as signed.
    writeU32Le(record, 4, static_cast<std::uint32_t>(sortState_));
    for (std::size_t i = 0; i < n; ++i) {
        const auto& c = columns_[i];
        // Within a column's entry, visibility is at offset 0, the width at 1 and the position at
        // 5.
        const std::size_t at = kRecordHeaderSize + kRecordColumnSize * i;
        record[at] = c.visible ? 1 : 0;
        writeU32Le(record, at + 1, static_cast<std::uint32_t>(c.width));
        writeU32Le(record, at + 5, static_cast<std::uint32_t>(c.position));
    }
    return record;
}

bool CListExCore::SaveState(Profile& profile, std::string_view section,
                            std::string_view key) const {
    if (columns_.empty())
        return false;
    const auto record = GetStateRecord();
    return profile.writeBinary(section, key, record);
}

bool CListExCore::RestoreState(const Profile& profile, std::string_view section,
                               std::string_view key) {
    if (columns_.empty())
        return false;
    const auto record = profile.getBinary(section, key);
    if (!record)
        return false;
    return ApplyStateRecord(*record);
}

bool CListExCore::ApplyStateRecord(ByteView record) {
    const std::size_t n = columns_.size();
    if (n == 0)
        return false;
    // A record made for another set of columns is no use here; the owner's defaults stay.
    const auto count = readI32Le(record, 0);
    // The exact size match is what lets the column loop below read without checking each result. A
    // mismatch changes nothing and still returns true.
    if (!count || *count < 0 || static_cast<std::size_t>(*count) != n ||
        record.size() != kRecordHeaderSize + kRecordColumnSize * n)
        return true;
    const auto state = readI32Le(record, 4);
    if (!state || !validSortState(*state))
        return false;
    // Taken at once, so it stays even when a bad position further on makes the call fail.
    sortState_ = *state;

    std::vector<int> positions(n);
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t at = kRecordHeaderSize + kRecordColumnSize * i;
        const int column = static_cast<int>(i);
        const bool visible = record[at] != 0;
        // The result is ignored on purpose of the rule in SetColumnVisible: a record cannot hide a
        // column that is not hideable.
        if (visible != columns_[i].visible)
            SetColumnVisible(column, visible);
        // Only the low 16 bits carry the width; what reads as negative is no width at all.
        const auto width = static_cast<std::int16_t>(*readU32Le(record, at + 1) & 0xFFFF);
        // Low bits 0xFFFF read as -1, for example, and leave the column's present width.
        if (width >= 0)
            columns_[i].width = width;
        const std::uint32_t position = *readU32Le(record, at + 5);
        if (position >= n)
            return false; // the columns before this one keep what was applied
        positions[i] = static_cast<int>(position);
    }
    // Positions are taken only as a whole and only when they are a permutation, so the header
    // order always names every column exactly once.
    std::vector<int> order(n, -1);
    // Positions 1, 1 fail at the second column, whose slot is taken. The old header order then
    // stays, while the sort state, visibility and widths already applied remain.
    for (std::size_t i = 0; i < n; ++i) {
        auto& slot = order[static_cast<std::size_t>(positions[i])];
        if (slot != -1)
            return false;
        slot = static_cast<int>(i);
    }
    for (std::size_t i = 0; i < n; ++i)
        columns_[i].position = positions[i];
    return true;
}

} // namespace av
