/*
 * Builds the answers of the player history by appending to one string, in a fixed order of fields.
 * The renderers compute no totals and filter nothing: they write the records they are given, in
 * the order given. Names that come from the game go through appendGameTextJson, the program's own
 * texts through appendJsonString, so a new text field has to pick the one that fits its source.
 */
#include "server_monitor/status/core/history_json.h"

#include "server_monitor/history/core/ipv4_range.h"
#include "server_monitor/status/core/json_text.h"

namespace av {

namespace {

// These words are part of the JSON that clients read, so renaming an enumerator must not change
// them.
std::string_view endName(SessionEnd end) {
    switch (end) {
    case SessionEnd::Open:
        return "open";
    case SessionEnd::Logout:
        return "logout";
    case SessionEnd::Gone:
        return "gone";
    case SessionEnd::Closed:
        return "closed";
    case SessionEnd::CutShort:
        return "cut_short";
    }
    return "open";
}

} // namespace

std::string renderHistorySessionsJson(std::span<const HistorySession> sessions,
                                      const HistoryTotals& totals,
                                      std::span<const HistoryUserTotal> users, std::int64_t now) {
    std::string out = "{\"sessions\":[";
    bool first = true;
    for (const HistorySession& s : sessions) {
        // The comma goes before each element but the first, so an empty span gives "[]" and no
        // comma is left at the end.
        out += first ? "{" : ",{";
        first = false;
        out += "\"login\":";
        appendJsonNumber(out, s.login);
        out += ",\"logout\":";
        // The key is written even without a logout, so a reader finds the same fields in each
        // session.
        if (s.logout)
            appendJsonNumber(out, *s.logout);
        else
            out += "null";
        out += ",\"seconds\":";
        // The same `now` serves the whole answer, so its sessions are measured against one moment,
        // not against a clock that moves between them.
        appendJsonNumber(out, s.seconds(now));
        out += ",\"user\":";
        appendGameTextJson(out, s.userName);
        out += ",\"address\":";
        appendJsonString(out, dottedIpv4(s.address));
        out += ",\"port\":";
        appendJsonNumber(out, static_cast<std::int64_t>(s.port));
        out += ",\"host\":";
        appendGameTextJson(out, s.hostName);
        out += ",\"aircraft\":[";
        for (std::size_t i = 0; i < s.aircraft.size(); ++i) {
            if (i > 0)
                out += ',';
            appendGameTextJson(out, s.aircraft[i]);
        }
        out += "],\"end\":";
        appendJsonString(out, endName(s.end));
        out += '}';
    }
    out += "],\"total\":{\"sessions\":";
    appendJsonNumber(out, totals.sessions);
    out += ",\"seconds\":";
    appendJsonNumber(out, totals.seconds);
    out += "},\"users\":[";
    // The sessions loop may have left this false, and the users' array would then begin with a
    // comma.
    first = true;
    for (const HistoryUserTotal& u : users) {
        out += first ? "{\"user\":" : ",{\"user\":";
        first = false;
        appendGameTextJson(out, u.userName);
        out += ",\"sessions\":";
        appendJsonNumber(out, u.sessions);
        out += ",\"seconds\":";
        appendJsonNumber(out, u.seconds);
        out += '}';
    }
    out += "]}";
    return out;
}

// One minute starting at 1200 with 3 players gives {"per_minute":[{"t":1200,"players":3}]}.
// Minutes missing from the span are not filled in here.
std::string renderPlayersPerMinuteJson(std::span<const MinutePlayers> minutes) {
    std::string out = "{\"per_minute\":[";
    bool first = true;
    for (const MinutePlayers& m : minutes) {
        out += first ? "{\"t\":" : ",{\"t\":";
        first = false;
        appendJsonNumber(out, m.minuteStart);
        out += ",\"players\":";
        appendJsonNumber(out, static_cast<std::int64_t>(m.players));
        out += '}';
    }
    out += "]}";
    return out;
}

// The text is escaped, so a message that quotes a bad parameter cannot break the JSON.
std::string renderHistoryErrorJson(std::string_view error) {
    std::string out = "{\"error\":";
    appendJsonString(out, error);
    out += '}';
    return out;
}

} // namespace av
