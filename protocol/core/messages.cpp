#include "protocol/core/messages.h"

#include <algorithm>
#include <bit>
#include <string>

namespace av {

namespace {

// Field widths of the fixed text fields as the writers lay them out.
constexpr std::size_t kUserNameField = 16;
constexpr std::size_t kItemNameField = 32;

constexpr std::size_t kLoginNameSize = kUserNameField;
constexpr std::size_t kLoginSize = kLoginNameSize + 4;

constexpr std::size_t kAddObjectOwner = 2;
constexpr std::size_t kAddObjectAircraft = 36;
constexpr std::size_t kAddObjectUser = 124;
constexpr std::size_t kAddObjectSize = kAddObjectUser + kUserNameField;

constexpr std::size_t kJoinAircraft = 4;
constexpr std::size_t kJoinStart = kJoinAircraft + kItemNameField;
constexpr std::size_t kJoinSize = kJoinStart + kItemNameField;

constexpr std::size_t kStateAX = 10, kStateAFuel = 42, kStateAFlap = 51, kStateAG = 62,
                      kStateATrim = 67, kStateASize = kStateATrim + 1;
constexpr std::size_t kStateBX = 12, kStateBG = 42, kStateBFuel = 54, kStateBFlap = 68,
                      kStateBTrim = 76, kStateBSize = kStateBTrim + 1;

constexpr std::size_t kLockOnId = 8;
constexpr std::size_t kMissileId = 60;
constexpr std::size_t kDamageValue = 16;
constexpr std::size_t kDamageSize = 20;
constexpr std::size_t kChatText = 8;
constexpr std::size_t kCommandText = 4;
constexpr std::size_t kIdentityUser = 12;
constexpr std::size_t kIdentitySize = kIdentityUser + kUserNameField;

// The bytes of a field that starts at offset and is width bytes wide, as far as the payload
// holds them.
ByteView fieldAt(ByteView payload, std::size_t offset, std::size_t width) {
    if (offset >= payload.size())
        return {};
    return payload.subspan(offset, std::min(width, payload.size() - offset));
}

// An absent text is left empty without handing FixedText a null pointer to copy from.
template <std::size_t N> FixedText<N> fixedText(std::string_view bytes) {
    FixedText<N> text;
    if (!bytes.empty())
        text.assign(bytes);
    return text;
}

template <std::size_t N>
FixedText<N> fixedTextAt(ByteView payload, std::size_t offset, std::size_t width) {
    const ByteView field = fieldAt(payload, offset, width);
    return fixedText<N>(
        std::string_view(reinterpret_cast<const char*>(field.data()), field.size()));
}

// A text as a C string would carry it: up to its first NUL.
std::string_view untilNul(std::string_view text) {
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

void putText(MutableByteView payload, std::size_t offset, std::string_view text) {
    std::copy(text.begin(), text.end(), payload.begin() + static_cast<std::ptrdiff_t>(offset));
}

std::optional<float> readF32Le(ByteView b, std::size_t off) {
    const auto bits = readU32Le(b, off);
    if (!bits)
        return std::nullopt;
    return std::bit_cast<float>(*bits);
}

void writeF32Le(MutableByteView b, std::size_t off, float v) {
    writeU32Le(b, off, std::bit_cast<std::uint32_t>(v));
}

// A frame whose payload is a text running to the frame's end, after `offset` bytes that the
// caller fills in. The text is cut so that the payload keeps within the game's bound.
FrameBytes textFrame(MsgType type, std::size_t offset, std::string_view text) {
    text = untilNul(text);
    text = text.substr(0, std::min(text.size(), kMaxPayloadSize - offset - 1));
    FrameBytes frame = newFrame(type, offset + text.size() + 1);
    putText(framePayload(frame), offset, text);
    return frame;
}

} // namespace

Login readLogin(ByteView payload) {
    return Login{fixedTextAt<16>(payload, 0, kLoginNameSize), readU32Le(payload, kLoginNameSize)};
}

FrameBytes writeLogin(const Login& login) {
    FrameBytes frame = newFrame(MsgType::Login, login.version ? kLoginSize : kLoginNameSize);
    const MutableByteView p = framePayload(frame);
    putText(p, 0, login.userName.view());
    if (login.version)
        writeU32Le(p, kLoginNameSize, *login.version);
    return frame;
}

FieldName readFieldName(ByteView payload) {
    return FieldName{textAt(payload, 0)};
}

FrameBytes writeFieldName(const FieldName& fieldName) {
    return textFrame(MsgType::FieldName, 0, fieldName.name);
}

std::optional<AddObject> readAddObject(ByteView payload) {
    const auto kind = readU16Le(payload, 0);
    const auto owner = readAddObjectOwner(payload);
    const auto id = readU32Le(payload, 4);
    const auto iff = readI16Le(payload, 8);
    if (!kind || !owner || !id || !iff)
        return std::nullopt;
    AddObject add;
    add.kind = *kind;
    add.owner = *owner;
    add.objectId = *id;
    add.iff = *iff;
    // The aircraft name has room up to the user name's field; it keeps 31 characters.
    add.aircraftName =
        fixedTextAt<32>(payload, kAddObjectAircraft, kAddObjectUser - kAddObjectAircraft);
    add.userName = fixedText<16>(readAddObjectUser(payload));
    return add;
}

std::optional<std::uint16_t> readAddObjectOwner(ByteView payload) {
    return readU16Le(payload, kAddObjectOwner);
}

std::string_view readAddObjectUser(ByteView payload) {
    return textAt(payload, kAddObjectUser);
}

FrameBytes writeAddObject(const AddObject& add) {
    FrameBytes frame = newFrame(MsgType::AddObject, kAddObjectSize);
    const MutableByteView p = framePayload(frame);
    writeU16Le(p, 0, add.kind);
    writeU16Le(p, kAddObjectOwner, add.owner);
    writeU32Le(p, 4, add.objectId);
    writeU16Le(p, 8, static_cast<std::uint16_t>(add.iff));
    putText(p, kAddObjectAircraft, add.aircraftName.view());
    putText(p, kAddObjectUser, add.userName.view());
    return frame;
}

std::optional<Ack> readAck(ByteView payload) {
    const auto code = readU32Le(payload, 0);
    const auto value = readU32Le(payload, 4);
    if (!code || !value)
        return std::nullopt;
    return Ack{*code, *value};
}

FrameBytes writeAck(const Ack& ack) {
    FrameBytes frame = newFrame(MsgType::Ack, 8);
    const MutableByteView p = framePayload(frame);
    writeU32Le(p, 0, ack.code);
    writeU32Le(p, 4, ack.value);
    return frame;
}

std::optional<Join> readJoin(ByteView payload) {
    const auto iff = readU32Le(payload, 0);
    if (!iff)
        return std::nullopt;
    return Join{*iff, fixedTextAt<32>(payload, kJoinAircraft, kItemNameField),
                fixedTextAt<32>(payload, kJoinStart, kItemNameField)};
}

FrameBytes writeJoin(const Join& join) {
    FrameBytes frame = newFrame(MsgType::Join, kJoinSize);
    const MutableByteView p = framePayload(frame);
    writeU32Le(p, 0, join.iff);
    putText(p, kJoinAircraft, join.aircraftName.view());
    putText(p, kJoinStart, join.startPosition.view());
    return frame;
}

std::optional<FlightStateHead> readFlightStateHead(ByteView payload) {
    const auto id = readU32Le(payload, 4);
    const auto version = readU16Le(payload, 8);
    if (!id || !version)
        return std::nullopt;
    return FlightStateHead{*id, *version};
}

std::optional<FlightStateA> readFlightStateA(ByteView payload) {
    // The last field bounds all others.
    if (payload.size() < kStateASize)
        return std::nullopt;
    const auto head = readFlightStateHead(payload);
    FlightStateA s;
    s.objectId = head->objectId;
    s.layoutVersion = head->layoutVersion;
    s.x = *readF32Le(payload, kStateAX);
    s.y = *readF32Le(payload, kStateAX + 4);
    s.z = *readF32Le(payload, kStateAX + 8);
    s.fuel = *readU16Le(payload, kStateAFuel);
    s.flap = static_cast<std::uint8_t>(payload[kStateAFlap] >> 4);
    s.g = static_cast<std::int8_t>(payload[kStateAG]);
    s.trim = static_cast<std::int8_t>(payload[kStateATrim]);
    return s;
}

FrameBytes writeFlightStateA(const FlightStateA& s) {
    FrameBytes frame = newFrame(MsgType::FlightState, kStateASize);
    const MutableByteView p = framePayload(frame);
    writeU32Le(p, 4, s.objectId);
    writeU16Le(p, 8, s.layoutVersion);
    writeF32Le(p, kStateAX, s.x);
    writeF32Le(p, kStateAX + 4, s.y);
    writeF32Le(p, kStateAX + 8, s.z);
    writeU16Le(p, kStateAFuel, s.fuel);
    p[kStateAFlap] = static_cast<std::uint8_t>((s.flap & 0x0F) << 4);
    p[kStateAG] = static_cast<std::uint8_t>(s.g);
    p[kStateATrim] = static_cast<std::uint8_t>(s.trim);
    return frame;
}

std::optional<FlightStateB> readFlightStateB(ByteView payload) {
    if (payload.size() < kStateBSize)
        return std::nullopt;
    const auto head = readFlightStateHead(payload);
    FlightStateB s;
    s.objectId = head->objectId;
    s.layoutVersion = head->layoutVersion;
    s.x = *readF32Le(payload, kStateBX);
    s.y = *readF32Le(payload, kStateBX + 4);
    s.z = *readF32Le(payload, kStateBX + 8);
    s.g = *readI16Le(payload, kStateBG);
    s.fuel = *readF32Le(payload, kStateBFuel);
    s.flap = payload[kStateBFlap];
    s.trim = static_cast<std::int8_t>(payload[kStateBTrim]);
    return s;
}

FrameBytes writeFlightStateB(const FlightStateB& s) {
    FrameBytes frame = newFrame(MsgType::FlightState, kStateBSize);
    const MutableByteView p = framePayload(frame);
    writeU32Le(p, 4, s.objectId);
    writeU16Le(p, 8, s.layoutVersion);
    writeF32Le(p, kStateBX, s.x);
    writeF32Le(p, kStateBX + 4, s.y);
    writeF32Le(p, kStateBX + 8, s.z);
    writeU16Le(p, kStateBG, static_cast<std::uint16_t>(s.g));
    writeF32Le(p, kStateBFuel, s.fuel);
    p[kStateBFlap] = s.flap;
    p[kStateBTrim] = static_cast<std::uint8_t>(s.trim);
    return frame;
}

std::optional<Leave> readLeave(ByteView payload) {
    const auto id = readU32Le(payload, 0);
    if (!id)
        return std::nullopt;
    return Leave{*id};
}

FrameBytes writeLeave(const Leave& leave) {
    FrameBytes frame = newFrame(MsgType::Leave, 8);
    writeU32Le(framePayload(frame), 0, leave.objectId);
    return frame;
}

std::optional<RemoveObject> readRemoveObject(ByteView payload) {
    const auto id = readU32Le(payload, 0);
    if (!id)
        return std::nullopt;
    return RemoveObject{*id};
}

FrameBytes writeRemoveObject(const RemoveObject& remove) {
    FrameBytes frame = newFrame(MsgType::RemoveObject, 4);
    writeU32Le(framePayload(frame), 0, remove.objectId);
    return frame;
}

FrameBytes writeType16() {
    return newFrame(MsgType::Type16, 0);
}

FrameBytes writeKeepAlive() {
    return newFrame(MsgType::KeepAlive, 0);
}

FrameBytes writeType33() {
    return newFrame(MsgType::Type33, 0);
}

std::optional<LockOn> readLockOn(ByteView payload) {
    const auto id = readU32Le(payload, kLockOnId);
    if (!id)
        return std::nullopt;
    return LockOn{*id};
}

FrameBytes writeLockOn(const LockOn& lockOn) {
    FrameBytes frame = newFrame(MsgType::LockOn, kLockOnId + 4);
    writeU32Le(framePayload(frame), kLockOnId, lockOn.objectId);
    return frame;
}

std::optional<Missile> readMissile(ByteView payload) {
    const auto kind = readI16Le(payload, 0);
    const auto id = readU32Le(payload, kMissileId);
    if (!kind || !id)
        return std::nullopt;
    return Missile{*kind, *id};
}

FrameBytes writeMissile(const Missile& missile) {
    FrameBytes frame = newFrame(MsgType::Missile, kMissileId + 4);
    const MutableByteView p = framePayload(frame);
    writeU16Le(p, 0, static_cast<std::uint16_t>(missile.kind));
    writeU32Le(p, kMissileId, missile.objectId);
    return frame;
}

std::optional<Damage> readDamage(ByteView payload) {
    const auto id = readU32Le(payload, 4);
    const auto value = readU16Le(payload, kDamageValue);
    if (!id || !value)
        return std::nullopt;
    return Damage{*id, *value};
}

FrameBytes writeDamage(const Damage& damage) {
    FrameBytes frame = newFrame(MsgType::Damage, kDamageSize);
    const MutableByteView p = framePayload(frame);
    writeU32Le(p, 0, 1);
    writeU32Le(p, 4, damage.objectId);
    writeU32Le(p, 8, 1);
    writeU16Le(p, 12, 1);
    writeU16Le(p, 14, 1);
    writeU16Le(p, kDamageValue, damage.damageValue);
    writeU16Le(p, 18, 11);
    return frame;
}

std::optional<AircraftCommand> readAircraftCommand(ByteView payload) {
    const auto id = readU32Le(payload, 0);
    if (!id)
        return std::nullopt;
    return AircraftCommand{*id, textAt(payload, kCommandText)};
}

FrameBytes writeAircraftCommand(const AircraftCommand& command) {
    FrameBytes frame = textFrame(MsgType::AircraftCommand, kCommandText, command.text);
    writeU32Le(framePayload(frame), 0, command.objectId);
    return frame;
}

Chat readChat(ByteView payload) {
    return Chat{textAt(payload, kChatText)};
}

FrameBytes writeChat(const Chat& chat) {
    return textFrame(MsgType::Chat, kChatText, chat.text);
}

FrameBytes writeChat(std::string_view message, std::string_view prefix) {
    message = untilNul(message);
    prefix = untilNul(prefix);
    if (prefix.empty())
        return writeChat(Chat{message});
    std::string line;
    line.reserve(prefix.size() + message.size() + 2);
    line += '(';
    line += prefix;
    line += ')';
    line += message;
    return writeChat(Chat{line});
}

std::optional<Identity> readIdentity(ByteView payload) {
    const auto iff = readU16Le(payload, 2);
    const auto id = readU32Le(payload, 4);
    if (!iff || !id)
        return std::nullopt;
    return Identity{*iff, *id, fixedText<16>(textAt(payload, kIdentityUser))};
}

FrameBytes writeIdentity(const Identity& identity) {
    FrameBytes frame = newFrame(MsgType::Identity, kIdentitySize);
    const MutableByteView p = framePayload(frame);
    writeU16Le(p, 2, identity.iff);
    writeU32Le(p, 4, identity.objectId);
    putText(p, kIdentityUser, identity.userName.view());
    return frame;
}

} // namespace av
