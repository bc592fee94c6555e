#include "avsim/sim_bot.h"

#include "avsim/frame_description.h"
#include "protocol/core/answers.h"
#include "protocol/core/messages.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace av {

namespace {

// A leave is followed by a clean close after this pause, so the leave reaches the server
// as a frame of its own before the connection ends.
constexpr std::uint32_t kCloseAfterLeaveMs = 300;
// Circle flown around the bot's centre.
constexpr double kRadius = 500;
constexpr double kTurnRate = 0.2; // radians per second

template <typename T> T clampTo(long value) {
    return static_cast<T>(
        std::clamp<long>(value, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

bool due(std::uint32_t now, std::uint32_t at) {
    return static_cast<std::int32_t>(now - at) >= 0;
}

} // namespace

SimBot::SimBot(BotScript script, SimLog& log, BotTransport& transport)
    : script_(std::move(script)), log_(log), transport_(transport),
      who_("client:" + std::string(UserName(script_.user).view())) {}

double SimBot::secondsSinceStart(std::uint32_t now) const {
    return static_cast<double>(now - startMs_) / 1000.0;
}

void SimBot::connected(std::uint32_t now) {
    connected_ = true;
    startMs_ = now;
    nextKeepAliveMs_ = now + static_cast<std::uint32_t>(script_.keepAliveSeconds * 1000);
    log_.write(who_, "CONNECTED",
               LogFields().add("host", script_.host).add("port", int{script_.port}));
    Login login;
    login.userName = UserName(script_.user);
    login.version = script_.version;
    sendLogged(writeLogin(login));
}

void SimBot::connectFailed(std::string_view error, int attempt, bool givingUp) {
    log_.write(
        who_, "CONNECT_FAILED",
        LogFields().add("attempt", attempt).add("error", error).add("final", givingUp ? 1 : 0));
    if (givingUp)
        done_ = true;
}

void SimBot::sendLogged(const FrameBytes& frame, bool isState) {
    const auto view = viewFrame(frame);
    if (!view)
        return;
    if (!isState || !script_.quiet || statesSent_ == 0) {
        LogFields fields;
        describeFrame(*view, fields);
        log_.write(who_, "SEND", fields);
    }
    transport_.send(frame);
}

void SimBot::received(const FrameView& f, std::uint32_t now) {
    if (done_)
        return;
    bool logIt = true;
    if (script_.quiet && f.is(MsgType::FlightState)) {
        if (const auto head = readFlightStateHead(f.payload)) {
            if (std::find(statesLogged_.begin(), statesLogged_.end(), head->objectId) !=
                statesLogged_.end())
                logIt = false;
            else if (statesLogged_.size() < kMaxKnown)
                statesLogged_.push_back(head->objectId);
        }
    }
    if (logIt) {
        LogFields fields;
        describeFrame(f, fields);
        log_.write(who_, "RECV", fields);
    }

    auto answers = answersTo(f);
    if (!answers.empty() && script_.muted(f.type)) {
        log_.write(who_, "NOT_ANSWERED", LogFields().add("type", f.type));
    } else {
        for (const auto& a : answers)
            sendLogged(a);
    }

    switch (static_cast<MsgType>(f.type)) {
    case MsgType::FieldName:
        fieldSeen_ = true;
        break;
    case MsgType::AddObject:
        if (const auto add = readAddObject(f.payload); add && add->kind == 0) {
            if (add->owner == 0) {
                ownId_ = add->objectId;
                nextStateMs_ = now;
                log_.write(who_, "JOINED", LogFields().add("object", ownId_));
            } else {
                remember(add->objectId, add->userName);
            }
        }
        break;
    case MsgType::Identity:
        if (const auto identity = readIdentity(f.payload))
            remember(identity->objectId, identity->userName);
        break;
    case MsgType::RemoveObject:
        if (const auto remove = readRemoveObject(f.payload)) {
            if (remove->objectId == ownId_ && ownId_ != 0) {
                log_.write(who_, "OWN_REMOVED", LogFields().add("object", ownId_));
                ownId_ = 0;
            } else {
                std::erase_if(known_,
                              [&](const Known& k) { return k.objectId == remove->objectId; });
            }
        }
        break;
    default:
        break;
    }
}

void SimBot::remember(std::uint32_t objectId, const UserName& user) {
    for (auto& k : known_) {
        if (k.objectId == objectId) {
            k.user = user;
            return;
        }
    }
    if (known_.size() >= kMaxKnown)
        known_.erase(known_.begin());
    known_.push_back({objectId, user});
}

std::optional<std::uint32_t> SimBot::objectOf(std::string_view user) const {
    const UserName name(user);
    // The latest announcement wins: a player who joined again has a new aircraft.
    for (auto it = known_.rbegin(); it != known_.rend(); ++it) {
        if (it->user == name)
            return it->objectId;
    }
    return std::nullopt;
}

void SimBot::disconnected(std::string_view why, std::uint32_t) {
    const bool wasConnected = connected_;
    connected_ = false;
    if (done_)
        return;
    done_ = true;
    if (wasConnected)
        log_.write(who_, "SERVER_CLOSED", LogFields().add("why", why));
}

void SimBot::finish(std::string_view event) {
    log_.write(who_, event);
    done_ = true;
}

void SimBot::sendState(std::uint32_t now) {
    const double t = secondsSinceStart(now);
    const double g = script_.gAt(t);
    const double angle = kTurnRate * t + script_.index * 0.7;
    const double x = script_.centre[0] + script_.index * 300.0 + kRadius * std::cos(angle);
    const double y = script_.centre[1];
    const double z = script_.centre[2] + kRadius * std::sin(angle);
    const double fuel = std::max(0.0, script_.fuel - script_.burnPerSecond * t);
    if (script_.layout == 3) {
        FlightStateB b;
        b.objectId = ownId_;
        b.layoutVersion = 3;
        b.x = static_cast<float>(x);
        b.y = static_cast<float>(y);
        b.z = static_cast<float>(z);
        b.g = clampTo<std::int16_t>(std::lround(g * 100));
        b.fuel = static_cast<float>(fuel);
        b.flap = clampTo<std::uint8_t>(std::lround(script_.flapPercent * 255.0 / 100.0));
        b.trim = static_cast<std::int8_t>(script_.trim);
        sendLogged(writeFlightStateB(b), true);
    } else {
        FlightStateA a;
        a.objectId = ownId_;
        a.layoutVersion = script_.layout;
        a.x = static_cast<float>(x);
        a.y = static_cast<float>(y);
        a.z = static_cast<float>(z);
        a.fuel = clampTo<std::uint16_t>(std::lround(fuel));
        a.flap = clampTo<std::uint8_t>(std::lround(script_.flapPercent * 15.0 / 100.0));
        a.g = clampTo<std::int8_t>(std::lround(g * 10));
        a.trim = static_cast<std::int8_t>(script_.trim);
        sendLogged(writeFlightStateA(a), true);
    }
    ++statesSent_;
}

void SimBot::runAction(const TimedAction& action) {
    const auto target = objectOf(action.target);
    if (!target) {
        log_.write(who_, "TARGET_UNKNOWN", LogFields().add("target", action.target));
        return;
    }
    switch (action.kind) {
    case BotActionKind::LockOn:
        sendLogged(writeLockOn({*target}));
        break;
    case BotActionKind::Missile:
        sendLogged(writeMissile({static_cast<std::int16_t>(action.value), *target}));
        break;
    case BotActionKind::Damage:
        sendLogged(writeDamage({*target, static_cast<std::uint16_t>(action.value)}));
        break;
    case BotActionKind::Kill:
        sendLogged(writeLeave({*target}));
        break;
    }
}

void SimBot::tick(std::uint32_t now) {
    if (done_ || !connected_)
        return;
    const double t = secondsSinceStart(now);
    if (leaving_) {
        if (due(now, closeAtMs_)) {
            transport_.closeGracefully();
            finish("CLOSE");
        }
        return;
    }
    if (script_.dropAfter && t >= *script_.dropAfter) {
        transport_.abort();
        finish("DROP");
        return;
    }
    if (script_.leaveAfter && t >= *script_.leaveAfter) {
        leaving_ = true;
        if (ownId_ != 0) {
            log_.write(who_, "LEAVE", LogFields().add("object", ownId_));
            sendLogged(writeLeave({ownId_}));
            ownId_ = 0;
        }
        closeAtMs_ = now + kCloseAfterLeaveMs;
        return;
    }
    if (fieldSeen_ && !joinSent_ && t >= script_.joinAfter) {
        Join join;
        join.iff = script_.iff;
        join.aircraftName = ItemName(script_.aircraft);
        join.startPosition = ItemName(script_.start);
        sendLogged(writeJoin(join));
        joinSent_ = true;
    }
    if (ownId_ != 0 && due(now, nextStateMs_)) {
        sendState(now);
        const auto period = static_cast<std::uint32_t>(std::lround(1000.0 / script_.rateHz));
        nextStateMs_ += period;
        // After a stall the bot picks up its rate again instead of sending a burst.
        if (due(now, nextStateMs_ + 5 * period))
            nextStateMs_ = now + period;
    }
    while (nextChat_ < script_.chats.size() && script_.chats[nextChat_].atSeconds <= t) {
        sendLogged(writeChat(script_.chats[nextChat_].text, UserName(script_.user).view()));
        ++nextChat_;
    }
    while (nextAction_ < script_.actions.size() && script_.actions[nextAction_].atSeconds <= t)
        runAction(script_.actions[nextAction_++]);
    if (script_.keepAliveSeconds > 0 && due(now, nextKeepAliveMs_)) {
        sendLogged(writeKeepAlive());
        nextKeepAliveMs_ = now + static_cast<std::uint32_t>(script_.keepAliveSeconds * 1000);
    }
}

} // namespace av
