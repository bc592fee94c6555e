#include "avsim/sim_server.h"

#include "avsim/frame_description.h"
#include "avsim/game_keys.h"
#include "protocol/core/answers.h"
#include "protocol/core/messages.h"

#include <algorithm>
#include <array>
#include <limits>

namespace av {

namespace {

constexpr std::string_view kWho = "server";
constexpr std::string_view kLeaveForm = "leave";

// Content of an echo check: a counter and the connection, so every check differs.
FrameBytes echoFrame(MsgType type, ConnId conn, std::uint32_t count, std::uint32_t now) {
    std::array<std::uint8_t, 16> payload{};
    const MutableByteView p(payload);
    writeU32Le(p, 0, count);
    writeU32Le(p, 4, conn);
    writeU32Le(p, 8, now);
    writeU32Le(p, 12, 0x4D495356u); // "VSIM"
    return writeFrame(type, payload);
}

bool isWaitedAnswerType(std::uint32_t type) {
    switch (static_cast<MsgType>(type)) {
    case MsgType::Ack:
    case MsgType::FieldName:
    case MsgType::Type33:
    case MsgType::Type43:
    case MsgType::Type44:
        return true;
    default:
        return false;
    }
}

} // namespace

SimServer::SimServer(SimServerConfig config, SimLog& log, ServerTransport& transport)
    : config_(std::move(config)), log_(log), transport_(transport),
      nextObjectId_(config_.firstObjectId) {}

SimServer::Connection* SimServer::findConn(ConnId id) {
    for (auto& c : conns_) {
        if (c.id == id)
            return &c;
    }
    return nullptr;
}

SimServer::Object* SimServer::findObject(std::uint32_t id) {
    for (auto& o : objects_) {
        if (o.id == id)
            return &o;
    }
    return nullptr;
}

bool SimServer::accepted(ConnId conn, std::string_view peer, std::uint32_t now) {
    if (conns_.size() >= config_.maxConnections) {
        log_.write(kWho, "REJECTED",
                   LogFields()
                       .add("conn", conn)
                       .add("peer", peer)
                       .add("limit", static_cast<std::int64_t>(config_.maxConnections)));
        return false;
    }
    Connection c;
    c.id = conn;
    c.peer = std::string(peer);
    c.nextEchoMs = now + config_.echoIntervalMs;
    conns_.push_back(std::move(c));
    log_.write(kWho, "ACCEPTED", LogFields().add("conn", conn).add("peer", peer));
    return true;
}

void SimServer::received(ConnId conn, const FrameView& f, std::uint32_t now) {
    Connection* c = findConn(conn);
    if (!c)
        return;
    LogFields fields;
    fields.add("conn", conn);
    describeFrame(f, fields);
    log_.write(kWho, "RECV", fields);

    switch (static_cast<MsgType>(f.type)) {
    case MsgType::Login:
        onLogin(*c, f, now);
        break;
    case MsgType::Join:
        onJoin(*c, f, now);
        break;
    case MsgType::FlightState:
        onFlightState(*c, f);
        break;
    case MsgType::Leave:
        onLeave(*c, f);
        break;
    case MsgType::Damage:
        onDamage(*c, f);
        break;
    case MsgType::Chat:
        onChat(*c, f);
        break;
    case MsgType::LockOn:
        onLockOn(*c, f);
        break;
    case MsgType::Missile:
        onMissile(*c, f);
        break;
    default:
        if (isWaitedAnswerType(f.type))
            onPossibleAnswer(*c, f);
        break;
    }
}

void SimServer::sendLogged(Connection& c, const FrameBytes& frame, std::uint32_t now,
                           bool expectAnswers) {
    const auto view = viewFrame(frame);
    if (!view)
        return;
    LogFields fields;
    fields.add("conn", c.id);
    describeFrame(*view, fields);
    log_.write(kWho, "SEND", fields);
    transport_.send(c.id, frame);
    if (!expectAnswers)
        return;
    for (auto& answer : answersTo(*view)) {
        const auto answerView = viewFrame(answer);
        if (!answerView)
            continue;
        AnswerTracker::Expected e;
        e.requestType = view->type;
        e.label = frameLabel(*answerView);
        // The acknowledgement of an add-object repeats its two words and the object id.
        if (const auto add =
                view->is(MsgType::AddObject) ? readAddObject(view->payload) : std::nullopt)
            e.label = "6(" + std::to_string(add->kind) + "," + std::to_string(add->owner) + "," +
                      std::to_string(add->objectId) + ")";
        e.frame = std::move(answer);
        e.sentMs = now;
        if (auto dropped = c.answers.expect(std::move(e))) {
            log_.write(kWho, "NO_ANSWER",
                       LogFields()
                           .add("conn", c.id)
                           .add("user", c.user.view())
                           .add("request", dropped->requestType)
                           .add("expected", dropped->label)
                           .add("why", "too-many-outstanding"));
        }
    }
}

void SimServer::onLogin(Connection& c, const FrameView& f, std::uint32_t now) {
    const Login login = readLogin(f.payload);
    c.loggedIn = true;
    c.user = login.userName;
    LogFields fields;
    fields.add("conn", c.id).add("user", c.user.view()).add("peer", c.peer);
    log_.write(kWho, "LOGIN", fields);

    sendLogged(c, writeFieldName({config_.fieldName}), now, true);
    sendLogged(c, writeType16(), now, true);
    sendLogged(c, writeType33(), now, true);
    for (const auto& o : objects_)
        announce(c, o, now);
    c.nextEchoMs = now + config_.echoIntervalMs;
}

void SimServer::announce(Connection& to, const Object& o, std::uint32_t now) {
    AddObject add;
    add.kind = o.kind;
    // Another player's object: the owner word names that player, never 0.
    add.owner = static_cast<std::uint16_t>(o.owner);
    if (add.owner == 0)
        add.owner = 1;
    add.objectId = o.id;
    add.iff = o.iff;
    add.aircraftName = o.aircraft;
    add.userName = o.user;
    sendLogged(to, writeAddObject(add), now, true);
    if (o.owner != 0) {
        Identity identity;
        identity.iff = static_cast<std::uint16_t>(o.iff);
        identity.objectId = o.id;
        identity.userName = o.user;
        sendLogged(to, writeIdentity(identity), now);
    }
}

void SimServer::onJoin(Connection& c, const FrameView& f, std::uint32_t now) {
    const auto join = readJoin(f.payload);
    if (!join)
        return;
    if (!c.loggedIn) {
        log_.write(kWho, "JOIN_IGNORED", LogFields().add("conn", c.id).add("why", "not-logged-in"));
        return;
    }
    if (c.objectId != 0)
        removeObject(c.objectId, c.id, "rejoin");

    Object o;
    o.id = nextObjectId_++;
    o.owner = c.id;
    o.user = c.user;
    o.aircraft = join->aircraftName;
    o.iff = static_cast<std::int16_t>(join->iff);
    objects_.push_back(o);
    c.objectId = o.id;
    log_.write(kWho, "JOIN",
               LogFields()
                   .add("conn", c.id)
                   .add("user", c.user.view())
                   .add("object", o.id)
                   .add("aircraft", o.aircraft.view())
                   .add("start", join->startPosition.view())
                   .add("iff", join->iff));

    AddObject own;
    own.objectId = o.id;
    own.iff = o.iff;
    own.aircraftName = o.aircraft;
    own.userName = o.user;
    sendLogged(c, writeAddObject(own), now, true);
    for (auto& other : conns_) {
        if (other.id != c.id && other.loggedIn)
            announce(other, o, now);
    }

    if (!config_.fuelForms.empty()) {
        const std::string& form = config_.fuelForms[joins_ % config_.fuelForms.size()];
        ++joins_;
        const FrameBytes command = writeAircraftCommand({o.id, form});
        sendLogged(c, command, now);
        for (auto& other : conns_) {
            if (other.id != c.id && other.loggedIn)
                sendLogged(other, command, now);
        }
    }
}

void SimServer::onFlightState(Connection& c, const FrameView& f) {
    const auto head = readFlightStateHead(f.payload);
    if (!head)
        return;
    const Object* o = findObject(head->objectId);
    if (!o || o->owner != c.id) {
        log_.write(kWho, "STATE_IGNORED",
                   LogFields()
                       .add("conn", c.id)
                       .add("object", head->objectId)
                       .add("why", o ? "not-owner" : "no-such-object"));
        return;
    }
    // Passed on unchanged; not logged per receiver, the RECV line stands for the relay.
    for (auto& other : conns_) {
        if (other.id != c.id && other.loggedIn)
            transport_.send(other.id, FrameBytes(f.frame.begin(), f.frame.end()));
    }
}

void SimServer::onLeave(Connection& c, const FrameView& f) {
    const auto leave = readLeave(f.payload);
    if (!leave)
        return;
    Object* o = findObject(leave->objectId);
    if (!o) {
        log_.write(kWho, "LEAVE_IGNORED",
                   LogFields().add("conn", c.id).add("object", leave->objectId));
        return;
    }
    if (o->owner == c.id) {
        log_.write(kWho, "LEAVE",
                   LogFields().add("conn", c.id).add("user", c.user.view()).add("object", o->id));
        c.objectId = 0;
        removeObject(o->id, c.id, "leave");
        return;
    }
    // A leave for somebody else's aircraft is a damage message whose value did not fit its
    // 16 bits (logged as 0, what is left of it): more than any aircraft can take.
    addDamage(c, *o, 0, kLeaveForm);
}

void SimServer::onDamage(Connection& c, const FrameView& f) {
    const auto damage = readDamage(f.payload);
    if (!damage)
        return;
    Object* o = findObject(damage->objectId);
    if (!o) {
        log_.write(kWho, "DAMAGE_IGNORED",
                   LogFields().add("conn", c.id).add("object", damage->objectId));
        return;
    }
    addDamage(c, *o, damage->damageValue, "damage");
}

void SimServer::addDamage(Connection& by, Object& o, std::uint32_t value, std::string_view form) {
    const std::uint32_t before = o.damage;
    if (form == kLeaveForm)
        o.damage = std::max(before, config_.strength);
    else
        o.damage = value > std::numeric_limits<std::uint32_t>::max() - before
                       ? std::numeric_limits<std::uint32_t>::max()
                       : before + value;
    LogFields fields;
    fields.add("conn", by.id)
        .add("by", by.user.view())
        .add("object", o.id)
        .add("user", o.user.view());
    fields.add("value", value).add("form", form);
    fields.add("total", o.damage).add("strength", config_.strength);
    log_.write(kWho, "DAMAGE", fields);
    if (o.damage < config_.strength)
        return;
    const std::uint32_t id = o.id;
    log_.write(kWho, "DESTROYED",
               LogFields().add("object", id).add("user", o.user.view()).add("damage", o.damage));
    if (Connection* owner = findConn(o.owner))
        owner->objectId = 0;
    removeObject(id, 0, "destroyed");
}

void SimServer::removeObject(std::uint32_t objectId, ConnId except, std::string_view reason) {
    const auto it = std::find_if(objects_.begin(), objects_.end(),
                                 [&](const Object& o) { return o.id == objectId; });
    if (it == objects_.end())
        return;
    log_.write(kWho, "OBJECT_REMOVED",
               LogFields().add("object", objectId).add("user", it->user.view()).add("why", reason));
    objects_.erase(it);
    const FrameBytes remove = writeRemoveObject({objectId});
    for (auto& c : conns_) {
        if (c.id != except && c.loggedIn)
            sendLogged(c, remove, 0);
    }
}

void SimServer::onChat(Connection& c, const FrameView& f) {
    if (!c.loggedIn)
        return;
    int to = 0;
    for (auto& other : conns_) {
        if (other.loggedIn) {
            transport_.send(other.id, FrameBytes(f.frame.begin(), f.frame.end()));
            ++to;
        }
    }
    log_.write(kWho, "CHAT",
               LogFields()
                   .add("conn", c.id)
                   .add("user", c.user.view())
                   .add("to", to)
                   .add("text", readChat(f.payload).text));
}

void SimServer::onLockOn(Connection& c, const FrameView& f) {
    const auto lockOn = readLockOn(f.payload);
    if (!lockOn)
        return;
    log_.write(
        kWho, "LOCKON",
        LogFields().add("conn", c.id).add("user", c.user.view()).add("target", lockOn->objectId));
    const FrameBytes out = writeLockOn({lockOn->objectId});
    for (auto& other : conns_) {
        if (other.id != c.id && other.loggedIn)
            sendLogged(other, out, 0);
    }
}

void SimServer::onMissile(Connection& c, const FrameView& f) {
    const auto missile = readMissile(f.payload);
    if (!missile)
        return;
    log_.write(kWho, "MISSILE",
               LogFields()
                   .add("conn", c.id)
                   .add("user", c.user.view())
                   .add("kind", int{missile->kind})
                   .add("target", missile->objectId));
    const FrameBytes out = writeMissile({missile->kind, missile->objectId});
    for (auto& other : conns_) {
        if (other.id != c.id && other.loggedIn)
            sendLogged(other, out, 0);
    }
}

void SimServer::onPossibleAnswer(Connection& c, const FrameView& f) {
    if (const auto m = c.answers.match(f)) {
        log_.write(kWho, "ANSWERED",
                   LogFields()
                       .add("conn", c.id)
                       .add("user", c.user.view())
                       .add("request", m->expected.requestType)
                       .add("answer", m->expected.label)
                       .add("order", m->inOrder ? "ok" : "out"));
        return;
    }
    log_.write(
        kWho, "UNEXPECTED_ANSWER",
        LogFields().add("conn", c.id).add("user", c.user.view()).add("answer", frameLabel(f)));
}

void SimServer::closed(ConnId conn, std::string_view reason, std::uint32_t) {
    const auto it = std::find_if(conns_.begin(), conns_.end(),
                                 [&](const Connection& c) { return c.id == conn; });
    if (it == conns_.end())
        return;
    log_.write(kWho, "DISCONNECTED",
               LogFields()
                   .add("conn", conn)
                   .add("user", it->user.view())
                   .add("why", reason)
                   .add("unanswered", static_cast<std::int64_t>(it->answers.pending())));
    const std::uint32_t objectId = it->objectId;
    conns_.erase(it);
    if (objectId != 0)
        removeObject(objectId, conn, "disconnect");
}

void SimServer::tick(std::uint32_t now) {
    for (auto& c : conns_) {
        for (const auto& e : c.answers.expire(now, config_.answerTimeoutMs)) {
            log_.write(kWho, "NO_ANSWER",
                       LogFields()
                           .add("conn", c.id)
                           .add("user", c.user.view())
                           .add("request", e.requestType)
                           .add("expected", e.label)
                           .add("why", "timeout"));
        }
        if (config_.echoIntervalMs == 0 || !c.loggedIn)
            continue;
        if (static_cast<std::int32_t>(now - c.nextEchoMs) < 0)
            continue;
        const MsgType type = c.echoCount % 2 == 0 ? MsgType::Type43 : MsgType::Type44;
        sendLogged(c, echoFrame(type, c.id, c.echoCount, now), now, true);
        ++c.echoCount;
        c.nextEchoMs = now + config_.echoIntervalMs;
    }
}

void SimServer::addComputerObject(std::uint16_t kind, std::string_view aircraft,
                                  std::uint32_t now) {
    std::size_t computer = 0;
    std::uint32_t oldest = 0;
    for (const auto& o : objects_) {
        if (o.owner == 0) {
            if (computer++ == 0)
                oldest = o.id;
        }
    }
    if (computer >= kMaxComputerObjects)
        removeObject(oldest, 0, "mission-replaced");
    Object o;
    o.id = nextObjectId_++;
    o.kind = kind;
    o.aircraft = ItemName(aircraft);
    objects_.push_back(o);
    log_.write(kWho, "OBJECT_ADDED",
               LogFields().add("object", o.id).add("kind", int{kind}).add("aircraft", aircraft));
    for (auto& c : conns_) {
        if (c.loggedIn)
            announce(c, o, now);
    }
}

void SimServer::keyCommand(char key, std::uint32_t now) {
    const auto text = keyCommandText(key);
    // A command key counts in either case (a key press without shift is a small letter).
    const char upper = text && key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
    log_.write(kWho, "KEY", LogFields().add("key", keyName(upper)), text ? *text : "");
    if (!text)
        return;
    // Missions bring computer forces: an intercept brings an aircraft without a player, close
    // air support a ground target (an object of another kind, which clients do not list).
    if (upper == 'I')
        addComputerObject(0, "MIG-21_BIS", now);
    else if (upper == 'P')
        addComputerObject(1, "T-72", now);
}

} // namespace av
