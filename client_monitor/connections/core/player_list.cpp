/*
 * Formats aircraft records into row texts and orders the rows by them. fillPlayerRow writes the
 * cells, the caller copies one cell into sortText, and sortPlayerRows then compares only those
 * copies under the column's rule. Numeric columns are therefore read back from their formatted
 * text by leadingInteger.
 */
#include "client_monitor/connections/core/player_list.h"

#include <climits>
#include <cstdio>

namespace av {

namespace {

template <std::size_t N, typename... Args>
void formatInto(FixedText<N>& out, const char* format, Args... args) {
    char buffer[N];
    const int n = std::snprintf(buffer, sizeof buffer, format, args...);
    if (n < 0) {
        out.clear();
        return;
    }
    // snprintf returns the length the full text would have had, so a cut text must be held to the
    // N - 1 characters really in the buffer.
    out.assign(std::string_view(buffer, std::min(static_cast<std::size_t>(n), N - 1)));
}

unsigned char foldAscii(unsigned char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Bytes are compared as unsigned, which puts those from 0x80 up after ASCII. When one text is the
// start of the other, the shorter goes first: "Ab" before "abc".
int compareFolded(std::string_view p, std::string_view q) {
    const std::size_t n = std::min(p.size(), q.size());
    for (std::size_t i = 0; i < n; ++i) {
        const unsigned char a = foldAscii(static_cast<unsigned char>(p[i]));
        const unsigned char b = foldAscii(static_cast<unsigned char>(q[i]));
        if (a != b)
            return a < b ? -1 : 1;
    }
    return p.size() == q.size() ? 0 : (p.size() < q.size() ? -1 : 1);
}

int sign(long long v) {
    return v < 0 ? -1 : (v > 0 ? 1 : 0);
}

} // namespace

void fillPlayerRow(PlayerRow& row, const AircraftRecord& r, std::string_view startPosition,
                   bool showMaxGravity) {
    auto& c = row.cells;
    c[static_cast<int>(PlayerColumn::User)].assign(r.userName.view());
    c[static_cast<int>(PlayerColumn::Aircraft)].assign(r.aircraftName.view());
    c[static_cast<int>(PlayerColumn::Pack)].assign(r.packName.view());
    formatInto(c[static_cast<int>(PlayerColumn::Iff)], "%d", r.iff);
    c[static_cast<int>(PlayerColumn::StartPt)].assign(startPosition);
    formatInto(c[static_cast<int>(PlayerColumn::G)], "%3.1fG", showMaxGravity ? r.maxG : r.g);
    // A negative value marks fuel that is not set. The empty cell then sorts last when ascending,
    // where a printed "-1%" would come first.
    if (r.fuelPercent >= 0.0)
        formatInto(c[static_cast<int>(PlayerColumn::Fuel)], "%1.0f%%", r.fuelPercent);
    else
        c[static_cast<int>(PlayerColumn::Fuel)].clear();
    formatInto(c[static_cast<int>(PlayerColumn::Flap)], "%d", r.flap);
    formatInto(c[static_cast<int>(PlayerColumn::Trim)], "%d", r.trim);
}

// Reading stops at the first character that is not a digit, so "7.5G" gives 7 and "85%" gives 85.
int leadingInteger(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t' || text[pos] == '\n' ||
                                 text[pos] == '\v' || text[pos] == '\f' || text[pos] == '\r'))
        ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    long long value = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        value = value * 10 + (text[pos] - '0');
        // The hold is one above INT_MAX so that "-2147483648" still comes out as INT_MIN; the
        // positive 2147483648 is cut to INT_MAX below. Holding it at each digit keeps the next
        // multiplication within long long.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1; // held; further digits change nothing
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

int compareRowTexts(RowComparison comparison, std::string_view p, std::string_view q,
                    int direction) {
    if (comparison == RowComparison::TextUnknownLast) {
        // Returning direction itself puts p after q when ascending (+1) and before it when
        // descending (-1), so "unknown" and empty texts change ends with the sort direction.
        if (p == kUnknownName)
            return direction;
        if (q == kUnknownName)
            return -direction;
    }
    if (p.empty())
        return direction;
    if (q.empty())
        return -direction;
    // Subtracted as long long, because the difference between two int limits does not fit an int.
    if (comparison == RowComparison::Number)
        return direction * sign(static_cast<long long>(leadingInteger(p)) - leadingInteger(q));
    return direction * compareFolded(p, q);
}

void sortPlayerRows(std::span<PlayerRow> rows, int column, int direction) {
    if (column < 0 || column >= kPlayerColumnCount)
        return;
    const RowComparison comparison = kPlayerColumns[static_cast<std::size_t>(column)].comparison;
    // Insertion sort: at most 31 rows, stable, and safe with comparisons that are not a
    // consistent order (two "unknown" rows each claim to go last).
    for (std::size_t i = 1; i < rows.size(); ++i) {
        std::size_t j = i;
        // Each row moves forward while it compares below its neighbour; a tie stops it. Ascending,
        // "2.0G" after "7.5G" gives sign(2 - 7) = -1 and swaps, while "7.1G" after "7.5G" gives 0
        // and stays. Whole rows are swapped, so slot and own travel with the text.
        while (j > 0 && compareRowTexts(comparison, rows[j].sortText.view(),
                                        rows[j - 1].sortText.view(), direction) < 0) {
            std::swap(rows[j], rows[j - 1]);
            --j;
        }
    }
}

std::string playerCaption(std::string_view title, int listed) {
    std::string caption(title);
    caption += " - ";
    caption += std::to_string(listed);
    caption += listed < 2 ? " Player" : " Players";
    return caption;
}

} // namespace av
