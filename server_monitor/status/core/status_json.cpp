/*
 * Writes the status document straight into one string, without building a tree first.
 * renderStatusJson opens the outer object and, for each nested object or list, writes a key and
 * then the value's own brackets. JsonMembers places the commas within an object, while the loops
 * over lists place their own. Text that comes from the game goes through gameText for conversion,
 * the rest through text, which expects UTF-8.
 */
#include "server_monitor/status/core/status_json.h"

#include "server_monitor/status/core/json_text.h"

#include <cstdint>

namespace av {

namespace {

// Writes the members of one object; the caller writes its braces.
class JsonMembers {
public:
    explicit JsonMembers(std::string& out) : out_(out) {}

    // Writes the comma that separates this member from the one before, so exactly one value must
    // follow each call. The other methods add that value themselves; after a bare key the caller
    // does.
    void key(std::string_view name) {
        if (!first_)
            out_.push_back(',');
        first_ = false;
        appendJsonString(out_, name);
        out_.push_back(':');
    }
    void text(std::string_view name, std::string_view utf8) {
        key(name);
        appendJsonString(out_, utf8);
    }
    void gameText(std::string_view name, std::string_view cp932) {
        key(name);
        appendGameTextJson(out_, cp932);
    }
    void flag(std::string_view name, bool value) {
        key(name);
        out_ += value ? "true" : "false";
    }
    // T must lead to a single appendJsonNumber overload: int64_t, uint64_t and double match as
    // they are, while a plain int would be ambiguous.
    template <class T> void number(std::string_view name, T value) {
        key(name);
        appendJsonNumber(out_, value);
    }

private:
    std::string& out_;
    // Belongs to one object, so each object needs a JsonMembers of its own; a reused one would
    // start the next object with a comma.
    bool first_ = true;
};

void appendPlayer(std::string& out, const StatusPlayer& p) {
    out.push_back('{');
    JsonMembers m(out);
    m.gameText("name", p.name);
    m.text("address", p.address);
    m.gameText("host", p.hostName);
    m.text("port", p.port);
    m.text("connected", p.connected);
    m.number("connectTime", p.connectTime);
    m.flag("flying", p.flying);
    m.text("iff", p.iff);
    m.gameText("aircraft", p.aircraft);
    m.gameText("pack", p.pack);
    out.push_back('}');
}

// The members depend on the kind. A chat line has time, clock, kind and text and stops there; the
// others carry user, address and port, and a join adds what the player flies and where it starts.
// Readers must look at "kind" before they expect the rest.
void appendLineMembers(JsonMembers& m, const StatusEvent& e) {
    m.number("time", e.time);
    m.text("clock", e.clock);
    m.text("kind", statusEventKindName(e.kind));
    if (e.kind == StatusEventKind::Chat) {
        m.gameText("text", e.text);
        return;
    }
    m.gameText("user", e.user);
    m.text("address", e.address);
    m.text("port", e.port);
    if (e.kind == StatusEventKind::Join) {
        m.text("iff", e.iff);
        m.gameText("aircraft", e.aircraft);
        m.gameText("pack", e.pack);
        m.gameText("startPosition", e.startPosition);
    }
}

// An empty list gives [], so the key in the document always has a valid value.
void appendLines(std::string& out, const std::vector<StatusEvent>& lines) {
    out.push_back('[');
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0)
            out.push_back(',');
        out.push_back('{');
        JsonMembers m(out);
        appendLineMembers(m, lines[i]);
        out.push_back('}');
    }
    out.push_back(']');
}

} // namespace

std::string_view statusEventKindName(StatusEventKind kind) {
    switch (kind) {
    case StatusEventKind::Login:
        return "LOGIN";
    case StatusEventKind::Logout:
        return "LOGOUT";
    case StatusEventKind::Join:
        return "JOIN";
    case StatusEventKind::Chat:
        return "CHAT";
    }
    // Reached only by a value outside the four kinds.
    return "";
}

std::string renderStatusJson(const StatusSnapshot& s) {
    const StatusFigures& f = s.figures;
    std::string out;
    // A rough estimate that saves reallocations: 10 players and 100 lines in all reserve 512 +
    // 2000 + 16000 = 18512 bytes. Longer text still fits, as the string grows.
    out.reserve(512 + s.players.size() * 200 + (s.events.size() + s.chat.size()) * 160);
    out.push_back('{');
    // Stays in use to the end, while the nested writers append to the same string. This works
    // because each nested object is closed before the next call on top, whose own first_ is
    // untouched by them.
    JsonMembers top(out);
    top.text("version", s.version);
    top.number("time", s.now);
    top.flag("healthy", statusHealthy(f));
    top.text("status", s.statusLine);
    // The cast selects the int64_t overload, whatever integer type the snapshot uses.
    top.number("online", static_cast<std::int64_t>(s.online));
    top.number("flying", static_cast<std::int64_t>(s.flying));

    top.key("server");
    out.push_back('{');
    {
        // The block ends this writer's life before the closing brace, which lets the next object
        // use the name m again with a fresh first_.
        JsonMembers m(out);
        m.flag("supervised", f.serverSupervised);
        m.flag("up", f.serverUp);
        m.flag("restartsHeld", f.restartsHeld);
        // Named indexes pick each count, so these keys do not depend on the order of the array.
        m.number("restartsCheck", f.restarts[kRestartCheck]);
        m.number("restartsSchedule", f.restarts[kRestartSchedule]);
        m.number("restartsManual", f.restarts[kRestartManual]);
    }
    out.push_back('}');

    top.key("capture");
    out.push_back('{');
    {
        JsonMembers m(out);
        m.flag("running", f.capturing);
        m.number("datagrams", f.datagrams);
        m.number("bytesUp", f.bytesUp);
        m.number("bytesDown", f.bytesDown);
        m.number("kernelDrops", f.kernelDrops);
        m.number("badChecksums", f.badChecksums);
    }
    out.push_back('}');

    top.key("counters");
    out.push_back('{');
    {
        JsonMembers m(out);
        m.number("login", f.playerEvents[kLoginEvents]);
        m.number("join", f.playerEvents[kJoinEvents]);
        m.number("logout", f.playerEvents[kLogoutEvents]);
        m.number("chat", f.chatMessages);
        m.number("glimiterDamage", f.glimiterDamage);
        m.number("glimiterDestroyed", f.glimiterDestroyed);
        m.number("denyEntries", f.denyEntries);
    }
    out.push_back('}');

    top.key("players");
    out.push_back('[');
    // Players keep the snapshot's order; nothing is sorted or left out here.
    for (std::size_t i = 0; i < s.players.size(); ++i) {
        if (i > 0)
            out.push_back(',');
        appendPlayer(out, s.players[i]);
    }
    out.push_back(']');
    top.key("events");
    appendLines(out, s.events);
    top.key("chat");
    appendLines(out, s.chat);
    out.push_back('}');
    return out;
}

} // namespace av
