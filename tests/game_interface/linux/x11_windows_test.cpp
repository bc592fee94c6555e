#include "game_interface/linux/linux_game_windows.h"
#include "game_interface/linux/process_launch.h"

#include "avsim_runs.h"
#include "tests/support/linux/x11_session.h"
#include "x11_game_suite.h"

#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <memory>

namespace av::test {
namespace {

// The X session and game folder are shared by the suite, while the LinuxGameWindows object, the
// log path and the list of started processes are new for each test.
class X11WindowsTest : public X11GameSuite {
protected:
    // A session that fails to start is not reported here; requireSuite() fails each test with the
    // stored error text.
    static void SetUpTestSuite() { startSuite("av_x11_game"); }

    void SetUp() override {
        requireSuite();
        // A failed ASSERT inside requireSuite() leaves only that function, so SetUp has to look
        // for the failure itself before going on.
        if (HasFatalFailure())
            return;
        windows_ = std::make_unique<LinuxGameWindows>();
        ASSERT_TRUE(windows_->hasDisplay());
    }
    // Runs after a failed SetUp or test body too, so servers that a test left running do not stay
    // behind in the shared session.
    void TearDown() override {
        for (ProcessId pid : started_)
            ::kill(static_cast<pid_t>(pid), SIGKILL);
    }

    // Starts the server of a build and waits for its main window.
    WindowId startServer(ExeType type, ProcessId& pid) {
        // The log path is the per-test one that requireSuite() emptied, which is what lets
        // events() count from zero at the start of a test.
        ArgumentVector args = serverCommandLine(folder_->string(), type, "x11 test server", 0);
        args.push_back("--log");
        args.push_back(log_.string());
        const auto started = windows_->launch(args, folder_->string(), {});
        if (!started)
            return kNoWindow;
        pid = *started;
        // Noted before the wait, so that a server whose window does not appear is still killed in
        // TearDown.
        started_.push_back(pid);
        WindowId found = kNoWindow;
        waitUntil([&] {
            for (const TopLevelWindow& w : windows_->topLevelWindows()) {
                // A pop-up belongs to the same process but has the game window as its parent, so
                // the process id alone would not single out the main window.
                if (w.processId == pid && w.parent == kNoWindow)
                    found = w.id;
            }
            return found != kNoWindow;
        });
        // ADD_FAILURE is used because an ASSERT cannot leave a function that returns a value.
        // Callers must still compare the result with kNoWindow and stop.
        if (found == kNoWindow)
            ADD_FAILURE() << "no window of process " << pid << " (alive " << processAlive(pid)
                          << ")\n"
                          << describeWindows(*windows_) << "log:\n"
                          << fileText(log_);
        return found;
    }

    // Takes a new list on every call, so the answer is a snapshot. An id that is not listed gives
    // a default-made entry, not an error.
    TopLevelWindow describe(WindowId id) {
        for (const TopLevelWindow& w : windows_->topLevelWindows()) {
            if (w.id == id)
                return w;
        }
        return {};
    }

    // Without a field, the tests use this as the count of all lines for the event; with one, such
    // as "key=R", as the count of that key alone.
    int events(const std::string& event, const std::string& field = {}) {
        return countLines(log_, event, field);
    }

    std::unique_ptr<LinuxGameWindows> windows_;
    std::vector<ProcessId> started_;
};

TEST_F(X11WindowsTest, EachWindowedBuildIsFoundByItsProcessWithItsClassAndMarker) {
    for (const ExeType type : {ExeType::OpenGl, ExeType::Cpu, ExeType::Direct3D}) {
        // The loop runs three builds in one test, so the trace names the build in any failure
        // message.
        SCOPED_TRACE(gameBuild(type).executable);
        ProcessId pid = 0;
        const WindowId window = startServer(type, pid);
        ASSERT_NE(window, kNoWindow);
        const TopLevelWindow w = describe(window);
        EXPECT_EQ(w.className, "AVIORAWINDOW");
        EXPECT_NE(w.title.find(gameBuild(type).titleMarker), std::string::npos) << w.title;
        EXPECT_TRUE(windows_->isWindow(window));
        EXPECT_FALSE(windows_->isMinimized(window));
        EXPECT_FALSE(windows_->enabledPopup(window));

        // Three escapes and the close request end it.
        const int escapes = events("KEY", "key=ESC");
        // The count taken just before matters because the three builds share one log path: lines
        // left by an earlier build must not be counted for this one.
        for (int i = 0; i < 3; ++i)
            EXPECT_TRUE(windows_->postKey(window, KeystrokeKind::KeyDown, kKeyEscape));
        EXPECT_TRUE(windows_->postClose(window));
        EXPECT_TRUE(waitUntil([&] { return !processAlive(pid); }));
        EXPECT_TRUE(waitUntil([&] { return !windows_->isWindow(window); }));
        // Read after the process has ended, when no more lines can come. With 3 escapes already
        // logged, for example, the count must now be 6.
        EXPECT_EQ(events("KEY", "key=ESC"), escapes + 3);
    }
}

TEST_F(X11WindowsTest, KeysArriveAsKeyPresses) {
    ProcessId pid = 0;
    const WindowId window = startServer(ExeType::Cpu, pid);
    ASSERT_NE(window, kNoWindow);
    for (char key : {'R', 'E', 'I', 'P'})
        EXPECT_TRUE(windows_->postKey(window, KeystrokeKind::KeyDown, key));
    // Waits for the total first, so that the counts for the single keys below are not read while
    // some keys are still on their way.
    EXPECT_TRUE(waitUntil([&] { return events("KEY") == 4; }));
    for (const char* key : {"key=R", "key=E", "key=I", "key=P"})
        EXPECT_EQ(events("KEY", key), 1) << key;
    // A character keeps its case.
    EXPECT_TRUE(windows_->postKey(window, KeystrokeKind::Character, 'R'));
    EXPECT_TRUE(waitUntil([&] { return events("KEY") == 5; }));
}

TEST_F(X11WindowsTest, MinimisesOnRequestAndComesBackToTheFront) {
    ProcessId pid = 0;
    const WindowId window = startServer(ExeType::OpenGl, pid);
    ASSERT_NE(window, kNoWindow);
    // A request that reaches the window manager before it manages the new window is dropped;
    // like the monitor's once-a-second duty, the test asks again until it is done.
    const auto repeatUntil = [&](auto request, auto done) {
        int asked = 0;
        return waitUntil([&] {
            // The state is tested before anything is sent, so no further request goes out once the
            // wish is met. Otherwise a request is sent on polls 0, 25, 50 and so on.
            if (done())
                return true;
            if (asked++ % 25 == 0) { // every half second
                EXPECT_TRUE(request());
            }
            return false;
        });
    };
    EXPECT_TRUE(repeatUntil([&] { return windows_->postMinimize(window); },
                            [&] { return windows_->isMinimized(window); }));
    EXPECT_TRUE(repeatUntil([&] { return windows_->showAndActivate(window); },
                            [&] { return !windows_->isMinimized(window); }));
}

TEST_F(X11WindowsTest, AnErrorPopupIsFoundAndClosedButAMenuIsLeftAlone) {
    ProcessId pid = 0;
    const WindowId window = startServer(ExeType::OpenGl, pid);
    ASSERT_NE(window, kNoWindow);

    ::kill(static_cast<pid_t>(pid), SIGUSR2); // the game opens its menu
    // The log line must come first: without it, the check for no pop-up could pass simply because
    // the menu was not open yet.
    ASSERT_TRUE(waitUntil([&] { return events("MENU_SHOWN") == 1; }));
    EXPECT_FALSE(windows_->enabledPopup(window)) << "a menu is no pop-up";
    // "#32768" is the class name Windows gives its menus.
    for (const TopLevelWindow& w : windows_->topLevelWindows())
        EXPECT_NE(w.className, "#32768") << "menus are not listed";

    ::kill(static_cast<pid_t>(pid), SIGUSR1); // and an error pop-up
    std::optional<PopupWindow> popup;
    // The assignment inside the condition keeps the result of the last poll, so `popup` holds a
    // value once the assertion has passed.
    ASSERT_TRUE(waitUntil([&] { return (popup = windows_->enabledPopup(window)).has_value(); }));
    EXPECT_NE(popup->id, window);
    // The pop-up is a window of the same process, owned by the game window: the search by
    // process id must pass it over.
    const TopLevelWindow listed = describe(popup->id);
    // This parent link is what the search in startServer() relies on to skip pop-ups.
    EXPECT_EQ(listed.parent, window);

    EXPECT_TRUE(windows_->postClose(popup->id));
    EXPECT_TRUE(waitUntil([&] { return events("POPUP_CLOSED") == 1; }));
    EXPECT_TRUE(waitUntil([&] { return !windows_->enabledPopup(window); }));
    // The menu was open all along, so these zero counts show that the close request reached the
    // pop-up and not the menu.
    EXPECT_EQ(events("MENU_CLOSE_REQUEST"), 0);
    EXPECT_EQ(events("MENU_DESTROYED"), 0);
    EXPECT_TRUE(processAlive(pid));
}

TEST_F(X11WindowsTest, AGoneWindowIsNoWindowAndRequestsToItFailQuietly) {
    ProcessId pid = 0;
    const WindowId window = startServer(ExeType::Cpu, pid);
    ASSERT_NE(window, kNoWindow);
    ::kill(static_cast<pid_t>(pid), SIGKILL);
    // SIGKILL gives the game no chance to close its window; the X server removes it when it
    // notices the lost connection, which may be a little later.
    ASSERT_TRUE(waitUntil([&] { return !windows_->isWindow(window); }));
    // By default Xlib ends the program on an error such as a bad window id, so these calls also
    // show that such errors are handled.
    EXPECT_FALSE(windows_->isMinimized(window));
    EXPECT_FALSE(windows_->postKey(window, KeystrokeKind::KeyDown, 'R'));
    EXPECT_FALSE(windows_->postClose(window));
    EXPECT_FALSE(windows_->enabledPopup(window));
    // The connection is still good for the windows that exist.
    ProcessId next = 0;
    EXPECT_NE(startServer(ExeType::Cpu, next), kNoWindow);
}

} // namespace
} // namespace av::test

namespace av::test {
namespace {

TEST(X11Display, ADisplayThatGoesAwayLeavesTheProgramRunning) {
    X11Session session;
    std::string error;
    ASSERT_TRUE(session.start(error)) << error;
    auto display = X11Windows::open(session.display());
    ASSERT_TRUE(display);
    // Checked while the server is up, so that the false answer after the stop is a real change.
    EXPECT_TRUE(display->windowManagerRunning());
    session.stop();
    // Xlib's own answer to a lost connection is to end the program; ours is to fail the calls.
    EXPECT_TRUE(display->topLevelWindows().empty());
    EXPECT_FALSE(display->isWindow(0x200001));
    EXPECT_FALSE(display->postKey(0x200001, KeystrokeKind::KeyDown, 'R'));
    EXPECT_FALSE(display->windowManagerRunning());
}

} // namespace
} // namespace av::test

namespace av::test {
namespace {

// A window of the test's own, made with Xlib, with a class and a name.
class OwnWindow {
public:
    OwnWindow(const std::string& display, const char* className, const char* name, bool map) {
        // Uses a connection of its own, so to the X11Windows object under test the window belongs
        // to another client. If the connection fails, id() stays 0.
        display_ = XOpenDisplay(display.c_str());
        if (!display_)
            return;
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 50, 50, 0, 0, 0);
        // The casts are needed because XClassHint has non-const pointers; XSetClassHint only reads
        // the strings. Class and name are set before mapping, so a window manager finds them when
        // it takes the window.
        XClassHint hint{const_cast<char*>("own"), const_cast<char*>(className)};
        XSetClassHint(display_, window_, &hint);
        XStoreName(display_, window_, name);
        if (map)
            XMapWindow(display_, window_);
        // Sends the buffered requests and waits until the server has handled them. Without it, the
        // window might not exist yet when the other connection asks for the list.
        XSync(display_, False);
    }
    ~OwnWindow() {
        // Closing the connection also destroys the window, as the server frees a client's
        // resources by default.
        if (display_)
            XCloseDisplay(display_);
    }
    OwnWindow(const OwnWindow&) = delete;
    OwnWindow& operator=(const OwnWindow&) = delete;
    WindowId id() const { return window_; }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

// Unlike the fixture's describe(), this tells a window that is not listed from one with empty
// fields.
std::optional<TopLevelWindow> listed(X11Windows& windows, WindowId id) {
    for (const TopLevelWindow& w : windows.topLevelWindows()) {
        if (w.id == id)
            return w;
    }
    return std::nullopt;
}

TEST(X11Display, WithoutAWindowManagerTheRootsWindowsAreListed) {
    X11Session session;
    std::string error;
    // The false argument starts the session without a window manager, which the check below
    // confirms.
    ASSERT_TRUE(session.start(error, false)) << error;
    auto display = X11Windows::open(session.display());
    ASSERT_TRUE(display);
    EXPECT_FALSE(display->windowManagerRunning());
    // Declared after the session, so it is destroyed first and closes its connection while the
    // server is still running.
    OwnWindow game(session.display(), "AVIORAWINDOW", "AVIORA CPU Server", true);
    const auto w = listed(*display, game.id());
    ASSERT_TRUE(w);
    EXPECT_EQ(w->className, "AVIORAWINDOW");
    EXPECT_EQ(w->title, "AVIORA CPU Server");
    EXPECT_EQ(w->parent, kNoWindow);
    EXPECT_TRUE(display->isWindow(game.id()));
    EXPECT_FALSE(display->isMinimized(game.id()));
}

TEST(X11Display, AWindowTheManagerHasNotTakenIsListedToo) {
    X11Session session;
    std::string error;
    ASSERT_TRUE(session.start(error)) << error;
    auto display = X11Windows::open(session.display());
    ASSERT_TRUE(display);
    // Never mapped, so never managed: a top-level window all the same.
    OwnWindow hidden(session.display(), "AVIORAWINDOW", "AVIORA OpenGL Server", false);
    ASSERT_TRUE(listed(*display, hidden.id()));
    // A terminal that shows the console server is listed with the console class.
    OwnWindow terminal(session.display(), "XTerm", "/games/AVIORA/simcoresvr.exe", true);
    std::optional<TopLevelWindow> t;
    // This window is mapped, so the manager takes it over in its own time and the list may lack it
    // for a moment; hence the wait, which the unmapped window does not need.
    ASSERT_TRUE(waitUntil([&] { return (t = listed(*display, terminal.id())).has_value(); }));
    // The window was made with class "XTerm", so the listed class is a replacement and not the
    // property as set.
    EXPECT_EQ(t->className, "ConsoleWindowClass");
    // The manager's own windows are not.
    for (const TopLevelWindow& w : display->topLevelWindows())
        EXPECT_TRUE(w.id == hidden.id() || w.id == terminal.id()) << w.className << " " << w.title;
}

} // namespace
} // namespace av::test
