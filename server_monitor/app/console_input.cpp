/*
 * Cuts a byte stream into bounded lines and sorts each line by its command word. The splitter
 * keeps an unfinished line between calls to `feed`, so a line may arrive in several pieces, and
 * `finish` hands over what is left at the end. The parser and the message helper keep no state.
 */
#include "server_monitor/app/console_input.h"

#include "common/game_text.h"

namespace av {

void InputLineSplitter::feed(std::string_view bytes, const LineHandler& onLine) {
    while (!bytes.empty()) {
        const std::size_t end = bytes.find('\n');
        const std::string_view piece = bytes.substr(0, end);
        if (!overLong_) {
            if (pending_.size() + piece.size() > kConsoleInputLineMax) {
                overLong_ = true;
                // Memory is given back at once; the flag then drops further pieces until the line
                // ends.
                pending_.clear();
                pending_.shrink_to_fit();
            } else {
                pending_.append(piece);
            }
        }
        if (end == std::string_view::npos)
            return;
        endLine(onLine);
        bytes.remove_prefix(end + 1);
    }
}

void InputLineSplitter::finish(const LineHandler& onLine) {
    // Input that ended with a line feed leaves nothing pending, so no extra blank line is
    // reported.
    if (!pending_.empty() || overLong_)
        endLine(onLine);
}

void InputLineSplitter::endLine(const LineHandler& onLine) {
    InputLine line;
    line.overLong = overLong_;
    std::string_view text = pending_;
    if (!text.empty() && text.back() == '\r')
        text.remove_suffix(1);
    if (!overLong_)
        line.text = text;
    // The text is a view into `pending_`, which is cleared next: a handler must copy what it wants
    // to keep.
    onLine(line);
    pending_.clear();
    overLong_ = false;
}

ConsoleInput parseConsoleInput(const InputLine& line) {
    if (line.overLong)
        return {ConsoleInputKind::OverLong, {}};
    const std::string_view text = line.text;
    if (text.find_first_not_of(" \t") == std::string_view::npos)
        return {ConsoleInputKind::Blank, {}};
    struct Command {
        std::string_view word;
        ConsoleInputKind kind;
    };
    constexpr Command kCommands[] = {{"SAY", ConsoleInputKind::Say},
                                     {"BAN", ConsoleInputKind::Ban},
                                     {"UNBAN", ConsoleInputKind::Unban}};
    for (const Command& command : kCommands) {
        // The match is exact and case-sensitive, and only a space may follow the word: BANANA, or
        // SAY followed by a tab, is unknown.
        if (text == command.word)
            return {command.kind, {}};
        if (text.starts_with(command.word) && text.size() > command.word.size() &&
            text[command.word.size()] == ' ')
            return {command.kind, text.substr(command.word.size() + 1)};
    }
    return {ConsoleInputKind::Unknown, text};
}

std::string shownInputLine(std::string_view line, std::size_t maxBytes) {
    std::size_t end = line.size();
    bool cut = false;
    if (end > maxBytes) {
        // `line[end]` is the first byte dropped. With a limit of 60 and a three-byte character at
        // 59 to 61, the cut moves back to 59.
        end = maxBytes;
        // Back to the start of the sequence the cut would fall in.
        while (end > 0 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            --end;
        cut = true;
    }
    std::string shown(line.substr(0, end));
    blankControlCharacters(shown);
    if (cut)
        shown += "...";
    return shown;
}

} // namespace av
