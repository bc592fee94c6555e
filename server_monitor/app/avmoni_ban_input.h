#pragma once
// The console's BAN and UNBAN lines acted on (console_ban.h reads them): a ban goes through
// CAvmoniApp::banEntry as the window's bans do, recorded as given by "console"; an unban
// through CAvmoniApp::unbanEntry. Each gives nothing when done, or the one error line's text
// (without "Avmoni: "):
//
//   BAN not done: <reason>
//   UNBAN not done: <reason>

#include <string>
#include <string_view>

namespace av {

class CAvmoniApp;

std::string consoleBan(CAvmoniApp& app, std::string_view arguments);
std::string consoleUnban(CAvmoniApp& app, std::string_view arguments);

} // namespace av
