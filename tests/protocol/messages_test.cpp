#include "protocol/core/messages.h"

#include "tests/protocol/frame_bytes.h"

#include <gtest/gtest.h>

#include <bit>
#include <functional>
#include <string>

namespace av {
namespace {

using test::Bytes;

// A payload of a given size with fields put at chosen offsets; everything else is zero.
class Payload {
public:
    explicit Payload(std::size_t size) : bytes_(size) {}
    Payload& u8(std::size_t off, std::uint8_t v) {
        bytes_.at(off) = v;
        return *this;
    }
    Payload& u16(std::size_t off, std::uint16_t v) {
        for (int i = 0; i < 2; ++i)
            bytes_.at(off + i) = static_cast<std::uint8_t>(v >> (8 * i));
        return *this;
    }
    Payload& u32(std::size_t off, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes_.at(off + i) = static_cast<std::uint8_t>(v >> (8 * i));
        return *this;
    }
    Payload& f32(std::size_t off, float v) { return u32(off, std::bit_cast<std::uint32_t>(v)); }
    Payload& text(std::size_t off, std::string_view s) {
        for (std::size_t i = 0; i < s.size(); ++i)
            bytes_.at(off + i) = static_cast<std::uint8_t>(s[i]);
        return *this;
    }
    const Bytes& bytes() const { return bytes_; }
    operator ByteView() const { return bytes_; }

private:
    Bytes bytes_;
};

// The payload of a written frame, after checking its head.
ByteView payloadOfFrame(const FrameBytes& frame, MsgType type) {
    const auto view = viewFrame(frame);
    EXPECT_TRUE(view);
    if (!view)
        return {};
    EXPECT_TRUE(view->is(type));
    return view->payload;
}

TEST(Messages, ReadersTakeFieldsAtTheirOffsets) {
    const auto login = readLogin(Payload(20).text(0, "pilot").u32(16, 20080220));
    EXPECT_EQ(login.userName.view(), "pilot");
    EXPECT_EQ(login.version, 20080220u);

    EXPECT_EQ(readFieldName(test::text(std::string("FIELD\0junk", 10))).name, "FIELD");

    const auto add = readAddObject(Payload(140)
                                       .u16(0, 2)
                                       .u16(2, 3)
                                       .u32(4, 0x11223344)
                                       .u16(8, 0xFFFF)
                                       .text(36, "F-15C")
                                       .text(124, "pilot"));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->kind, 2);
    EXPECT_EQ(add->owner, 3);
    EXPECT_EQ(add->objectId, 0x11223344u);
    EXPECT_EQ(add->iff, -1);
    EXPECT_EQ(add->aircraftName.view(), "F-15C");
    EXPECT_EQ(add->userName.view(), "pilot");

    const auto ack = readAck(Payload(8).u32(0, 9).u32(4, 10));
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->code, 9u);
    EXPECT_EQ(ack->value, 10u);

    const auto join = readJoin(Payload(68).u32(0, 1).text(4, "F-15C").text(36, "RW01"));
    ASSERT_TRUE(join);
    EXPECT_EQ(join->iff, 1u);
    EXPECT_EQ(join->aircraftName.view(), "F-15C");
    EXPECT_EQ(join->startPosition.view(), "RW01");

    const auto a = readFlightStateA(Payload(80)
                                        .u32(4, 77)
                                        .u16(8, 4)
                                        .f32(10, 1.5f)
                                        .f32(14, -2.0f)
                                        .f32(18, 300.25f)
                                        .u16(42, 1500)
                                        .u8(51, 0xF3)
                                        .u8(62, static_cast<std::uint8_t>(-25))
                                        .u8(67, static_cast<std::uint8_t>(-3)));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->objectId, 77u);
    EXPECT_EQ(a->layoutVersion, 4);
    EXPECT_EQ(a->x, 1.5f);
    EXPECT_EQ(a->y, -2.0f);
    EXPECT_EQ(a->z, 300.25f);
    EXPECT_EQ(a->fuel, 1500);
    EXPECT_EQ(a->flap, 15); // the high nibble of 0xF3
    EXPECT_EQ(a->g, -25);
    EXPECT_EQ(a->trim, -3);

    const auto b = readFlightStateB(Payload(77)
                                        .u32(4, 78)
                                        .u16(8, 3)
                                        .f32(12, 4.0f)
                                        .f32(16, 5.0f)
                                        .f32(20, 6.0f)
                                        .u16(42, 750)
                                        .f32(54, 1234.5f)
                                        .u8(68, 128)
                                        .u8(76, 0x80));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->objectId, 78u);
    EXPECT_EQ(b->layoutVersion, 3);
    EXPECT_EQ(b->x, 4.0f);
    EXPECT_EQ(b->y, 5.0f);
    EXPECT_EQ(b->z, 6.0f);
    EXPECT_EQ(b->g, 750);
    EXPECT_EQ(b->fuel, 1234.5f);
    EXPECT_EQ(b->flap, 128);
    EXPECT_EQ(b->trim, -128);

    const auto head = readFlightStateHead(Payload(10).u32(4, 5).u16(8, 9));
    ASSERT_TRUE(head);
    EXPECT_EQ(head->objectId, 5u);
    EXPECT_EQ(head->layoutVersion, 9);

    EXPECT_EQ(readLeave(Payload(8).u32(0, 42))->objectId, 42u);
    EXPECT_EQ(readRemoveObject(Payload(4).u32(0, 43))->objectId, 43u);
    EXPECT_EQ(readLockOn(Payload(12).u32(0, 1).u32(8, 44))->objectId, 44u);

    const auto missile = readMissile(Payload(64).u16(0, 6).u32(60, 45));
    ASSERT_TRUE(missile);
    EXPECT_EQ(missile->kind, 6);
    EXPECT_EQ(missile->objectId, 45u);

    const auto damage = readDamage(Payload(20).u32(4, 46).u16(16, 3));
    ASSERT_TRUE(damage);
    EXPECT_EQ(damage->objectId, 46u);
    EXPECT_EQ(damage->damageValue, 3);

    // Texts that run to the frame's end are views into the payload, so it must outlive them.
    const Payload commandPayload = Payload(20).u32(0, 47).text(4, "WEIGFUEL 2.5t");
    const auto command = readAircraftCommand(commandPayload);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->objectId, 47u);
    EXPECT_EQ(command->text, "WEIGFUEL 2.5t");

    EXPECT_EQ(readChat(Payload(21).u32(0, 1).text(8, "(pilot)hello")).text, "(pilot)hello");

    const auto identity =
        readIdentity(Payload(28).u16(0, 9).u16(2, 2).u32(4, 48).text(12, "pilot"));
    ASSERT_TRUE(identity);
    EXPECT_EQ(identity->iff, 2);
    EXPECT_EQ(identity->objectId, 48u);
    EXPECT_EQ(identity->userName.view(), "pilot");
}

TEST(Messages, TextsAreCutAtTheirWidths) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    const std::string forty = twenty + twenty;

    // The name field of a login has no room for a 16th character.
    EXPECT_EQ(readLogin(Payload(20).text(0, "0123456789ABCDEF").u32(16, 1)).userName.view(),
              "0123456789ABCDE");

    const auto add = readAddObject(Payload(160).text(36, forty + forty).text(124, twenty));
    ASSERT_TRUE(add);
    EXPECT_EQ(add->aircraftName.view(), forty.substr(0, 31));
    EXPECT_EQ(add->userName.view(), twenty.substr(0, 15));

    // Join fields are 32 bytes each: a full aircraft field without NUL does not run on into
    // the start position.
    const auto join = readJoin(Payload(68).text(4, forty.substr(0, 32)).text(36, "RW01"));
    ASSERT_TRUE(join);
    EXPECT_EQ(join->aircraftName.view(), forty.substr(0, 31));
    EXPECT_EQ(join->startPosition.view(), "RW01");

    EXPECT_EQ(readIdentity(Payload(40).text(12, twenty))->userName.view(), twenty.substr(0, 15));
}

// The monitors read an add-object's owner and name alone, from whatever part of the frame
// came: the owner needs only its own two bytes, the name runs uncut to its NUL or the end.
TEST(Messages, AddObjectOwnerAndUserReadAlone) {
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    EXPECT_EQ(readAddObjectOwner(Payload(4).u16(2, 7)), 7);
    EXPECT_FALSE(readAddObjectOwner(Payload(3)));
    EXPECT_FALSE(readAddObject(Payload(4).u16(2, 7)));

    EXPECT_EQ(readAddObjectUser(Payload(150).text(124, twenty)), twenty);
    EXPECT_EQ(readAddObjectUser(Payload(130).text(124, "pilot!")), "pilot!");
    EXPECT_EQ(readAddObjectUser(Payload(140).text(124, "pilot")), "pilot");
    EXPECT_EQ(readAddObjectUser(Payload(124)), "");
}

TEST(Messages, LoginWithLongNameCarriesFifteenCharacters) {
    Login login;
    login.userName = UserName("ABCDEFGHIJKLMNOPQRST");
    login.version = 20080220;
    const FrameBytes frame = writeLogin(login);
    const Bytes expected =
        test::frame(1, Payload(20).text(0, "ABCDEFGHIJKLMNO").u32(16, 20080220).bytes());
    EXPECT_EQ(frame, expected);
}

TEST(Messages, ChatLineWithAndWithoutPrefix) {
    const FrameBytes withPrefix = writeChat("hello", "abc");
    const ByteView p = payloadOfFrame(withPrefix, MsgType::Chat);
    EXPECT_EQ(p.size(), 19u);
    EXPECT_EQ(Bytes(p.begin(), p.end()), Payload(19).text(8, "(abc)hello").bytes());

    const FrameBytes alone = writeChat("hello", "");
    EXPECT_EQ(alone, test::frame(32, Payload(14).text(8, "hello").bytes()));

    // A C-string text ends at its NUL.
    EXPECT_EQ(writeChat(std::string_view("hi\0there", 8), std::string_view("p\0q", 3)),
              writeChat("hi", "p"));

    // Our own frames keep within the game's payload bound.
    const std::string huge(9000, 'x');
    const FrameBytes cut = writeChat(huge, "");
    const ByteView cp = payloadOfFrame(cut, MsgType::Chat);
    EXPECT_EQ(cp.size(), kMaxPayloadSize);
    EXPECT_EQ(readChat(cp).text, huge.substr(0, kMaxPayloadSize - 9));
}

TEST(Messages, WritersSupplyTheFixedWords) {
    EXPECT_EQ(writeDamage({0x01020304, 2}), test::frame(22, Payload(20)
                                                                .u32(0, 1)
                                                                .u32(4, 0x01020304)
                                                                .u32(8, 1)
                                                                .u16(12, 1)
                                                                .u16(14, 1)
                                                                .u16(16, 2)
                                                                .u16(18, 11)
                                                                .bytes()));
    EXPECT_EQ(writeLeave({7}), test::frame(12, Payload(8).u32(0, 7).bytes()));
    EXPECT_EQ(writeKeepAlive(), test::frame(17));
    EXPECT_EQ(writeType16(), test::frame(16));
    EXPECT_EQ(writeType33(), test::frame(33));
    EXPECT_EQ(writeFieldName({"FIELD"}), test::frame(4, test::text(std::string("FIELD\0", 6))));
    // Only the high nibble carries the flap of layout A.
    FlightStateA a;
    a.flap = 0x17;
    EXPECT_EQ(payloadOfFrame(writeFlightStateA(a), MsgType::FlightState)[51], 0x70);
}

TEST(Messages, EveryLayoutSurvivesWriteAndRead) {
    Login login{UserName("pilot"), 20080220};
    auto loginBack = readLogin(payloadOfFrame(writeLogin(login), MsgType::Login));
    EXPECT_EQ(loginBack.userName, login.userName);
    EXPECT_EQ(loginBack.version, login.version);
    login.version.reset();
    loginBack = readLogin(payloadOfFrame(writeLogin(login), MsgType::Login));
    EXPECT_EQ(loginBack.userName, login.userName);
    EXPECT_FALSE(loginBack.version);

    EXPECT_EQ(readFieldName(payloadOfFrame(writeFieldName({"Island"}), MsgType::FieldName)).name,
              "Island");

    AddObject add{1, 2, 0xDEADBEEF, -300, ItemName("A-10A"), UserName("wingman")};
    const auto addBack = readAddObject(payloadOfFrame(writeAddObject(add), MsgType::AddObject));
    ASSERT_TRUE(addBack);
    EXPECT_EQ(addBack->kind, add.kind);
    EXPECT_EQ(addBack->owner, add.owner);
    EXPECT_EQ(addBack->objectId, add.objectId);
    EXPECT_EQ(addBack->iff, add.iff);
    EXPECT_EQ(addBack->aircraftName, add.aircraftName);
    EXPECT_EQ(addBack->userName, add.userName);

    const auto ackBack = readAck(payloadOfFrame(writeAck({0xFFFFFFFF, 5}), MsgType::Ack));
    ASSERT_TRUE(ackBack);
    EXPECT_EQ(ackBack->code, 0xFFFFFFFFu);
    EXPECT_EQ(ackBack->value, 5u);

    Join join{3, ItemName("F-16C"), ItemName("RW19")};
    const auto joinBack = readJoin(payloadOfFrame(writeJoin(join), MsgType::Join));
    ASSERT_TRUE(joinBack);
    EXPECT_EQ(joinBack->iff, join.iff);
    EXPECT_EQ(joinBack->aircraftName, join.aircraftName);
    EXPECT_EQ(joinBack->startPosition, join.startPosition);

    FlightStateA a{9, 5, 1.25f, -7.5f, 1000.0f, 65535, 7, -128, 127};
    const auto aBack = readFlightStateA(payloadOfFrame(writeFlightStateA(a), MsgType::FlightState));
    ASSERT_TRUE(aBack);
    EXPECT_EQ(aBack->objectId, a.objectId);
    EXPECT_EQ(aBack->layoutVersion, a.layoutVersion);
    EXPECT_EQ(aBack->x, a.x);
    EXPECT_EQ(aBack->y, a.y);
    EXPECT_EQ(aBack->z, a.z);
    EXPECT_EQ(aBack->fuel, a.fuel);
    EXPECT_EQ(aBack->flap, a.flap);
    EXPECT_EQ(aBack->g, a.g);
    EXPECT_EQ(aBack->trim, a.trim);

    FlightStateB b{10, 3, -1.0f, 2.0f, 3.5f, -750, 800.5f, 255, -1};
    const auto bBack = readFlightStateB(payloadOfFrame(writeFlightStateB(b), MsgType::FlightState));
    ASSERT_TRUE(bBack);
    EXPECT_EQ(bBack->objectId, b.objectId);
    EXPECT_EQ(bBack->layoutVersion, b.layoutVersion);
    EXPECT_EQ(bBack->x, b.x);
    EXPECT_EQ(bBack->y, b.y);
    EXPECT_EQ(bBack->z, b.z);
    EXPECT_EQ(bBack->g, b.g);
    EXPECT_EQ(bBack->fuel, b.fuel);
    EXPECT_EQ(bBack->flap, b.flap);
    EXPECT_EQ(bBack->trim, b.trim);

    const auto headBack =
        readFlightStateHead(payloadOfFrame(writeFlightStateB(b), MsgType::FlightState));
    ASSERT_TRUE(headBack);
    EXPECT_EQ(headBack->objectId, b.objectId);
    EXPECT_EQ(headBack->layoutVersion, b.layoutVersion);

    EXPECT_EQ(readLeave(payloadOfFrame(writeLeave({11}), MsgType::Leave))->objectId, 11u);
    EXPECT_EQ(
        readRemoveObject(payloadOfFrame(writeRemoveObject({12}), MsgType::RemoveObject))->objectId,
        12u);
    EXPECT_EQ(readLockOn(payloadOfFrame(writeLockOn({13}), MsgType::LockOn))->objectId, 13u);

    const auto missileBack = readMissile(payloadOfFrame(writeMissile({-2, 14}), MsgType::Missile));
    ASSERT_TRUE(missileBack);
    EXPECT_EQ(missileBack->kind, -2);
    EXPECT_EQ(missileBack->objectId, 14u);

    const auto damageBack = readDamage(payloadOfFrame(writeDamage({15, 65535}), MsgType::Damage));
    ASSERT_TRUE(damageBack);
    EXPECT_EQ(damageBack->objectId, 15u);
    EXPECT_EQ(damageBack->damageValue, 65535);

    const FrameBytes commandFrame = writeAircraftCommand({16, "*4 900"});
    const auto commandBack =
        readAircraftCommand(payloadOfFrame(commandFrame, MsgType::AircraftCommand));
    ASSERT_TRUE(commandBack);
    EXPECT_EQ(commandBack->objectId, 16u);
    EXPECT_EQ(commandBack->text, "*4 900");

    const FrameBytes chatFrame = writeChat(Chat{"(pilot)hello"});
    EXPECT_EQ(readChat(payloadOfFrame(chatFrame, MsgType::Chat)).text, "(pilot)hello");

    Identity identity{4, 17, UserName("bandit")};
    const auto identityBack =
        readIdentity(payloadOfFrame(writeIdentity(identity), MsgType::Identity));
    ASSERT_TRUE(identityBack);
    EXPECT_EQ(identityBack->iff, identity.iff);
    EXPECT_EQ(identityBack->objectId, identity.objectId);
    EXPECT_EQ(identityBack->userName, identity.userName);
}

// Every prefix of a written payload: readers with integer fields refuse the prefixes that cut
// one of them and read the rest; texts read from a prefix are prefixes of the full text.
TEST(Messages, TruncationSweep) {
    struct Case {
        const char* name;
        FrameBytes frame;
        std::size_t needed; // the shortest payload the reader takes
        std::function<bool(ByteView)> reads;
    };
    const Case cases[] = {
        {"add object", writeAddObject({0, 1, 2, 3, ItemName("F-15C"), UserName("pilot")}), 10,
         [](ByteView p) { return readAddObject(p).has_value(); }},
        {"ack", writeAck({1, 2}), 8, [](ByteView p) { return readAck(p).has_value(); }},
        {"join", writeJoin({1, ItemName("F-15C"), ItemName("RW01")}), 4,
         [](ByteView p) { return readJoin(p).has_value(); }},
        {"flight state head", writeFlightStateA({}), 10,
         [](ByteView p) { return readFlightStateHead(p).has_value(); }},
        {"flight state A", writeFlightStateA({}), 68,
         [](ByteView p) { return readFlightStateA(p).has_value(); }},
        {"flight state B", writeFlightStateB({}), 77,
         [](ByteView p) { return readFlightStateB(p).has_value(); }},
        {"leave", writeLeave({1}), 4, [](ByteView p) { return readLeave(p).has_value(); }},
        {"remove", writeRemoveObject({1}), 4,
         [](ByteView p) { return readRemoveObject(p).has_value(); }},
        {"lock-on", writeLockOn({1}), 12, [](ByteView p) { return readLockOn(p).has_value(); }},
        {"missile", writeMissile({1, 2}), 64,
         [](ByteView p) { return readMissile(p).has_value(); }},
        {"damage", writeDamage({1, 2}), 18, [](ByteView p) { return readDamage(p).has_value(); }},
        {"aircraft command", writeAircraftCommand({1, "WEIGFUEL 2.5t"}), 4,
         [](ByteView p) { return readAircraftCommand(p).has_value(); }},
        {"identity", writeIdentity({1, 2, UserName("pilot")}), 8,
         [](ByteView p) { return readIdentity(p).has_value(); }},
    };
    for (const auto& c : cases) {
        const ByteView full = viewFrame(c.frame)->payload;
        for (std::size_t n = 0; n <= full.size(); ++n) {
            // A copy of exactly n bytes, so a read past its end is a real overrun.
            const Bytes prefix(full.begin(), full.begin() + n);
            EXPECT_EQ(c.reads(prefix), n >= c.needed) << c.name << " at " << n;
        }
    }

    const auto isPrefix = [](std::string_view part, std::string_view whole) {
        return whole.substr(0, part.size()) == part;
    };
    const FrameBytes login = writeLogin({UserName("pilot"), 1});
    const FrameBytes field = writeFieldName({"Island"});
    const FrameBytes chat = writeChat(Chat{"(pilot)hello"});
    const FrameBytes add = writeAddObject({0, 0, 1, 1, ItemName("F-15C"), UserName("pilot")});
    const FrameBytes identity = writeIdentity({1, 2, UserName("pilot")});
    const FrameBytes command = writeAircraftCommand({1, "WEIGFUEL 2.5t"});
    for (std::size_t n = 0; n <= 140; ++n) {
        const auto cut = [n](const FrameBytes& f) {
            const ByteView p = viewFrame(f)->payload;
            return Bytes(p.begin(), p.begin() + static_cast<std::ptrdiff_t>(std::min(n, p.size())));
        };
        const Login l = readLogin(cut(login));
        EXPECT_TRUE(isPrefix(l.userName.view(), "pilot")) << n;
        EXPECT_EQ(l.version.has_value(), n >= 20) << n;
        EXPECT_TRUE(isPrefix(readFieldName(cut(field)).name, "Island")) << n;
        EXPECT_TRUE(isPrefix(readChat(cut(chat)).text, "(pilot)hello")) << n;
        if (const auto a = readAddObject(cut(add))) {
            EXPECT_TRUE(isPrefix(a->aircraftName.view(), "F-15C")) << n;
            EXPECT_TRUE(isPrefix(a->userName.view(), "pilot")) << n;
        }
        if (const auto i = readIdentity(cut(identity))) {
            EXPECT_TRUE(isPrefix(i->userName.view(), "pilot")) << n;
        }
        const Bytes commandPart = cut(command);
        if (const auto c = readAircraftCommand(commandPart)) {
            EXPECT_TRUE(isPrefix(c->text, "WEIGFUEL 2.5t")) << n;
        }
    }
}

} // namespace
} // namespace av
