/*
 * Turns typed or URL-supplied filters into a HistoryQuery. A URL's text is split and decoded into
 * name and value pairs, which then go through the same checks as pairs handed in directly; the
 * search field takes its own path and cannot fail. Days become local midnights, so the login range
 * includes its start and excludes its end.
 */
#include "server_monitor/history/core/history_query.h"

#include "common/game_text.h"

#include <array>
#include <ctime>
#include <vector>

namespace av {

namespace {

constexpr std::string_view kUser = "user";
constexpr std::string_view kAddress = "address";
constexpr std::string_view kSince = "since";
constexpr std::string_view kUntil = "until";
constexpr std::string_view kPerMinute = "per_minute";
// Parameters a URL may carry, bounded so a query cannot make us hold more.
constexpr std::size_t kMaxParameters = 16;

// Reads decimal digits without a sign or an overflow check, and gives 0 for an empty text;
// readDay() passes two or four characters, so the value stays below 10000.
std::optional<int> digits(std::string_view text) {
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes in a single pass, so "%2541" becomes "%41" and not "A". An escape needs two hex digits
// within the text: "%4" at the end fails, while "%4a" gives 4 * 16 + 10 = 74, the letter J.
std::optional<std::string> percentDecoded(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%') {
            if (i + 2 >= text.size())
                return std::nullopt;
            const int high = hexValue(text[i + 1]);
            const int low = hexValue(text[i + 2]);
            if (high < 0 || low < 0)
                return std::nullopt;
            out += static_cast<char>(high * 16 + low);
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Starts from a fresh result, so filters read before the error are not handed on.
HistoryQueryParse failed(std::string error) {
    HistoryQueryParse result;
    result.error = std::move(error);
    return result;
}

struct Day {
    int year = 0;
    int month = 0;
    int day = 0;
};

// Checks only the shape and coarse ranges; 2026-02-30 passes here and is turned down by
// localMidnight().
std::optional<Day> readDay(std::string_view text) {
    if (text.size() != 10 || text[4] != '-' || text[7] != '-')
        return std::nullopt;
    const auto year = digits(text.substr(0, 4));
    const auto month = digits(text.substr(5, 2));
    const auto day = digits(text.substr(8, 2));
    if (!year || !month || !day || *year < 1970 || *year > 9999 || *month < 1 || *month > 12 ||
        *day < 1 || *day > 31)
        return std::nullopt;
    return Day{*year, *month, *day};
}

// The local midnight of a day; `extraDays` moves it by the calendar (mktime normalises the
// day of the month), so a day of 23 or 25 hours ends where it does.
std::optional<std::int64_t> localMidnight(const Day& day, int extraDays, bool mustExist) {
    std::tm fields{};
    fields.tm_year = day.year - 1900;
    fields.tm_mon = day.month - 1;
    fields.tm_mday = day.day + extraDays;
    // A negative value lets mktime work out whether daylight saving time applies on that day.
    fields.tm_isdst = -1;
    const std::time_t midnight = std::mktime(&fields);
    if (midnight == static_cast<std::time_t>(-1))
        return std::nullopt;
    // mktime moves a day past the month's end into the next month: such a date does not exist.
    if (mustExist && (fields.tm_mday != day.day || fields.tm_mon != day.month - 1))
        return std::nullopt;
    return static_cast<std::int64_t>(midnight);
}

} // namespace

std::optional<std::int64_t> parseLocalDay(std::string_view text) {
    const auto day = readDay(text);
    if (!day)
        return std::nullopt;
    return localMidnight(*day, 0, true);
}

std::string foldUserText(std::string_view gameBytes) {
    std::string folded(gameBytes);
    for (char& c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return folded;
}

HistoryQueryParse parseHistoryQuery(
    std::span<const std::pair<std::string_view, std::string_view>> values, bool allowPerMinute) {
    HistoryQueryParse result;
    HistoryQuery query;
    // Slots follow the order of kNames, so both arrays have to change together.
    std::array<bool, 5> seen{};
    constexpr std::array<std::string_view, 5> kNames{kUser, kAddress, kSince, kUntil, kPerMinute};
    for (const auto& [name, value] : values) {
        std::size_t index = kNames.size();
        for (std::size_t i = 0; i < kNames.size(); ++i) {
            if (name == kNames[i])
                index = i;
        }
        if (index == kNames.size() || (kNames[index] == kPerMinute && !allowPerMinute))
            return failed("unknown parameter: " + std::string(name.substr(0, 32)));
        // This comes before the empty-value skip, so "user=&user=ab" is refused as well.
        if (seen[index])
            return failed(std::string(name) + " given twice");
        seen[index] = true;
        if (value.empty())
            continue;
        if (name == kUser) {
            if (value.size() > kHistoryUserPartMax)
                return failed("user: at most " + std::to_string(kHistoryUserPartMax) + " bytes");
            query.userPart = foldUserText(gameTextFromDisplay(value));
        } else if (name == kAddress) {
            query.network = parseIpv4Range(value);
            if (!query.network)
                return failed("address: A.B.C.D or A.B.C.D/N");
        } else if (name == kSince) {
            query.loginFrom = parseLocalDay(value);
            if (!query.loginFrom)
                return failed("since: a date YYYY-MM-DD");
        } else if (name == kUntil) {
            const auto day = parseLocalDay(value);
            // parseLocalDay() has proved the date real, so only the shift is left: 2026-01-31
            // becomes January 32, which mktime turns into February 1.
            if (!day)
                return failed("until: a date YYYY-MM-DD");
            // The end of that day: the next day's midnight.
            query.loginUntil = localMidnight(*readDay(value), 1, false);
        } else {
            if (value != "0" && value != "1")
                return failed("per_minute: 0 or 1");
            result.perMinute = value == "1";
        }
    }
    // Checked after the loop because the two may come in either order. The same day for both
    // passes, as the end is the next midnight; since 2026-01-02 with until 2026-01-01 makes both
    // equal January 2's midnight, an empty range, hence >=.
    if (query.loginFrom && query.loginUntil && *query.loginFrom >= *query.loginUntil)
        return failed("since is after until");
    result.query = std::move(query);
    return result;
}

HistoryQueryParse parseHistoryQueryString(std::string_view text) {
    if (text.size() > kHistoryQueryTextMax)
        return failed("query too long");
    std::vector<std::string> decoded;
    std::vector<std::pair<std::string_view, std::string_view>> values;
    // Two texts per parameter, kept before the views into them are taken.
    decoded.reserve(2 * kMaxParameters);
    while (!text.empty()) {
        // Splitting comes before decoding, so an escaped "%26" stays inside its value:
        // "user=a%26b" searches for "a&b".
        const std::size_t amp = text.find('&');
        const std::string_view part = text.substr(0, amp);
        text = amp == std::string_view::npos ? std::string_view() : text.substr(amp + 1);
        if (part.empty())
            continue;
        // Empty parts, as in "a=1&&b=2", do not count towards the limit; the seventeenth real one
        // is refused.
        if (decoded.size() >= 2 * kMaxParameters)
            return failed("too many parameters");
        // Without '=' the whole part is the name and the value is empty, which sets no filter if
        // the name is known.
        const std::size_t eq = part.find('=');
        auto name = percentDecoded(part.substr(0, eq));
        auto value = percentDecoded(eq == std::string_view::npos ? std::string_view()
                                                                 : part.substr(eq + 1));
        if (!name || !value)
            return failed("bad %-escape");
        decoded.push_back(std::move(*name));
        decoded.push_back(std::move(*value));
    }
    // Views are taken once `decoded` has stopped growing, and it outlives the call that reads
    // them.
    for (std::size_t i = 0; i + 1 < decoded.size(); i += 2)
        values.emplace_back(decoded[i], decoded[i + 1]);
    return parseHistoryQuery(values, true);
}

// Trims spaces only. Text that is no address or network becomes a name part, cut to
// kHistoryUserPartMax bytes where parseHistoryQuery() would report an error.
HistoryQuery historyQueryFromSearchText(std::string_view utf8) {
    while (!utf8.empty() && utf8.front() == ' ')
        utf8.remove_prefix(1);
    while (!utf8.empty() && utf8.back() == ' ')
        utf8.remove_suffix(1);
    HistoryQuery query;
    if (auto network = parseIpv4Range(utf8))
        query.network = network;
    else
        query.userPart = foldUserText(gameTextFromDisplay(utf8.substr(0, kHistoryUserPartMax)));
    return query;
}

} // namespace av
