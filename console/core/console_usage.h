#pragma once
// The --help text of both programs: their command line and the console options
// (console_options.h), described once, with what differs between the programs filled in.

#include <cstddef>
#include <string>
#include <string_view>

namespace av {

struct ConsoleProgram {
    std::string_view name;  // "Avmoni"
    std::string_view about; // one sentence on the program; may be empty
    // Whether the program opens windows unless --headless is given ("[--headless]" in the
    // usage line) or runs only without them.
    bool windowed = true;
    std::string_view windows; // what --headless runs without: "a window", "windows"
    std::string_view output;  // what it prints instead: "events, chat and the status line"
    std::size_t maxLocalAddresses = 0;
    std::string_view localAddressSource; // what --local-address replaces: "the host name"
    // What words after the options do in the windowed program; empty when it takes none.
    std::string_view gameArguments;
};

// The whole text, lines of at most 80 columns, ending with a line end.
std::string consoleUsage(const ConsoleProgram& program);

} // namespace av
