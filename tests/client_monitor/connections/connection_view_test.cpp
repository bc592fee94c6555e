/*
 * Feeds encoded frames to one ConnectionView and checks what its window would show. The fixture
 * delivers payloads as server or client traffic at a chosen time. The tests then call refresh or
 * columnClick and compare the rows, caption, sort state and aircraft records. Aircraft data
 * changes on delivery, but the caption follows only at a refresh. Calls the view makes to its host
 * are read back from the recording host.
 */
#include "client_monitor/connections/core/connection_view.h"
#include "client_monitor/settings/core/avclnt_settings.h"

#include "tests/client_monitor/connections/view_support.h"
#include "tests/client_monitor/flight/decoder_support.h"
#include "tests/packlist/game_folder.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace av {
namespace {

using test::addFrame;
using test::Bytes;
using test::join;
using test::state;
using test::stateFrame;
using test::StateSpec;

class View : public ::testing::Test {
protected:
    // The name is set before each test body runs, so the first caption the host records is the
    // plain "Server1".
    View() { view.setName("Server1"); }

    void fromServer(const Bytes& payload) {
        // The sign of the length carries the direction: positive for payloads from the server,
        // negative for payloads from the client.
        view.deliver(payload, static_cast<int>(payload.size()), now);
    }
    void fromClient(const Bytes& payload) {
        view.deliver(payload, -static_cast<int>(payload.size()), now);
    }
    // An aircraft that has sent `states` states after its add.
    void fly(std::uint32_t id, std::string_view user, int states, int g = 10) {
        // The add must come first so that the states find an aircraft. `g` is in tenths, so 75 is
        // shown as "7.5G".
        fromServer(addFrame(id, user));
        for (int i = 0; i < states; ++i)
            fromServer(state(id, g));
    }
    // One switch of the view's own copy of the list settings, as its menu toggles it.
    void setViewSetting(bool avclnt::PlayerListSettings::*setting, bool on) {
        // The settings are read, changed and handed back whole, so earlier switches made by the
        // same test are kept.
        avclnt::PlayerListSettings own = view.settings();
        own.*setting = on;
        view.setSettings(own);
    }

    // Returns the cells in displayed order, so one comparison checks both which aircraft are
    // listed and how they are sorted.
    std::vector<std::string> column(int c) {
        std::vector<std::string> out;
        for (const auto& row : view.rows())
            out.emplace_back(row.cells[static_cast<std::size_t>(c)].view());
        return out;
    }

    test::RecordingHost host;
    avclnt::PlayerListSettings settings = avclnt::defaultPlayerListSettings();
    // Declared after `host` and `settings`, because members are built in declaration order and the
    // view's constructor takes both.
    ConnectionView view{1, settings, host};
    // Time in seconds. It stands still unless a test moves it, so all deliveries of a test
    // normally carry the same time.
    std::int64_t now = 5000;
};

TEST_F(View, ListedFromTheThirdStateUntilSilentForMoreThanFiveSeconds) {
    fly(7, "alice", 2);
    view.refresh(now);
    EXPECT_EQ(view.listedCount(), 0);
    fromServer(state(7));
    view.refresh(now);
    EXPECT_EQ(view.listedCount(), 1);
    // The last state came at `now`. Five seconds of silence are still allowed, and the sixth drops
    // the aircraft.
    view.refresh(now + 5);
    EXPECT_EQ(view.listedCount(), 1);
    view.refresh(now + 6);
    EXPECT_EQ(view.listedCount(), 0);
    // Flying on after the expiry counts from a fresh start.
    now += 7;
    // Two frames in one payload count as two states, which leaves the aircraft one short of being
    // listed again.
    fromServer(join({state(7), state(7)}));
    view.refresh(now);
    EXPECT_EQ(view.listedCount(), 0);
    fromServer(state(7));
    view.refresh(now);
    EXPECT_EQ(view.listedCount(), 1);
}

// The replay skips refreshes up to the next expiry, so an aircraft that has expired must not
// be reported due again: a NaN position from the wire once kept it due forever,
// and the replay of a long gap then refreshed once per interval for years.
TEST_F(View, AnExpiredAircraftIsNoLongerDueWhateverItsPosition) {
    // Zero is the ordinary case. NaN compares unequal even to itself, so expiry must not depend on
    // comparing positions.
    for (const float x : {0.0f, std::numeric_limits<float>::quiet_NaN()}) {
        SCOPED_TRACE(x);
        ConnectionView v{2, settings, host};
        const Bytes add = addFrame(7, "alice");
        v.deliver(add, static_cast<int>(add.size()), now);
        for (int i = 0; i < 3; ++i) {
            const Bytes s = stateFrame({.id = 7, .x = x, .g = 10});
            v.deliver(s, static_cast<int>(s.size()), now);
        }
        // With the last state at `now`, `now + 6` is the first second at which the silence exceeds
        // five seconds.
        EXPECT_EQ(v.aircraft().nextExpiry(false), now + 6);
        v.refresh(now + 6);
        EXPECT_EQ(v.listedCount(), 0);
        EXPECT_EQ(v.aircraft().nextExpiry(false), std::nullopt);
    }
}

TEST_F(View, OwnAircraftOnlyWithDisplaySelf) {
    // The server announces the own aircraft, but its states travel from the client, so this setup
    // needs both directions.
    fromServer(addFrame(42, "me", "F-16", 0));
    for (int i = 0; i < 3; ++i)
        fromClient(stateFrame({.id = 42, .version = 4, .g = 20}));
    fly(7, "alice", 3);
    setViewSetting(&avclnt::PlayerListSettings::displaySelf, false);
    view.refresh(now);
    // The own aircraft is left out of the count in the caption as well as out of the rows.
    EXPECT_EQ(view.caption(), "Server1 - 1 Player");
    EXPECT_EQ(column(0), std::vector<std::string>{"alice"});

    setViewSetting(&avclnt::PlayerListSettings::displaySelf, true);
    view.refresh(now);
    EXPECT_EQ(view.caption(), "Server1 - 2 Players");
    ASSERT_EQ(view.listedCount(), 2);
    // "alice" sorts before "me", so the own aircraft is the second row.
    EXPECT_EQ(view.rows()[1].slot, AircraftTable::kOwnSlot);
    EXPECT_TRUE(view.rows()[1].own);
    EXPECT_FALSE(view.rows()[0].own);

    // Without DisplaySelf the own aircraft is not expired either.
    setViewSetting(&avclnt::PlayerListSettings::displaySelf, false);
    // Both aircraft have now been silent for ten seconds, but only alice in slot 0 is expired.
    view.refresh(now + 10);
    EXPECT_TRUE(view.aircraft().own().receiving);
    EXPECT_FALSE(view.aircraft().slot(0)->receiving);
}

TEST_F(View, CaptionCountsPlayersAndCarriesTheField) {
    fromServer(writeFieldName(FieldName{"FIELD"}));
    EXPECT_EQ(view.title(), "Server1 - FIELD");
    EXPECT_EQ(view.caption(), "Server1"); // the caption follows at the next refresh
    view.refresh(now);
    EXPECT_EQ(view.caption(), "Server1 - FIELD - 0 Player");
    fly(7, "alice", 3);
    view.refresh(now);
    EXPECT_EQ(view.caption(), "Server1 - FIELD - 1 Player");
    fly(8, "bob", 3);
    view.refresh(now);
    // Nothing has changed since the refresh before, so this one must not report the caption again.
    // The list of four captions below would show a repeat.
    view.refresh(now);
    EXPECT_EQ(view.caption(), "Server1 - FIELD - 2 Players");
    // Each change was reported once.
    EXPECT_EQ(host.captions, (std::vector<std::string>{"Server1", "Server1 - FIELD - 0 Player",
                                                       "Server1 - FIELD - 1 Player",
                                                       "Server1 - FIELD - 2 Players"}));
    // A second field name does not extend the title again.
    fromServer(writeFieldName(FieldName{"OTHER"}));
    EXPECT_EQ(view.title(), "Server1 - FIELD");
}

TEST_F(View, ChatLinesCarryTheServerName) {
    struct Case {
        std::string title;
        std::string line;
    };
    // The server name is the title up to its first " - ". A title that starts with the separator
    // would give an empty name, so it is used whole.
    const Case cases[] = {
        {"Server1 - FIELD", "Server1 (pilot)hello"},
        {"alpha", "alpha (pilot)hello"},
        {"alpha - beta - gamma", "alpha (pilot)hello"},
        {" - odd", " - odd (pilot)hello"},
    };
    for (const Case& c : cases) {
        host.chats.clear();
        view.setName(c.title);
        // Only the text that begins with a parenthesised name reaches the host. The second frame
        // must add no line.
        fromServer(join({test::chatFrame("(pilot)hello"), test::chatFrame("pilot hello")}));
        EXPECT_EQ(host.chats, std::vector<std::string>{c.line}) << c.title;
    }
}

TEST_F(View, SortRules) {
    fly(1, "carol", 3, 75);
    fly(2, "unknown", 3, 71);
    fly(3, "Alice", 3, 30);
    // Set directly in slots 0 and 2 before the refresh formats them. Slot 1 has no known fuel,
    // which gives the empty cell for the FUEL sort.
    view.aircraft().slot(0)->fuelPercent = 40;
    view.aircraft().slot(2)->fuelPercent = 90;

    view.refresh(now);
    EXPECT_EQ(column(0), (std::vector<std::string>{"Alice", "carol", "unknown"}));

    view.columnClick(5, now); // G ascending
    EXPECT_EQ(view.sortColumn(), 5);
    EXPECT_EQ(view.sortDirection(), 1);
    // Cells compare by their leading integer, so 7.5G and 7.1G are both 7 and stay in slot order.
    EXPECT_EQ(column(5), (std::vector<std::string>{"3.0G", "7.5G", "7.1G"}));
    view.columnClick(5, now); // descending: 7.5G and 7.1G tie and keep their slot order
    EXPECT_EQ(column(5), (std::vector<std::string>{"7.5G", "7.1G", "3.0G"}));
    view.columnClick(5, now); // a second click on the same column returns to ascending
    EXPECT_EQ(view.sortDirection(), 1);

    view.columnClick(6, now); // FUEL ascending: the empty cell last
    EXPECT_EQ(column(6), (std::vector<std::string>{"40%", "90%", ""}));
    view.columnClick(6, now); // descending: the empty cell first
    EXPECT_EQ(column(6), (std::vector<std::string>{"", "90%", "40%"}));
    // The saved form is the column plus one, negative when descending: column 6 gives -(6 + 1) =
    // -7. The added one lets column 0 carry a sign too.
    EXPECT_EQ(view.savedSortState(), -7);

    view.columnClick(9, now); // no such column
    EXPECT_EQ(view.sortColumn(), 6);
}

TEST_F(View, SavedSortState) {
    struct Case {
        int saved, column, direction;
    };
    // Reverses the saved form: -5 is column 4 descending. Zero and values beyond 9 in either
    // direction name no column and fall back to column 0 ascending.
    for (const Case& c : {Case{-5, 4, -1}, Case{3, 2, 1}, Case{0, 0, 1}, Case{9, 8, 1},
                          Case{-9, 8, -1}, Case{10, 0, 1}, Case{-10, 0, 1}}) {
        view.applySavedSortState(c.saved);
        EXPECT_EQ(view.sortColumn(), c.column) << c.saved;
        EXPECT_EQ(view.sortDirection(), c.direction) << c.saved;
    }
}

TEST_F(View, SelectionFollowsTheSlot) {
    fly(1, "carol", 3);
    fly(2, "bob", 3);
    fly(3, "alice", 3);
    view.refresh(now);               // alice, bob, carol
    // The bits stand for slots, not rows. Carol was added first and has slot 0 although she is in
    // the last row, so a mask taken as rows would select alice.
    view.rememberSelection(1u << 0); // carol's slot
    view.columnClick(0, now);        // descending: carol moves to the top
    ASSERT_EQ(column(0), (std::vector<std::string>{"carol", "bob", "alice"}));
    EXPECT_TRUE(view.rows()[0].selected);
    EXPECT_FALSE(view.rows()[1].selected);
    EXPECT_FALSE(view.rows()[2].selected);
}

TEST_F(View, MaxGravityToggleAndSettingsCopy) {
    // The peak of 65 lies between lower values, so the latest G (3.0G) and the maximum (6.5G)
    // differ and show which one the cell uses.
    fly(1, "carol", 8, 20);
    fromServer(state(1, 65));
    fromServer(state(1, 30));
    view.refresh(now);
    EXPECT_EQ(column(5), std::vector<std::string>{"3.0G"});
    setViewSetting(&avclnt::PlayerListSettings::showMaxGravity, true);
    view.refresh(now);
    EXPECT_EQ(column(5), std::vector<std::string>{"6.5G"});
    // The view's toggles are its own: the program's settings and later views keep theirs.
    EXPECT_FALSE(settings.showMaxGravity);
    ConnectionView later{2, settings, host};
    EXPECT_FALSE(later.settings().showMaxGravity);
}

TEST_F(View, RowTextsWithPackAndStartPosition) {
    test::GameFolder game;
    game.add("scenery/sce1.lst", "AIRBASE1 a.fld scenery/ab1.stp a.yfs\r\n");
    // Height is left out of the distance. On the ground the aircraft at x 100, z 200 is 10 m from
    // HANGAR and about 224 m from RUNWAY01. With heights counted, HANGAR at 9999 m would lose.
    game.add("scenery/ab1.stp", "N RUNWAY01\r\nC POSITION 0 0 0\r\nN HANGAR\r\n"
                                "C POSITION 100m 9999m 190m\r\n");
    // The first folder is empty, so the field has to be found through the second.
    host.folders = {std::filesystem::path{}, game.path()};
    host.packs["F-15"] = "jets";

    fromServer(writeFieldName(FieldName{"AIR"})); // a prefix of the field's line
    fromServer(test::commandFrame(7, "*4 2000"));
    fromServer(addFrame(7, "alice", "F-15", 1, 2));
    fromServer(test::commandFrame(7, "*4 2000"));
    for (int i = 0; i < 3; ++i)
        fromServer(stateFrame({.id = 7,
                               .version = 4,
                               .x = 100,
                               .y = 500,
                               .z = 200,
                               .g = -25,
                               .fuel = 1500,
                               .flap = 7,
                               .trim = -3}));
    view.refresh(now);
    ASSERT_EQ(view.listedCount(), 1);
    std::vector<std::string> texts;
    for (const auto& c : view.rows()[0].cells)
        texts.emplace_back(c.view());
    // Values traced from the frames: IFF 2 is shown as 3, g -25 as -2.5G, and fuel 1500 of the
    // capacity 2000 as 75%.
    EXPECT_EQ(texts, (std::vector<std::string>{"alice", "F-15", "jets", "3", "HANGAR", "-2.5G",
                                               "75%", "46", "-3"}));
    EXPECT_EQ(view.title(), "Server1 - AIR");
}

TEST_F(View, StartPositionsFromTheLastGameFolderFirst) {
    test::GameFolder last;
    last.add("scenery/sce1.lst", "ISLAND a scenery/isl.stp b\r\n");
    last.add("scenery/isl.stp", "N BEACH\r\nC POSITION 0 0 0\r\n");
    test::GameFolder base;
    base.add("scenery/sce1.lst", "ISLAND a scenery/isl.stp b\r\nDESERT a scenery/d.stp b\r\n");
    base.add("scenery/isl.stp", "N PIER\r\nC POSITION 0 0 0\r\n");
    base.add("scenery/d.stp", "N DUNE\r\nC POSITION 0 0 0\r\n");
    // The order matters: both folders know ISLAND, and the first one supplies BEACH instead of
    // PIER.
    host.folders = {last.path(), base.path()};

    fromServer(writeFieldName(FieldName{"ISLAND"}));
    EXPECT_EQ(view.startPositions().Nearest(0, 0, 0), "BEACH");
    // Unlike the title, which keeps the first field name, the start positions follow a later one.
    fromServer(writeFieldName(FieldName{"DESERT"})); // not in the last game folder
    EXPECT_EQ(view.startPositions().Nearest(0, 0, 0), "DUNE");
    fromServer(writeFieldName(FieldName{"NOWHERE"})); // found nowhere: the table stays
    EXPECT_EQ(view.startPositions().Nearest(0, 0, 0), "DUNE");
}

} // namespace
} // namespace av
