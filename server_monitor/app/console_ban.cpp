/*
 * Turns the text after the console's BAN and UNBAN words into a checked entry, or into one
 * sentence saying why it was refused. Both parsers take words off the front of a view of the
 * caller's text: the address is judged first, then for a ban the duration, and what remains is the
 * comment. Parsing stops at the first error, so one message is given at a time. The result owns
 * its strings and does not depend on the input line afterwards.
 */
#include "server_monitor/app/console_ban.h"

#include "common/game_text.h"
#include "server_monitor/app/console_input.h"
#include "server_monitor/denylist/core/deny_list_file.h"

#include <array>

namespace av {

namespace {

constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kDurationForms =
    "permanent, or a whole number with s, m, h, d or w: 90s, 1h, 30d";

std::string_view skipBlanks(std::string_view text) {
    const std::size_t start = text.find_first_not_of(kBlanks);
    return start == std::string_view::npos ? std::string_view{} : text.substr(start);
}

std::string_view trimEnd(std::string_view text) {
    const std::size_t end = text.find_last_not_of(kBlanks);
    return end == std::string_view::npos ? std::string_view{} : text.substr(0, end + 1);
}

// The next word of `rest` (blanks before it skipped), taken off `rest`.
std::string_view takeWord(std::string_view& rest) {
    // At the end of the line the word comes back empty, which the parsers report as a missing
    // address or length.
    rest = skipBlanks(rest);
    const std::size_t end = rest.find_first_of(kBlanks);
    const std::string_view word = rest.substr(0, end);
    rest = end == std::string_view::npos ? std::string_view{} : rest.substr(end);
    return word;
}

std::string quoted(std::string_view word) {
    return "\"" + shownInputLine(word) + "\"";
}

// A decimal number of at most `maxDigits` digits and nothing else.
std::optional<std::int64_t> wholeNumber(std::string_view digits, std::size_t maxDigits) {
    // The length test comes before the loop, so with the limits used here the sum stays far inside
    // 64 bits. Empty text is refused here, a sign or a blank by the digit test.
    if (digits.empty() || digits.size() > maxDigits)
        return std::nullopt;
    std::int64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    return value;
}

std::optional<std::uint32_t> strictAddress(std::string_view text) {
    std::uint32_t value = 0;
    for (int part = 0; part < 4; ++part) {
        const std::size_t dot = part < 3 ? text.find('.') : text.size();
        if (dot == std::string_view::npos)
            return std::nullopt;
        const auto octet = wholeNumber(text.substr(0, dot), 3);
        if (!octet || *octet > 255)
            return std::nullopt;
        value = (value << 8) | static_cast<std::uint32_t>(*octet);
        // No dot follows the last part, and removing dot + 1 there would run past the end of the
        // view.
        text.remove_prefix(part < 3 ? dot + 1 : dot);
    }
    return value;
}

std::string dotted(std::uint32_t value) {
    return std::to_string(value >> 24) + '.' + std::to_string((value >> 16) & 0xFF) + '.' +
           std::to_string((value >> 8) & 0xFF) + '.' + std::to_string(value & 0xFF);
}

struct TargetParse {
    std::optional<ConsoleBanTarget> target;
    std::string error;
};

TargetParse parseTarget(std::string_view word) {
    if (word.empty())
        return {std::nullopt, "no address given"};
    const std::size_t slash = word.find('/');
    const std::string_view addressText = word.substr(0, slash);
    const auto address = strictAddress(addressText);
    if (!address || *address == 0)
        return {std::nullopt, quoted(word) + " is not an address A.B.C.D or a network A.B.C.D/N"};
    int prefix = 32;
    if (slash != std::string_view::npos) {
        const auto length = wholeNumber(word.substr(slash + 1), 2);
        if (!length || *length < 1 || *length > 32)
            return {std::nullopt, quoted(word) + ": the network's length /N is 1 to 32"};
        prefix = static_cast<int>(*length);
    }
    // Shifting a 32-bit value by 32 is undefined, so a full-length prefix gets its mask directly.
    // For /24, 0xFFFFFFFF >> 24 is 0xFF and the complement is 255.255.255.0.
    const std::uint32_t mask = prefix == 32 ? 0xFFFFFFFFu : ~(0xFFFFFFFFu >> prefix);
    if ((*address & ~mask) != 0)
        return {std::nullopt, quoted(word) + " has host bits set; the network is " +
                                  dotted(*address & mask) + "/" + std::to_string(prefix)};
    ConsoleBanTarget target;
    target.address = std::string(addressText);
    target.mask = prefix == 32 ? std::string(kHostMask) : dotted(mask);
    target.shown = std::string(word);
    return {std::move(target), {}};
}

} // namespace

ConsoleBanDuration parseConsoleBanDuration(std::string_view word) {
    if (word.empty())
        return {std::nullopt, std::string("no length given (") + std::string(kDurationForms) + ")"};
    // Empty seconds with an empty error mean permanent. Callers have to test `error`, since
    // seconds are empty for a refusal as well.
    if (word == "permanent")
        return {};
    struct Unit {
        char letter;
        std::int64_t seconds;
    };
    constexpr std::array<Unit, 5> kUnits{
        {{'s', 1}, {'m', 60}, {'h', 3600}, {'d', 24 * 3600}, {'w', 7 * 24 * 3600}}};
    const char last = word.back();
    for (const Unit& unit : kUnits) {
        if (last != unit.letter)
            continue;
        // Ten digits hold more than 3650 days in any unit, and never overflow.
        const auto count = wholeNumber(word.substr(0, word.size() - 1), 10);
        // Text such as 1.5h or a lone h has a known unit but no whole number before it; it falls
        // through to the general message at the end.
        if (!count)
            break;
        const std::int64_t seconds = *count * unit.seconds;
        // Only a zero count, such as 0d, is refused here.
        if (seconds < 1)
            return {std::nullopt, quoted(word) + " is shorter than one second"};
        // The limit is compared in seconds, so it is the same for every unit: 521w is 3647 days
        // and passes, 522w is 3654 days and does not.
        if (seconds > kConsoleBanSecondsMax)
            return {std::nullopt, quoted(word) + " is longer than 3650 days"};
        return {seconds, {}};
    }
    if (wholeNumber(word, 10))
        return {std::nullopt, quoted(word) + " has no unit (s, m, h, d or w)"};
    return {std::nullopt, quoted(word) + " is not a length (" + std::string(kDurationForms) + ")"};
}

ConsoleBanParse parseConsoleBan(std::string_view arguments) {
    std::string_view rest = arguments;
    TargetParse target = parseTarget(takeWord(rest));
    if (!target.target)
        return {std::nullopt, std::move(target.error)};
    ConsoleBanDuration duration = parseConsoleBanDuration(takeWord(rest));
    if (!duration.error.empty())
        return {std::nullopt, std::move(duration.error)};
    std::string comment(trimEnd(skipBlanks(rest)));
    blankControlCharacters(comment);
    comment = gameTextFromDisplay(comment);
    // Measured after the conversion, because the limit counts bytes as the file keeps them; a
    // half-width kana typed as three UTF-8 bytes takes one in Shift-JIS.
    if (comment.size() > kConsoleBanCommentMax)
        return {std::nullopt, "the comment is " + std::to_string(comment.size()) +
                                  " bytes in the game's Shift-JIS, more than the " +
                                  std::to_string(kConsoleBanCommentMax) + " a line keeps"};
    return {ConsoleBan{std::move(*target.target), duration.seconds, std::move(comment)}, {}};
}

ConsoleUnbanParse parseConsoleUnban(std::string_view arguments) {
    std::string_view rest = arguments;
    TargetParse target = parseTarget(takeWord(rest));
    if (!target.target)
        return {std::nullopt, std::move(target.error)};
    // Leftover text refuses the whole line, so a BAN's duration or comment typed after UNBAN is
    // not silently ignored.
    if (!skipBlanks(rest).empty())
        return {std::nullopt, "only the address follows UNBAN: " + quoted(skipBlanks(rest))};
    return {std::move(target.target), {}};
}

} // namespace av
