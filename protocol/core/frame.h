#pragma once
// The game's frame: a 32-bit little-endian length L (the bytes after the length field), a
// 32-bit little-endian type, then L - 4 payload bytes. A whole frame is L + 4 bytes.

#include "common/byte_order.h"

#include <cstddef>
#include <cstdint>
#include <optional>

namespace av {

inline constexpr std::size_t kFrameLengthFieldSize = 4;
inline constexpr std::size_t kFrameHeadSize = 8; // length and type

// Every message type that either monitor reads or writes. The game uses other types too; they
// pass through as plain numbers and every reader skips them.
enum class MsgType : std::uint32_t {
    Login = 1,
    FieldName = 4,
    AddObject = 5,
    Ack = 6,
    Join = 8,
    FlightState = 11,
    Leave = 12,
    RemoveObject = 13,
    Type16 = 16, // server asks for an acknowledgement (7, 0)
    KeepAlive = 17,
    LockOn = 18,
    Missile = 20,
    Damage = 22,
    AircraftCommand = 30,
    Chat = 32,
    Type33 = 33, // from the server: asks for an acknowledgement (4, 0); from a client: ends the
                 // answers to a field name
    Identity = 37,
    Type43 = 43, // echoed back unchanged
    Type44 = 44, // echoed back unchanged
};

// One whole frame inside a buffer that its owner keeps alive while the view is used.
struct FrameView {
    std::uint32_t type = 0;
    ByteView frame;   // head and payload
    ByteView payload; // the bytes after the 8-byte head

    bool is(MsgType t) const { return type == static_cast<std::uint32_t>(t); }
};

// Views bytes that hold exactly one whole frame, as a writer produced it; nullopt when the
// length field does not match the byte count.
std::optional<FrameView> viewFrame(ByteView bytes);

} // namespace av
