#include "server_monitor/supervision/core/time_list.h"

#include <cstdint>
#include <cstdio>

namespace av {

namespace {

constexpr bool isScanBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// Reads an integer at `pos` as "%d" does: blanks, an optional sign, at least one digit.
// Moves `pos` past it. The magnitude saturates, so no text can overflow the arithmetic.
bool scanInt(std::string_view text, std::size_t& pos, std::int64_t& value) {
    std::size_t i = pos;
    while (i < text.size() && isScanBlank(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    const std::size_t firstDigit = i;
    std::int64_t magnitude = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (magnitude < 1'000'000'000'000)
            magnitude = magnitude * 10 + (text[i] - '0');
    }
    if (i == firstDigit)
        return false;
    value = negative ? -magnitude : magnitude;
    pos = i;
    return true;
}

// minute mod 60 and (hour + minute div 60) mod 24 with truncating division; a negative
// remainder is then moved into range, since the schedule compares with clock times.
TimeOfDay normalise(std::int64_t hour, std::int64_t minute) {
    std::int64_t m = minute % 60;
    std::int64_t h = (hour + minute / 60) % 24;
    if (m < 0)
        m += 60;
    if (h < 0)
        h += 24;
    return {static_cast<int>(h), static_cast<int>(m)};
}

} // namespace

bool TimeList::add(TimeOfDay time) {
    if (count_ == entries_.size())
        return false;
    entries_[count_++] = time;
    return true;
}

bool operator==(const TimeList& a, const TimeList& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!(a[i] == b[i]))
            return false;
    }
    return true;
}

TimeList parseTimeList(std::string_view text) {
    TimeList list;
    std::size_t start = 0;
    while (start <= text.size() && list.size() < kTimeListCapacity) {
        std::size_t pos = start;
        std::int64_t hour = 0;
        std::int64_t minute = 0;
        if (scanInt(text, pos, hour)) {
            if (pos < text.size() && text[pos] == ':') {
                ++pos;
                (void)scanInt(text, pos, minute);
            }
            list.add(normalise(hour, minute));
        }
        const std::size_t bar = text.find('|', start);
        if (bar == std::string_view::npos)
            break;
        start = bar + 1;
    }
    return list;
}

std::string formatTimeList(const TimeList& list) {
    std::string text;
    for (const auto& t : list) {
        char piece[32];
        const int n = std::snprintf(piece, sizeof piece, "%d:%02d|", t.hour, t.minute);
        if (n > 0)
            text.append(piece, static_cast<std::size_t>(n) < sizeof piece
                                   ? static_cast<std::size_t>(n)
                                   : sizeof piece - 1);
    }
    return text;
}

} // namespace av
