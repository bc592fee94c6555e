/*
 * The closer is driven by hand over a fake window list and a timer host that only keeps records,
 * so no time passes and no real window is touched. A game start sets off a search timer. The tick
 * that finds the game's main window replaces it with a timer for that window, and each later tick
 * may post a close to the window's pop-up. The tests call onTimer with a timer id, then compare
 * the running timers and the posted messages.
 */
#include "client_monitor/game_launch/core/game_error_closer.h"

#include "tests/server_monitor/fake_game_windows.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace av::avclnt {
namespace {

using test::closePosted;
using test::FakeGameWindows;
using test::Posted;

// Nothing fires from here; a test delivers each tick itself. Starting an id that already runs
// overwrites its period, and stopping an unknown one does nothing.
class Timers final : public CloseErrorTimerHost {
public:
    void startTimer(int id, int periodMs) override { running[id] = periodMs; }
    void stopTimer(int id) override { running.erase(id); }
    std::map<int, int> running; // id -> period
};

class CloserTest : public ::testing::Test {
protected:
    FakeGameWindows windows;
    Timers timers;
    // Built from references to the two fakes, so it must stay declared after them. Closing errors
    // starts switched on, and a window's timer gets the 500 ms given here.
    GameErrorCloser closer{windows, timers, true, 500};

    // Starts a game of `pid` and lets the search find its main window.
    WindowId startAndFind(ProcessId pid) {
        // The start has to come before the tick, as the search looks for the process named last.
        // The window may appear at any point between the two.
        closer.gameStarted(pid);
        const WindowId w = windows.addMainWindow(pid, "AVIORAWINDOW", "AVIORA CPU - pilot");
        closer.onTimer(kGameWindowSearchTimer);
        return w;
    }
};

// gameStarted returns the id that the window's timer will have once the window is found. It runs
// from 100 and moves on only when a window has taken the number.
TEST_F(CloserTest, TheSearchTakesTheStartedProcessesMainWindowOnly) {
    EXPECT_EQ(closer.gameStarted(500), 100);
    EXPECT_EQ(timers.running, (std::map<int, int>{{kGameWindowSearchTimer, 1000}}));
    // A tick without a matching window leaves the search running for the next one.
    closer.onTimer(kGameWindowSearchTimer);
    EXPECT_TRUE(closer.gameWindows().empty());

    windows.addMainWindow(501, "AVIORAWINDOW"); // another game
    const WindowId game = windows.addMainWindow(500, "AVIORAWINDOW");
    windows.addWindow({kNoWindow, game, 500, "Dialog", "error"}); // its pop-up, not a main window
    closer.onTimer(kGameWindowSearchTimer);
    EXPECT_EQ(std::vector<WindowId>(closer.gameWindows().begin(), closer.gameWindows().end()),
              std::vector<WindowId>{game});
    // The search timer is gone and the window's own timer has taken over, with the closer's
    // interval as its period.
    EXPECT_EQ(timers.running, (std::map<int, int>{{100, 500}}));
    EXPECT_FALSE(closer.searching());
    EXPECT_EQ(closer.gameStarted(502), 101);
}

// Both starts get id 100, since no window has used it yet. When the first game's window turns up
// after all, it is passed over, because only process 501 is still being looked for.
TEST_F(CloserTest, ASecondStartReplacesTheSearchForTheFirst) {
    EXPECT_EQ(closer.gameStarted(500), 100);
    EXPECT_EQ(closer.gameStarted(501), 100);
    windows.addMainWindow(500, "AVIORAWINDOW");
    closer.onTimer(kGameWindowSearchTimer);
    EXPECT_TRUE(closer.gameWindows().empty());
    EXPECT_EQ(closer.searching(), 501u);
    const WindowId second = windows.addMainWindow(501, "AVIORAWINDOW");
    closer.onTimer(kGameWindowSearchTimer);
    ASSERT_EQ(closer.gameWindows().size(), 1u);
    EXPECT_EQ(closer.gameWindows()[0], second);
}

// `#32768` is the class Windows gives its menus. It is compared as a whole, so `#32768 dialog`
// counts as an error pop-up and is closed. A pop-up that is the game window itself stays open, or
// the closer would end the game.
TEST_F(CloserTest, EachTickClosesOneErrorPopupButNoMenuAndNeverTheGameWindow) {
    const WindowId game = startAndFind(500);
    struct Case {
        const char* what;
        bool closeError;
        std::optional<PopupWindow> popup;
        std::vector<Posted> posted;
    };
    const Case cases[] = {
        {"no pop-up", true, std::nullopt, {}},
        {"an error pop-up", true, PopupWindow{0x77, "Dialog"}, {closePosted(0x77)}},
        {"the switch off", false, PopupWindow{0x77, "Dialog"}, {}},
        {"a menu", true, PopupWindow{0x78, "#32768"}, {}},
        {"the game window itself", true, PopupWindow{game, "AVIORAWINDOW"}, {}},
        {"a class that only starts like a menu's",
         true,
         PopupWindow{0x79, "#32768 dialog"},
         {closePosted(0x79)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The fake collects messages across ticks, so each row starts from an empty list. The
        // switch is set after the timer began, which shows that it is read at every tick.
        windows.clearPosted();
        closer.setCloseError(c.closeError);
        windows.setPopup(game, c.popup);
        closer.onTimer(100);
        EXPECT_EQ(windows.posted(), c.posted);
    }
}

// Tick 101 closes only the second game's pop-up and leaves the first one open until tick 100. An
// id without a window is ignored.
TEST_F(CloserTest, EveryGameWindowHasItsOwnTimer) {
    const WindowId first = startAndFind(500);
    const WindowId second = startAndFind(501);
    EXPECT_EQ(timers.running, (std::map<int, int>{{100, 500}, {101, 500}}));
    windows.setPopup(first, PopupWindow{0x71, "Dialog"});
    windows.setPopup(second, PopupWindow{0x72, "Dialog"});
    closer.onTimer(101);
    EXPECT_EQ(windows.posted(), std::vector<Posted>{closePosted(0x72)});
    closer.onTimer(100);
    closer.onTimer(102); // no such game window
    EXPECT_EQ(windows.posted(), (std::vector<Posted>{closePosted(0x72), closePosted(0x71)}));
}

TEST_F(CloserTest, AnEndedConnectionOrAWindowGoneStopsTheTimer) {
    const WindowId first = startAndFind(500);
    const WindowId second = startAndFind(501);
    windows.setPopup(first, PopupWindow{0x71, "Dialog"});
    windows.setPopup(second, PopupWindow{0x72, "Dialog"});

    // Called through the base class CloseErrorTimers. The pop-up is still open afterwards, so the
    // late tick below would post a close if the window were still known.
    static_cast<CloseErrorTimers&>(closer).stopCloseErrorTimer(100);
    EXPECT_EQ(timers.running, (std::map<int, int>{{101, 500}}));
    closer.onTimer(100); // a tick already on its way
    EXPECT_TRUE(windows.posted().empty());

    // The window system may give the id of a window gone to another program's window.
    windows.removeWindow(second);
    // This tick notices that the window has gone and stops its timer. The closer must also forget
    // the window, because the next tick comes when the same id belongs to process 900.
    closer.onTimer(101);
    EXPECT_TRUE(timers.running.empty());
    windows.addWindow({second, kNoWindow, 900, "Other", "another program"});
    closer.onTimer(101);
    EXPECT_TRUE(windows.posted().empty());
}

// 0 is raised to the minimum. Setting 250 later changes only the next timer; the one already
// running keeps the period it started with.
TEST_F(CloserTest, TheIntervalIsReadWhenATimerStartsAndKeptAboveAFloor) {
    closer.setIntervalMs(0);
    startAndFind(500);
    closer.setIntervalMs(250);
    startAndFind(501);
    EXPECT_EQ(timers.running,
              (std::map<int, int>{{100, kMinimumCloseErrorIntervalMs}, {101, 250}}));
}

} // namespace
} // namespace av::avclnt
