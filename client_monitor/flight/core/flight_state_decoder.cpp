/*
 * Turns the frames of one captured payload into changes to the aircraft table and calls to the
 * owner. decodePayload takes the direction from the sign of the length and passes each frame to
 * the server or the client dispatcher, which picks a handler by message type. Flight states from
 * both directions are parsed by readState and stored by applyState, the server's in the other
 * records and the client's in the own record. The own record's object id ties the two directions
 * together, since server frames are compared with it.
 */
#include "client_monitor/flight/core/flight_state_decoder.h"

#include "client_monitor/flight/core/fuel_command.h"
#include "protocol/core/frame_walk.h"
#include "protocol/core/messages.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace av {

namespace {

constexpr std::string_view kComputerUserName = "COM";
constexpr std::string_view kPlayerChatStart = "(";

// The state fields both layouts carry, in the units the table keeps.
struct StateValues {
    std::uint32_t objectId = 0;
    double x = 0.0, y = 0.0, z = 0.0;
    double g = 0.0;
    double fuel = 0.0;
    int flap = 0;
    int trim = 0;
};

// Avclnt takes version 3 as layout B and versions 4 and 5 as layout A; it skips a state of any
// other version.
std::optional<FlightStateLayout> layoutOf(std::uint16_t version) {
    switch (version) {
    case 3:
        return FlightStateLayout::B;
    case 4:
    case 5:
        return FlightStateLayout::A;
    default:
        return std::nullopt;
    }
}

std::optional<StateValues> readState(ByteView payload) {
    const auto head = readFlightStateHead(payload);
    if (!head)
        return std::nullopt;
    const auto layout = layoutOf(head->layoutVersion);
    if (!layout)
        return std::nullopt;
    StateValues v;
    switch (*layout) {
    case FlightStateLayout::A: {
        const auto a = readFlightStateA(payload);
        if (!a)
            return std::nullopt;
        // Layout A counts G in tenths and flap in fifteenths: a raw G of 25 becomes 2.5, and a raw
        // flap of 7 becomes 700 / 15 = 46, the integer division dropping the rest.
        v = {a->objectId,        a->x,   a->y, a->z, a->g * 0.1, static_cast<double>(a->fuel),
             a->flap * 100 / 15, a->trim};
        break;
    }
    case FlightStateLayout::B: {
        const auto b = readFlightStateB(payload);
        if (!b)
            return std::nullopt;
        // Layout B counts G in hundredths and flap up to 255: a raw G of 250 becomes 2.5, and a
        // raw flap of 128 becomes 12800 / 255 = 50.
        v = {b->objectId,         b->x,   b->y, b->z, b->g * 0.01, static_cast<double>(b->fuel),
             b->flap * 100 / 255, b->trim};
        break;
    }
    }
    return v;
}

// sampleCount is tested before it is raised, so it means the number of states stored since the
// reset, without this one. The first state sees 0, the second sees 1 and sets the fuel percent,
// and the eighth sees 7 and is the first to count for maxG. Moving the increment up would shift
// both thresholds by one state.
void applyState(AircraftRecord& r, const StateValues& s, std::int64_t now) {
    r.objectId = s.objectId;
    r.x = s.x;
    r.y = s.y;
    r.z = s.z;
    r.g = s.g;
    if (r.sampleCount >= kMaxGFromSample)
        r.maxG = std::max(r.maxG, r.g);
    r.flap = s.flap;
    r.trim = s.trim;
    r.lastUpdate = now;
    // The percent is worked out once per reset, with the capacity known at that moment. If none
    // has been set, the capacity is still -1 and fuelPercentOf gives -1; a capacity that arrives
    // later does not recompute it.
    if (r.sampleCount == kFuelSample)
        r.fuelPercent = fuelPercentOf(s.fuel, r.fuelCapacity);
    ++r.sampleCount;
    r.present = true;
    r.receiving = true;
}

void lookupPack(DecoderOwner& owner, AircraftRecord& r) {
    if (!owner.lookupPack(r.aircraftName.view(), r.packName))
        r.packName.clear();
}

void onAddObject(const DecodeContext& c, ByteView payload) {
    const auto add = readAddObject(payload);
    if (!add || add->kind != 0)
        return;
    AircraftRecord* r = nullptr;
    if (add->owner == 0) {
        r = &c.table.own();
    } else {
        // The id is tried first so that a repeated add reuses its record and does not fill a
        // second slot.
        r = c.table.findOther(add->objectId);
        if (!r)
            r = c.table.freeRecord();
        // A player who comes back under a new id takes over his old record when the table
        // is full.
        if (!r)
            r = c.table.findOtherByUser(readAddObjectUser(payload));
        if (!r)
            return;
    }
    // This must come before the assignments below, because it clears the receiving flag set there.
    // It also drops the fuel capacity and the state count, so an add for a known id starts its
    // counting again.
    r->reset();
    if (add->userName.empty())
        r->userName.assign(kComputerUserName);
    else
        r->userName = add->userName;
    r->objectId = add->objectId;
    r->aircraftName = add->aircraftName;
    r->lastUpdate = c.now;
    // The shift by one keeps 0 free for "never received": a wire value of 0 is stored as 1.
    r->iff = add->iff + 1;
    r->present = true;
    r->receiving = true;
    lookupPack(c.owner, *r);

    // take() stays last in the condition because a success stamps the gate that the windows share.
    // With the sound off or no file named, it is not reached, and another window can still play
    // its sound.
    if (c.settings.loginSound && !c.settings.loginSoundFile.empty() && c.loginSound.take(c.now))
        c.owner.playSound(c.settings.loginSoundFile);
}

void onServerState(const DecodeContext& c, ByteView payload) {
    const auto state = readState(payload);
    // A state with the own id is dropped here, as the own record takes its states from the
    // client's frames.
    if (!state || state->objectId == c.table.own().objectId)
        return;
    AircraftRecord* r = c.table.findOther(state->objectId);
    if (!r) {
        r = c.table.freeRecord();
        if (!r)
            return;
        // The freed slot may still hold the names, pack and IFF of an earlier aircraft, and a
        // state brings none of these. They read as unknown until an add or identity frame fills
        // them in.
        r->makeFresh();
        r->objectId = state->objectId;
    }
    applyState(*r, *state, c.now);
}

void onRemoveObject(const DecodeContext& c, ByteView payload) {
    const auto remove = readRemoveObject(payload);
    if (!remove)
        return;
    // Searches the others alone; the own record is reset by the client's leave frame.
    if (AircraftRecord* r = c.table.findOther(remove->objectId))
        r->reset();
}

void onLockOn(const DecodeContext& c, ByteView payload) {
    const auto lock = readLockOn(payload);
    if (lock && lock->objectId == c.table.own().objectId && !c.settings.lockonFile.empty())
        c.owner.playSound(c.settings.lockonFile);
}

void onMissile(const DecodeContext& c, ByteView payload) {
    const auto missile = readMissile(payload);
    if (!missile || (missile->kind != kMissileKindA && missile->kind != kMissileKindB))
        return;
    if (missile->objectId == c.table.own().objectId && !c.settings.missileFile.empty())
        c.owner.playSound(c.settings.missileFile);
}

void onAircraftCommand(const DecodeContext& c, ByteView payload) {
    const auto command = readAircraftCommand(payload);
    if (!command)
        return;
    AircraftRecord* r = c.table.findAny(command->objectId);
    if (!r)
        return;
    // A text that is no fuel command leaves the capacity as it was. A command without a number
    // sets it to 0, for which fuelPercentOf gives -1.
    if (const auto capacity = fuelCapacityOf(command->text))
        r->fuelCapacity = *capacity;
}

void onChat(const DecodeContext& c, ByteView payload) {
    const Chat chat = readChat(payload);
    if (chat.text.starts_with(kPlayerChatStart))
        c.owner.chatText(chat.text);
}

void onIdentity(const DecodeContext& c, ByteView payload) {
    const auto identity = readIdentity(payload);
    if (!identity)
        return;
    AircraftRecord* r = c.table.findOther(identity->objectId);
    if (!r)
        return;
    // The receiving flag is not touched, so an identity frame alone does not keep a slot from
    // being reused.
    r->userName = identity->userName;
    r->present = true;
    r->iff = identity->iff + 1;
}

void onServerFrame(const DecodeContext& c, const FrameView& f) {
    switch (static_cast<MsgType>(f.type)) {
    case MsgType::FieldName:
        c.owner.fieldName(readFieldName(f.payload).name);
        break;
    case MsgType::AddObject:
        onAddObject(c, f.payload);
        break;
    case MsgType::FlightState:
        onServerState(c, f.payload);
        break;
    case MsgType::RemoveObject:
        onRemoveObject(c, f.payload);
        break;
    case MsgType::LockOn:
        onLockOn(c, f.payload);
        break;
    case MsgType::Missile:
        onMissile(c, f.payload);
        break;
    case MsgType::AircraftCommand:
        onAircraftCommand(c, f.payload);
        break;
    case MsgType::Chat:
        onChat(c, f.payload);
        break;
    case MsgType::Identity:
        onIdentity(c, f.payload);
        break;
    default:
        break;
    }
}

void onClientFrame(const DecodeContext& c, const FrameView& f) {
    AircraftRecord& own = c.table.own();
    switch (static_cast<MsgType>(f.type)) {
    case MsgType::Join: {
        const auto join = readJoin(f.payload);
        if (!join)
            return;
        // No object id is taken from the join. The own id is set by an add whose owner is 0 or by
        // a state the client sends.
        own.aircraftName = join->aircraftName;
        own.iff = static_cast<int>(join->iff + 1u);
        own.present = true;
        own.receiving = true;
        lookupPack(c.owner, own);
        break;
    }
    case MsgType::FlightState:
        if (const auto state = readState(f.payload))
            applyState(own, *state, c.now);
        break;
    case MsgType::Leave: {
        const auto leave = readLeave(f.payload);
        if (leave && leave->objectId == own.objectId)
            own.reset();
        break;
    }
    default:
        break;
    }
}

} // namespace

double fuelPercentOf(double fuel, double capacity) {
    // Written as a negated comparison so that a NaN capacity is turned away along with zero and
    // negative ones.
    if (!(capacity > 0.0))
        return -1.0;
    const double percent = fuel / capacity * 100.0;
    if (!std::isfinite(percent))
        return -1.0;
    // A fuel of -0.0 would otherwise show as "-0%".
    return percent == 0.0 ? 0.0 : percent;
}

// The magnitude of signedLength limits the bytes read, but not beyond the payload's end: -40 with
// 60 bytes walks the first 40 as client frames. The value is widened to 64 bits before abs because
// the lowest int has no positive counterpart.
void decodePayload(const DecodeContext& context, ByteView payload, int signedLength) {
    const bool fromServer = signedLength > 0;
    const std::size_t count =
        std::min(payload.size(), static_cast<std::size_t>(std::abs(std::int64_t{signedLength})));
    const ByteView bytes = payload.first(count);
    if (fromServer)
        walkFrames(bytes, [&](const FrameView& f) { onServerFrame(context, f); });
    else
        walkFrames(bytes, [&](const FrameView& f) { onClientFrame(context, f); });
}

} // namespace av
