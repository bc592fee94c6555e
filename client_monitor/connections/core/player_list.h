#pragma once
// The player list of a connection window as data: its nine columns, the texts of one row,
// the three ways of comparing rows, the sort and the window caption. The window classes only
// show what these give.

#include "client_monitor/flight/core/aircraft_record.h"
#include "common/fixed_text.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace av {

enum class PlayerColumn : int { User, Aircraft, Pack, Iff, StartPt, G, Fuel, Flap, Trim };
inline constexpr int kPlayerColumnCount = 9;

enum class RowComparison {
    TextUnknownLast, // text, but "unknown" goes last when ascending
    Text,            // ASCII letters folded, other bytes as they are; empty goes last
    Number,          // the leading integer (so 7.5G and 7.1G tie); empty goes last
};

enum class PlayerColumnAlign { Left, Center, Right };

struct PlayerColumnSpec {
    std::string_view header; // UTF-8
    PlayerColumnAlign align;
    int width; // pixels, before a saved layout applies
    RowComparison comparison;
};

inline constexpr std::array<PlayerColumnSpec, kPlayerColumnCount> kPlayerColumns{{
    {"ユーザー", PlayerColumnAlign::Left, 78, RowComparison::TextUnknownLast},
    {"機体", PlayerColumnAlign::Left, 120, RowComparison::TextUnknownLast},
    {"収録パック", PlayerColumnAlign::Left, 70, RowComparison::Text},
    {"IFF", PlayerColumnAlign::Center, 30, RowComparison::Number},
    {"StartPt", PlayerColumnAlign::Left, 90, RowComparison::Text},
    {"G", PlayerColumnAlign::Right, 40, RowComparison::Number},
    {"FUEL", PlayerColumnAlign::Right, 40, RowComparison::Number},
    {"FLAP", PlayerColumnAlign::Right, 40, RowComparison::Number},
    {"TRIM", PlayerColumnAlign::Right, 40, RowComparison::Number},
}};

// A cell's text: game texts as bytes, numbers formatted. Long enough for any number the
// formats give in practice; an absurd one is cut.
using CellText = FixedText<64>;
// The sort column's text as the row keeps it for comparing.
using SortText = FixedText<32>;

struct PlayerRow {
    int slot = 0; // of the aircraft table; AircraftTable::kOwnSlot for the own aircraft
    bool own = false;
    bool selected = false;
    std::array<CellText, kPlayerColumnCount> cells;
    SortText sortText;
};

// Fills the nine cells from the record: user, aircraft, pack, IFF "%d", the start position
// given, G or max G "%3.1fG", fuel "%1.0f%%" (empty when not set), flap "%d", trim "%d".
void fillPlayerRow(PlayerRow& row, const AircraftRecord& record, std::string_view startPosition,
                   bool showMaxGravity);

// The integer a text begins with: blanks, an optional sign, decimal digits; 0 without digits;
// held at the limits of int.
int leadingInteger(std::string_view text);

// Negative when p goes before q, for direction +1 (ascending) or -1 (descending).
int compareRowTexts(RowComparison comparison, std::string_view p, std::string_view q,
                    int direction);

// Sorts the rows by their sort texts with the column's comparison, keeping rows that compare
// equal in their order. No allocation.
void sortPlayerRows(std::span<PlayerRow> rows, int column, int direction);

// "<title> - <n> Player", or "... Players" from two on.
std::string playerCaption(std::string_view title, int listed);

} // namespace av
