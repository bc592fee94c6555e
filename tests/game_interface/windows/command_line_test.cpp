// An argument vector becomes one command line that the C runtime splits back into the same
// arguments.

#include "game_interface/windows/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

struct LineCase {
    ArgumentVector arguments;
    std::string line;
};

TEST(WindowsCommandLine, QuotesOnlyWhatTheRuntimeWouldSplitOrUnquote) {
    const std::vector<LineCase> cases{
        {{"C:\\AVIORA\\simcoresvr.exe", "-server", "host", "-netport", "7915"},
         "C:\\AVIORA\\simcoresvr.exe -server host -netport 7915"},
        {{"C:\\Program Files\\AVIORA\\simcore.exe", "-client", "my name", "10.0.0.1"},
         "\"C:\\Program Files\\AVIORA\\simcore.exe\" -client \"my name\" 10.0.0.1"},
        {{"a.exe", ""}, "a.exe \"\""},
        {{"a.exe", "say \"hi\""}, "a.exe \"say \\\"hi\\\"\""},
        // Backslashes are doubled only before a quote, the closing one included.
        {{"a.exe", "C:\\a b\\"}, "a.exe \"C:\\a b\\\\\""},
        {{"a.exe", "x\\\\\"y"}, "a.exe \"x\\\\\\\\\\\"y\""},
        {{"a.exe", "tab\there"}, "a.exe \"tab\there\""},
        {{}, ""},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(windowsCommandLine(c.arguments), c.line) << testing::PrintToString(c.arguments);
}

} // namespace
} // namespace av
