#pragma once
// What the console front end reads on its standard input, a line at a time:
//
//   SAY <blank> text    a line to every player through the G limiter (CAvmoniApp::broadcast)
//   BAN <blank> ...     a ban of the deny list (console_ban.h)
//   UNBAN <blank> ...   the lifting of one
//
// A blank line (nothing, or only blanks and tabs) is passed over; any other line is unknown.
// A CR before the line end is dropped (input typed on another system). Lines are bounded: one
// longer than kConsoleInputLineMax bytes is not held, its bytes are dropped up to its end and
// it counts as one over-long line.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace av {

// Room for the longest line the game takes (7987 of its characters) typed as UTF-8, where a
// half-width kana, one character of the game, is three bytes.
inline constexpr std::size_t kConsoleInputLineMax = 32768;

struct InputLine {
    std::string_view text; // without its line end; empty when over-long
    bool overLong = false;
};

class InputLineSplitter {
public:
    using LineHandler = std::function<void(const InputLine&)>;

    // Calls `onLine` for every line that `bytes` completes, in order.
    void feed(std::string_view bytes, const LineHandler& onLine);
    // The end of the input: a last line without its end is handed over as a line.
    void finish(const LineHandler& onLine);

private:
    void endLine(const LineHandler& onLine);

    std::string pending_;
    bool overLong_ = false;
};

enum class ConsoleInputKind { Blank, Say, Ban, Unban, Unknown, OverLong };

struct ConsoleInput {
    ConsoleInputKind kind = ConsoleInputKind::Blank;
    // Say: the text after "SAY "; Ban, Unban: what follows the word; Unknown: the line
    std::string_view text;
};

ConsoleInput parseConsoleInput(const InputLine& line);

// A line as one field of a message: control characters blanked, at most `maxBytes` bytes
// (never cutting a UTF-8 sequence), "..." after a cut.
std::string shownInputLine(std::string_view line, std::size_t maxBytes = 60);

} // namespace av
