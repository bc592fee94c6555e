#pragma once
// The event lines of avsim's logs read back as fields, and waits for one to appear: plain file
// reading, for the tests of its rules as much as for the runs of its program.

#include "avsim/sim_log.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace av::test {

// One event line of an avsim log.
struct LogLine {
    double seconds = 0;
    std::string who;
    std::string event;
    std::map<std::string, std::string> fields; // values unescaped
    std::string text;                          // after " -- "
    std::string raw;

    std::string operator[](const std::string& name) const {
        const auto it = fields.find(name);
        return it == fields.end() ? std::string() : it->second;
    }
    bool has(const std::string& name, const std::string& value) const {
        const auto it = fields.find(name);
        return it != fields.end() && it->second == value;
    }
};

inline std::optional<LogLine> parseLogLine(const std::string& raw) {
    LogLine line;
    line.raw = raw;
    std::string body = raw;
    if (const auto dash = body.find(" -- "); dash != std::string::npos) {
        line.text = body.substr(dash + 4);
        body.resize(dash);
    }
    std::istringstream in(body);
    std::string stamp, word;
    if (!(in >> stamp >> line.who >> line.event))
        return std::nullopt;
    line.seconds = std::atof(stamp.c_str());
    line.who = unescapeLogValue(line.who);
    while (in >> word) {
        const auto eq = word.find('=');
        if (eq == std::string::npos)
            continue;
        line.fields[word.substr(0, eq)] = unescapeLogValue(word.substr(eq + 1));
    }
    return line;
}

inline std::vector<LogLine> readLog(const std::filesystem::path& file) {
    std::vector<LogLine> lines;
    std::ifstream in(file);
    std::string raw;
    while (std::getline(in, raw)) {
        if (auto line = parseLogLine(raw))
            lines.push_back(std::move(*line));
    }
    return lines;
}

using LinePredicate = std::function<bool(const LogLine&)>;

inline std::vector<LogLine> select(const std::vector<LogLine>& lines, const LinePredicate& p) {
    std::vector<LogLine> out;
    for (const auto& l : lines) {
        if (p(l))
            out.push_back(l);
    }
    return out;
}

inline LinePredicate eventIs(std::string event,
                             std::vector<std::pair<std::string, std::string>> fields = {},
                             std::string who = {}) {
    return [=](const LogLine& l) {
        if (l.event != event || (!who.empty() && l.who != who))
            return false;
        for (const auto& [k, v] : fields) {
            if (!l.has(k, v))
                return false;
        }
        return true;
    };
}

// Waits, polling, until a line of the log satisfies the predicate; the line, or nothing after
// the time limit.
inline std::optional<LogLine> waitForLine(const std::filesystem::path& file, const LinePredicate& p,
                                          std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (;;) {
        for (const auto& l : readLog(file)) {
            if (p(l))
                return l;
        }
        if (std::chrono::steady_clock::now() >= until)
            return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
}

// An avsim server on a free loopback port, logging to `log`; the port once it listens.
inline std::optional<int> waitForListen(const std::filesystem::path& log) {
    const auto line = waitForLine(log, eventIs("LISTEN"), std::chrono::seconds(10));
    if (!line)
        return std::nullopt;
    return std::atoi((*line)["port"].c_str());
}

} // namespace av::test
