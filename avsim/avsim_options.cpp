/*
 * Turns the command line into one AvsimOptions in two stages. parseAvsimOptions walks the
 * arguments once, tries each against the number table, the general table and the bot script keys
 * in that order, and collects the results in a CommandLine. finish then checks which options go
 * together, has the bot texts parsed and settles the mode. The bots have to wait for that second
 * stage because their default port and host may stand later on the line than the bots themselves.
 * The first failure leaves a message in the error string and ends the parse without a result.
 */
#include "avsim/avsim_options.h"

#include "avsim/number_text.h"
#include "common/case_insensitive_path.h"

#include <array>
#include <span>

namespace av {

namespace {

std::optional<double> parseSeconds(std::string_view text) {
    const auto v = parseReal(text);
    // Zero is refused, while the upper bound of one day (86400 seconds) is itself accepted.
    if (!v || *v <= 0 || *v > 86400)
        return std::nullopt;
    return v;
}

// An empty result has two meanings, and the flag tells them apart: the word none is valid and sets
// it, an unknown word leaves it false. The words must match in lower case.
std::optional<ExeType> buildFromWord(std::string_view word, bool& none) {
    none = false;
    if (word == "opengl")
        return ExeType::OpenGl;
    if (word == "cpu")
        return ExeType::Cpu;
    if (word == "direct3d")
        return ExeType::Direct3D;
    if (word == "console")
        return ExeType::ConsoleServer;
    none = word == "none";
    return std::nullopt;
}

// Empty pieces are dropped, so ";A;;B;" gives A and B. Blanks around a piece are kept.
std::vector<std::string> splitForms(std::string_view text) {
    std::vector<std::string> forms;
    while (!text.empty()) {
        const auto semi = text.find(';');
        // For the last piece semi is npos, and substr then takes all the remaining text.
        if (semi != 0)
            forms.emplace_back(text.substr(0, semi));
        if (semi == std::string_view::npos)
            break;
        text.remove_prefix(semi + 1);
    }
    return forms;
}

// What the options say, before the bots are read and the mode is chosen.
struct CommandLine {
    // Filled in place while the arguments are read, so a repeated single-value option overwrites
    // the earlier one, whereas the three lists below grow with each use.
    AvsimOptions o;
    // Kept as separate flags instead of a mode, so that finish can judge combinations whatever the
    // order of the options.
    bool server = false, client = false, help = false, makeFolder = false;
    std::vector<std::string> clientWords; // "key=value" from a -client's --KEY VALUE
    // Stays unparsed text until the loop has ended, since a later -netport or -client still
    // changes the defaults.
    std::vector<std::string> botLines;
    std::vector<std::string> botFiles;
};

using Values = std::span<const std::string>;

// An option whose value is a whole number within lo..hi.
struct NumberOption {
    std::string_view name;
    std::int64_t lo;
    std::int64_t hi;
    // Called only with a value that parseInt accepted for lo..hi. The functions in the table
    // narrow it with a cast, so hi must not exceed what the target field can hold.
    void (*set)(AvsimOptions& o, std::int64_t value);
};

// The array size must equal the number of entries. A larger one would append entries with an empty
// name and a null function, and an empty argument would match them.
constexpr std::array<NumberOption, 7> kNumberOptions{{
    {kPortOption, 0, 65535,
     [](AvsimOptions& o, std::int64_t v) { o.port = static_cast<std::uint16_t>(v); }},
    {"--strength", 1, 0xFFFFFFFFll,
     [](AvsimOptions& o, std::int64_t v) { o.server.strength = static_cast<std::uint32_t>(v); }},
    {"--answer-timeout", 1, 600000,
     [](AvsimOptions& o, std::int64_t v) {
         o.server.answerTimeoutMs = static_cast<std::uint32_t>(v);
     }},
    {"--echo-interval", 0, 3600000,
     [](AvsimOptions& o, std::int64_t v) {
         o.server.echoIntervalMs = static_cast<std::uint32_t>(v);
     }},
    {"--max-connections", 1, 1024,
     [](AvsimOptions& o, std::int64_t v) {
         o.server.maxConnections = static_cast<std::size_t>(v);
     }},
    {"--popup-after", 0, 3600000,
     [](AvsimOptions& o, std::int64_t v) { o.popupAfterMs = static_cast<int>(v); }},
    {"--menu-after", 0, 3600000,
     [](AvsimOptions& o, std::int64_t v) { o.menuAfterMs = static_cast<int>(v); }},
}};

// Every other option: how many values follow it, what is said when they are missing, and what
// it does with them (false, with `error` set, for a bad value).
struct Option {
    std::string_view name;
    // The parser hands apply exactly this many words, which is why the table's functions read v[0]
    // and v[1] without a check of their own.
    std::size_t values;
    bool (*apply)(CommandLine& c, Values values, std::string& error);
    std::string_view missing = "needs a value";
};

bool setHelp(CommandLine& c, Values, std::string&) {
    c.help = true;
    return true;
}

const std::array<Option, 15> kOptions{{
    {kServerOption, 1,
     [](CommandLine& c, Values v, std::string&) {
         c.o.handleName = v[0];
         c.server = true;
         return true;
     }},
    {kClientOption, 2,
     [](CommandLine& c, Values v, std::string&) {
         c.o.user = v[0];
         c.o.host = v[1];
         c.client = true;
         return true;
     },
     "needs a user name and a host"},
    {"--help", 0, setHelp},
    {"-h", 0, setHelp},
    {"--make-game-folder", 1,
     [](CommandLine& c, Values v, std::string&) {
         c.o.gameFolder = v[0];
         c.makeFolder = true;
         return true;
     }},
    {"--exe", 1,
     [](CommandLine& c, Values v, std::string&) {
         c.o.executable = v[0];
         return true;
     }},
    {"--build", 1,
     [](CommandLine& c, Values v, std::string& error) {
         bool none = false;
         // The assignment happens for none too: it clears a build that was taken from the program
         // name, which is how none switches that build off.
         c.o.build = buildFromWord(v[0], none);
         if (c.o.build || none)
             return true;
         error = "--build: expected opengl, cpu, direct3d, console or none";
         return false;
     }},
    {"--log", 1,
     [](CommandLine& c, Values v, std::string&) {
         c.o.logFile = v[0];
         return true;
     }},
    {"--listen", 1,
     [](CommandLine& c, Values v, std::string&) {
         c.o.listenAddress = v[0];
         return true;
     }},
    {"--field", 1,
     [](CommandLine& c, Values v, std::string&) {
         c.o.server.fieldName = v[0];
         return true;
     }},
    {"--fuel-forms", 1,
     [](CommandLine& c, Values v, std::string&) {
         // Replaces the whole list, so a second --fuel-forms does not add to the first.
         c.o.server.fuelForms = splitForms(v[0]);
         return true;
     }},
    {"--exit-after", 1,
     [](CommandLine& c, Values v, std::string& error) {
         c.o.exitAfterSeconds = parseSeconds(v[0]);
         if (c.o.exitAfterSeconds)
             return true;
         error = "--exit-after: expected seconds above 0, got '" + v[0] + "'";
         return false;
     }},
    {"--no-window", 0,
     [](CommandLine& c, Values, std::string&) {
         c.o.clientWithoutWindow = true;
         return true;
     }},
    {"--bot", 1,
     [](CommandLine& c, Values v, std::string&) {
         // Appended, not assigned: each --bot on the line is one more script.
         c.botLines.push_back(v[0]);
         return true;
     }},
    {"--bot-file", 1,
     [](CommandLine& c, Values v, std::string&) {
         c.botFiles.push_back(v[0]);
         return true;
     }},
}};

// Serves both tables, as it needs nothing from an entry but its name. The match is exact, the
// first hit wins, and the pointer refers into the table itself, with null for an unknown name.
template <typename Table>
const typename Table::value_type* find(const Table& table, std::string_view name) {
    for (const auto& entry : table) {
        if (entry.name == name)
            return &entry;
    }
    return nullptr;
}

// "--KEY" of a bot script key: a value for the -client's own aircraft. The keys that the
// -client line itself gives are not taken this way.
bool isClientBotOption(std::string_view arg) {
    // The length test keeps a bare "--" from being looked up as an empty key.
    if (arg.size() <= 2 || !arg.starts_with("--"))
        return false;
    const std::string_view key = arg.substr(2);
    // These three come from -client USER HOST and -netport. So --fuel is accepted here, while
    // --host falls through to the unknown-option error.
    return isBotKey(key) && key != "user" && key != "host" && key != "port";
}

// Adds the bots of `script`, one or `count` of them.
void addBots(AvsimOptions& o, const BotScript& script) {
    // The loop keeps the returned vector alive until it ends, and nothing reads it afterwards, so
    // its elements can be moved out.
    for (auto& b : expandCount(script))
        o.bots.push_back(std::move(b));
}

// The -client's own aircraft first, then those of --bot and --bot-file.
bool readBots(CommandLine& c, std::string& error) {
    AvsimOptions& o = c.o;
    BotScript defaults;
    // -netport thus applies to all bots as a default, and a script's own port= still overrides it.
    defaults.port = o.port;
    if (c.client) {
        // Set before the copy below, so the client's own bot and the --bot scripts both default to
        // the client's host. Without -client the default of BotScript stays.
        defaults.host = o.host;
        BotScript own = defaults;
        // The user name goes only into this copy. In the shared defaults it would let a --bot line
        // without user= pass under the client's name.
        own.user = o.user;
        const auto bot = parseBotWords(c.clientWords, own, error);
        if (!bot)
            return false;
        if (!c.clientWords.empty())
            o.clientWithoutWindow = true;
        addBots(o, *bot);
    }
    for (const auto& line : c.botLines) {
        const auto bot = parseBotLine(line, defaults, error);
        if (!bot) {
            error = "--bot: " + error;
            return false;
        }
        addBots(o, *bot);
    }
    for (const auto& file : c.botFiles) {
        // The message from parseBotFile already names the file, so it gets no prefix here, unlike
        // the one for --bot.
        const auto bots = parseBotFile(file, defaults, error);
        if (!bots)
            return false;
        for (const auto& bot : *bots)
            addBots(o, bot);
    }
    // Bots of one process spread out instead of flying one circle.
    for (std::size_t k = 0; k < o.bots.size(); ++k) {
        // An index of 0 stands for not given and is replaced by the bot's position in the list;
        // other values are kept. Two plain --bot scripts get 0 and 1.
        if (o.bots[k].index == 0)
            o.bots[k].index = static_cast<int>(k);
    }
    return true;
}

// What the options ask for, once all are read.
std::optional<AvsimOptions> finish(CommandLine& c, std::string& error) {
    // Help, then folder making, come before the checks below, so "--help -server A -client B C"
    // shows the help instead of the error about -server and -client. A bad option still fails
    // earlier, in the parse loop.
    if (c.help) {
        c.o.mode = AvsimMode::Help;
        // c is a reference, so without std::move the options would be copied into the result.
        return std::move(c.o);
    }
    if (c.makeFolder) {
        c.o.mode = AvsimMode::MakeGameFolder;
        return std::move(c.o);
    }
    if (c.server && c.client) {
        error = "-server and -client exclude each other";
        return std::nullopt;
    }
    if (!c.clientWords.empty() && !c.client) {
        // The stored word is "fuel=900" for --fuel 900; cutting it at the '=' leaves just the key
        // for the message.
        error = "bot options such as '" +
                c.clientWords.front().substr(0, c.clientWords.front().find('=')) +
                "' belong to a -client line (or go into --bot)";
        return std::nullopt;
    }
    if (!readBots(c, error))
        return std::nullopt;

    if (c.server) {
        c.o.mode = AvsimMode::Server;
        // A -client was ruled out above, so bots found here come from --bot or --bot-file.
        if (!c.o.bots.empty()) {
            error = "a server runs no bots; start them with a second avsim";
            return std::nullopt;
        }
    } else if (c.client) {
        // Has to be tested before the bot list: with -client the list holds at least the client's
        // own bot, and the next branch would choose Bots.
        c.o.mode = AvsimMode::Client;
    } else if (!c.o.bots.empty()) {
        c.o.mode = AvsimMode::Bots;
    } else {
        error = "nothing to do: give -server, -client, --bot, --bot-file or --make-game-folder";
        return std::nullopt;
    }
    return std::move(c.o);
}

} // namespace

std::optional<ExeType> buildFromProgramName(std::string_view programPath) {
    // Both kinds of slash end a folder name, so "C:\game\simcore.exe" is compared as
    // "simcore.exe". A path without a slash is compared whole.
    const auto slash = programPath.find_last_of("/\\");
    const std::string_view name =
        slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    for (const auto& build : kGameBuilds) {
        if (equalsIgnoringCase(name, build.executable))
            return build.exeType;
    }
    return std::nullopt;
}

std::optional<AvsimOptions> parseAvsimOptions(const std::vector<std::string>& args,
                                              std::string_view programPath, std::string& error) {
    CommandLine c;
    // Set before the loop, so that --build can override or clear it.
    c.o.build = buildFromProgramName(programPath);
    const Values all(args);
    for (std::size_t i = 0; i < all.size(); ++i) {
        const std::string& a = all[i];
        // At the last argument i + 1 equals the size, which subspan allows; the result is empty
        // and the checks below report the missing value.
        const Values rest = all.subspan(i + 1);
        if (const NumberOption* option = find(kNumberOptions, a)) {
            if (rest.empty()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            const auto v = parseInt(rest[0], option->lo, option->hi);
            if (!v) {
                error = a + ": expected a number from " + std::to_string(option->lo) + " to " +
                        std::to_string(option->hi) + ", got '" + rest[0] + "'";
                return std::nullopt;
            }
            option->set(c.o, *v);
            // Steps over the value; the loop's own increment steps over the option name.
            ++i;
        } else if (const Option* option = find(kOptions, a)) {
            // Only the number of words is checked, not their look: "--log --bot" takes "--bot" as
            // the name of the log file.
            if (rest.size() < option->values) {
                error = a + " " + std::string(option->missing);
                return std::nullopt;
            }
            if (!option->apply(c, rest.first(option->values), error))
                return std::nullopt;
            i += option->values;
        } else if (isClientBotOption(a)) {
            if (rest.empty()) {
                error = a + " needs a value";
                return std::nullopt;
            }
            // Rebuilds the script form, so --fuel 900 becomes "fuel=900". The value stays one word
            // even with blanks in it, because these words do not pass through the splitting at
            // blanks that a --bot line gets.
            c.clientWords.push_back(a.substr(2) + "=" + rest[0]);
            ++i;
        } else {
            // Stray words without a dash end here too, as no positional arguments are taken
            // outside an option's own values.
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    return finish(c, error);
}

// The raw string is returned as written. Its defaults, option names and key list are plain text,
// so a change to the tables or to the default values must be repeated here by hand.
std::string avsimUsage() {
    return R"(usage:
  avsim -server NAME [-netport P] [server options] [common options]
  avsim -client USER HOST [-netport P] [--no-window] [--KEY VALUE]... [--bot SCRIPT]... [common options]
  avsim --bot SCRIPT [--bot SCRIPT]... [--bot-file FILE] [-netport P] [common options]
  avsim --make-game-folder DIR [--exe FILE]

Started as simcoreo.exe, simcore.exe or simcoredx.exe avsim opens a window (class
AVIORAWINDOW, the build's marker in its title); as simcoresvr.exe it reads its keys from its
terminal. Under any other name it does neither unless --build says so.

common options:
  -netport P             port of the server (default 7915; a server given 0 takes a free one)
  --build B              opengl, cpu, direct3d, console or none
  --log FILE             append the event lines to FILE instead of standard output
  --popup-after MS       open an error pop-up MS milliseconds after start (windowed builds)
  --menu-after MS        show the menu MS milliseconds after start (windowed builds)
  --exit-after S         end after S seconds
  signals: USR1 opens an error pop-up, USR2 shows or hides the menu, TERM and INT end

server options:
  --listen ADDR          address to listen on (default 0.0.0.0, all addresses)
  --field NAME           field name sent to every client (default AIRBASE1)
  --strength N           damage that destroys an aircraft (default 10)
  --answer-timeout MS    wait for a client's answers (default 3000)
  --echo-interval MS     period of the type 43/44 echo checks (default 10000, 0: none)
  --fuel-forms "A;B"     fuel-weight commands sent in turn after joins
  --max-connections N    connections accepted at once (default 64)

client and bot options:
  --no-window            a -client without a window
  --KEY VALUE            a script key for the -client's own aircraft (then no window)
  --bot SCRIPT           one bot: "user=NAME key=value ..." (keys below)
  --bot-file FILE        one SCRIPT per line, '#' starts a comment line
  keys: user host port aircraft start iff layout rate g fuel burn flap trim pos join
        leave drop keepalive version mute quiet count index, and the repeatable
        chat=T:TEXT lockon=T:USER missile=T:USER[:KIND] damage=T:USER:VALUE kill=T:USER
)";
}

} // namespace av
