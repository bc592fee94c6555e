#pragma once
// Display form of game text: the game sends Shift-JIS (code page 932) bytes; windows and the
// console show UTF-8. Bytes that do not convert show as U+FFFD, so nothing is ever rejected.

#include <string>
#include <string_view>

namespace av {

std::string gameText(std::string_view cp932);

// The reverse, for text a user types where game text is kept (a deny-list comment beside the
// user names of banned hosts): UTF-8 to Shift-JIS; a character Shift-JIS lacks becomes '?'.
std::string gameTextFromDisplay(std::string_view utf8);

// Blanks the control characters (C0 and DEL) of a text, so that a field printed on one console
// line keeps the line's format and lets no terminal escape through.
void blankControlCharacters(std::string& text);

// Game text as one console field: converted for display, control characters blanked.
std::string consoleGameText(std::string_view cp932);

} // namespace av
