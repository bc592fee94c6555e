#pragma once
// The console front end's input: each line read from standard input (console_input.h) is
// acted on. "SAY text" goes to every player through CAvmoniApp::broadcast; a SAY that cannot
// go, an unknown line and an over-long line each get one line on the error stream. BAN and
// UNBAN lines go to the deny list (avmoni_ban_input.h), with one such line when not done.
//
//   Avmoni: SAY not sent: <reason>
//   Avmoni: BAN not done: <reason>
//   Avmoni: UNBAN not done: <reason>
//   Avmoni: unknown input line (only "SAY text", "BAN ..." and "UNBAN ..." are read): <the line>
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
