/*
 * Builds the chat line "(loginName)text" in the game's Shift-JIS and words the reason when it
 * cannot be sent. buildBroadcastLine takes the text one UTF-8 character at a time: nextCharacter
 * decodes it, control characters are refused, and inGameEncoding converts it, trying a look-alike
 * if need be. The first problem ends the walk, and result.line is filled only after the length
 * check, so a partial line is never returned.
 */
#include "server_monitor/glimiter/core/broadcast_line.h"

#include "common/cp932_codec.h"

#include <optional>

namespace av {

namespace {

struct Utf8Character {
    char32_t codePoint = 0;
    std::size_t size = 0;
};

constexpr bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

// The character at the start of `text`; nothing when its bytes are not UTF-8 (a stray or
// missing continuation byte, an overlong form, a surrogate, beyond U+10FFFF).
std::optional<Utf8Character> nextCharacter(std::string_view text) {
    // The text must not be empty, which the caller's loop ensures. Without the cast a signed char
    // of 0x80 or more would be negative and pass as ASCII.
    const auto lead = static_cast<unsigned char>(text.front());
    if (lead < 0x80)
        return Utf8Character{lead, 1};
    std::size_t size = 0;
    char32_t value = 0;
    char32_t smallest = 0;
    // Leads 0xC0 and 0xC1 could only begin overlong forms, so the range starts at 0xC2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        return std::nullopt;
    }
    if (text.size() < size)
        return std::nullopt;
    for (std::size_t i = 1; i < size; ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (!continuation(byte))
            return std::nullopt;
        // Each continuation byte adds six bits: E3 80 9C gives 3, then 0xC0, then 0x301C.
        value = (value << 6) | (byte & 0x3F);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, below 0x800; ED A0 80 to
    // the surrogate 0xD800; F4 90 80 80 to 0x110000.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return std::nullopt;
    return Utf8Character{value, size};
}

constexpr bool controlCharacter(char32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

std::optional<std::string> convertedOne(std::string_view utf8) {
    std::optional<std::string> converted = utf8ToCp932(utf8);
    if (!converted || converted->empty() || *converted == "?")
        return std::nullopt;
    return converted;
}

// Characters that input methods type in their JIS forms where the game's code page has the
// look-alike of its own (〜 for ～, − for －, ...): the UTF-8 of that look-alike.
std::string_view gameLookAlike(char32_t codePoint) {
    switch (codePoint) {
    case 0x301C:
        return "\xEF\xBD\x9E"; // WAVE DASH -> FULLWIDTH TILDE
    case 0x2016:
        return "\xE2\x88\xA5"; // DOUBLE VERTICAL LINE -> PARALLEL TO
    case 0x2212:
        return "\xEF\xBC\x8D"; // MINUS SIGN -> FULLWIDTH HYPHEN-MINUS
    case 0x00A2:
        return "\xEF\xBF\xA0"; // CENT SIGN -> FULLWIDTH CENT SIGN
    case 0x00A3:
        return "\xEF\xBF\xA1"; // POUND SIGN -> FULLWIDTH POUND SIGN
    case 0x00AC:
        return "\xEF\xBF\xA2"; // NOT SIGN -> FULLWIDTH NOT SIGN
    default:
        return {};
    }
}

// The character's Shift-JIS bytes; nothing when Shift-JIS lacks it (the converter's '?') or
// there is no converter.
std::optional<std::string> inGameEncoding(char32_t codePoint, std::string_view utf8) {
    // ASCII skips the converter, so a "?" that was really typed is not mistaken for the
    // converter's sign of failure.
    if (codePoint < 0x80)
        return std::string(utf8);
    if (std::optional<std::string> converted = convertedOne(utf8))
        return converted;
    const std::string_view lookAlike = gameLookAlike(codePoint);
    return lookAlike.empty() ? std::nullopt : convertedOne(lookAlike);
}

} // namespace

BroadcastLine buildBroadcastLine(std::string_view loginName, std::string_view text) {
    BroadcastLine result;
    // Refused here because the name in parentheses would otherwise make a line of its own.
    if (text.empty()) {
        result.problem = BroadcastProblem::Empty;
        return result;
    }
    std::string line;
    line.reserve(loginName.size() + 2 + text.size());
    line += '(';
    // The name goes in as given; only the text is checked and converted.
    line += loginName;
    line += ')';
    while (!text.empty()) {
        const std::optional<Utf8Character> next = nextCharacter(text);
        if (!next) {
            result.problem = BroadcastProblem::NotUtf8;
            return result;
        }
        const std::string_view bytes = text.substr(0, next->size);
        if (controlCharacter(next->codePoint)) {
            result.problem = BroadcastProblem::ControlCharacter;
            result.codePoint = next->codePoint;
            return result;
        }
        const std::optional<std::string> game = inGameEncoding(next->codePoint, bytes);
        if (!game) {
            result.problem = BroadcastProblem::NotInGameEncoding;
            result.codePoint = next->codePoint;
            result.character = std::string(bytes);
            return result;
        }
        line += *game;
        text.remove_prefix(next->size);
    }
    // Recorded before the limit is tested, so the refusal can state it. It counts Shift-JIS bytes:
    // "(ab)" and two kana make 4 + 4 = 8.
    result.length = line.size();
    if (line.size() > kBroadcastLineMax) {
        result.problem = BroadcastProblem::TooLong;
        return result;
    }
    result.line = std::move(line);
    return result;
}

std::string codePointText(char32_t codePoint) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string digits;
    // Takes the lowest hex digit first and puts each new one in front, going on to at least four
    // digits: 7 becomes U+0007, 0x1F600 becomes U+1F600.
    for (char32_t rest = codePoint; rest != 0 || digits.size() < 4; rest >>= 4)
        digits.insert(digits.begin(), kHex[rest & 0xF]);
    return "U+" + digits;
}

std::string broadcastRefusalText(BroadcastReadiness readiness, const BroadcastLine& line) {
    // Readiness is judged first, so a problem with the text is named only when the line could be
    // sent at all.
    switch (readiness) {
    case BroadcastReadiness::NoLimiter:
        return "there is no G limiter in this run";
    case BroadcastReadiness::LimiterOff:
        return "the G limiter is off (Glimit=0); its connection carries the line";
    case BroadcastReadiness::NotConnected:
        return "the G limiter is not connected to the game server";
    case BroadcastReadiness::Ready:
        break;
    }
    switch (line.problem) {
    case BroadcastProblem::None:
        return "";
    case BroadcastProblem::Empty:
        return "there is no text to send";
    case BroadcastProblem::NotUtf8:
        return "the text is not UTF-8";
    case BroadcastProblem::ControlCharacter:
        return "the text holds the control character " + codePointText(line.codePoint);
    case BroadcastProblem::NotInGameEncoding:
        return "\"" + line.character + "\" (" + codePointText(line.codePoint) +
               ") has no Shift-JIS form";
    case BroadcastProblem::TooLong:
        return "the line with its login name is " + std::to_string(line.length) +
               " characters in the game's Shift-JIS (a kanji or kana counts two), more than the " +
               std::to_string(kBroadcastLineMax) + " the game takes; nothing was sent";
    }
    return "";
}

} // namespace av
