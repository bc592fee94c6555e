#pragma once
// Writing JSON text: strings with every character JSON and an HTML page need escaped, and
// numbers. Game text goes through appendGameTextJson, which converts it to UTF-8 first.

#include <cstdint>
#include <string>
#include <string_view>

namespace av {

// `utf8` as a JSON string, quotes included. Control characters, quote and backslash are
// escaped as JSON requires; '<', '>' and '&' as \u003c, \u003e and \u0026, so the text stays
// text when a page puts it inside a script or markup.
void appendJsonString(std::string& out, std::string_view utf8);
// Game bytes (Shift-JIS) as a JSON string of their display form (see gameText).
void appendGameTextJson(std::string& out, std::string_view cp932);
void appendJsonNumber(std::string& out, std::int64_t value);
void appendJsonNumber(std::string& out, std::uint64_t value);
void appendJsonNumber(std::string& out, double value);

} // namespace av
