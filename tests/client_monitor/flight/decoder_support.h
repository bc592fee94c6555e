/*
 * Builds message frames from plain values and records what a decoder reports to its owner. The
 * frame helpers fill a message structure and pass it to the protocol's own writer, so tests handle
 * finished bytes that join can chain into one payload. RecordingOwner takes the other end: it
 * stores names, sounds and chats in call order and answers pack lookups from a map the test fills.
 */
#pragma once
// Frames and a recording owner for the client monitor's decoder and view tests.

#include "client_monitor/flight/core/flight_state_decoder.h"
#include "protocol/core/messages.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace av::test {

using Bytes = std::vector<std::uint8_t>;

inline Bytes join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const auto& p : parts)
        all.insert(all.end(), p.begin(), p.end());
    return all;
}

// The defaults describe another player's aircraft; owner 0 marks the receiver's own.
inline Bytes addFrame(std::uint32_t id, std::string_view user, std::string_view aircraft = "F-15",
                      std::uint16_t owner = 1, std::int16_t iff = 0, std::uint16_t kind = 0) {
    AddObject a;
    a.kind = kind;
    a.owner = owner;
    a.objectId = id;
    a.iff = iff;
    a.aircraftName.assign(aircraft);
    a.userName.assign(user);
    return writeAddObject(a);
}

struct StateSpec {
    std::uint32_t id = 0;
    std::uint16_t version = 4;
    float x = 0, y = 0, z = 0;
    int g = 0; // raw: 0.1 G (layout A) or 0.01 G (layout B)
    double fuel = 0;
    int flap = 0; // raw: nibble (A) or byte (B)
    int trim = 0;
};

// Version 3 selects layout B and every other number layout A, so tests can also send versions the
// decoder must skip. The casts narrow silently: in layout A, g has to fit -128 to 127 (-12.8 to
// 12.7 G) and fuel 0 to 65535, its fraction being dropped.
inline Bytes stateFrame(const StateSpec& s) {
    if (s.version == 3) {
        FlightStateB b;
        b.objectId = s.id;
        b.layoutVersion = s.version;
        b.x = s.x;
        b.y = s.y;
        b.z = s.z;
        b.g = static_cast<std::int16_t>(s.g);
        b.fuel = static_cast<float>(s.fuel);
        b.flap = static_cast<std::uint8_t>(s.flap);
        b.trim = static_cast<std::int8_t>(s.trim);
        return writeFlightStateB(b);
    }
    FlightStateA a;
    a.objectId = s.id;
    a.layoutVersion = s.version;
    a.x = s.x;
    a.y = s.y;
    a.z = s.z;
    a.g = static_cast<std::int8_t>(s.g);
    a.fuel = static_cast<std::uint16_t>(s.fuel);
    a.flap = static_cast<std::uint8_t>(s.flap);
    a.trim = static_cast<std::int8_t>(s.trim);
    return writeFlightStateA(a);
}

// A version 4 state, so g is in tenths: the default 10 means 1.0 G.
inline Bytes state(std::uint32_t id, int g = 10, double fuel = 0) {
    StateSpec s;
    s.id = id;
    s.g = g;
    s.fuel = fuel;
    return stateFrame(s);
}

inline Bytes commandFrame(std::uint32_t id, std::string_view text) {
    return writeAircraftCommand(AircraftCommand{id, text});
}

inline Bytes chatFrame(std::string_view text) {
    return writeChat(Chat{text});
}

class RecordingOwner : public DecoderOwner {
public:
    void fieldName(std::string_view name) override { fields.emplace_back(name); }
    void playSound(std::string_view file) override { sounds.emplace_back(file); }
    void chatText(std::string_view text) override { chats.emplace_back(text); }
    // Fills pack even on a miss, so a decoder that ignores the result is caught.
    bool lookupPack(std::string_view identity, ItemName& pack) override {
        const auto it = packs.find(std::string(identity));
        if (it == packs.end()) {
            pack.assign("stale"); // the decoder must not keep this
            return false;
        }
        pack.assign(it->second);
        return true;
    }

    std::map<std::string, std::string> packs;
    std::vector<std::string> fields;
    std::vector<std::string> sounds;
    std::vector<std::string> chats;
};

} // namespace av::test
