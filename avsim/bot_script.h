#pragma once
// What a scripted client (a bot) does, written as blank-separated key=value words, e.g.
//
//   user=alice aircraft=F-16C layout=4 rate=10 g=0:1,3:6.5 chat="2:hello all" leave=6
//
// Quotes group a value with blanks and are removed. Times are seconds after the bot's
// connection. Keys (defaults in brackets):
//   user (required), host [127.0.0.1], port [7915], aircraft [F-16C_FIGHTING_FALCON],
//   start [RWY01_NORTH], iff [0],
//   layout [4] (3: layout B, otherwise layout A with this version number), rate [10] states
//   per second, g [1] (a constant, or time:G steps "0:1,5:7.5"), fuel [1500], burn [0] fuel
//   per second, flap [0] percent, trim [0], pos [0,1000,0] centre of the bot's circle,
//   join [0.2] earliest join time, leave (time of a leave, then a clean close), drop (time of
//   an abrupt close), keepalive [30] seconds between keep-alives (0: none), version
//   [20080220], mute (all, or the frame types whose answers the bot leaves out, "16,43"),
//   quiet [0] (1: log only the first flight state per aircraft), count [1] (that many bots,
//   the user names numbered 01, 02, ...), index (the bot's place among the bots of one
//   process, which spreads their circles apart; given by default).
// Repeatable timed actions:
//   chat=T:TEXT, lockon=T:TARGET, missile=T:TARGET[:KIND] (kind 1), damage=T:TARGET:VALUE,
//   kill=T:TARGET (a leave for the target's aircraft, the damage form of a value that does
//   not fit 16 bits). TARGET is a user name the bot has seen in the server's announcements.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace av {

struct GStep {
    double atSeconds = 0;
    double g = 1;
};

struct TimedChat {
    double atSeconds = 0;
    std::string text;
};

enum class BotActionKind { LockOn, Missile, Damage, Kill };

struct TimedAction {
    double atSeconds = 0;
    BotActionKind kind = BotActionKind::LockOn;
    std::string target;
    int value = 0; // missile kind, or damage value
};

struct BotScript {
    static constexpr int kMaxCount = 64;

    std::string user;
    std::string host = "127.0.0.1";
    std::uint16_t port = 7915;
    std::string aircraft = "F-16C_FIGHTING_FALCON";
    std::string start = "RWY01_NORTH";
    std::uint32_t iff = 0;
    std::uint16_t layout = 4;
    double rateHz = 10;
    std::vector<GStep> g{GStep{}};
    double fuel = 1500;
    double burnPerSecond = 0;
    int flapPercent = 0;
    int trim = 0;
    double centre[3] = {0, 1000, 0};
    double joinAfter = 0.2;
    std::optional<double> leaveAfter;
    std::optional<double> dropAfter;
    double keepAliveSeconds = 30;
    std::uint32_t version = 20080220;
    bool muteAll = false;
    std::set<std::uint32_t> mutedTypes;
    bool quiet = false;
    int count = 1;
    int index = 0; // position among the bots of one process, for spreading them out
    std::vector<TimedChat> chats;
    std::vector<TimedAction> actions;

    bool muted(std::uint32_t type) const { return muteAll || mutedTypes.count(type) != 0; }
    // The load factor the profile gives at a time after the connection.
    double gAt(double seconds) const;
};

// Whether `key` is one of the keys above (so "--key value" on a client's command line can be
// taken as key=value).
bool isBotKey(std::string_view key);

// Parses one bot's words over `defaults` (host and port of the command line). Nothing, and a
// message in `error`, for an unknown key, a value that does not parse or a missing user.
std::optional<BotScript> parseBotLine(std::string_view line, const BotScript& defaults,
                                      std::string& error);

// The same over words already split (a command line's arguments), each "key=value".
std::optional<BotScript> parseBotWords(const std::vector<std::string>& words,
                                       const BotScript& defaults, std::string& error);

// One bot per line; blank lines and lines starting with '#' are skipped.
std::optional<std::vector<BotScript>> parseBotFile(const std::filesystem::path& file,
                                                   const BotScript& defaults, std::string& error);

// The bots a script stands for: one, or `count` with numbered user names.
std::vector<BotScript> expandCount(const BotScript& script);

} // namespace av
