#pragma once
// Where the fields of the game's messages lie: one struct per message type, offsets counted
// from the first payload byte. An integer field carries its wire type (and so its width), a
// text field its width in bytes with the NUL; kSize is the payload our writers give the
// message. Bytes that no field names are written as 0. Code that reads or writes a message's
// bytes takes the offsets from here rather than writing them again.

#include "common/byte_order.h"
#include "common/fixed_text.h"
#include "protocol/core/frame.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <type_traits>

namespace av {

// A little-endian integer, or a float32, of wire type T.
template <typename T> struct Field {
    static_assert(std::is_same_v<T, float> ||
                  (std::is_integral_v<T> && (sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4)));
    std::size_t offset = 0;
    constexpr std::size_t end() const { return offset + sizeof(T); }
};

// A NUL-terminated text in a field of fixed width.
struct TextField {
    std::size_t offset = 0;
    std::size_t width = 0;
    constexpr std::size_t end() const { return offset + width; }
    // A field that fills the room from offset up to the next field.
    static constexpr TextField upTo(std::size_t offset, std::size_t next) {
        return {offset, next - offset};
    }
};

// A NUL-terminated text that runs to the end of the frame.
struct TrailingText {
    std::size_t offset = 0;
};

// A word that our writer always fills with the same value and no reader looks at.
struct FixedWord {
    std::size_t offset = 0;
    std::size_t width = 0; // 2 or 4
    std::uint32_t value = 0;
};

// The field's value; nullopt when the payload ends before the field does.
template <typename T> constexpr std::optional<T> readField(ByteView payload, Field<T> field) {
    if constexpr (std::is_same_v<T, float>) {
        const auto bits = readU32Le(payload, field.offset);
        if (!bits)
            return std::nullopt;
        return std::bit_cast<float>(*bits);
    } else {
        std::optional<std::make_unsigned_t<T>> raw;
        if constexpr (sizeof(T) == 1)
            raw = readU8(payload, field.offset);
        else if constexpr (sizeof(T) == 2)
            raw = readU16Le(payload, field.offset);
        else
            raw = readU32Le(payload, field.offset);
        if (!raw)
            return std::nullopt;
        return static_cast<T>(*raw);
    }
}

// False, with nothing written, when the payload ends before the field does.
template <typename T>
constexpr bool writeField(MutableByteView payload, Field<T> field, std::type_identity_t<T> value) {
    if constexpr (std::is_same_v<T, float>) {
        return writeU32Le(payload, field.offset, std::bit_cast<std::uint32_t>(value));
    } else if constexpr (sizeof(T) == 1) {
        if (!fits(payload.size(), field.offset, 1))
            return false;
        payload[field.offset] = static_cast<std::uint8_t>(value);
        return true;
    } else if constexpr (sizeof(T) == 2) {
        return writeU16Le(payload, field.offset, static_cast<std::uint16_t>(value));
    } else {
        return writeU32Le(payload, field.offset, static_cast<std::uint32_t>(value));
    }
}

inline constexpr std::size_t kUserNameWidth = UserName::kCapacity + 1;
inline constexpr std::size_t kItemNameWidth = ItemName::kCapacity + 1;

struct LoginLayout {
    static constexpr MsgType kType = MsgType::Login;
    static constexpr TextField kUserName{0, kUserNameWidth};
    static constexpr Field<std::uint32_t> kVersion{kUserName.end()};
    static constexpr std::size_t kSizeWithoutVersion = kUserName.end();
    static constexpr std::size_t kSize = kVersion.end();
};

struct FieldNameLayout {
    static constexpr MsgType kType = MsgType::FieldName;
    static constexpr TrailingText kName{0};
};

struct AddObjectLayout {
    static constexpr MsgType kType = MsgType::AddObject;
    static constexpr Field<std::uint16_t> kKind{0};
    static constexpr Field<std::uint16_t> kOwner{2};
    static constexpr Field<std::uint32_t> kObjectId{4};
    static constexpr Field<std::int16_t> kIff{8};
    static constexpr TextField kUserName{124, kUserNameWidth};
    static constexpr TextField kAircraftName = TextField::upTo(36, kUserName.offset);
    static constexpr std::size_t kSize = kUserName.end();
};

struct AckLayout {
    static constexpr MsgType kType = MsgType::Ack;
    static constexpr Field<std::uint32_t> kCode{0};
    static constexpr Field<std::uint32_t> kValue{4};
    static constexpr std::size_t kSize = kValue.end();
};

struct JoinLayout {
    static constexpr MsgType kType = MsgType::Join;
    static constexpr Field<std::uint32_t> kIff{0};
    static constexpr TextField kAircraftName{kIff.end(), kItemNameWidth};
    static constexpr TextField kStartPosition{kAircraftName.end(), kItemNameWidth};
    static constexpr std::size_t kSize = kStartPosition.end();
};

// A flight state comes in two layouts with one head. The version in the head chooses the
// layout; each reader states which versions it takes as which layout.
struct FlightStateHeadLayout {
    static constexpr Field<std::uint32_t> kObjectId{4};
    static constexpr Field<std::uint16_t> kLayoutVersion{8};
};

struct FlightStateALayout : FlightStateHeadLayout {
    static constexpr MsgType kType = MsgType::FlightState;
    static constexpr Field<float> kX{10};
    static constexpr Field<float> kY{kX.end()};
    static constexpr Field<float> kZ{kY.end()};
    static constexpr Field<std::uint16_t> kFuel{42};
    // The flap is the byte's high 4 bits; the low 4 bits are written as 0.
    static constexpr Field<std::uint8_t> kFlap{51};
    static constexpr unsigned kFlapShift = 4;
    static constexpr Field<std::int8_t> kG{62}; // tenths of a G
    static constexpr Field<std::int8_t> kTrim{67};
    static constexpr std::size_t kSize = kTrim.end();
};

struct FlightStateBLayout : FlightStateHeadLayout {
    static constexpr MsgType kType = MsgType::FlightState;
    static constexpr Field<float> kX{12};
    static constexpr Field<float> kY{kX.end()};
    static constexpr Field<float> kZ{kY.end()};
    static constexpr Field<std::int16_t> kG{42}; // hundredths of a G
    static constexpr Field<float> kFuel{54};
    static constexpr Field<std::uint8_t> kFlap{68};
    static constexpr Field<std::int8_t> kTrim{76};
    static constexpr std::size_t kSize = kTrim.end();
};

// The id, then a 32-bit 0.
struct LeaveLayout {
    static constexpr MsgType kType = MsgType::Leave;
    static constexpr Field<std::uint32_t> kObjectId{0};
    static constexpr std::size_t kSize = 8;
};

struct RemoveObjectLayout {
    static constexpr MsgType kType = MsgType::RemoveObject;
    static constexpr Field<std::uint32_t> kObjectId{0};
    static constexpr std::size_t kSize = kObjectId.end();
};

struct LockOnLayout {
    static constexpr MsgType kType = MsgType::LockOn;
    static constexpr Field<std::uint32_t> kObjectId{8};
    static constexpr std::size_t kSize = kObjectId.end();
};

struct MissileLayout {
    static constexpr MsgType kType = MsgType::Missile;
    static constexpr Field<std::int16_t> kKind{0};
    static constexpr Field<std::uint32_t> kObjectId{60};
    static constexpr std::size_t kSize = kObjectId.end();
};

struct DamageLayout {
    static constexpr MsgType kType = MsgType::Damage;
    static constexpr Field<std::uint32_t> kObjectId{4};
    static constexpr Field<std::uint16_t> kDamageValue{16};
    // The same in every damage we send; no reader looks at them.
    static constexpr std::array<FixedWord, 5> kFixedWords{{
        {0, 4, 1},
        {8, 4, 1},
        {12, 2, 1},
        {14, 2, 1},
        {18, 2, 11},
    }};
    static constexpr std::size_t kSize = 20;
};

struct AircraftCommandLayout {
    static constexpr MsgType kType = MsgType::AircraftCommand;
    static constexpr Field<std::uint32_t> kObjectId{0};
    static constexpr TrailingText kText{kObjectId.end()};
};

// Two 32-bit words that no reader looks at (written as 0), then the line.
struct ChatLayout {
    static constexpr MsgType kType = MsgType::Chat;
    static constexpr TrailingText kText{8};
};

struct IdentityLayout {
    static constexpr MsgType kType = MsgType::Identity;
    static constexpr Field<std::uint16_t> kIff{2};
    static constexpr Field<std::uint32_t> kObjectId{4};
    static constexpr TextField kUserName{12, kUserNameWidth};
    static constexpr std::size_t kSize = kUserName.end();
};

} // namespace av
