#pragma once
// Brings a connection window's aircraft table up to date from one captured TCP payload of the
// game connection, and tells the window's owner what the game asks for (a sound, the field's
// name, a chat text, a pack name). The decoder never answers the game; nothing is allocated
// while decoding.
//
// Server to client it reads field name (4), add object (5), flight state (11), remove (13),
// lock-on (18), missile (20), fuel-weight command (30), chat (32) and identity (37); client to
// server join (8), flight state (11) and leave (12). Other types are skipped.

#include "client_monitor/flight/core/aircraft_table.h"
#include "client_monitor/flight/core/login_sound_gate.h"
#include "common/byte_order.h"
#include "common/fixed_text.h"

#include <cstdint>
#include <string_view>

namespace av {

class DecoderOwner {
public:
    virtual ~DecoderOwner() = default;

    // The server named its field (type 4).
    virtual void fieldName(std::string_view name) = 0;
    // Play a sound file without waiting for it.
    virtual void playSound(std::string_view file) = 0;
    // A player's chat text, "(" first.
    virtual void chatText(std::string_view text) = 0;
    // The pack of an aircraft identity into `pack`; false (and `pack` empty) on a miss.
    virtual bool lookupPack(std::string_view identity, ItemName& pack) = 0;
};

// The window's sound settings; empty file names play nothing.
struct DecoderSettings {
    bool loginSound = false;
    std::string_view loginSoundFile;
    std::string_view lockonFile;
    std::string_view missileFile;
};

// Missile kinds that are fired at an aircraft.
inline constexpr std::int16_t kMissileKindA = 1;
inline constexpr std::int16_t kMissileKindB = 6;
// A state is counted into max G from this sample count on (the eighth state after a reset).
inline constexpr std::uint32_t kMaxGFromSample = 7;
// The state at this sample count (the second after a reset) gives the fuel percent.
inline constexpr std::uint32_t kFuelSample = 1;

struct DecodeContext {
    AircraftTable& table;
    const DecoderSettings& settings;
    LoginSoundGate& loginSound;
    DecoderOwner& owner;
    std::int64_t now = 0; // whole seconds
};

// One payload with its signed length as routing hands it over: greater than zero, `payload`
// went from the server to the player's client; zero or less, from the client to the server.
// The frames are walked in order; a frame cut by the payload's end ends the walk.
void decodePayload(const DecodeContext& context, ByteView payload, int signedLength);

// The fuel percent a state gives: fuel over capacity, in percent, or -1 (not set) when the
// capacity is not a positive number or the result is not finite.
double fuelPercentOf(double fuel, double capacity);

} // namespace av
