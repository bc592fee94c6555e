#pragma once
// Display form of game text: the game sends Shift-JIS (code page 932) bytes; windows and the
// console show UTF-8. Bytes that do not convert show as U+FFFD, so nothing is ever rejected.

#include <string>
#include <string_view>

namespace av {

std::string gameText(std::string_view cp932);

} // namespace av
