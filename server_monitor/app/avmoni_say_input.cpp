/*
 * Acts on one line of console input at a time. The line is sorted into a kind, and the switch
 * finishes every kind but SAY, which leaves it for the broadcast below. Problems go to the error
 * stream; success prints nothing.
 */
#include "server_monitor/app/avmoni_say_input.h"

#include "server_monitor/app/avmoni_ban_input.h"
#include "server_monitor/app/cavmoniapp.h"

#include <string>

namespace av {

void AvmoniSayInput::takeLine(const InputLine& line) {
    const ConsoleInput input = parseConsoleInput(line);
    switch (input.kind) {
    case ConsoleInputKind::Blank:
        return;
    case ConsoleInputKind::OverLong:
        printError("input line longer than " + std::to_string(kConsoleInputLineMax) +
                   " bytes ignored");
        return;
    case ConsoleInputKind::Unknown:
        printError(
            "unknown input line (only \"SAY text\", \"BAN ...\" and \"UNBAN ...\" are read): " +
            shownInputLine(input.text));
        return;
    case ConsoleInputKind::Ban:
    case ConsoleInputKind::Unban: {
        const std::string error = input.kind == ConsoleInputKind::Ban
                                      ? consoleBan(app_, input.text)
                                      : consoleUnban(app_, input.text);
        // An empty text means the ban or unban was done.
        if (!error.empty())
            printError(error);
        return;
    }
    case ConsoleInputKind::Say:
        break;
    }
    const CAvmoniApp::BroadcastOutcome outcome = app_.broadcast(input.text);
    if (outcome.sent)
        return;
    // The refusal text covers a limiter that is not ready or a line that could not be built. If it
    // is empty, the line was handed to the connection and not accepted.
    std::string reason = broadcastRefusalText(outcome.readiness, outcome.line);
    if (reason.empty())
        reason = "the G limiter's connection did not take the line (it is closing)";
    printError("SAY not sent: " + reason);
}

void AvmoniSayInput::printError(std::string_view text) {
    // The precision bounds the output, since a string_view need not end in a zero.
    std::fprintf(errors_, "Avmoni: %.*s\n", static_cast<int>(text.size()), text.data());
    std::fflush(errors_);
}

} // namespace av
