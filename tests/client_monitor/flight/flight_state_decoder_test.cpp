/*
 * Drives the payload decoder with hand-built frames and checks what it leaves in the aircraft
 * table and what it passes to its owner. A payload goes in through fromServer or fromClient, which
 * tell the direction by the sign of the length; the decoder then updates the own record or one of
 * the other slots, or calls the recording owner. Time is a plain number the tests advance
 * themselves, which makes expiry and sound spacing exact. Each test starts with a new table, and
 * loops over independent cases make one per case. The parsing of fuel commands is also tested
 * directly, without frames.
 */
#include "client_monitor/flight/core/flight_state_decoder.h"

#include "client_monitor/flight/core/fuel_command.h"
#include "tests/client_monitor/flight/decoder_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace av {
namespace {

using test::addFrame;
using test::Bytes;
using test::chatFrame;
using test::commandFrame;
using test::join;
using test::state;
using test::stateFrame;
using test::StateSpec;

// A view's decoding as the routing drives it: one table, its settings and its owner.
class Decoder : public ::testing::Test {
protected:
    void fromServer(const Bytes& payload) {
        decodePayload(context(), payload, static_cast<int>(payload.size()));
    }
    // The negative length marks client traffic; its magnitude is still the payload's size.
    void fromClient(const Bytes& payload) {
        decodePayload(context(), payload, -static_cast<int>(payload.size()));
    }
    // Built anew for each payload, so a change a test makes to now or settings reaches the next
    // decode.
    DecodeContext context() { return DecodeContext{table, settings, gate, owner, now}; }

    // Slots are handed out from 0 upwards, so the first other aircraft a test adds is other(0).
    AircraftRecord& other(int slot) { return *table.slot(slot); }

    AircraftTable table;
    DecoderSettings settings{true, "login.wav", "lockon.wav", "missile.wav"};
    LoginSoundGate gate;
    test::RecordingOwner owner;
    std::int64_t now = 1000;
};

TEST_F(Decoder, MalformedPayloadsChangeNothing) {
    fromServer(addFrame(7, "alice"));
    // A full copy, so later decoding into table cannot alter the values compared against.
    const AircraftTable before = table;
    const Bytes stateBytes = state(7);
    // A frame's length field does not count its own four bytes, so a length of 3 means a frame of
    // 7 bytes, less than the 8 that come before the body. The valid state behind it must not be
    // reached either, since its start can no longer be known.
    const Bytes cases[] = {
        {0x48, 0, 0},                                    // three bytes
        join({{3, 0, 0, 0, 11, 0, 0, 0}, stateBytes}),   // first length gives size 7
        Bytes(stateBytes.begin(), stateBytes.end() - 1), // first frame beyond the payload
    };
    for (const Bytes& payload : cases) {
        fromServer(payload);
        // Both directions are tried, because each could otherwise change a different part of the
        // table: the server side a slot, the client side the own record.
        fromClient(payload);
        EXPECT_TRUE(table.own() == before.own());
        for (int slot = 0; slot < AircraftTable::kOtherSlots; ++slot)
            EXPECT_TRUE(*table.slot(slot) == *before.slot(slot)) << "slot " << slot;
    }
}

TEST_F(Decoder, HandlesWholeFramesInOrderAndDropsACutThird) {
    // Only 20 bytes of this frame are sent. The two whole frames before it must still take effect,
    // while aircraft 8 must not appear.
    const Bytes third = state(8, 50);
    fromServer(
        join({addFrame(7, "alice"), state(7, 33), Bytes(third.begin(), third.begin() + 20)}));
    EXPECT_EQ(other(0).userName.view(), "alice");
    EXPECT_EQ(other(0).sampleCount, 1u); // the add reset it, then one state
    // 33 raw tenths give 3.3 G.
    EXPECT_DOUBLE_EQ(other(0).g, 3.3);
    EXPECT_EQ(table.findOther(8), nullptr);
}

TEST_F(Decoder, SignedLengthBoundsThePayload) {
    const Bytes payload = join({addFrame(7, "alice"), state(7, 33)});
    const int firstOnly = static_cast<int>(addFrame(7, "alice").size());
    // The vector holds two frames but the length covers just the first. The add is decoded and the
    // state behind it is not, so the sample count stays 0.
    decodePayload(context(), payload, firstOnly);
    EXPECT_EQ(other(0).sampleCount, 0u);
}

TEST_F(Decoder, ServerStateOfTheOwnIdIsIgnored) {
    // Owner 0 makes 42 the own id. The own record is fed by the client's states, so the server's
    // 7.0 G for the same id must neither overwrite it nor open a slot for it.
    fromServer(addFrame(42, "me", "F-16", 0));
    ASSERT_EQ(table.own().objectId, 42u);
    const AircraftTable before = table;
    fromServer(state(42, 70));
    EXPECT_TRUE(table.own() == before.own());
    EXPECT_FALSE(table.slot(0)->present);
}

TEST_F(Decoder, StateScalingByLayout) {
    struct Case {
        std::string name;
        StateSpec fields;
        double g;
        int flap;
    };
    // G is raw / 10 in layout A and raw / 100 in layout B. Flap becomes a whole percentage,
    // rounded down: nibble 7 of 15 is 46.67, giving 46, nibble 1 is 6.67, giving 6, and byte 128
    // of 255 is 50.2, giving 50.
    const Case cases[] = {
        {"v4 G byte -25", {.id = 1, .version = 4, .g = -25}, -2.5, 0},
        {"v4 flap nibble 15", {.id = 1, .version = 4, .flap = 15}, 0.0, 100},
        {"v4 flap nibble 7", {.id = 1, .version = 4, .flap = 7}, 0.0, 46},
        {"v5 is layout A", {.id = 1, .version = 5, .g = 75, .flap = 1}, 7.5, 6},
        {"v3 G 750", {.id = 1, .version = 3, .g = 750}, 7.5, 0},
        {"v3 flap 128", {.id = 1, .version = 3, .flap = 128}, 0.0, 50},
        {"v3 flap 255", {.id = 1, .version = 3, .g = -1234, .flap = 255}, -12.34, 100},
    };
    for (const Case& c : cases) {
        // A new table per case puts the aircraft in slot 0 each time and keeps earlier values out.
        AircraftTable fresh;
        decodePayload(DecodeContext{fresh, settings, gate, owner, now}, stateFrame(c.fields),
                      static_cast<int>(stateFrame(c.fields).size()));
        EXPECT_NEAR(fresh.slot(0)->g, c.g, 1e-9) << c.name;
        EXPECT_EQ(fresh.slot(0)->flap, c.flap) << c.name;
    }
}

TEST_F(Decoder, LayoutAFieldsAtTheirOffsets) {
    // Bytes set by hand: the flap byte keeps its low nibble, which the flap ignores.
    Bytes f = stateFrame({.id = 9, .version = 4, .x = 1.5f, .y = 2.5f, .z = -3.5f, .trim = -4});
    // The body starts after 8 bytes. The high nibble of 0xF3 is 15, hence 100 percent; the 3 in
    // the low nibble must not count.
    f[8 + 51] = 0xF3;
    f[8 + 62] = static_cast<std::uint8_t>(-25);
    fromServer(f);
    const AircraftRecord& r = other(0);
    EXPECT_EQ(r.flap, 100);
    EXPECT_DOUBLE_EQ(r.g, -2.5);
    EXPECT_EQ(r.trim, -4);
    EXPECT_DOUBLE_EQ(r.x, 1.5);
    EXPECT_DOUBLE_EQ(r.y, 2.5);
    EXPECT_DOUBLE_EQ(r.z, -3.5);
}

TEST_F(Decoder, OtherVersionsAndShortStatesAreSkipped) {
    // These go out in layout A at full size, so the version number alone must cause the skip.
    for (std::uint16_t version : {0, 1, 2, 6, 0xFFFF})
        fromServer(stateFrame({.id = 5, .version = version, .g = 30}));
    Bytes shortA = stateFrame({.id = 5, .version = 4});
    shortA.pop_back();
    // The length is rewritten to match the missing byte. The frame is therefore whole within its
    // payload, and the state is refused for being too short for its layout, not for running past
    // the end.
    shortA[0] = static_cast<std::uint8_t>(shortA.size() - 4);
    fromServer(shortA);
    EXPECT_EQ(table.findOther(5), nullptr);
}

TEST_F(Decoder, MaxGCountsFromTheEighthState) {
    fromServer(addFrame(3, "bob"));
    // Seven states at 9.0 G leave the maximum at 0. The eighth, at 4.0 G, is the first to count,
    // so early peaks are lost on purpose; afterwards 6.1 raises the maximum and 2.0 leaves it
    // alone.
    for (int i = 1; i <= 7; ++i)
        fromServer(state(3, 90));
    EXPECT_DOUBLE_EQ(other(0).maxG, 0.0);
    fromServer(state(3, 40));
    EXPECT_DOUBLE_EQ(other(0).maxG, 4.0);
    fromServer(state(3, 61));
    fromServer(state(3, 20));
    EXPECT_DOUBLE_EQ(other(0).maxG, 6.1);
    EXPECT_DOUBLE_EQ(other(0).g, 2.0);
}

TEST_F(Decoder, FuelPercentComesFromTheSecondStateOnly) {
    fromServer(addFrame(3, "bob"));
    fromServer(commandFrame(3, "*4 2000"));
    fromServer(state(3, 10, 1800));
    // A negative percentage means not set. The first state after the add gives none, although the
    // capacity is already known.
    EXPECT_LT(other(0).fuelPercent, 0.0);
    fromServer(state(3, 10, 1500));
    // 1500 of 2000 is 75 percent. The third state, with 200 left, no longer changes it, so this is
    // the fuel near the start and not a running gauge.
    EXPECT_DOUBLE_EQ(other(0).fuelPercent, 75.0);
    fromServer(state(3, 10, 200));
    EXPECT_DOUBLE_EQ(other(0).fuelPercent, 75.0);
}

TEST_F(Decoder, FuelPercentOfLayoutB) {
    fromServer(addFrame(3, "bob"));
    // 4t is 4000 kg, so 1000 gives 25 percent. The state is sent twice because the percentage is
    // taken at the second one.
    fromServer(commandFrame(3, "WEIGFUEL 4t"));
    fromServer(stateFrame({.id = 3, .version = 3, .fuel = 1000.0}));
    fromServer(stateFrame({.id = 3, .version = 3, .fuel = 1000.0}));
    EXPECT_DOUBLE_EQ(other(0).fuelPercent, 25.0);
}

TEST_F(Decoder, FuelWithoutAUsableCapacityStaysNotSet) {
    struct Case {
        std::string name;
        std::string command; // empty: none
        double fuel;
    };
    // Zero and negative capacities must give the not-set value and never a division result: fuel 0
    // over capacity 0 would be NaN, and 1500 over -500 would be -300 percent.
    const Case cases[] = {
        {"no command, fuel 0", "", 0},          {"no command", "", 1500},
        {"capacity 0", "WEIGFUEL abc", 1500},   {"capacity 0, fuel 0", "*4 0", 0},
        {"negative capacity", "*4 -500", 1500},
    };
    for (const Case& c : cases) {
        AircraftTable fresh;
        DecodeContext ctx{fresh, settings, gate, owner, now};
        const Bytes add = addFrame(3, "bob");
        decodePayload(ctx, add, static_cast<int>(add.size()));
        // The command comes before both states, so the capacity is in place when the second one
        // computes the percentage.
        const Bytes states = join({c.command.empty() ? Bytes{} : commandFrame(3, c.command),
                                   state(3, 10, c.fuel), state(3, 10, c.fuel)});
        decodePayload(ctx, states, static_cast<int>(states.size()));
        // Compared exactly, since -1.0 is a marker and not a computed value.
        EXPECT_EQ(fresh.slot(0)->fuelPercent, -1.0) << c.name;
    }
    EXPECT_EQ(fuelPercentOf(0.0, 2000.0), 0.0);
    // Negative zero compares equal to 0.0, so only the sign bit shows that the result is a plain
    // zero.
    EXPECT_FALSE(std::signbit(fuelPercentOf(-0.0, 2000.0)));
    EXPECT_EQ(fuelPercentOf(1.0, 1e-320), -1.0); // would be infinite
    EXPECT_EQ(fuelPercentOf(std::nan(""), 2000.0), -1.0);
}

TEST(FuelCommand, Forms) {
    struct Case {
        std::string text;
        // No value means the text is not a fuel command. 0.0 means it is one, but without a
        // readable number.
        std::optional<double> capacity;
    };
    // A t multiplies by 1000, lb by 0.45359237, and kg or no unit leaves the number as it is.
    // Prefixes match by case. The two forms differ when bare: WEIGFUEL alone counts as a command
    // with capacity 0, while *4 alone is no command.
    const Case cases[] = {
        {"WEIGFUEL 2.5t", 2500.0},
        {"WEIGFUEL 3000lb", 3000 * 0.45359237},
        {"WEIGFUEL 1200", 1200.0},
        {"WEIGFUEL 1200kg", 1200.0},
        {"WEIGFUEL   7.25 t", 7250.0},
        {"WEIGFUEL", 0.0},
        {"WEIGFUEL ", 0.0},
        {"WEIGFUELX900", 900.0}, // the value starts one byte after the prefix
        {"*4 900", 900.0},
        {"*4 1.5t", 1500.0},
        {"*4 2e3", 2.0},  // no exponents
        {"*4 0x10", 0.0}, // no hexadecimal
        {"*4 .5t", 500.0},
        {"*4", std::nullopt},
        {"weigfuel 100", std::nullopt},
        {"*5 900", std::nullopt},
        {"", std::nullopt},
    };
    for (const Case& c : cases) {
        const auto got = fuelCapacityOf(c.text);
        // Has to stop the test on a mismatch, because the next check reads both optionals.
        ASSERT_EQ(got.has_value(), c.capacity.has_value()) << c.text;
        if (got) {
            EXPECT_NEAR(*got, *c.capacity, 1e-9) << c.text;
        }
    }
}

TEST_F(Decoder, FuelCommandReachesTheOwnRecordAndIgnoresUnknownIds) {
    fromServer(addFrame(42, "me", "F-16", 0));
    fromServer(commandFrame(42, "WEIGFUEL 3000lb"));
    // 3000 lb times 0.45359237 is 1360.77711 kg.
    EXPECT_NEAR(table.own().fuelCapacity, 1360.77711, 1e-5);
    fromServer(commandFrame(42, "THROTTLE 5"));
    // A command that is not about fuel must leave the capacity alone and not reset it to 0.
    EXPECT_NEAR(table.own().fuelCapacity, 1360.77711, 1e-5);
    const AircraftTable before = table;
    fromServer(commandFrame(999, "*4 900"));
    // An unknown id must not fall back to the own record or open a slot.
    EXPECT_TRUE(table.own() == before.own());
    EXPECT_TRUE(*table.slot(0) == *before.slot(0));
}

TEST_F(Decoder, AddFillsTheRecord) {
    // Only F-15 has a pack, so the MiG-29 added next tests the miss.
    owner.packs["F-15"] = "jets";
    fromServer(addFrame(7, "alice", "F-15", 3, 2));
    fromServer(addFrame(8, "", "MiG-29"));
    fromServer(addFrame(9, "abcdefghijklmnopqrst"));
    const AircraftRecord& a = other(0);
    EXPECT_TRUE(a.present && a.receiving);
    EXPECT_EQ(a.objectId, 7u);
    // The record keeps the frame's iff plus one: 2 is stored as 3.
    EXPECT_EQ(a.iff, 3);
    EXPECT_EQ(a.aircraftName.view(), "F-15");
    EXPECT_EQ(a.packName.view(), "jets");
    EXPECT_EQ(a.lastUpdate, now);
    // An empty user name is replaced by COM.
    EXPECT_EQ(other(1).userName.view(), "COM");
    EXPECT_EQ(other(1).packName.view(), ""); // a miss leaves nothing behind
    // Names are cut to 15 bytes; the 20 letters sent end at o.
    EXPECT_EQ(other(2).userName.view(), "abcdefghijklmno");
}

TEST_F(Decoder, AddIgnoresOtherKindsAndTakesOverByUserWhenFull) {
    // The last argument is the kind. Kind 2 must take no slot, or the ids below would not line up
    // with their slots.
    fromServer(addFrame(7, "alice", "F-15", 1, 0, 2));
    EXPECT_FALSE(other(0).present);
    // Thirty adds fill every slot in order, id 100 in slot 0 up to id 129 in slot 29.
    for (std::uint32_t id = 100; id < 130; ++id)
        fromServer(addFrame(id, "p" + std::to_string(id)));
    fromServer(addFrame(500, "stranger"));
    EXPECT_EQ(table.findOther(500), nullptr);
    // With no slot free, a known user name still gets in: p117 sits in slot 17, and the new id and
    // aircraft replace the old ones there.
    fromServer(addFrame(501, "p117", "Su-27"));
    EXPECT_EQ(other(17).objectId, 501u);
    EXPECT_EQ(other(17).aircraftName.view(), "Su-27");
}

TEST_F(Decoder, AddWithOwnerZeroIsTheOwnRecord) {
    fromServer(addFrame(42, "me", "F-16", 0, 1));
    EXPECT_EQ(table.own().objectId, 42u);
    EXPECT_EQ(table.own().userName.view(), "me");
    EXPECT_EQ(table.own().iff, 2);
    // An own add must not use up a slot as well.
    EXPECT_FALSE(other(0).present);
}

TEST_F(Decoder, LoginSoundAtMostOnceInTwoSecondsAcrossViews) {
    AircraftTable secondTable;
    test::RecordingOwner secondOwner;
    // Table and owner vary per view while settings, gate and time are shared, which is what lets
    // one view's sound silence the other's.
    auto addTo = [&](AircraftTable& t, test::RecordingOwner& o, std::uint32_t id) {
        const Bytes f = addFrame(id, "u" + std::to_string(id));
        decodePayload(DecodeContext{t, settings, gate, o, now}, f, static_cast<int>(f.size()));
    };
    addTo(table, owner, 1);
    // Exactly two seconds is still too soon; the gap has to be longer.
    now += 2;
    addTo(table, owner, 2);
    addTo(secondTable, secondOwner, 3); // the time is shared: no sound in the other view
    EXPECT_EQ(owner.sounds, std::vector<std::string>{"login.wav"});
    EXPECT_TRUE(secondOwner.sounds.empty());
    // Only one second has passed since the two silent adds, yet the sound plays, so an add that
    // stays silent does not restart the waiting time.
    now += 1; // three seconds after the first
    addTo(secondTable, secondOwner, 4);
    EXPECT_EQ(secondOwner.sounds, std::vector<std::string>{"login.wav"});

    settings.loginSound = false;
    // Long enough for the gate to allow a sound, so the switched-off setting alone keeps it quiet.
    now += 10;
    addTo(table, owner, 5);
    EXPECT_EQ(owner.sounds.size(), 1u);
}

TEST_F(Decoder, LockOnAndMissileOnlyForTheOwnAircraft) {
    fromServer(addFrame(42, "me", "F-16", 0));
    fromServer(addFrame(7, "alice"));
    fromServer(writeLockOn(LockOn{7}));
    for (std::int16_t kind : {2, 0, 5, 7})
        fromServer(writeMissile(Missile{kind, 42}));
    fromServer(writeMissile(Missile{1, 7}));
    owner.sounds.clear();
    fromServer(writeLockOn(LockOn{42}));
    fromServer(writeMissile(Missile{1, 42}));
    fromServer(writeMissile(Missile{6, 42}));
    // For the own id 42, missile kinds 1 and 6 both play the missile sound, in the order the
    // frames came.
    EXPECT_EQ(owner.sounds, (std::vector<std::string>{"lockon.wav", "missile.wav", "missile.wav"}));

    // An empty file name must lead to no call at all. The owner records each call, so even one
    // with an empty name would show up here.
    settings.lockonFile = "";
    settings.missileFile = "";
    owner.sounds.clear();
    fromServer(writeLockOn(LockOn{42}));
    fromServer(writeMissile(Missile{6, 42}));
    EXPECT_TRUE(owner.sounds.empty());
}

TEST_F(Decoder, ThirtyFirstAircraftWaitsForAFreeSlot) {
    // A state of an unknown id takes a free slot by itself, without an add. The thirty ids use all
    // of them, so 999 is dropped.
    for (std::uint32_t id = 100; id < 130; ++id)
        fromServer(state(id));
    fromServer(state(999));
    EXPECT_EQ(table.findOther(999), nullptr);

    // Slot 4 goes silent; the others keep flying.
    now += 4;
    for (std::uint32_t id = 100; id < 130; ++id) {
        if (id != 104)
            fromServer(state(id));
    }
    now += 2; // slot 4 is now 6 s old
    // The times are now 1000 for slot 4 and 1004 for the rest, against 1006: six seconds old and
    // two seconds old. Only the first is over the limit of five.
    table.expire(now, false);
    EXPECT_FALSE(other(4).receiving);
    EXPECT_TRUE(other(5).receiving);
    fromServer(state(999));
    EXPECT_EQ(table.findOther(999), &other(4));
    // Reusing the slot must clear what the previous aircraft left; a state carries no user name,
    // so the default shows.
    EXPECT_EQ(other(4).userName.view(), "unknown"); // a fresh record
    EXPECT_EQ(other(4).sampleCount, 1u);
}

TEST_F(Decoder, ExpiryAfterMoreThanFiveSeconds) {
    fromServer(addFrame(7, "alice"));
    fromServer(addFrame(42, "me", "F-16", 0));
    // An age of exactly five seconds is still accepted; six is not.
    table.expire(now + 5, true);
    EXPECT_TRUE(other(0).receiving);
    table.expire(now + 6, false);
    EXPECT_FALSE(other(0).receiving);
    // Expiry ends only the receiving flag. The record itself stays present.
    EXPECT_TRUE(other(0).present);
    EXPECT_TRUE(table.own().receiving);
    // The second argument decides whether the own record can expire too. The same time with false
    // left it receiving.
    table.expire(now + 6, true);
    EXPECT_FALSE(table.own().receiving);
}

TEST_F(Decoder, RemoveResetsOthersButNeverTheOwnRecord) {
    fromServer(addFrame(42, "me", "F-16", 0));
    fromServer(addFrame(7, "alice"));
    fromServer(join({state(7), state(7)}));
    // Both removals travel in one payload, so the ignored one for the own id sits beside one that
    // works.
    fromServer(join({writeRemoveObject(RemoveObject{7}), writeRemoveObject(RemoveObject{42})}));
    EXPECT_FALSE(other(0).receiving);
    EXPECT_EQ(other(0).sampleCount, 0u);
    // The name survives the reset, although the sample count starts over.
    EXPECT_EQ(other(0).userName.view(), "alice");
    EXPECT_TRUE(table.own().receiving);
}

TEST_F(Decoder, IdentityNamesAKnownAircraftOnly) {
    // Creates the record without a name, which the identity then supplies.
    fromServer(state(7));
    Identity identity;
    identity.iff = 4;
    identity.objectId = 7;
    identity.userName.assign("carol");
    fromServer(writeIdentity(identity));
    EXPECT_EQ(other(0).userName.view(), "carol");
    EXPECT_EQ(other(0).iff, 5);
    identity.objectId = 8;
    fromServer(writeIdentity(identity));
    // Unlike a state, an identity never opens a slot.
    EXPECT_EQ(table.findOther(8), nullptr);
}

TEST_F(Decoder, FieldNameAndChatGoToTheOwner) {
    fromServer(join({writeFieldName(FieldName{"AIRBASE1"}), chatFrame("(pilot)hello"),
                     chatFrame("server notice"), chatFrame("")}));
    EXPECT_EQ(owner.fields, std::vector<std::string>{"AIRBASE1"});
    // Only the chat that begins with a sender in parentheses is passed on; the plain notice and
    // the empty text are dropped.
    EXPECT_EQ(owner.chats, std::vector<std::string>{"(pilot)hello"});
    // The same frames from the client side mean nothing here.
    fromClient(join({writeFieldName(FieldName{"X"}), chatFrame("(me)hi")}));
    EXPECT_EQ(owner.fields.size(), 1u);
    EXPECT_EQ(owner.chats.size(), 1u);
}

TEST_F(Decoder, ClientJoinStateAndLeaveDriveTheOwnRecord) {
    owner.packs["F-16"] = "jets";
    Join j;
    j.iff = 2;
    j.aircraftName.assign("F-16");
    // This join sets no object id. The own id becomes known with the client's first state below.
    fromClient(writeJoin(j));
    AircraftRecord& own = table.own();
    EXPECT_TRUE(own.present && own.receiving);
    EXPECT_EQ(own.iff, 3);
    EXPECT_EQ(own.packName.view(), "jets");

    fromClient(stateFrame({.id = 42, .version = 3, .g = 250}));
    EXPECT_EQ(own.objectId, 42u);
    EXPECT_DOUBLE_EQ(own.g, 2.5);
    EXPECT_EQ(own.sampleCount, 1u);
    fromClient(stateFrame({.id = 42, .version = 2, .g = 10}));
    // Version 2 is skipped on the client side too, so the count stays at 1.
    EXPECT_EQ(own.sampleCount, 1u);

    // A leave for another id must not end the own record; the matching one stops it and resets its
    // samples.
    fromClient(writeLeave(Leave{41}));
    EXPECT_TRUE(own.receiving);
    fromClient(writeLeave(Leave{42}));
    EXPECT_FALSE(own.receiving);
    EXPECT_EQ(own.sampleCount, 0u);
    // Server-side types from the client change nothing.
    fromClient(addFrame(7, "alice"));
    EXPECT_FALSE(other(0).present);
}

} // namespace
} // namespace av
