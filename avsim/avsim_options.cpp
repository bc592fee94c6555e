#include "avsim/avsim_options.h"

#include "avsim/number_text.h"
#include "common/case_insensitive_path.h"

#include <charconv>
#include <cmath>

namespace av {

namespace {

std::optional<double> parseSeconds(std::string_view text) {
    const auto v = parseReal(text);
    if (!v || *v <= 0 || *v > 86400)
        return std::nullopt;
    return v;
}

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

std::vector<std::string> splitForms(std::string_view text) {
    std::vector<std::string> forms;
    while (!text.empty()) {
        const auto semi = text.find(';');
        if (semi != 0)
            forms.emplace_back(text.substr(0, semi));
        if (semi == std::string_view::npos)
            break;
        text.remove_prefix(semi + 1);
    }
    return forms;
}

} // namespace

std::optional<ExeType> buildFromProgramName(std::string_view programPath) {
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
    AvsimOptions o;
    o.build = buildFromProgramName(programPath);
    bool server = false, client = false, help = false, makeFolder = false;
    std::vector<std::string> clientWords;
    std::vector<std::string> botLines;
    std::vector<std::string> botFiles;

    std::size_t i = 0;
    const auto value = [&](std::string_view option) -> std::optional<std::string> {
        if (i + 1 >= args.size()) {
            error = std::string(option) + " needs a value";
            return std::nullopt;
        }
        return args[++i];
    };
    const auto intValue = [&](std::string_view option, std::int64_t lo,
                              std::int64_t hi) -> std::optional<std::int64_t> {
        const auto v = value(option);
        if (!v)
            return std::nullopt;
        const auto n = parseInt(*v, lo, hi);
        if (!n)
            error = std::string(option) + ": expected a number from " + std::to_string(lo) +
                    " to " + std::to_string(hi) + ", got '" + *v + "'";
        return n;
    };

    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == kServerOption) {
            const auto name = value(a);
            if (!name)
                return std::nullopt;
            o.handleName = *name;
            server = true;
        } else if (a == kClientOption) {
            if (i + 2 >= args.size()) {
                error = "-client needs a user name and a host";
                return std::nullopt;
            }
            o.user = args[++i];
            o.host = args[++i];
            client = true;
        } else if (a == kPortOption) {
            const auto p = intValue(a, 0, 65535);
            if (!p)
                return std::nullopt;
            o.port = static_cast<std::uint16_t>(*p);
        } else if (a == "--help" || a == "-h") {
            help = true;
        } else if (a == "--make-game-folder") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            o.gameFolder = *v;
            makeFolder = true;
        } else if (a == "--exe") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            o.executable = *v;
        } else if (a == "--build") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            bool none = false;
            o.build = buildFromWord(*v, none);
            if (!o.build && !none) {
                error = "--build: expected opengl, cpu, direct3d, console or none";
                return std::nullopt;
            }
        } else if (a == "--log") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            o.logFile = *v;
        } else if (a == "--listen") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            o.listenAddress = *v;
        } else if (a == "--field") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            o.server.fieldName = *v;
        } else if (a == "--strength") {
            const auto v = intValue(a, 1, 0xFFFFFFFFll);
            if (!v)
                return std::nullopt;
            o.server.strength = static_cast<std::uint32_t>(*v);
        } else if (a == "--answer-timeout") {
            const auto v = intValue(a, 1, 600000);
            if (!v)
                return std::nullopt;
            o.server.answerTimeoutMs = static_cast<std::uint32_t>(*v);
        } else if (a == "--echo-interval") {
            const auto v = intValue(a, 0, 3600000);
            if (!v)
                return std::nullopt;
            o.server.echoIntervalMs = static_cast<std::uint32_t>(*v);
        } else if (a == "--fuel-forms") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            o.server.fuelForms = splitForms(*v);
        } else if (a == "--max-connections") {
            const auto v = intValue(a, 1, 1024);
            if (!v)
                return std::nullopt;
            o.server.maxConnections = static_cast<std::size_t>(*v);
        } else if (a == "--popup-after" || a == "--menu-after") {
            const auto v = intValue(a, 0, 3600000);
            if (!v)
                return std::nullopt;
            (a == "--popup-after" ? o.popupAfterMs : o.menuAfterMs) = static_cast<int>(*v);
        } else if (a == "--exit-after") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            o.exitAfterSeconds = parseSeconds(*v);
            if (!o.exitAfterSeconds) {
                error = "--exit-after: expected seconds above 0, got '" + *v + "'";
                return std::nullopt;
            }
        } else if (a == "--no-window") {
            o.clientWithoutWindow = true;
        } else if (a == "--bot") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            botLines.push_back(*v);
        } else if (a == "--bot-file") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            botFiles.push_back(*v);
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0 && isBotKey(a.substr(2)) &&
                   a != "--user" && a != "--host" && a != "--port") {
            const auto v = value(a);
            if (!v)
                return std::nullopt;
            clientWords.push_back(a.substr(2) + "=" + *v);
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }

    if (help) {
        o.mode = AvsimMode::Help;
        return o;
    }
    if (makeFolder) {
        o.mode = AvsimMode::MakeGameFolder;
        return o;
    }
    if (server && client) {
        error = "-server and -client exclude each other";
        return std::nullopt;
    }
    if (!clientWords.empty() && !client) {
        error = "bot options such as '" +
                clientWords.front().substr(0, clientWords.front().find('=')) +
                "' belong to a -client line (or go into --bot)";
        return std::nullopt;
    }

    BotScript defaults;
    defaults.port = o.port;
    if (client) {
        defaults.host = o.host;
        BotScript own = defaults;
        own.user = o.user;
        auto bot = parseBotWords(clientWords, own, error);
        if (!bot)
            return std::nullopt;
        if (!clientWords.empty())
            o.clientWithoutWindow = true;
        for (auto& b : expandCount(*bot))
            o.bots.push_back(std::move(b));
    }
    for (const auto& line : botLines) {
        auto bot = parseBotLine(line, defaults, error);
        if (!bot) {
            error = "--bot: " + error;
            return std::nullopt;
        }
        for (auto& b : expandCount(*bot))
            o.bots.push_back(std::move(b));
    }
    for (const auto& file : botFiles) {
        auto bots = parseBotFile(file, defaults, error);
        if (!bots)
            return std::nullopt;
        for (const auto& bot : *bots) {
            for (auto& b : expandCount(bot))
                o.bots.push_back(std::move(b));
        }
    }
    // Bots of one process spread out instead of flying one circle.
    for (std::size_t k = 0; k < o.bots.size(); ++k) {
        if (o.bots[k].index == 0)
            o.bots[k].index = static_cast<int>(k);
    }

    if (server) {
        o.mode = AvsimMode::Server;
        if (!o.bots.empty()) {
            error = "a server runs no bots; start them with a second avsim";
            return std::nullopt;
        }
    } else if (client) {
        o.mode = AvsimMode::Client;
    } else if (!o.bots.empty()) {
        o.mode = AvsimMode::Bots;
    } else {
        error = "nothing to do: give -server, -client, --bot, --bot-file or --make-game-folder";
        return std::nullopt;
    }
    return o;
}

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
