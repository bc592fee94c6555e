// Avclnt --headless --replay on captures made here: the program's whole output, its exit
// status and the chat log it writes.

#include "av_test_programs.h"
#include "tests/capture/datagram_builder.h"
#include "tests/client_monitor/flight/decoder_support.h"
#include "tests/common/temp_folder.h"
#include "tests/support/pcap/pcap_writer.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <string>
#include <vector>

namespace av {
namespace {

using test::Bytes;
using test::readBytes;
using test::writeBytes;

constexpr std::int64_t kStart = 1'700'000'000'000'000; // 2023-11-14 22:13:20 UTC, in µs
// Capture stamps are in µs while the helpers below take milliseconds: atMs 1000 becomes kStart +
// 1,000,000, which is 22:13:21.
constexpr std::int64_t kMs = 1000;
// "アリス" in the game's character set.
const std::string kAliceCp932 = "\x83\x41\x83\x8a\x83\x58";

// The status stays -1 when the program crashed or did not end in time, which keeps those cases
// apart from its own exit codes 0 and 2.
struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

// The constructor lays out the settings and a small game folder. A test then records datagrams,
// closes the capture and only after that runs the program on the file.
class Replay : public ::testing::Test {
protected:
    Replay() : capture_(dir / "game.pcap", DLT_EN10MB, 65535) {
        // Port has to match the server port used in segment(), or the recorded traffic would not
        // be taken for the game's.
        writeBytes(dir / "Avclnt.ini",
                   "[ProgramData]\r\nPort=7915\r\nSound=1\r\nSoundFile=login.wav\r\n"
                   "PackFile=packs.txt\r\nBaseDir=" +
                       (dir / "game").string() +
                       "\r\n[DialogData]\r\nStartChat=1\r\nChatLog=1\r\nRedrawInterval=500\r\n"
                       "[Sound]\r\nLockon=lock.wav\r\nMissile=missile.wav\r\n");
        // Puts the F-15 in the pack "jets". The F-16 and the Su-27 are in no pack, so their pack
        // column stays empty in the expected rows.
        writeBytes(dir / "packs.txt", "\r\nPack=jets\r\nF-15\r\n");
        std::filesystem::create_directories(dir / "game/scenery");
        // Leads from the field name AIRBASE1, which the server sends, to the file with its start
        // positions.
        writeBytes(dir / "game/scenery/sce1.lst", "AIRBASE1 ab.fld scenery/ab1.stp ab.yfs\r\n");
        // Two start positions far apart: an aircraft at x 900, z 900 is about 141 m from HANGAR
        // and 1273 m from RUNWAY01 and is listed under HANGAR, while one at 10, 10 is listed under
        // RUNWAY01.
        writeBytes(dir / "game/scenery/ab1.stp",
                   "N RUNWAY01\r\nC POSITION 0 0 0\r\nN HANGAR\r\nC POSITION 1000m 0m 1000m\r\n");
    }

    // Server 10.88.0.1:7915 to the local client 10.88.0.2:port, or back.
    void server(std::int64_t atMs, std::uint16_t port, const Bytes& payload,
                std::uint8_t flags = 0x18) {
        capture_.addDatagram(kStart + atMs * kMs, segment(true, port, payload, flags));
    }
    void client(std::int64_t atMs, std::uint16_t port, const Bytes& payload) {
        capture_.addDatagram(kStart + atMs * kMs, segment(false, port, payload, 0x18));
    }
    // Both directions use the same two ends with source and destination swapped, so that the two
    // halves of a connection belong together. Only the local port tells one connection from
    // another.
    static Bytes segment(bool fromServer, std::uint16_t port, const Bytes& payload,
                         std::uint8_t flags) {
        test::DatagramSpec s;
        s.source = fromServer ? std::array<std::uint8_t, 4>{10, 88, 0, 1}
                              : std::array<std::uint8_t, 4>{10, 88, 0, 2};
        s.destination = fromServer ? std::array<std::uint8_t, 4>{10, 88, 0, 2}
                                   : std::array<std::uint8_t, 4>{10, 88, 0, 1};
        s.sourcePort = fromServer ? 7915 : port;
        s.destinationPort = fromServer ? port : 7915;
        s.flags = flags;
        s.payload = payload;
        return test::buildDatagram(s);
    }

    // A game on local port 40000 with the own aircraft and two others, a chat, a lock-on and
    // missiles, a second connection that closes at once, a segment with a bad checksum, and
    // one other aircraft (and the own one) going silent. With `pauseMs`, one more chat comes
    // that long after the game; with `strayMs`, a stray aircraft appears that long before it.
    void recordGame(std::int64_t pauseMs = 0, std::int64_t strayMs = 0) {
        if (strayMs > 0)
            server(-strayMs, 40000, test::addFrame(900, "ghost"));
        server(0, 40000,
               test::join({writeFieldName(FieldName{"AIRBASE1"}),
                           test::addFrame(100, "me", "F-16", 0, 0)}));
        // The join gives the own aircraft IFF 1, where its add-object said 0. The list counts from
        // one, so its row shows 2.
        Join j;
        j.iff = 1;
        j.aircraftName.assign("F-16");
        client(100, 40000, test::join({writeJoin(j), test::state(100, 20)}));
        // The fuel command gives Alice a full load of 2 t, so the 1500 reported below is listed as
        // 75%. Bob gets no such command and his fuel column stays empty.
        server(200, 40000,
               test::join({test::addFrame(200, kAliceCp932, "F-15", 1, 0),
                           test::addFrame(300, "bob", "Su-27", 1, 1),
                           test::commandFrame(200, "WEIGFUEL 2t")}));
        // The scale of a value depends on the state's version: G 75 in version 4 is listed as 7.5G
        // and 710 in version 3 as 7.1G; flap 7 and flap 128 become 46 and 50.
        for (std::int64_t at : {300, 400, 450}) {
            server(at, 40000,
                   test::join({test::stateFrame({.id = 200,
                                                 .version = 4,
                                                 .x = 900,
                                                 .z = 900,
                                                 .g = 75,
                                                 .fuel = 1500,
                                                 .flap = 7,
                                                 .trim = -3}),
                               test::stateFrame({.id = 300,
                                                 .version = 3,
                                                 .x = 10,
                                                 .z = 10,
                                                 .g = 710,
                                                 .flap = 128,
                                                 .trim = 2})}));
        }
        // The own aircraft's states travel from the client to the server, so its row depends on
        // that direction being read too. Its G of 20 is listed as 2.0G.
        client(350, 40000, test::state(100, 20));
        client(420, 40000, test::state(100, 20));
        // Only the first of these is player chat; the notice appears neither in the output nor in
        // the chat log.
        server(1000, 40000,
               test::join({test::chatFrame("(" + kAliceCp932 + ")hello"),
                           test::chatFrame("server notice")}));
        // All three are aimed at the own aircraft, 100. The lock-on gives one sound, and the two
        // missiles together give one more.
        server(1100, 40000,
               test::join({writeLockOn(LockOn{100}), writeMissile(Missile{6, 100}),
                           writeMissile(Missile{2, 100})}));
        Bytes bad = segment(true, 40002, test::addFrame(700, "eve"), 0x18);
        // Changes a payload byte after the checksum was computed. The datagram is then ignored, so
        // port 40002 never gets a window.
        bad.back() ^= 0x5A;
        capture_.addDatagram(kStart + 1200 * kMs, bad);
        server(1300, 40001, test::addFrame(500, "carol"));
        server(1400, 40001, {}, 0x11); // FIN
        // Comes after the FIN on the same port and must not open the closed connection's window
        // again.
        server(1500, 40001, test::addFrame(501, "carol"));
        // Dave is added but sends no state: he sets off the login sound, yet he gets no row and is
        // not counted in the title.
        server(4000, 40000, test::addFrame(600, "dave"));
        // Keeps Alice alive while the others fall silent. The fuel of 1000 would be 50%, but her
        // row still shows 75% at the end: it keeps the earlier figures.
        for (std::int64_t at = 2000; at <= 8000; at += 1000)
            server(at, 40000,
                   test::stateFrame({.id = 200,
                                     .version = 4,
                                     .x = 900,
                                     .z = 900,
                                     .g = 75,
                                     .fuel = 1000,
                                     .flap = 7,
                                     .trim = -3}));
        if (pauseMs > 0)
            server(8000 + pauseMs, 40000, test::chatFrame("(bob)back again"));
        // The program reads the file from another process, so the capture has to be complete on
        // disk before avclnt() is called. Nothing can be recorded after this.
        capture_.close();
    }

    // Runs the program to its end in the test's folder, where it finds Avclnt.ini by itself and
    // leaves its logs. UTC makes the stamps in the chat log predictable.
    ProgramRun avclnt(QStringList arguments) {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(dir.path().string()));
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("TZ", "UTC");
        env.insert("HOME", QString::fromStdString(dir.path().string()));
        p.setProcessEnvironment(env);
        p.start(AVCLNT_BINARY, arguments);
        ProgramRun run;
        // A program still running after a minute is killed and waited for, and the run is returned
        // with status -1 and no output. This is also what fails a replay that takes far too long.
        if (!p.waitForFinished(60000)) {
            p.kill();
            p.waitForFinished();
            return run;
        }
        // The exit code means nothing after a crash, so a crash is reported as -1.
        run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        run.out = p.readAllStandardOutput().toStdString();
        run.err = p.readAllStandardError().toStdString();
        return run;
    }

    // The local address tells the program which end of each connection is the player's own.
    QStringList replayArguments() const {
        return {"--headless", "--replay", QString::fromStdString((dir / "game.pcap").string()),
                "--local-address", "10.88.0.2"};
    }

    // Has to stand before capture_: members are built in this order, and the capture file is
    // created inside this folder.
    test::TempFolder dir;
    test::PcapWriter capture_;
};

const std::string kHeader =
    "HEADER\tユーザー\t機体\t収録パック\tIFF\tStartPt\tG\tFUEL\tFLAP\tTRIM\n";

TEST_F(Replay, WholeGame) {
    recordGame();
    const ProgramRun run = avclnt(replayArguments());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // The start-up window Server0 becomes Server1 with the first connection. The title first
    // counts three players, then one, once the own aircraft and Bob have been silent for more than
    // 5 s.
    EXPECT_EQ(run.out, "WINDOW\tServer0\n"
                       "WINDOW\tServer1\n"
                       "SOUND\tlogin.wav\n"
                       "WINDOW\tServer1 - AIRBASE1 - 3 Players\n"
                       "CHAT\tServer1 (アリス)hello\n"
                       "SOUND\tlock.wav\n"
                       "SOUND\tmissile.wav\n"
                       "WINDOW\tServer2\n"
                       "CLOSED\tServer2\n"
                       "SOUND\tlogin.wav\n"
                       "WINDOW\tServer1 - AIRBASE1 - 1 Player\n"
                       "TABLE\tServer1 - AIRBASE1 - 1 Player\n" +
                           kHeader + "ROW\tアリス\tF-15\tjets\t1\tHANGAR\t7.5G\t75%\t46\t-3\n");
    // The chat log keeps the game's bytes, stamped with the capture's time.
    EXPECT_EQ(readBytes(dir / "Log/chat20231114.txt"),
              "[22:13:21] Server1 (" + kAliceCp932 + ")hello\r\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "MoniErrLog.txt"));

    // The same capture gives the same output again.
    EXPECT_EQ(avclnt(replayArguments()).out, run.out);
}

// Twelve players' add-objects packed into full segments, so that most of them cross a
// segment's end: every player is listed.
TEST_F(Replay, AddObjectsCutAcrossSegmentsNameEveryPlayer) {
    server(0, 40000,
           test::join(
               {writeFieldName(FieldName{"AIRBASE1"}), test::addFrame(100, "me", "F-16", 0, 0)}));
    std::vector<std::string> names;
    // Twelve add-objects of 140 bytes make 1680 bytes, sent as five segments of 300 and one of
    // 180. The first cut, at byte 300, falls inside the third add-object, which covers bytes 280
    // to 420.
    Bytes adds;
    Bytes states;
    for (std::uint32_t k = 1; k <= 12; ++k) {
        names.push_back("pilot" + std::to_string(k));
        const Bytes add = test::addFrame(200 + k, names.back(), "F-15", 1, 0);
        adds.insert(adds.end(), add.begin(), add.end());
        const Bytes state = test::stateFrame({.id = 200 + k, .version = 4, .g = 10, .fuel = 100});
        states.insert(states.end(), state.begin(), state.end());
    }
    // 300-byte segments: each add-object is 140 bytes long.
    for (std::size_t at = 0, k = 0; at < adds.size(); at += 300, ++k)
        server(10 + static_cast<std::int64_t>(k), 40000,
               Bytes(adds.begin() + static_cast<std::ptrdiff_t>(at),
                     adds.begin() + static_cast<std::ptrdiff_t>(std::min(adds.size(), at + 300))));
    // The last piece of the add-objects is stamped 15 ms, so each state finds its player already
    // known.
    for (std::int64_t at : {300, 400, 450})
        server(at, 40000, states);
    capture_.close();

    const ProgramRun run = avclnt(replayArguments());
    EXPECT_EQ(run.status, 0) << run.err;
    // Looks at the last table only, since the list is to be complete at the end.
    const std::size_t table = run.out.rfind("TABLE\t");
    ASSERT_NE(table, std::string::npos) << run.out;
    const std::string last = run.out.substr(table);
    // The tab after the name matters: without it "pilot1" would also be found in the row of
    // "pilot12".
    for (const std::string& name : names)
        EXPECT_NE(last.find("ROW\t" + name + "\tF-15\t"), std::string::npos) << name << "\n"
                                                                             << run.out;
}

TEST_F(Replay, ExitAfterStopsInCaptureTime) {
    recordGame();
    QStringList arguments = replayArguments();
    arguments << "--exit-after"
              << "5";
    // At 5 s the own aircraft, last heard at 420 ms, has been silent for 4.58 s and Bob, last
    // heard at 450 ms, for 4.55 s, so both are still listed.
    const ProgramRun run = avclnt(arguments);
    EXPECT_EQ(run.status, 0) << run.err;
    // Bob and the own aircraft have not been silent for more than 5 s yet.
    const std::string tail = "TABLE\tServer1 - AIRBASE1 - 3 Players\n" + kHeader +
                             "ROW\tbob\tSu-27\t\t2\tRUNWAY01\t7.1G\t\t50\t2\n"
                             "ROW\tme\tF-16\t\t2\tRUNWAY01\t2.0G\t\t0\t0\n"
                             "ROW\tアリス\tF-15\tjets\t1\tHANGAR\t7.5G\t75%\t46\t-3\n";
    // The sizes are unsigned: with output shorter than the tail the subtraction below would wrap
    // round, so the test has to stop here.
    ASSERT_GE(run.out.size(), tail.size());
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
    EXPECT_EQ(run.out.find("1 Player"), std::string::npos);
}

// Fourteen years of silence (a damaged timestamp, say) cost no more than a few seconds of it:
// the refreshes that would only repeat themselves are skipped, and the program ends.
TEST_F(Replay, LongPauseIsOneSilence) {
    // This is 441,504,000 s. Added to the start it gives about 2,141,504,000, which still fits the
    // 32-bit seconds of a pcap record.
    constexpr std::int64_t kFourteenYearsMs = 14LL * 365 * 24 * 3600 * 1000;
    recordGame(kFourteenYearsMs);
    const ProgramRun run = avclnt(replayArguments());
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // After the pause Alice counts as silent too, so the table is only its header. The connection
    // itself outlives the silence: the chat still goes to Server1.
    const std::string tail = "CHAT\tServer1 (bob)back again\n"
                             "TABLE\tServer1 - AIRBASE1 - 0 Player\n" +
                             kHeader;
    ASSERT_GE(run.out.size(), tail.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
}

// A damaged timestamp thirty years back at the start, then the game: the replay runs through
// the gap without a refresh per second of it and ends with the game's own table.
TEST_F(Replay, StrayTimestampDecadesBackEndsAtOnce) {
    // This is 946,080,000 s, which puts the stray record at 753,920,000 s after 1970, so its stamp
    // does not go below zero.
    constexpr std::int64_t kThirtyYearsMs = 30LL * 365 * 24 * 3600 * 1000;
    recordGame(0, kThirtyYearsMs);
    const ProgramRun run = avclnt(replayArguments());
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string tail = "TABLE\tServer1 - AIRBASE1 - 1 Player\n" + kHeader +
                             "ROW\tアリス\tF-15\tjets\t1\tHANGAR\t7.5G\t75%\t46\t-3\n";
    ASSERT_GE(run.out.size(), tail.size()) << run.out;
    EXPECT_EQ(run.out.substr(run.out.size() - tail.size()), tail) << run.out;
}

// A missing file and one that is no capture end alike: status 2, a message with the name as it was
// given, and not even the start-up window's line in the output.
TEST_F(Replay, UnreadableCapture) {
    writeBytes(dir / "junk.pcap", "this is no capture file");
    for (const std::string file : {"missing.pcap", "junk.pcap"}) {
        const ProgramRun run = avclnt({"--headless", "--replay", QString::fromStdString(file)});
        EXPECT_EQ(run.status, 2) << file;
        EXPECT_EQ(run.out, "") << file;
        EXPECT_TRUE(run.err.starts_with("Avclnt: cannot read capture file " + file + ": "))
            << run.err;
    }
}

TEST_F(Replay, DamagedCaptureKeepsWhatCameBefore) {
    recordGame();
    std::string bytes = readBytes(dir / "game.pcap");
    // Twenty bytes are less than one record, so only Alice's last state, at 8000 ms, is damaged.
    writeBytes(dir / "game.pcap", bytes.substr(0, bytes.size() - 20));
    const ProgramRun run = avclnt(replayArguments());
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("breaks off"), std::string::npos) << run.err;
    // The states up to 7000 ms are enough for the final table: by then Bob has been silent for
    // 6.55 s and the own aircraft for 6.58 s, and both are gone.
    EXPECT_NE(run.out.find("TABLE\tServer1 - AIRBASE1 - 1 Player\n"), std::string::npos);
}

TEST_F(Replay, OptionsAndVersion) {
    EXPECT_EQ(avclnt({"--version"}).out, "Avclnt 2.7.2\n");
    const ProgramRun help = avclnt({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.out.find("--replay FILE"), std::string::npos);
    // An address of three numbers is refused with status 2, and the message names the option.
    const ProgramRun bad = avclnt({"--headless", "--local-address", "10.88.0"});
    EXPECT_EQ(bad.status, 2);
    EXPECT_TRUE(bad.err.starts_with("Avclnt: --local-address")) << bad.err;
}

} // namespace
} // namespace av
