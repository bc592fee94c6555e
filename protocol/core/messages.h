#pragma once
// Readers and writers of the game's message layouts, one struct per message.
//
// Readers take a frame's payload (FrameView::payload) and check every offset. They return
// nullopt when an integer field of their struct lies beyond the payload. Texts are read from
// the bytes that are there (empty when the payload ends before them), end at their NUL and are
// cut at their widths; a text that runs to the end of the frame is a view into the payload,
// valid as long as the frame's bytes are. Readers check no values: what a field must hold is
// the caller's decision.
//
// Writers return the whole frame. Where each field lies, and how long each frame is, is in
// message_layouts.h; bytes that no field names are written as 0.

#include "common/byte_order.h"
#include "common/fixed_text.h"
#include "protocol/core/frame_writer.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace av {

// Type 1, client to server. The name field keeps at most 15 characters.
struct Login {
    UserName userName;
    // Read by neither monitor, so a login that ends before it still names its user.
    std::optional<std::uint32_t> version;
};
Login readLogin(ByteView payload);
FrameBytes writeLogin(const Login& login); // without a version, the frame ends after the name

// Type 4, server to client: the name of the field the server runs.
struct FieldName {
    std::string_view name;
};
FieldName readFieldName(ByteView payload);
FrameBytes writeFieldName(const FieldName& fieldName);

// Type 5, server to client.
struct AddObject {
    std::uint16_t kind = 0;  // 0 for the objects the monitors follow
    std::uint16_t owner = 0; // 0 = the receiving client's own aircraft
    std::uint32_t objectId = 0;
    std::int16_t iff = 0; // shown as value + 1
    ItemName aircraftName;
    UserName userName; // empty for an object without a player
};
std::optional<AddObject> readAddObject(ByteView payload);
FrameBytes writeAddObject(const AddObject& add);
// The two fields of an add-object that are read alone, from however much of the frame came:
// the owner (nullopt when the payload ends before it), and the player's name up to its NUL or
// the end of the frame, not cut to the name field's width.
std::optional<std::uint16_t> readAddObjectOwner(ByteView payload);
std::string_view readAddObjectUser(ByteView payload);

// Type 6, client to server.
struct Ack {
    std::uint32_t code = 0;
    std::uint32_t value = 0;
};
std::optional<Ack> readAck(ByteView payload);
FrameBytes writeAck(const Ack& ack);

// Type 8, client to server.
struct Join {
    std::uint32_t iff = 0; // shown as value + 1
    ItemName aircraftName;
    ItemName startPosition;
};
std::optional<Join> readJoin(ByteView payload);
FrameBytes writeJoin(const Join& join);

// Type 11, both directions. The layout version in the head chooses the layout; these readers
// read the fields of one layout whatever the version says, and each caller states which
// versions it takes as which layout.
enum class FlightStateLayout { A, B };

struct FlightStateHead {
    std::uint32_t objectId = 0;
    std::uint16_t layoutVersion = 0;
};
std::optional<FlightStateHead> readFlightStateHead(ByteView payload);

// Layout A (the game's versions 4 and 5).
struct FlightStateA {
    std::uint32_t objectId = 0;
    std::uint16_t layoutVersion = 0;
    float x = 0, y = 0, z = 0;
    std::uint16_t fuel = 0;
    std::uint8_t flap = 0; // 0 to 15
    std::int8_t g = 0;     // unit 0.1 G
    std::int8_t trim = 0;
};
std::optional<FlightStateA> readFlightStateA(ByteView payload);
FrameBytes writeFlightStateA(const FlightStateA& state); // flap above 15 is cut to 4 bits

// Layout B (the game's version 3).
struct FlightStateB {
    std::uint32_t objectId = 0;
    std::uint16_t layoutVersion = 0;
    float x = 0, y = 0, z = 0;
    std::int16_t g = 0; // unit 0.01 G
    float fuel = 0;
    std::uint8_t flap = 0; // 0 to 255
    std::int8_t trim = 0;
};
std::optional<FlightStateB> readFlightStateB(ByteView payload);
FrameBytes writeFlightStateB(const FlightStateB& state);

// Type 12, client to server.
struct Leave {
    std::uint32_t objectId = 0;
};
std::optional<Leave> readLeave(ByteView payload);
FrameBytes writeLeave(const Leave& leave); // the id, then 0

// Type 13, server to client.
struct RemoveObject {
    std::uint32_t objectId = 0;
};
std::optional<RemoveObject> readRemoveObject(ByteView payload);
FrameBytes writeRemoveObject(const RemoveObject& remove);

// Types 16 (server to client), 17 (keep-alive) and 33 carry nothing that is read; written
// with an empty payload.
FrameBytes writeType16();
FrameBytes writeKeepAlive();
FrameBytes writeType33();

// Type 18, server to client: an aircraft has locked on.
struct LockOn {
    std::uint32_t objectId = 0; // the aircraft locked on to
};
std::optional<LockOn> readLockOn(ByteView payload);
FrameBytes writeLockOn(const LockOn& lockOn);

// Type 20, server to client: a missile.
struct Missile {
    std::int16_t kind = 0;
    std::uint32_t objectId = 0; // the aircraft it is fired at
};
std::optional<Missile> readMissile(ByteView payload);
FrameBytes writeMissile(const Missile& missile);

// Type 22, client to server: damage to an aircraft. The other words of the layout are fixed
// values that the writer supplies.
struct Damage {
    std::uint32_t objectId = 0;
    std::uint16_t damageValue = 0;
};
std::optional<Damage> readDamage(ByteView payload);
FrameBytes writeDamage(const Damage& damage);

// Type 30, server to client: a command to an aircraft, as text.
struct AircraftCommand {
    std::uint32_t objectId = 0;
    std::string_view text; // to the end of the frame
};
std::optional<AircraftCommand> readAircraftCommand(ByteView payload);
FrameBytes writeAircraftCommand(const AircraftCommand& command);

// Type 32, both directions. A player's line reads "(" sender ")" message.
struct Chat {
    std::string_view text; // to the end of the frame
};
Chat readChat(ByteView payload);
FrameBytes writeChat(const Chat& chat); // the text ends with a NUL
// "(prefix)message" when the prefix is not empty, the message alone otherwise.
FrameBytes writeChat(std::string_view message, std::string_view prefix);

// Type 37, server to client.
struct Identity {
    std::uint16_t iff = 0; // shown as value + 1
    std::uint32_t objectId = 0;
    UserName userName;
};
std::optional<Identity> readIdentity(ByteView payload);
FrameBytes writeIdentity(const Identity& identity);

} // namespace av
