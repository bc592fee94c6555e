#include "protocol/core/messages.h"

#include "protocol/core/message_layouts.h"

#include <algorithm>
#include <string>

namespace av {

namespace {

// The bytes of a text field, as far as the payload holds them.
ByteView fieldAt(ByteView payload, TextField field) {
    if (field.offset >= payload.size())
        return {};
    return payload.subspan(field.offset, std::min(field.width, payload.size() - field.offset));
}

// The text of a field, as far as the payload holds it. An absent text is left empty without
// handing FixedText a null pointer to copy from.
template <typename Text> Text textIn(ByteView payload, TextField field) {
    const ByteView bytes = fieldAt(payload, field);
    Text text;
    if (!bytes.empty())
        text.assignField(bytes);
    return text;
}

// A text as a C string would carry it: up to its first NUL.
std::string_view untilNul(std::string_view text) {
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

void putText(MutableByteView payload, std::size_t offset, std::string_view text) {
    std::copy(text.begin(), text.end(), payload.begin() + static_cast<std::ptrdiff_t>(offset));
}

// A frame whose payload is a text running to the frame's end, after bytes that the caller
// fills in. The text is cut so that the payload keeps within the game's bound.
FrameBytes textFrame(MsgType type, TrailingText field, std::string_view text) {
    text = untilNul(text);
    text = text.substr(0, std::min(text.size(), kMaxPayloadSize - field.offset - 1));
    FrameBytes frame = newFrame(type, field.offset + text.size() + 1);
    putText(framePayload(frame), field.offset, text);
    return frame;
}

// Each layout's fields are described once, by a `fields(io, message)` below, and the same
// description reads and writes them: FieldReader fills a message from a payload, FieldWriter
// lays a message out in one. The field's type in the table must be the member's type.

// An integer field beyond the payload fails the whole message; a text takes the bytes that
// are there.
class FieldReader {
public:
    explicit FieldReader(ByteView payload) : payload_(payload) {}

    template <typename T> void operator()(Field<T> field, T& value) {
        if (const auto read = readField(payload_, field))
            value = *read;
        else
            complete_ = false;
    }
    template <std::size_t N> void operator()(TextField field, FixedText<N>& text) {
        text = textIn<FixedText<N>>(payload_, field);
    }
    void highBits(Field<std::uint8_t> field, unsigned shift, std::uint8_t& value) {
        std::uint8_t byte = 0;
        (*this)(field, byte);
        value = static_cast<std::uint8_t>(byte >> shift);
    }

    bool complete() const { return complete_; }

private:
    ByteView payload_;
    bool complete_ = true;
};

// Writes into a payload of the layout's size, which holds every field.
class FieldWriter {
public:
    explicit FieldWriter(MutableByteView payload) : payload_(payload) {}

    template <typename T> void operator()(Field<T> field, const T& value) {
        writeField(payload_, field, value);
    }
    // A text keeps its field's last byte for the NUL.
    template <std::size_t N> void operator()(TextField field, const FixedText<N>& text) {
        putText(payload_, field.offset, text.view().substr(0, field.width - 1));
    }
    // The bits above `shift` are cut.
    void highBits(Field<std::uint8_t> field, unsigned shift, std::uint8_t value) {
        const unsigned kept = (1u << (8 - shift)) - 1;
        writeField(payload_, field, static_cast<std::uint8_t>((value & kept) << shift));
    }

private:
    MutableByteView payload_;
};

// The fields of each message of fixed size, in the order they lie; its table gives the type
// and the size.
template <typename Message> struct Layout;

template <> struct Layout<AddObject> : AddObjectLayout {
    static void fields(auto& io, auto& add) {
        io(kKind, add.kind);
        io(kOwner, add.owner);
        io(kObjectId, add.objectId);
        io(kIff, add.iff);
        io(kAircraftName, add.aircraftName);
        io(kUserName, add.userName);
    }
};

template <> struct Layout<Ack> : AckLayout {
    static void fields(auto& io, auto& ack) {
        io(kCode, ack.code);
        io(kValue, ack.value);
    }
};

template <> struct Layout<Join> : JoinLayout {
    static void fields(auto& io, auto& join) {
        io(kIff, join.iff);
        io(kAircraftName, join.aircraftName);
        io(kStartPosition, join.startPosition);
    }
};

// Only read alone; both layouts begin with it.
template <> struct Layout<FlightStateHead> : FlightStateHeadLayout {
    static void fields(auto& io, auto& state) {
        io(kObjectId, state.objectId);
        io(kLayoutVersion, state.layoutVersion);
    }
};

template <> struct Layout<FlightStateA> : FlightStateALayout {
    static void fields(auto& io, auto& s) {
        Layout<FlightStateHead>::fields(io, s);
        io(kX, s.x);
        io(kY, s.y);
        io(kZ, s.z);
        io(kFuel, s.fuel);
        io.highBits(kFlap, kFlapShift, s.flap);
        io(kG, s.g);
        io(kTrim, s.trim);
    }
};

template <> struct Layout<FlightStateB> : FlightStateBLayout {
    static void fields(auto& io, auto& s) {
        Layout<FlightStateHead>::fields(io, s);
        io(kX, s.x);
        io(kY, s.y);
        io(kZ, s.z);
        io(kG, s.g);
        io(kFuel, s.fuel);
        io(kFlap, s.flap);
        io(kTrim, s.trim);
    }
};

template <> struct Layout<Leave> : LeaveLayout {
    static void fields(auto& io, auto& leave) { io(kObjectId, leave.objectId); }
};

template <> struct Layout<RemoveObject> : RemoveObjectLayout {
    static void fields(auto& io, auto& remove) { io(kObjectId, remove.objectId); }
};

template <> struct Layout<LockOn> : LockOnLayout {
    static void fields(auto& io, auto& lockOn) { io(kObjectId, lockOn.objectId); }
};

template <> struct Layout<Missile> : MissileLayout {
    static void fields(auto& io, auto& missile) {
        io(kKind, missile.kind);
        io(kObjectId, missile.objectId);
    }
};

// The fixed words are the writer's alone (writeDamage).
template <> struct Layout<Damage> : DamageLayout {
    static void fields(auto& io, auto& damage) {
        io(kObjectId, damage.objectId);
        io(kDamageValue, damage.damageValue);
    }
};

template <> struct Layout<Identity> : IdentityLayout {
    static void fields(auto& io, auto& identity) {
        io(kIff, identity.iff);
        io(kObjectId, identity.objectId);
        io(kUserName, identity.userName);
    }
};

template <typename Message> std::optional<Message> readFields(ByteView payload) {
    Message message;
    FieldReader reader(payload);
    Layout<Message>::fields(reader, message);
    if (!reader.complete())
        return std::nullopt;
    return message;
}

template <typename Message> FrameBytes writeFields(const Message& message) {
    FrameBytes frame = newFrame(Layout<Message>::kType, Layout<Message>::kSize);
    FieldWriter writer(framePayload(frame));
    Layout<Message>::fields(writer, message);
    return frame;
}

} // namespace

Login readLogin(ByteView payload) {
    using L = LoginLayout;
    return Login{textIn<UserName>(payload, L::kUserName), readField(payload, L::kVersion)};
}

FrameBytes writeLogin(const Login& login) {
    using L = LoginLayout;
    FrameBytes frame = newFrame(L::kType, login.version ? L::kSize : L::kSizeWithoutVersion);
    const MutableByteView p = framePayload(frame);
    putText(p, L::kUserName.offset, login.userName.view());
    if (login.version)
        writeField(p, L::kVersion, *login.version);
    return frame;
}

FieldName readFieldName(ByteView payload) {
    return FieldName{textAt(payload, FieldNameLayout::kName.offset)};
}

FrameBytes writeFieldName(const FieldName& fieldName) {
    return textFrame(FieldNameLayout::kType, FieldNameLayout::kName, fieldName.name);
}

std::optional<AddObject> readAddObject(ByteView payload) {
    return readFields<AddObject>(payload);
}

std::optional<std::uint16_t> readAddObjectOwner(ByteView payload) {
    return readField(payload, AddObjectLayout::kOwner);
}

std::string_view readAddObjectUser(ByteView payload) {
    return textAt(payload, AddObjectLayout::kUserName.offset);
}

FrameBytes writeAddObject(const AddObject& add) {
    return writeFields(add);
}

std::optional<Ack> readAck(ByteView payload) {
    return readFields<Ack>(payload);
}

FrameBytes writeAck(const Ack& ack) {
    return writeFields(ack);
}

std::optional<Join> readJoin(ByteView payload) {
    return readFields<Join>(payload);
}

FrameBytes writeJoin(const Join& join) {
    return writeFields(join);
}

std::optional<FlightStateHead> readFlightStateHead(ByteView payload) {
    return readFields<FlightStateHead>(payload);
}

std::optional<FlightStateA> readFlightStateA(ByteView payload) {
    return readFields<FlightStateA>(payload);
}

FrameBytes writeFlightStateA(const FlightStateA& state) {
    return writeFields(state);
}

std::optional<FlightStateB> readFlightStateB(ByteView payload) {
    return readFields<FlightStateB>(payload);
}

FrameBytes writeFlightStateB(const FlightStateB& state) {
    return writeFields(state);
}

std::optional<Leave> readLeave(ByteView payload) {
    return readFields<Leave>(payload);
}

FrameBytes writeLeave(const Leave& leave) {
    return writeFields(leave);
}

std::optional<RemoveObject> readRemoveObject(ByteView payload) {
    return readFields<RemoveObject>(payload);
}

FrameBytes writeRemoveObject(const RemoveObject& remove) {
    return writeFields(remove);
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
    return readFields<LockOn>(payload);
}

FrameBytes writeLockOn(const LockOn& lockOn) {
    return writeFields(lockOn);
}

std::optional<Missile> readMissile(ByteView payload) {
    return readFields<Missile>(payload);
}

FrameBytes writeMissile(const Missile& missile) {
    return writeFields(missile);
}

std::optional<Damage> readDamage(ByteView payload) {
    return readFields<Damage>(payload);
}

FrameBytes writeDamage(const Damage& damage) {
    FrameBytes frame = writeFields(damage);
    const MutableByteView p = framePayload(frame);
    for (const FixedWord& word : DamageLayout::kFixedWords) {
        if (word.width == 4)
            writeU32Le(p, word.offset, word.value);
        else
            writeU16Le(p, word.offset, static_cast<std::uint16_t>(word.value));
    }
    return frame;
}

std::optional<AircraftCommand> readAircraftCommand(ByteView payload) {
    using L = AircraftCommandLayout;
    const auto id = readField(payload, L::kObjectId);
    if (!id)
        return std::nullopt;
    return AircraftCommand{*id, textAt(payload, L::kText.offset)};
}

FrameBytes writeAircraftCommand(const AircraftCommand& command) {
    using L = AircraftCommandLayout;
    FrameBytes frame = textFrame(L::kType, L::kText, command.text);
    writeField(framePayload(frame), L::kObjectId, command.objectId);
    return frame;
}

Chat readChat(ByteView payload) {
    return Chat{textAt(payload, ChatLayout::kText.offset)};
}

FrameBytes writeChat(const Chat& chat) {
    return textFrame(ChatLayout::kType, ChatLayout::kText, chat.text);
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
    return readFields<Identity>(payload);
}

FrameBytes writeIdentity(const Identity& identity) {
    return writeFields(identity);
}

} // namespace av
