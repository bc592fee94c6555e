#include "server_monitor/app/avmoni_ban_input.h"

#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/app/console_ban.h"

namespace av {

namespace {

constexpr std::string_view kBanForm = " (BAN A.B.C.D[/N] DURATION [comment])";
constexpr std::string_view kUnbanForm = " (UNBAN A.B.C.D[/N])";

} // namespace

std::string consoleBan(CAvmoniApp& app, std::string_view arguments) {
    const ConsoleBanParse parsed = parseConsoleBan(arguments);
    if (!parsed.ban)
        return "BAN not done: " + parsed.error + std::string(kBanForm);
    const ConsoleBan& ban = *parsed.ban;
    if (app.denyList() == nullptr)
        return "BAN not done: the deny list is not in force";
    // Nothing could lift a timed ban without the history that keeps its expiry.
    if (ban.seconds && !app.timedBansAvailable())
        return "BAN not done: a ban with a length needs the player history, which is not kept "
               "(see MoniErrLog.txt); a permanent ban works";
    if (!app.banEntry(ban.target.address, ban.target.mask, ban.comment, ban.seconds, kByConsole))
        return "BAN not done: the filter for " + ban.target.shown +
               " could not be added (see MoniErrLog.txt)";
    return {};
}

std::string consoleUnban(CAvmoniApp& app, std::string_view arguments) {
    const ConsoleUnbanParse parsed = parseConsoleUnban(arguments);
    if (!parsed.target)
        return "UNBAN not done: " + parsed.error + std::string(kUnbanForm);
    if (app.denyList() == nullptr)
        return "UNBAN not done: the deny list is not in force";
    if (!app.unbanEntry(parsed.target->address, parsed.target->mask, kByConsole))
        return "UNBAN not done: " + parsed.target->shown + " is not in the deny list";
    return {};
}

} // namespace av
