/*
 * Reads bot scripts made of key=value words into BotScript values. A line is split by splitWords
 * and handed to parseBotWords, which copies the defaults and lets the table entry of each key
 * change that copy; command-line words enter at parseBotWords directly, and parseBotFile repeats
 * the line path for each script line. The table's functions only accept or refuse a value, and
 * parseBotWords words the message. Timed entries are sorted once parsing is done, an order gAt
 * depends on for the load factor steps. expandCount is a separate last step that callers apply to
 * a finished script.
 */
#include "avsim/bot_script.h"

#include "avsim/number_text.h"
#include "common/text_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace av {

namespace {

constexpr double kMaxSeconds = 86400;
constexpr std::size_t kMaxLineLength = 4096;

// Words split at blanks outside quotes; the quotes themselves are dropped.
std::vector<std::string> splitWords(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    // Holds the character that opened the quote, or 0 outside quotes. Only the same character
    // closes it, so an apostrophe inside double quotes is ordinary text.
    char quote = 0;
    for (const char c : line) {
        if (quote) {
            if (c == quote)
                quote = 0;
            else
                word.push_back(c);
            continue;
        }
        if (c == '"' || c == '\'') {
            quote = c;
            // Set even when nothing stands between the quotes, so "" still yields an empty word. A
            // quote within a word continues it: chat="2:hello all" becomes the single word
            // chat=2:hello all.
            inWord = true;
        } else if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (inWord)
                words.push_back(std::move(word));
            // The word may just have been moved from; clear puts it in a known empty state before
            // it is reused.
            word.clear();
            inWord = false;
        } else {
            word.push_back(c);
            inWord = true;
        }
    }
    // The last word has no blank after it to end it. A quote left open simply runs to the end of
    // the line.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::optional<double> parseTime(std::string_view text) {
    const auto v = parseReal(text);
    if (!v || *v < 0 || *v > kMaxSeconds)
        return std::nullopt;
    return v;
}

// "T:REST": the time and the rest.
std::optional<std::pair<double, std::string_view>> splitTimed(std::string_view value) {
    // Only the first colon splits, so "2:meet at 5:30" gives the time 2 and the rest "meet at
    // 5:30". The rest is a view into the caller's text and must not outlive it.
    const auto colon = value.find(':');
    if (colon == std::string_view::npos)
        return std::nullopt;
    const auto t = parseTime(value.substr(0, colon));
    if (!t)
        return std::nullopt;
    return std::pair{*t, value.substr(colon + 1)};
}

std::optional<std::vector<GStep>> parseProfile(std::string_view value) {
    std::vector<GStep> steps;
    // Without a colon the value is one constant, stored as a single step at time 0; "6.5" means
    // 6.5 from the start.
    if (value.find(':') == std::string_view::npos) {
        const auto g = parseReal(value);
        if (!g)
            return std::nullopt;
        steps.push_back({0, *g});
        return steps;
    }
    while (!value.empty()) {
        const auto comma = value.find(',');
        // With no comma left, substr(0, npos) takes the whole remainder as the last step.
        // "0:1,3:6.5" gives 1 from second 0 and 6.5 from second 3.
        const std::string_view step = value.substr(0, comma);
        const auto timed = splitTimed(step);
        if (!timed)
            return std::nullopt;
        const auto g = parseReal(timed->second);
        if (!g)
            return std::nullopt;
        steps.push_back({timed->first, *g});
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
        if (steps.size() > 1000)
            return std::nullopt;
    }
    // gAt lets the last matching step win, so the steps must be in time order. The stable sort
    // keeps equal times as written, which makes the later one count.
    std::stable_sort(steps.begin(), steps.end(),
                     [](const GStep& a, const GStep& b) { return a.atSeconds < b.atSeconds; });
    return steps;
}

bool parseMute(std::string_view value, BotScript& s) {
    if (value == "all") {
        s.muteAll = true;
        return true;
    }
    // Types are added to the set, so repeated mute keys add up and duplicates change nothing. An
    // empty value mutes nothing and is accepted.
    while (!value.empty()) {
        const auto comma = value.find(',');
        const auto type = parseInt(value.substr(0, comma), 0, 0xFFFFFFFFll);
        if (!type)
            return false;
        s.mutedTypes.insert(static_cast<std::uint32_t>(*type));
        if (comma == std::string_view::npos)
            break;
        value.remove_prefix(comma + 1);
    }
    return true;
}

bool parseAction(std::string_view key, std::string_view value, BotScript& s) {
    const auto timed = splitTimed(value);
    if (!timed)
        return false;
    TimedAction a;
    a.atSeconds = timed->first;
    std::string_view rest = timed->second;
    // For "12:bob:3" the time is 12, the target bob and the extra part 3. A target name therefore
    // cannot contain a colon.
    const auto colon = rest.find(':');
    a.target = std::string(rest.substr(0, colon));
    // The npos case needs its own branch: npos + 1 wraps to 0, and substr(0) would return the
    // target again as the extra part.
    const std::string_view extra =
        colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    if (a.target.empty())
        return false;
    if (key == "lockon") {
        a.kind = BotActionKind::LockOn;
        if (!extra.empty())
            return false;
    } else if (key == "missile") {
        a.kind = BotActionKind::Missile;
        // The missile kind when the script gives none; "5:bob" and "5:bob:" both end up with it.
        a.value = 1;
        if (!extra.empty()) {
            const auto kind = parseInt(extra, -32768, 32767);
            if (!kind)
                return false;
            a.value = static_cast<int>(*kind);
        }
    } else if (key == "damage") {
        a.kind = BotActionKind::Damage;
        const auto v = parseInt(extra, 0, 65535);
        if (!v)
            return false;
        a.value = static_cast<int>(*v);
    } else {
        // Reached for any key other than the three above. The key table passes only kill here, so
        // a new timed action needs a branch of its own before this one.
        a.kind = BotActionKind::Kill;
        if (!extra.empty())
            return false;
    }
    s.actions.push_back(std::move(a));
    return true;
}

// Sets `field` to a whole number within lo..hi; false, leaving it alone, for anything else.
template <typename T>
bool setInt(std::string_view value, std::int64_t lo, std::int64_t hi, T& field) {
    // The cast below does not check anything, so lo..hi must fit the type of the field.
    const auto v = parseInt(value, lo, hi);
    if (v)
        field = static_cast<T>(*v);
    return v.has_value();
}

// A time in seconds after the connection.
bool setTime(std::string_view value, double& field) {
    const auto t = parseTime(value);
    if (t)
        field = *t;
    return t.has_value();
}

// Writes to an optional, so a script that never names the key stays distinct from one that gives
// time 0.
bool setOptionalTime(std::string_view value, std::optional<double>& field) {
    const auto t = parseTime(value);
    if (t)
        field = *t;
    return t.has_value();
}

bool setAmount(std::string_view value, double& field) {
    const auto v = parseReal(value);
    if (!v || *v < 0 || *v > 1e7)
        return false;
    field = *v;
    return true;
}

bool setCentre(std::string_view value, BotScript& s) {
    double xyz[3];
    std::string_view rest = value;
    for (int i = 0; i < 3; ++i) {
        const auto comma = rest.find(',');
        // The first two numbers must have a comma after them and the third must not. "0,1000"
        // fails at the second number, where no comma follows, and "1,2,3,4" at the third, where
        // one does.
        if ((i < 2) == (comma == std::string_view::npos))
            return false;
        const auto v = parseReal(rest.substr(0, comma));
        if (!v)
            return false;
        xyz[i] = *v;
        if (comma != std::string_view::npos)
            rest.remove_prefix(comma + 1);
    }
    // Copied only after all three numbers have parsed, so a refused value leaves the centre as it
    // was.
    std::copy(std::begin(xyz), std::end(xyz), std::begin(s.centre));
    return true;
}

// The keys of a script and what each does with its value (false for a value it refuses).
struct BotKey {
    std::string_view name;
    // May change the script and still refuse, as user does with an empty value. That works because
    // parseBotWords throws its copy away on a refusal.
    bool (*apply)(std::string_view value, BotScript& s);
};

// Through isBotKey a name listed here also becomes a --KEY option of a -client line, apart from
// user, host and port. The option tables are searched first, so a key sharing a name with an
// option there would not be reached from the command line. The array size must match the number of
// entries.
constexpr std::array<BotKey, 28> kBotKeys{{
    {"user",
     [](std::string_view v, BotScript& s) {
         s.user = std::string(v);
         return !v.empty();
     }},
    {"host",
     [](std::string_view v, BotScript& s) {
         s.host = std::string(v);
         return !v.empty();
     }},
    {"port", [](std::string_view v, BotScript& s) { return setInt(v, 1, 65535, s.port); }},
    {"aircraft",
     [](std::string_view v, BotScript& s) {
         s.aircraft = std::string(v);
         return true;
     }},
    {"start",
     [](std::string_view v, BotScript& s) {
         s.start = std::string(v);
         return true;
     }},
    {"iff", [](std::string_view v, BotScript& s) { return setInt(v, 0, 0xFFFFFFFFll, s.iff); }},
    {"layout", [](std::string_view v, BotScript& s) { return setInt(v, 0, 65535, s.layout); }},
    {"rate",
     [](std::string_view v, BotScript& s) {
         const auto rate = parseReal(v);
         if (!rate || *rate < 0.1 || *rate > 100)
             return false;
         s.rateHz = *rate;
         return true;
     }},
    {"g",
     [](std::string_view v, BotScript& s) {
         auto steps = parseProfile(v);
         if (!steps || steps->empty())
             return false;
         // Replaces the profile as a whole, including the default step, so a second g= does not
         // add to the first.
         s.g = std::move(*steps);
         return true;
     }},
    {"fuel", [](std::string_view v, BotScript& s) { return setAmount(v, s.fuel); }},
    {"burn", [](std::string_view v, BotScript& s) { return setAmount(v, s.burnPerSecond); }},
    {"flap", [](std::string_view v, BotScript& s) { return setInt(v, 0, 100, s.flapPercent); }},
    {"trim", [](std::string_view v, BotScript& s) { return setInt(v, -128, 127, s.trim); }},
    {"pos", setCentre},
    {"join", [](std::string_view v, BotScript& s) { return setTime(v, s.joinAfter); }},
    {"leave", [](std::string_view v, BotScript& s) { return setOptionalTime(v, s.leaveAfter); }},
    {"drop", [](std::string_view v, BotScript& s) { return setOptionalTime(v, s.dropAfter); }},
    {"keepalive", [](std::string_view v, BotScript& s) { return setTime(v, s.keepAliveSeconds); }},
    {"version",
     [](std::string_view v, BotScript& s) { return setInt(v, 0, 0xFFFFFFFFll, s.version); }},
    {"mute", parseMute},
    {"quiet", [](std::string_view v, BotScript& s) { return setInt(v, 0, 1, s.quiet); }},
    {"count",
     [](std::string_view v, BotScript& s) { return setInt(v, 1, BotScript::kMaxCount, s.count); }},
    {"chat",
     [](std::string_view v, BotScript& s) {
         const auto timed = splitTimed(v);
         if (!timed)
             return false;
         // Each chat= adds a message. The text may be empty, unlike the target of a timed action.
         s.chats.push_back({timed->first, std::string(timed->second)});
         return true;
     }},
    {"lockon", [](std::string_view v, BotScript& s) { return parseAction("lockon", v, s); }},
    {"missile", [](std::string_view v, BotScript& s) { return parseAction("missile", v, s); }},
    {"damage", [](std::string_view v, BotScript& s) { return parseAction("damage", v, s); }},
    {"kill", [](std::string_view v, BotScript& s) { return parseAction("kill", v, s); }},
    {"index", [](std::string_view v, BotScript& s) { return setInt(v, 0, 1000, s.index); }},
}};

const BotKey* findKey(std::string_view key) {
    for (const BotKey& k : kBotKeys) {
        if (k.name == key)
            return &k;
    }
    return nullptr;
}

} // namespace

double BotScript::gAt(double seconds) const {
    // The first step's value also holds before its time, and an empty profile gives 1. With
    // "2:3,5:7.5" the result is 3 at seconds 0 and 4, and 7.5 from second 5 on.
    double value = g.empty() ? 1.0 : g.front().g;
    for (const auto& step : g) {
        if (step.atSeconds <= seconds)
            value = step.g;
    }
    return value;
}

bool isBotKey(std::string_view key) {
    return findKey(key) != nullptr;
}

std::optional<BotScript> parseBotLine(std::string_view line, const BotScript& defaults,
                                      std::string& error) {
    return parseBotWords(splitWords(line), defaults, error);
}

std::optional<BotScript> parseBotWords(const std::vector<std::string>& words,
                                       const BotScript& defaults, std::string& error) {
    // Works on a copy, so the caller's defaults stay the same for the next script. For
    // single-value keys a later word overrides an earlier one.
    BotScript s = defaults;
    for (const auto& word : words) {
        // Splits at the first '=' only, so chat=2:a=b keeps "a=b" as its text.
        const auto eq = word.find('=');
        if (eq == std::string::npos) {
            error = "expected key=value, got '" + word + "'";
            return std::nullopt;
        }
        const std::string_view key(word.data(), eq);
        const std::string_view value = std::string_view(word).substr(eq + 1);
        const BotKey* entry = findKey(key);
        if (!entry) {
            error = "unknown bot key '" + std::string(key) + "'";
            return std::nullopt;
        }
        if (!entry->apply(value, s)) {
            error = "bad value for '" + std::string(key) + "': '" + std::string(value) + "'";
            return std::nullopt;
        }
    }
    // Checked after the loop, because the name may stand anywhere among the words or come from the
    // defaults, as it does for the -client's own aircraft.
    if (s.user.empty()) {
        error = "a bot needs user=NAME";
        return std::nullopt;
    }
    const auto byTime = [](const auto& a, const auto& b) { return a.atSeconds < b.atSeconds; };
    // The stable sort keeps entries with the same time in the order they were written. Chats and
    // actions are separate lists, so no order between the two is recorded for equal times.
    std::stable_sort(s.chats.begin(), s.chats.end(), byTime);
    std::stable_sort(s.actions.begin(), s.actions.end(), byTime);
    return s;
}

std::optional<std::vector<BotScript>> parseBotFile(const std::filesystem::path& file,
                                                   const BotScript& defaults, std::string& error) {
    LineReader reader(file, kMaxLineLength);
    if (!reader.isOpen()) {
        error = "cannot read " + file.string();
        return std::nullopt;
    }
    std::vector<BotScript> bots;
    std::string line;
    int number = 0;
    while (reader.next(line)) {
        // Counted before the skip below, so the number in a message matches the line in the file,
        // with blank and comment lines included.
        ++number;
        const auto first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#')
            continue;
        auto bot = parseBotLine(line, defaults, error);
        if (!bot) {
            // Puts the place in front of the message just written, as in "bots.txt:3: a bot needs
            // user=NAME". One bad line discards the bots already read.
            error = file.string() + ":" + std::to_string(number) + ": " + error;
            return std::nullopt;
        }
        bots.push_back(std::move(*bot));
    }
    return bots;
}

std::vector<BotScript> expandCount(const BotScript& script) {
    // A single bot keeps its user name as written, without a number.
    if (script.count <= 1)
        return {script};
    std::vector<BotScript> bots;
    for (int i = 1; i <= script.count; ++i) {
        BotScript b = script;
        // Each copy stands for one bot, so expanding it again returns it unchanged.
        b.count = 1;
        char suffix[16];
        // With kMaxCount at 64 the number has two digits, and 13 + 2 makes 15 bytes:
        // "abcdefghijklmno" becomes "abcdefghijklm01". A limit above 99 would break this.
        std::snprintf(suffix, sizeof suffix, "%02d", i);
        // The game keeps 15 bytes of a user name: the number must survive the cut.
        b.user = script.user.substr(0, 13) + suffix;
        // The copies count up from the script's own index: index=5 with count=3 gives 5, 6 and 7.
        b.index = script.index + i - 1;
        bots.push_back(std::move(b));
    }
    return bots;
}

} // namespace av
