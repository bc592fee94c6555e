#pragma once
// A line that the host's operator sends to every player through the G limiter's connection:
// "(login name)text" in the game's Shift-JIS, the form the restart countdown's lines take.
//
// The game counts a text in its own 8-bit characters: an ASCII character or a half-width kana
// is one, any other Japanese character two. A chat frame carries at most kMaxPayloadSize bytes
// of payload, of which the two words before the line and the NUL after it take nine, so the
// whole line, login name and parentheses included, holds at most kBroadcastLineMax of them.
// A text that does not fit is refused whole rather than cut: a cut line would say less than
// its sender meant, and a cut through a two-byte character would send half of it.
//
// The text comes from a user (the chat tab's field, the console's SAY line) as UTF-8. What the
// game cannot carry is refused with the first character in the way: a byte sequence that is
// not UTF-8, a control character (a tab or an escape would reach every player's screen), or a
// character that Shift-JIS lacks (rather than the '?' that game text typed elsewhere becomes).

#include "protocol/core/frame_writer.h"
#include "protocol/core/message_layouts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace av {

// 7987: kMaxPayloadSize (7996) less the two words before the line and its NUL.
inline constexpr std::size_t kBroadcastLineMax = kMaxPayloadSize - ChatLayout::kText.offset - 1;

enum class BroadcastProblem {
    None,
    Empty,             // nothing typed
    NotUtf8,           // a byte sequence that is not UTF-8
    ControlCharacter,  // a C0 control, DEL or a C1 control
    NotInGameEncoding, // a character Shift-JIS lacks
    TooLong,           // more than kBroadcastLineMax characters of the game
};

struct BroadcastLine {
    BroadcastProblem problem = BroadcastProblem::None;
    // "(login name)text" in Shift-JIS; empty unless problem is None.
    std::string line;
    // The whole line's length in the game's characters (Shift-JIS bytes): set when the line
    // was built (None) and when it is too long.
    std::size_t length = 0;
    // ControlCharacter and NotInGameEncoding: the first such character, its code point and
    // (NotInGameEncoding only) its UTF-8 bytes.
    char32_t codePoint = 0;
    std::string character;
};

// `loginName` is the limiter's login name as the game has it (its bytes); `text` is UTF-8.
BroadcastLine buildBroadcastLine(std::string_view loginName, std::string_view text);

// Whether a broadcast can go now, as the window and the console tell the user.
enum class BroadcastReadiness {
    NoLimiter,    // a replay (or before start-up): there is no G limiter's connection at all
    LimiterOff,   // Glimit=0
    NotConnected, // on, but not logged in to the game server (yet, or any more)
    Ready,
};

// "U+1F600": a code point as Unicode writes it, four hex digits at least.
std::string codePointText(char32_t codePoint);

// One line of English for the console: why the line was not sent ("" for Ready with None).
std::string broadcastRefusalText(BroadcastReadiness readiness, const BroadcastLine& line);

} // namespace av
