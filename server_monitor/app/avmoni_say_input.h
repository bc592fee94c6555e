#pragma once
// The console front end's input: each line read from standard input (console_input.h) is
// acted on. "SAY text" goes to every player through CAvmoniApp::broadcast; a SAY that cannot
// go, an unknown line and an over-long line each get one line on the error stream:
//
//   Avmoni: SAY not sent: <reason>
//   Avmoni: unknown input line (only "SAY text" is read): <the line>
//   Avmoni: input line longer than 32768 bytes ignored
//
// A line that went prints nothing of its own: the game server passes it back to the G
// limiter's connection, whose chat shows as a CHAT line.

#include "server_monitor/app/console_input.h"

#include <cstdio>
#include <string_view>

namespace av {

class CAvmoniApp;

class AvmoniSayInput {
public:
    AvmoniSayInput(CAvmoniApp& app, std::FILE* errors) : app_(app), errors_(errors) {}

    void takeLine(const InputLine& line);

private:
    void printError(std::string_view text);

    CAvmoniApp& app_;
    std::FILE* errors_;
};

} // namespace av
