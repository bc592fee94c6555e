#pragma once
// Fixed times of day for the schedule (restarts and ground-object reconstructions), and their
// text form in the settings: each entry as "%d:%02d|", e.g. "5:00|17:30|".

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace av {

struct TimeOfDay {
    int hour = 0;   // 0-23
    int minute = 0; // 0-59

    friend bool operator==(const TimeOfDay&, const TimeOfDay&) = default;
};

// At most this many entries per list; further entries of a text are ignored.
inline constexpr std::size_t kTimeListCapacity = 24;

class TimeList {
public:
    // False (and nothing stored) when the list is full.
    bool add(TimeOfDay time);
    void clear() { count_ = 0; }

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const TimeOfDay& operator[](std::size_t i) const { return entries_[i]; }
    const TimeOfDay* begin() const { return entries_.data(); }
    const TimeOfDay* end() const { return entries_.data() + count_; }

    friend bool operator==(const TimeList& a, const TimeList& b);

private:
    std::array<TimeOfDay, kTimeListCapacity> entries_{};
    std::size_t count_ = 0;
};

// Reads the text form. Pieces end at '|'; each piece is read as an integer, a colon and an
// integer (blanks before either number and a sign are allowed, as the C library reads them).
// A piece that starts with no number is skipped; one without a colon or a second number has
// minute 0 ("7" is 7:00). Minutes beyond 59 carry into the hour and hours wrap at 24
// ("25:70" is 2:10); negative values wrap into the day the same way ("-1:00" is 23:00).
TimeList parseTimeList(std::string_view text);

// The text form; an empty list gives the empty text.
std::string formatTimeList(const TimeList& list);

} // namespace av
