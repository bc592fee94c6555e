#pragma once
// The five orders of the connection list. Each takes the two rows' key texts (the texts shown
// in the sort column) and the direction d (+1 ascending, -1 descending), and returns a
// negative number when a goes first. With d = +1 empty cells and "unknown" users go last, and
// the time column shows the longest connection first.

#include <QString>

namespace av {

enum class ConnectCompare {
    Text,         // case-insensitive in the current locale; empty last
    TextReversed, // the reverse of Text, empty first
    UnknownLast,  // as Text, but the user name "unknown" after every other
    Number,       // decimal integers; empty last
    Address,      // dotted IPv4 in numeric order
};

// A row's key text, with its case folded once for all the comparisons of a sort.
struct ConnectSortKey {
    ConnectSortKey() = default;
    explicit ConnectSortKey(const QString& key) : text(key), folded(key.toCaseFolded()) {}
    QString text;
    QString folded;
};

int compareConnectKeys(ConnectCompare kind, const ConnectSortKey& a, const ConnectSortKey& b,
                       int d);

// The numeric value of a dotted address in host order; a text that is no dotted address
// compares as 255.255.255.255, the value the classic conversion gives to what it refuses.
quint32 connectAddressValue(const QString& text);

} // namespace av
