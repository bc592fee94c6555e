/*
 * Turns one protocol frame into log output in two independent forms. describeFrame adds type and
 * size, then picks a reader by message type and adds what it could decode; flight states go
 * through a second choice by layout version. frameLabel builds a short text that tells an
 * acknowledgement's numbers from any other payload. Both only read the frame and keep nothing
 * between calls.
 */
#include "avsim/frame_description.h"

#include "protocol/core/messages.h"

namespace av {

namespace {

// Reads the head first, because its layout version decides which of the two full layouts to read.
// Versions 4 and 5 share one reader and version 3 has the other. A state of another version still
// logs its object and layout, and so does one whose full read fails.
void describeFlightState(ByteView payload, LogFields& fields) {
    const auto head = readFlightStateHead(payload);
    if (!head)
        return;
    fields.add("object", head->objectId).add("layout", int{head->layoutVersion});
    if (head->layoutVersion == 4 || head->layoutVersion == 5) {
        if (const auto a = readFlightStateA(payload)) {
            // This layout counts g in tenths, so a raw 12 is logged as 1.2; the version 3 layout
            // counts in hundredths, where 1.2 is a raw 120.
            fields.addReal("g", a->g * 0.1, 1)
                .addReal("x", a->x, 1)
                .addReal("y", a->y, 1)
                .addReal("z", a->z, 1)
                .add("fuel", int{a->fuel})
                .add("flap", int{a->flap})
                .add("trim", int{a->trim});
        }
    } else if (head->layoutVersion == 3) {
        if (const auto b = readFlightStateB(payload)) {
            fields.addReal("g", b->g * 0.01, 2)
                .addReal("x", b->x, 1)
                .addReal("y", b->y, 1)
                .addReal("z", b->z, 1)
                .addReal("fuel", b->fuel, 1)
                .add("flap", int{b->flap})
                .add("trim", int{b->trim});
        }
    }
}

} // namespace

void describeFrame(const FrameView& frame, LogFields& fields) {
    fields.add("type", frame.type).add("size", static_cast<std::int64_t>(frame.frame.size()));
    const ByteView p = frame.payload;
    // A type number without a case reaches default and is logged with type and size alone.
    switch (static_cast<MsgType>(frame.type)) {
    case MsgType::Login: {
        const Login login = readLogin(p);
        fields.add("user", login.userName.view());
        // The version is optional within a login that was read, so the user is logged with or
        // without it.
        if (login.version)
            fields.add("version", *login.version);
        break;
    }
    case MsgType::FieldName:
        fields.add("field", readFieldName(p).name);
        break;
    case MsgType::AddObject:
        if (const auto add = readAddObject(p)) {
            // int{} refuses a narrowing conversion, so a field widened beyond int stops the build
            // here instead of being cut in the log.
            fields.add("kind", int{add->kind})
                .add("owner", int{add->owner})
                .add("object", add->objectId)
                .add("iff", int{add->iff})
                .add("aircraft", add->aircraftName.view())
                .add("user", add->userName.view());
        }
        break;
    case MsgType::Ack:
        if (const auto ack = readAck(p))
            fields.add("code", ack->code).add("value", ack->value);
        break;
    case MsgType::Join:
        if (const auto join = readJoin(p)) {
            fields.add("iff", join->iff)
                .add("aircraft", join->aircraftName.view())
                .add("start", join->startPosition.view());
        }
        break;
    case MsgType::FlightState:
        describeFlightState(p, fields);
        break;
    case MsgType::Leave:
        if (const auto leave = readLeave(p))
            fields.add("object", leave->objectId);
        break;
    case MsgType::RemoveObject:
        if (const auto remove = readRemoveObject(p))
            fields.add("object", remove->objectId);
        break;
    case MsgType::LockOn:
        if (const auto lockOn = readLockOn(p))
            fields.add("object", lockOn->objectId);
        break;
    case MsgType::Missile:
        if (const auto missile = readMissile(p))
            fields.add("kind", int{missile->kind}).add("object", missile->objectId);
        break;
    case MsgType::Damage:
        if (const auto damage = readDamage(p))
            fields.add("object", damage->objectId).add("damage", int{damage->damageValue});
        break;
    case MsgType::AircraftCommand:
        if (const auto command = readAircraftCommand(p))
            fields.add("object", command->objectId).add("text", command->text);
        break;
    case MsgType::Chat:
        fields.add("text", readChat(p).text);
        break;
    case MsgType::Identity:
        if (const auto identity = readIdentity(p)) {
            fields.add("iff", int{identity->iff})
                .add("object", identity->objectId)
                .add("user", identity->userName.view());
        }
        break;
    default:
        break;
    }
}

std::string frameLabel(const FrameView& frame) {
    std::string label = std::to_string(frame.type);
    if (frame.is(MsgType::Ack)) {
        // Only an acknowledgement with exactly 8 payload bytes shows its code and value. One with
        // 12 bytes falls through to "6(echo)", and one without payload gives just "6".
        if (const auto ack = readAck(frame.payload); ack && frame.payload.size() == 8)
            return label + "(" + std::to_string(ack->code) + "," + std::to_string(ack->value) + ")";
    }
    if (frame.payload.empty())
        return label;
    return label + "(echo)";
}

} // namespace av
