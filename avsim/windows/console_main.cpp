// The console form of the Windows stand-in game: logs every character it reads from its
// console, one by one, and ends after three escapes or when its console goes away. It speaks
// no game protocol; it is a test partner for running the monitors against a Windows console
// program under Wine.

#include "avsim/windows/standin_log.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr int kEscapesToEnd = 3;
constexpr unsigned char kEscape = 27;

} // namespace

int main(int argc, char** argv) {
    std::string started = "started";
    for (int i = 1; i < argc; ++i) {
        started += ' ';
        started += argv[i];
    }
    av::standin::logLine(started.c_str());

    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    // Characters one by one, without waiting for a line or echoing them.
    SetConsoleMode(input, 0);
    int escapes = 0;
    for (;;) {
        char c = 0;
        DWORD read = 0;
        if (!ReadConsoleA(input, &c, 1, &read, nullptr) || read == 0)
            break;
        char line[32];
        std::snprintf(line, sizeof line, "char %u",
                      static_cast<unsigned>(static_cast<unsigned char>(c)));
        av::standin::logLine(line);
        if (static_cast<unsigned char>(c) == kEscape && ++escapes >= kEscapesToEnd)
            break;
    }
    av::standin::logLine("ended");
    return 0;
}
