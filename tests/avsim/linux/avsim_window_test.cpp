// The stand-in game's windows on a private X server with a window manager: found by class,
// title and process, driven by keys, close and minimise requests, with an error pop-up that
// closes on request and a menu that does not.

#include "game_interface/core/game_program.h"
#include "tests/avsim/linux/avsim_support.h"
#include "tests/common/temp_folder.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <gtest/gtest.h>

#include <cstring>

namespace av::test {
namespace {

using namespace std::chrono_literals;

// A snapshot of one window at the moment info() read it; it does not follow later changes. A
// property the window lacks leaves its default, such as pid 0 or an empty title.
struct WindowInfo {
    Window id = 0;
    std::string resName, resClass, title;
    long pid = 0;
    Window transientFor = 0;
    // A window manager leaves an override-redirect window alone, so it gets no frame and stays a
    // direct child of the root.
    bool overrideRedirect = false;
    bool viewable = false;
};

// A private X server (Xvfb) with openbox on a display number nobody else uses.
class XServer {
public:
    // Brings the parts up in the order they depend on each other: Xvfb, our connection to it, then
    // openbox. Failure throws nothing; it shows in ready(), which has to be checked before root()
    // or a query is used.
    XServer() {
        for (int attempt = 0; attempt < 20 && !dpy_; ++attempt) {
            // Gives 140 to 439, spread by process id so that parallel test runs start at different
            // numbers. Process 1000 tries 7000 % 300 = 100, display 240, and on the next attempt
            // 7013 % 300 = 113, display 253.
            const int number = 140 + static_cast<int>((::getpid() * 7 + attempt * 13) % 300);
            // Either the lock file or the socket marks the number as taken. Skipping it uses up
            // one of the 20 attempts.
            if (std::filesystem::exists("/tmp/.X" + std::to_string(number) + "-lock") ||
                std::filesystem::exists("/tmp/.X11-unix/X" + std::to_string(number)))
                continue;
            display_ = ":" + std::to_string(number);
            xvfb_ = std::make_unique<Child>(
                "/usr/bin/Xvfb", std::vector<std::string>{display_, "-screen", "0", "1024x768x24",
                                                          "-nolisten", "tcp"});
            const auto until = std::chrono::steady_clock::now() + 5s;
            while (std::chrono::steady_clock::now() < until && !dpy_) {
                // A zero limit asks once without sleeping. A value of any kind means Xvfb has
                // ended, even with status 0.
                if (xvfb_->wait(0ms))
                    break; // lost the display to somebody else
                dpy_ = XOpenDisplay(display_.c_str());
                if (!dpy_)
                    std::this_thread::sleep_for(50ms);
            }
            // Ends a server that did not answer in time, so that none is left running after the
            // last attempt.
            if (!dpy_)
                xvfb_.reset();
        }
        if (!dpy_)
            return;
        // Windows come and go while the test looks at them: a request about a window that
        // has just gone must not end the test process (Xlib's default handler exits).
        XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        // Started once Xvfb has accepted our connection, since openbox needs a display to connect
        // to. The DISPLAY given here replaces the one in the test's own environment.
        wm_ = std::make_unique<Child>("/usr/bin/openbox", std::vector<std::string>{"--sm-disable"},
                                      Child::Io{-1, {}, {"DISPLAY=" + display_}});
        // A window manager announces itself by putting the id of a window of its own in this
        // property of the root. Until then windowProperty() returns 0.
        const Atom check = XInternAtom(dpy_, "_NET_SUPPORTING_WM_CHECK", False);
        const auto until = std::chrono::steady_clock::now() + 5s;
        while (std::chrono::steady_clock::now() < until && !windowProperty(root(), check)) {
            std::this_thread::sleep_for(50ms);
        }
        // Read again because the loop also ends when its time is up. In that case this stays false
        // and SetUp() fails the test.
        wmReady_ = windowProperty(root(), check) != 0;
        // The check window comes before the manager has taken over the screen.
        std::this_thread::sleep_for(300ms);
    }
    ~XServer() {
        // Our connection goes first, while the server still answers: Xlib ends the process when it
        // finds a connection broken. Openbox follows, and Xvfb goes last because both depended on
        // it.
        if (dpy_)
            XCloseDisplay(dpy_);
        wm_.reset();
        xvfb_.reset();
    }

    bool ready() const { return dpy_ && wmReady_; }
    Display* dpy() const { return dpy_; }
    const std::string& display() const { return display_; }
    Window root() const { return DefaultRootWindow(dpy_); }

    // Reads a property holding a single window id. A missing property, another type or an empty
    // value all give 0, which is no window's id.
    Window windowProperty(Window w, Atom property) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        Window result = 0;
        if (XGetWindowProperty(dpy_, w, property, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success &&
            data && count == 1)
            result = *reinterpret_cast<Window*>(data);
        if (data)
            XFree(data);
        return result;
    }

    // Reads a list of 32-bit items, provided the property has the type `want`. The length 1024
    // counts four-byte units, so at most 1024 items come back; a missing property gives an empty
    // list.
    std::vector<long> longs(Window w, const char* name, Atom want) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<long> out;
        if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, name, False), 0, 1024, False, want, &type,
                               &format, &count, &after, &data) == Success &&
            data && format == 32) {
            // Xlib hands over format 32 items as an array of long, eight bytes apart on 64-bit
            // Linux. Reading them as 32-bit integers would give wrong values.
            const long* v = reinterpret_cast<const long*>(data);
            out.assign(v, v + count);
        }
        if (data)
            XFree(data);
        return out;
    }

    // Takes whatever type the property has, because titles come as UTF8_STRING as well as the
    // older STRING. The limit of 1024 four-byte units is 4096 bytes, and the length comes from
    // count, not from a terminator.
    std::string text(Window w, const char* name) const {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::string out;
        if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, name, False), 0, 1024, False,
                               AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
            data && format == 8)
            out.assign(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
        return out;
    }

    // Several separate requests, so the window may vanish between two of them. The error handler
    // set in the constructor lets the later ones fail quietly, leaving their fields at the
    // defaults.
    WindowInfo info(Window w) const {
        WindowInfo i;
        i.id = w;
        XClassHint hint{};
        if (XGetClassHint(dpy_, w, &hint)) {
            i.resName = hint.res_name ? hint.res_name : "";
            i.resClass = hint.res_class ? hint.res_class : "";
            // XGetClassHint allocates both strings for the caller, who frees them once they are
            // copied.
            XFree(hint.res_name);
            XFree(hint.res_class);
        }
        i.title = text(w, "_NET_WM_NAME");
        if (i.title.empty())
            i.title = text(w, "WM_NAME");
        const auto pid = longs(w, "_NET_WM_PID", XA_CARDINAL);
        i.pid = pid.empty() ? 0 : pid.front();
        XGetTransientForHint(dpy_, w, &i.transientFor);
        XWindowAttributes attrs{};
        if (XGetWindowAttributes(dpy_, w, &attrs)) {
            i.overrideRedirect = attrs.override_redirect;
            // IsViewable means that the window and all its ancestors are mapped. A window mapped
            // inside an unmapped frame does not count.
            i.viewable = attrs.map_state == IsViewable;
        }
        return i;
    }

    std::vector<Window> children(Window w) const {
        Window rootReturn = 0, parent = 0, *list = nullptr;
        unsigned int n = 0;
        std::vector<Window> out;
        if (XQueryTree(dpy_, w, &rootReturn, &parent, &list, &n)) {
            out.assign(list, list + n);
            XFree(list);
        }
        return out;
    }

    // Every window with a class: the root's children, and the windows one level inside the
    // window manager's frames.
    std::vector<WindowInfo> windows() const {
        XSync(dpy_, False);
        std::vector<WindowInfo> out;
        for (const Window top : children(root())) {
            WindowInfo i = info(top);
            // A window with a class directly under the root has no frame, as with an
            // override-redirect menu. One without a class may be a frame, so its children are
            // looked at instead.
            if (!i.resClass.empty()) {
                out.push_back(i);
                continue;
            }
            for (const Window inner : children(top)) {
                i = info(inner);
                if (!i.resClass.empty())
                    out.push_back(i);
            }
        }
        return out;
    }

    // Polls windows() every 50 ms and returns the first match as a copy. It looks at least once
    // however short the limit is; a caller that expects no window waits out the whole limit.
    std::optional<WindowInfo> waitForWindow(const std::function<bool(const WindowInfo&)>& p,
                                            std::chrono::milliseconds limit = 5s) const {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (const auto& w : windows()) {
                if (p(w))
                    return w;
            }
            if (std::chrono::steady_clock::now() >= until)
                return std::nullopt;
            std::this_thread::sleep_for(50ms);
        }
    }

    // A window that has gone makes the request fail with an X error. The handler set in the
    // constructor swallows it, and the call then returns 0.
    bool exists(Window w) const {
        XSync(dpy_, False);
        XWindowAttributes attrs{};
        return XGetWindowAttributes(dpy_, w, &attrs) != 0;
    }

    // Sends a press and a release straight to the window, so it needs no input focus. The state
    // field stays 0, meaning no Shift: XK_r and XK_R produce the same event.
    void key(Window w, KeySym sym) const {
        XEvent ev{};
        ev.xkey.type = KeyPress;
        ev.xkey.display = dpy_;
        ev.xkey.window = w;
        ev.xkey.root = root();
        ev.xkey.same_screen = True;
        ev.xkey.keycode = XKeysymToKeycode(dpy_, sym);
        XSendEvent(dpy_, w, True, KeyPressMask, &ev);
        // Press and release share one layout, so the filled event is used again with just its type
        // changed.
        ev.xkey.type = KeyRelease;
        XSendEvent(dpy_, w, True, KeyReleaseMask, &ev);
        // XSendEvent merely queues the event in Xlib's buffer. Without the flush it could sit
        // there while the test waits for a log line.
        XFlush(dpy_);
    }

    // The message a window manager sends when a user closes a window. It is a request: the program
    // decides what to do with it. With an empty event mask it goes to the client that created the
    // window.
    void closeRequest(Window w) const {
        XEvent ev{};
        ev.xclient.type = ClientMessage;
        ev.xclient.window = w;
        ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
        ev.xclient.format = 32;
        ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
        ev.xclient.data.l[1] = CurrentTime;
        XSendEvent(dpy_, w, False, NoEventMask, &ev);
        XFlush(dpy_);
    }

    // WM_STATE is kept by the window manager and has its own name as its type. A window that is
    // not managed lacks it and counts as not iconic.
    bool iconic(Window w) const {
        const Atom wmState = XInternAtom(dpy_, "WM_STATE", False);
        const auto state = longs(w, "WM_STATE", wmState);
        return !state.empty() && state.front() == IconicState;
    }

private:
    std::string display_;
    std::unique_ptr<Child> xvfb_;
    std::unique_ptr<Child> wm_;
    Display* dpy_ = nullptr;
    bool wmReady_ = false;
};

// Each test has a fresh folder and X server. Children started in a test body are locals, so they
// are stopped before the fixture takes the display away.
class AvsimWindows : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/Xvfb") ||
            !std::filesystem::exists("/usr/bin/openbox"))
            GTEST_SKIP() << "Xvfb and openbox are needed";
        x_ = std::make_unique<XServer>();
        ASSERT_TRUE(x_->ready()) << "no private X server with a window manager";
    }

    // avsim started under a build's executable name, on the private display.
    std::unique_ptr<Child> startAs(std::string_view executable, std::vector<std::string> args,
                                   const std::filesystem::path& log) {
        // The build is chosen by the name the program is run under, so a link with that name
        // stands for it. A second start under the same name uses the existing link.
        const auto exe = dir_ / executable;
        if (!std::filesystem::exists(exe))
            std::filesystem::create_symlink(avsimPath(), exe);
        args.insert(args.end(), {"--log", log.string(), "--exit-after", "40"});
        return std::make_unique<Child>(
            exe, args,
            Child::Io{-1, dir_ / (std::string(executable) + ".out"), {"DISPLAY=" + x_->display()}});
    }
    std::unique_ptr<Child> startServer(std::string_view executable, const std::string& name,
                                       const std::filesystem::path& log) {
        return startAs(
            executable,
            {"-server", name, "-netport", "0", "--listen", "127.0.0.1", "--echo-interval", "0"},
            log);
    }
    // The class is needed besides the process id, because a pop-up carries the same id. The id
    // matches since execve keeps the one that fork returned.
    std::optional<WindowInfo> gameWindowOf(const Child& child) const {
        return x_->waitForWindow([&](const WindowInfo& w) {
            return w.pid == child.pid() && w.resClass == kGameWindowClass;
        });
    }
    // What the runs of this test wrote, for failure messages.
    std::string outputs() const {
        std::string all;
        for (const auto& e : std::filesystem::directory_iterator(dir_.path())) {
            // is_regular_file() follows links, so without the second check the avsim binary behind
            // the executable names would be dumped into the message.
            if (e.is_regular_file() && !e.is_symlink())
                all += "--- " + e.path().filename().string() + "\n" + readBytes(e.path());
        }
        all += "--- windows:\n";
        for (const auto& w : x_->windows())
            all += std::to_string(w.id) + " pid " + std::to_string(w.pid) + " " + w.resClass + " " +
                   w.title + "\n";
        return all;
    }

    TempFolder dir_;
    std::unique_ptr<XServer> x_;
};

TEST_F(AvsimWindows, EachWindowedBuildIsFoundByClassTitleAndProcess) {
    struct Case {
        std::string_view executable;
        std::string marker;
    };
    const Case cases[] = {
        {"simcoreo.exe", "OpenGL"}, {"simcore.exe", "CPU"}, {"simcoredx.exe", "Direct3D"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.executable));
        const auto log = dir_ / (std::string(c.executable) + ".log");
        auto server = startServer(c.executable, "Field Server", log);
        const auto w = gameWindowOf(*server);
        ASSERT_TRUE(w) << "no window of class AVIORAWINDOW for the process\n" << outputs();
        EXPECT_NE(w->title.find(c.marker), std::string::npos) << w->title;
        EXPECT_NE(w->title.find("Field Server"), std::string::npos) << w->title;
        EXPECT_EQ(w->transientFor, 0u);
        // The title must name its own build and neither of the others: simcore.exe shows CPU, but
        // not OpenGL or Direct3D.
        for (const auto& other : cases) {
            if (other.marker != c.marker) {
                EXPECT_EQ(w->title.find(other.marker), std::string::npos) << w->title;
            }
        }
        // Ends on a close request.
        x_->closeRequest(w->id);
        const auto status = server->wait(5s);
        ASSERT_TRUE(status);
        // Zero also rules out an end by signal, which Child reports as 128 plus the signal number,
        // 143 for TERM.
        EXPECT_EQ(*status, 0);
        EXPECT_TRUE(waitForLine(log, eventIs("EXIT", {{"why", "close-request"}}), 1s));
    }
}

TEST_F(AvsimWindows, KeysEscapesAndCloseEndTheServer) {
    const auto log = dir_ / "server.log";
    auto server = startServer("simcoreo.exe", "Keys", log);
    const auto w = gameWindowOf(*server);
    ASSERT_TRUE(w) << outputs();
    for (const KeySym k : {XK_r, XK_E, XK_i, XK_p})
        x_->key(w->id, k);
    // P was sent last and X keeps the order of one sender's events, so its line means that the
    // three keys before it have been handled too. The log can then be read once.
    ASSERT_TRUE(waitForLine(log, eventIs("KEY", {{"key", "P"}}), 5s));
    const auto lines = readLog(log);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"R", "ground objects reconstructed"},
        {"E", "Endurance Mode (Jet)"},
        {"I", "Intercept Mission"},
        {"P", "Close Air Support Mission"}};
    for (const auto& [key, text] : expected) {
        const auto k = select(lines, eventIs("KEY", {{"key", key}}));
        // Exactly one line, although key() also sent a release: a release must not be logged as a
        // second key.
        ASSERT_EQ(k.size(), 1u) << key;
        EXPECT_EQ(k.front().text, text);
    }

    for (int i = 0; i < 3; ++i)
        x_->key(w->id, XK_Escape);
    ASSERT_TRUE(waitForLine(log, eventIs("KEY", {{"key", "ESC"}, {"count", "3"}}), 5s));
    EXPECT_FALSE(server->wait(200ms)) << "escapes alone leave it running";
    x_->closeRequest(w->id);
    ASSERT_TRUE(server->wait(5s));
    const auto close = waitForLine(log, eventIs("CLOSE_REQUEST"), 1s);
    ASSERT_TRUE(close);
    EXPECT_EQ((*close)["escapes"], "3");
}

TEST_F(AvsimWindows, MinimisesOnRequest) {
    const auto log = dir_ / "server.log";
    auto server = startServer("simcore.exe", "Small", log);
    const auto w = gameWindowOf(*server);
    ASSERT_TRUE(w) << outputs();
    EXPECT_FALSE(x_->iconic(w->id));
    // This sends a message to the root window, and the window manager does the minimising. It
    // would have no effect on a bare X server.
    XIconifyWindow(x_->dpy(), w->id, DefaultScreen(x_->dpy()));
    XFlush(x_->dpy());
    ASSERT_TRUE(waitForLine(log, eventIs("MINIMISED"), 5s));
    EXPECT_TRUE(x_->iconic(w->id));
}

TEST_F(AvsimWindows, PopUpClosesOnRequestAndTheMenuStays) {
    const auto log = dir_ / "server.log";
    auto server = startServer("simcoredx.exe", "Popups", log);
    const auto w = gameWindowOf(*server);
    ASSERT_TRUE(w) << outputs();

    server->signal(SIGUSR1);
    // The owner tells this pop-up from other windows of the process. Asking for viewable keeps the
    // search going until it is mapped, not just created.
    const auto popup = x_->waitForWindow([&](const WindowInfo& i) {
        return i.pid == server->pid() && i.transientFor == w->id && !i.overrideRedirect &&
               i.viewable;
    });
    ASSERT_TRUE(popup) << "a shown error pop-up owned by the game window\n" << outputs();
    EXPECT_NE(popup->resClass, kGameWindowClass);

    server->signal(SIGUSR2);
    const auto menu = x_->waitForWindow([&](const WindowInfo& i) {
        return i.pid == server->pid() && i.overrideRedirect && i.viewable;
    });
    ASSERT_TRUE(menu) << "a menu, override-redirect";
    EXPECT_EQ(menu->resClass, "#32768");

    x_->closeRequest(popup->id);
    ASSERT_TRUE(waitForLine(log, eventIs("POPUP_CLOSED"), 5s));
    // The pop-up must be gone at the first look, and the remaining 300 ms check that it does not
    // come back.
    EXPECT_FALSE(x_->waitForWindow([&](const WindowInfo& i) { return i.id == popup->id; }, 300ms));

    x_->closeRequest(menu->id);
    ASSERT_TRUE(waitForLine(log, eventIs("MENU_CLOSE_REQUEST"), 5s));
    EXPECT_TRUE(x_->exists(menu->id)) << "a menu is not closed by request";
    EXPECT_TRUE(x_->info(menu->id).viewable);
    // A close request that reached the game window would end the process, so a server still
    // running shows that both stayed with their own windows.
    EXPECT_FALSE(server->wait(100ms)) << "neither request reaches the game window";
}

TEST_F(AvsimWindows, AClientOpensAWindowOfItsOwnAndFlies) {
    const auto serverLog = dir_ / "server.log";
    Child server(avsimPath(), {"-server", "Host", "-netport", "0", "--listen", "127.0.0.1", "--log",
                               serverLog.string(), "--exit-after", "40"});
    // The server was started with port 0, so the client has to be given the port that the log
    // reports.
    const auto port = waitForListen(serverLog);
    ASSERT_TRUE(port);

    const auto clientLog = dir_ / "client.log";
    auto client = startAs("simcoreo.exe",
                          {"-client", "pilot", "127.0.0.1", "-netport", std::to_string(*port),
                           "--popup-after", "300"},
                          clientLog);
    const auto w = gameWindowOf(*client);
    ASSERT_TRUE(w) << outputs();
    EXPECT_NE(w->title.find("OpenGL"), std::string::npos);
    EXPECT_NE(w->title.find("pilot"), std::string::npos);
    ASSERT_TRUE(waitForLine(serverLog, eventIs("JOIN", {{"user", "pilot"}}), 5s));
    ASSERT_TRUE(waitForLine(serverLog, eventIs("RECV", {{"type", "11"}}), 5s));

    // The pop-up of --popup-after belongs to the client's window.
    const auto popup = x_->waitForWindow(
        [&](const WindowInfo& i) { return i.pid == client->pid() && i.transientFor == w->id; });
    ASSERT_TRUE(popup);

    x_->closeRequest(w->id);
    ASSERT_TRUE(client->wait(5s));
    // The server is a separate process and outlives the client, so its log can still show the
    // departure.
    ASSERT_TRUE(waitForLine(serverLog, eventIs("DISCONNECTED", {{"user", "pilot"}}), 5s));
}

// Uses no fixture, so it runs where Xvfb and openbox are not installed.
TEST(AvsimWithoutDisplay, AWindowedBuildFailsToStart) {
    TempFolder dir;
    const auto exe = dir / "simcoreo.exe";
    std::filesystem::create_symlink(avsimPath(), exe);
    // The empty DISPLAY replaces the inherited one, so the result is the same on a desktop.
    Child server(exe, {"-server", "S", "-netport", "0", "--listen", "127.0.0.1"},
                 Child::Io{-1, dir / "out.txt", {"DISPLAY="}});
    const auto status = server.wait(5s);
    ASSERT_TRUE(status);
    // Differs from the 126 and 127 that Child uses for a failed start, so avsim itself ran and
    // gave up.
    EXPECT_EQ(*status, 3);
    EXPECT_NE(readBytes(dir / "out.txt").find("cannot open display"), std::string::npos);
}

} // namespace
} // namespace av::test
