/*
 * Finds, inspects and drives the top-level windows of an X display over one connection per
 * X11Windows object. Each public operation locks the object's mutex, gives up if the connection is
 * broken, and makes its X calls under an ErrorTrap, so that a window vanishing midway becomes a
 * failed result and not the end of the process. Listing reads properties through the helpers of
 * Impl; the operations that act on a window send requests or events and then sync, to learn of
 * errors before they answer. The error handlers are process-wide and installed once, with a list
 * of our displays telling our connections from those of others.
 */
#include "game_interface/linux/x11_windows.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <mutex>
#include <string_view>
#include <vector>

namespace av {

namespace {

// Xlib reports errors through one handler for the whole process. Ours takes the errors of
// the connection whose call is running on this thread and hands any other to the handler that
// was there before, so other Xlib users in the process keep their own handling.
struct ErrorTrap;
// Innermost trap of this thread, the head of a chain linked through `outer`. Being per thread, it
// keeps two objects used on different threads from counting each other's errors.
thread_local ErrorTrap* currentTrap = nullptr;
XErrorHandler previousHandler = nullptr;
std::once_flag handlerInstalled;

// Lives on the stack around a group of X calls. Traps must end in the reverse order of their
// creation, as each restores the one it found; a copy would restore it twice, so copying is off.
struct ErrorTrap {
    explicit ErrorTrap(Display* d) : display(d), outer(currentTrap) { currentTrap = this; }
    ~ErrorTrap() { currentTrap = outer; }
    ErrorTrap(const ErrorTrap&) = delete;
    ErrorTrap& operator=(const ErrorTrap&) = delete;

    Display* display;
    ErrorTrap* outer;
    int errors = 0;
};

int onXError(Display* display, XErrorEvent* event) {
    // Walks outwards, so an error on display A still reaches A's trap when a trap for display B
    // was opened inside it.
    for (ErrorTrap* trap = currentTrap; trap; trap = trap->outer) {
        if (trap->display == display) {
            ++trap->errors;
            return 0;
        }
    }
    return previousHandler ? previousHandler(display, event) : 0;
}

// A broken connection is reported first to the process's handler, whose default ends the
// program. Ours returns for our connections (and passes others on), so that Xlib goes on to
// the connection's own exit handler, which marks it broken and returns: from then on the calls
// fail, and the monitor keeps running without its display.
std::mutex ourDisplaysMutex;
// Guarded by ourDisplaysMutex, as several objects may open and close connections while an I/O
// error looks here.
std::vector<Display*> ourDisplays;
XIOErrorHandler previousIoHandler = nullptr;

bool isOurs(Display* display) {
    const std::lock_guard lock(ourDisplaysMutex);
    return std::find(ourDisplays.begin(), ourDisplays.end(), display) != ourDisplays.end();
}

int onIoError(Display* display) {
    if (isOurs(display) || !previousIoHandler)
        return 0;
    return previousIoHandler(display);
}

// `data` is the address of Impl::broken, handed over in open().
void onConnectionLost(Display*, void* data) {
    static_cast<std::atomic<bool>*>(data)->store(true);
}

// Longest property read: titles and lists beyond it are cut.
constexpr long kPropertyLongs = 4096;

constexpr std::string_view kConsoleMarker = kConsoleServerTitleMarker;

} // namespace

// The connection with its atoms and the helpers that read through it. The helpers take no lock and
// set no trap: the public methods hold `mutex` and an ErrorTrap around them.
struct X11Windows::Impl {
    Display* display = nullptr;
    Window root = 0;
    std::mutex mutex;
    // Once set it stays set; there is no reconnecting. It can turn true inside an X call, which is
    // why sent() reads it again at the end.
    std::atomic<bool> broken{false};

    Atom netClientListStacking = 0;
    Atom netClientList = 0;
    Atom netSupportingWmCheck = 0;
    Atom netWmPid = 0;
    Atom netWmName = 0;
    Atom utf8String = 0;
    Atom netWmWindowType = 0;
    std::vector<Atom> menuLikeTypes;
    Atom netWmState = 0;
    Atom netWmStateHidden = 0;
    Atom netActiveWindow = 0;
    Atom wmState = 0;
    Atom wmProtocols = 0;
    Atom wmDeleteWindow = 0;

    ~Impl() {
        if (!display)
            return;
        // Closing still talks to the server and can hit an I/O error, so the display leaves the
        // list only afterwards; removed earlier, it would be taken for a stranger's and passed to
        // the previous handler.
        XCloseDisplay(display);
        const std::lock_guard lock(ourDisplaysMutex);
        std::erase(ourDisplays, display);
    }

    // False creates the atom if the server does not know it yet, so a name no program has used
    // still gets a usable atom.
    Atom atom(const char* name) { return XInternAtom(display, name, False); }

    // The 32-bit items of a property (Xlib hands them out as longs).
    std::vector<unsigned long> longs(Window w, Atom property, Atom type) {
        Atom actualType = 0;
        int actualFormat = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> items;
        // The length counts 32-bit units, so 4096 of them are at most 16384 bytes on the wire. On
        // a 64-bit system each item then fills an 8-byte long in memory, hence the cast to
        // unsigned long. A property of another type comes back with zero items, which gives an
        // empty list like a missing one.
        if (XGetWindowProperty(display, w, property, 0, kPropertyLongs, False, type, &actualType,
                               &actualFormat, &count, &after, &data) == Success &&
            data && actualFormat == 32) {
            const auto* values = reinterpret_cast<const unsigned long*>(data);
            items.assign(values, values + count);
        }
        // Freed outside the condition, because data can be set even when the format was not the
        // one wanted.
        if (data)
            XFree(data);
        return items;
    }

    // Nothing means the property is missing or of another type; an empty string means it is there
    // and empty. The type check keeps the two apart: on a mismatch Xlib can return a buffer with
    // zero items, which would otherwise pass for an empty text and stop title() from trying its
    // fallback.
    std::optional<std::string> text(Window w, Atom property, Atom type) {
        Atom actualType = 0;
        int actualFormat = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        std::optional<std::string> result;
        if (XGetWindowProperty(display, w, property, 0, kPropertyLongs, False, type, &actualType,
                               &actualFormat, &count, &after, &data) == Success &&
            data && actualFormat == 8 && actualType == type)
            result.emplace(reinterpret_cast<const char*>(data), count);
        if (data)
            XFree(data);
        return result;
    }

    // Prefers the UTF-8 name and falls back to WM_NAME. There STRING and UTF8_STRING bytes are
    // copied as they are, while other encodings are converted to UTF-8. A window with neither
    // gives an empty title.
    std::string title(Window w) {
        if (auto name = text(w, netWmName, utf8String))
            return *name;
        XTextProperty property{};
        std::string result;
        if (XGetWMName(display, w, &property) && property.value) {
            if (property.encoding == XA_STRING || property.encoding == utf8String) {
                result.assign(reinterpret_cast<const char*>(property.value), property.nitems);
            } else {
                char** list = nullptr;
                int n = 0;
                // Negative results are errors; a positive one counts characters that could not be
                // converted, and the text is still usable, so >= is meant here and not ==.
                if (Xutf8TextPropertyToTextList(display, &property, &list, &n) >= Success && list) {
                    if (n > 0 && list[0])
                        result = list[0];
                    XFreeStringList(list);
                }
            }
        }
        if (property.value)
            XFree(property.value);
        return result;
    }

    // The class part of WM_CLASS, or its instance name when the class is missing or empty. Both
    // strings are allocated by Xlib and have to be freed, whichever was used.
    std::string className(Window w) {
        XClassHint hint{};
        std::string result;
        if (XGetClassHint(display, w, &hint)) {
            if (hint.res_class && *hint.res_class)
                result = hint.res_class;
            else if (hint.res_name)
                result = hint.res_name;
        }
        if (hint.res_class)
            XFree(hint.res_class);
        if (hint.res_name)
            XFree(hint.res_name);
        return result;
    }

    // A transient hint that names the root stands for no particular window, so it counts as no
    // owner, as does a missing hint.
    Window owner(Window w) {
        Window transientFor = 0;
        if (!XGetTransientForHint(display, w, &transientFor) || transientFor == root)
            return 0;
        return transientFor;
    }

    bool wmRunning() {
        // For example, the root names window 0x40, and 0x40 must carry the same property with the
        // value 0x40. If 0x40 has gone, the error lands in the caller's trap and the second list
        // is empty.
        const auto check = longs(root, netSupportingWmCheck, XA_WINDOW);
        if (check.empty() || check[0] == 0)
            return false;
        // A stale property of a window manager that has gone names a window that no longer
        // points to itself.
        const auto self = longs(static_cast<Window>(check[0]), netSupportingWmCheck, XA_WINDOW);
        return !self.empty() && self[0] == check[0];
    }

    // Top first, as windows are stacked: the window manager's clients, then the windows of
    // the root that no manager has taken (all of them when none runs). With a manager running,
    // only root windows that name their class count: its frames and helpers name none.
    std::vector<Window> topLevel() {
        std::vector<Window> list;
        const bool managed = wmRunning();
        if (managed) {
            // The stacking list runs from bottom to top, so {A, B, C} is turned into C, B, A. The
            // plain client list is in order of first mapping, says nothing of stacking, and is
            // used as it stands.
            std::vector<unsigned long> clients = longs(root, netClientListStacking, XA_WINDOW);
            if (clients.empty())
                clients = longs(root, netClientList, XA_WINDOW);
            else
                std::reverse(clients.begin(), clients.end());
            // The manager's list can still name a window that was just destroyed.
            for (unsigned long c : clients) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(display, static_cast<Window>(c), &a))
                    list.push_back(static_cast<Window>(c));
            }
        }
        // A copy, because `list` grows in the loop below while isClient must keep comparing with
        // the manager's windows alone.
        const std::vector<Window> clients = list;
        const auto isClient = [&clients](Window w) {
            return std::find(clients.begin(), clients.end(), w) != clients.end();
        };
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, root, &rootReturn, &parent, &children, &count) && children) {
            // Children also come bottom first, so the loop counts down. The test runs before the
            // decrement: a count of 3 visits 2, 1, 0, and a count of 0 visits nothing, with no
            // unsigned wrap inside the loop.
            for (unsigned int i = count; i-- > 0;) {
                const Window w = children[i];
                XWindowAttributes a{};
                // Override-redirect windows bypass the manager, as menus and tooltips do, and an
                // input-only window has nothing to show. A failed query means the window went away
                // since the tree was read.
                if (!XGetWindowAttributes(display, w, &a) || a.override_redirect ||
                    a.c_class != InputOutput)
                    continue;
                // Managed clients are in the list already and would appear twice.
                if (managed && (isClient(w) || !hasClass(w)))
                    continue;
                list.push_back(w);
            }
        }
        if (children)
            XFree(children);
        return list;
    }

    // Asks only whether WM_CLASS is present; unlike with className(), empty strings in it still
    // count.
    bool hasClass(Window w) {
        XClassHint hint{};
        if (!XGetClassHint(display, w, &hint))
            return false;
        if (hint.res_class)
            XFree(hint.res_class);
        if (hint.res_name)
            XFree(hint.res_name);
        return true;
    }

    bool iconic(Window w) {
        // The WM_STATE property has WM_STATE as its type too, hence the same atom twice. Its first
        // item is the state; where that does not say iconic, the hidden flag of _NET_WM_STATE is
        // looked for.
        const auto state = longs(w, wmState, wmState);
        if (!state.empty() && state[0] == IconicState)
            return true;
        const auto netState = longs(w, netWmState, XA_ATOM);
        return std::find(netState.begin(), netState.end(), netWmStateHidden) != netState.end();
    }

    // Mapped, or minimised by the window manager; a window never mapped (or withdrawn) is not.
    bool shown(Window w) {
        XWindowAttributes a{};
        if (!XGetWindowAttributes(display, w, &a))
            return false;
        // IsViewable also needs every ancestor to be mapped, so a window whose frame is unmapped
        // fails it and then depends on the iconic test.
        return a.map_state == IsViewable || iconic(w);
    }

    bool menuLike(Window w) {
        // The property may list several types in order of preference; one match anywhere in it is
        // enough.
        for (unsigned long type : longs(w, netWmWindowType, XA_ATOM)) {
            if (std::find(menuLikeTypes.begin(), menuLikeTypes.end(), type) != menuLikeTypes.end())
                return true;
        }
        return false;
    }

    // Sends and waits for the server's answer, so an error comes back now; true without one.
    bool sent(ErrorTrap& trap, Status status) {
        // A request to a window that does not exist is accepted locally and its error arrives
        // later. The round trip brings that error in while the trap is still in place; `trap` must
        // therefore have been created before the request was made.
        XSync(display, False);
        return status != 0 && trap.errors == 0 && !broken.load();
    }
};

std::unique_ptr<X11Windows> X11Windows::open(const std::string& displayName) {
    // Once per process: a second installation would store our own handlers as the previous ones,
    // and an error not ours would then call them without end.
    std::call_once(handlerInstalled, [] {
        previousHandler = XSetErrorHandler(onXError);
        previousIoHandler = XSetIOErrorHandler(onIoError);
    });
    auto impl = std::make_unique<Impl>();
    impl->display = XOpenDisplay(displayName.empty() ? nullptr : displayName.c_str());
    if (!impl->display)
        return nullptr;
    {
        // Registered before the first requests below, so that a connection lost during them is
        // already known as ours.
        const std::lock_guard lock(ourDisplaysMutex);
        ourDisplays.push_back(impl->display);
    }
    // The address stays good because Impl lives on the heap and only the pointer to it is moved.
    XSetIOErrorExitHandler(impl->display, onConnectionLost, &impl->broken);
    Impl& x = *impl;
    x.root = DefaultRootWindow(x.display);
    x.netClientListStacking = x.atom("_NET_CLIENT_LIST_STACKING");
    x.netClientList = x.atom("_NET_CLIENT_LIST");
    x.netSupportingWmCheck = x.atom("_NET_SUPPORTING_WM_CHECK");
    x.netWmPid = x.atom("_NET_WM_PID");
    x.netWmName = x.atom("_NET_WM_NAME");
    x.utf8String = x.atom("UTF8_STRING");
    x.netWmWindowType = x.atom("_NET_WM_WINDOW_TYPE");
    for (const char* type : {"_NET_WM_WINDOW_TYPE_MENU", "_NET_WM_WINDOW_TYPE_DROPDOWN_MENU",
                             "_NET_WM_WINDOW_TYPE_POPUP_MENU", "_NET_WM_WINDOW_TYPE_TOOLTIP",
                             "_NET_WM_WINDOW_TYPE_COMBO", "_NET_WM_WINDOW_TYPE_NOTIFICATION"})
        x.menuLikeTypes.push_back(x.atom(type));
    x.netWmState = x.atom("_NET_WM_STATE");
    x.netWmStateHidden = x.atom("_NET_WM_STATE_HIDDEN");
    x.netActiveWindow = x.atom("_NET_ACTIVE_WINDOW");
    x.wmState = x.atom("WM_STATE");
    x.wmProtocols = x.atom("WM_PROTOCOLS");
    x.wmDeleteWindow = x.atom("WM_DELETE_WINDOW");
    return std::unique_ptr<X11Windows>(new X11Windows(std::move(impl)));
}

X11Windows::X11Windows(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
// Defined here because destroying the unique_ptr needs the complete Impl.
X11Windows::~X11Windows() = default;

bool X11Windows::windowManagerRunning() {
    Impl& x = *impl_;
    const std::lock_guard lock(x.mutex);
    // The lock is taken first, then this test, then the trap; once the connection is broken no
    // further call is made on it.
    if (x.broken)
        return false;
    ErrorTrap trap(x.display);
    return x.wmRunning();
}

std::vector<TopLevelWindow> X11Windows::topLevelWindows() {
    Impl& x = *impl_;
    const std::lock_guard lock(x.mutex);
    std::vector<TopLevelWindow> result;
    if (x.broken)
        return result;
    ErrorTrap trap(x.display);
    // A window can be destroyed between these reads. Its remaining fields then stay empty, zero or
    // false, and the entry is still returned.
    for (Window w : x.topLevel()) {
        TopLevelWindow window;
        window.id = static_cast<WindowId>(w);
        window.parent = static_cast<WindowId>(x.owner(w));
        const auto pid = x.longs(w, x.netWmPid, XA_CARDINAL);
        // The property is set by the program itself and may be missing; the process id is then 0.
        window.processId = pid.empty() ? 0 : static_cast<ProcessId>(pid[0]);
        window.className = x.className(w);
        window.title = x.title(w);
        window.shown = x.shown(w);
        // A window with the marker in its title is reported under the console class whatever its
        // own class is, except when it already has the game's class.
        if (window.className != kGameWindowClass &&
            window.title.find(kConsoleMarker) != std::string::npos)
            window.className = std::string(kConsoleWindowClass);
        result.push_back(std::move(window));
    }
    XSync(x.display, False);
    return result;
}

// Returns the topmost match, as topLevel() puts the upper windows first. Only direct ownership
// counts: a dialog owned by another dialog is not found from the main window.
std::optional<PopupWindow> X11Windows::enabledPopup(WindowId owner) {
    Impl& x = *impl_;
    const std::lock_guard lock(x.mutex);
    if (x.broken || owner == kNoWindow)
        return std::nullopt;
    ErrorTrap trap(x.display);
    for (Window w : x.topLevel()) {
        if (x.owner(w) != owner)
            continue;
        XWindowAttributes a{};
        if (!XGetWindowAttributes(x.display, w, &a) || a.override_redirect || x.menuLike(w))
            continue;
        // The same rule as shown(), applied to the attributes just read to spare a second query.
        if (a.map_state != IsViewable && !x.iconic(w))
            continue;
        return PopupWindow{static_cast<WindowId>(w), x.className(w)};
    }
    return std::nullopt;
}

bool X11Windows::postKey(WindowId window, KeystrokeKind kind, char code) {
    Impl& x = *impl_;
    const std::lock_guard lock(x.mutex);
    if (x.broken)
        return false;
    // Unsigned, since a negative char would be outside the range std::isalpha and std::tolower
    // accept.
    const auto c = static_cast<unsigned char>(code);
    KeySym keysym = NoSymbol;
    switch (c) {
    case 27:
        keysym = XK_Escape;
        break;
    case 13:
        keysym = XK_Return;
        break;
    case 9:
        keysym = XK_Tab;
        break;
    case 8:
        keysym = XK_BackSpace;
        break;
    default:
        // Keysyms from 0x20 to 0x7e equal their ASCII codes, so the character serves directly. 'R'
        // as KeyDown becomes 'r' (0x72); as another kind it stays 'R' (0x52) and gets Shift below.
        // Other codes leave NoSymbol, and nothing is sent.
        if (c >= 0x20 && c <= 0x7e) {
            // A key press names the key: 'R' is the R key, unshifted, as a key code means it.
            keysym = kind == KeystrokeKind::KeyDown && std::isalpha(c) ? std::tolower(c) : c;
        }
    }
    if (keysym == NoSymbol)
        return false;
    ErrorTrap trap(x.display);
    // Zero when no key of the current keyboard mapping produces the symbol.
    const KeyCode keycode = XKeysymToKeycode(x.display, keysym);
    if (keycode == 0)
        return false;
    unsigned int state = 0;
    // Level 0 is the plain key and level 1 the shifted one. On a US layout '!' shares the key of
    // '1': level 0 gives '1', level 1 gives '!', so Shift is set; '1' itself matches level 0 and
    // goes without.
    if (XkbKeycodeToKeysym(x.display, keycode, 0, 0) != keysym &&
        XkbKeycodeToKeysym(x.display, keycode, 0, 1) == keysym)
        state = ShiftMask;

    XEvent event{};
    XKeyEvent& key = event.xkey;
    key.display = x.display;
    key.window = static_cast<Window>(window);
    key.root = x.root;
    key.subwindow = None;
    key.time = CurrentTime;
    key.x = key.y = key.x_root = key.y_root = 1;
    key.state = state;
    key.keycode = keycode;
    key.same_screen = True;
    key.type = KeyPress;
    Status status = XSendEvent(x.display, key.window, False, KeyPressMask, &event);
    key.type = KeyRelease;
    // The event was copied out when the press was sent, so the same structure serves for the
    // release, which is skipped if the press could not be sent. True from here on means the server
    // took both events, not that the program acted on them.
    status = status && XSendEvent(x.display, key.window, False, KeyReleaseMask, &event);
    return x.sent(trap, status);
}

// A request, not a kill: the program receives WM_DELETE_WINDOW and may ask the user or stay open,
// so true only says the message was sent.
bool X11Windows::postClose(WindowId window) {
    Impl& x = *impl_;
    const std::lock_guard lock(x.mutex);
    if (x.broken)
        return false;
    ErrorTrap trap(x.display);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = static_cast<Window>(window);
    event.xclient.message_type = x.wmProtocols;
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(x.wmDeleteWindow);
    event.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the server delivers to the client that created the window, whatever
    // events it has selected.
    const Status status =
        XSendEvent(x.display, static_cast<Window>(window), False, NoEventMask, &event);
    return x.sent(trap, status);
}

bool X11Windows::postMinimize(WindowId window) {
    Impl& x = *impl_;
    const std::lock_guard lock(x.mutex);
    if (x.broken)
        return false;
    ErrorTrap trap(x.display);
    // This sends a message to the root for the window manager to act on. Success does not mean the
    // window is minimised yet; isMinimized() tells.
    const Status status =
        XIconifyWindow(x.display, static_cast<Window>(window), DefaultScreen(x.display));
    return x.sent(trap, status);
}

bool X11Windows::isWindow(WindowId window) {
    Impl& x = *impl_;
    const std::lock_guard lock(x.mutex);
    if (x.broken || window == kNoWindow)
        return false;
    ErrorTrap trap(x.display);
    XWindowAttributes a{};
    // The query waits for its reply, so the error for an unknown id has been counted by the time
    // the trap is read.
    return XGetWindowAttributes(x.display, static_cast<Window>(window), &a) != 0 &&
           trap.errors == 0;
}

bool X11Windows::isMinimized(WindowId window) {
    Impl& x = *impl_;
    const std::lock_guard lock(x.mutex);
    if (x.broken)
        return false;
    ErrorTrap trap(x.display);
    const bool iconic = x.iconic(static_cast<Window>(window));
    XSync(x.display, False);
    // A window that has gone gives an error and so counts as not minimised.
    return iconic && trap.errors == 0;
}

bool X11Windows::showAndActivate(WindowId window) {
    Impl& x = *impl_;
    const std::lock_guard lock(x.mutex);
    if (x.broken)
        return false;
    ErrorTrap trap(x.display);
    const auto w = static_cast<Window>(window);
    // Mapping brings back a minimised or withdrawn window; activation comes second because focus
    // can only go to a viewable window.
    XMapRaised(x.display, w);
    Status status = 1;
    if (x.wmRunning()) {
        XEvent event{};
        event.xclient.type = ClientMessage;
        event.xclient.window = w;
        event.xclient.message_type = x.netActiveWindow;
        event.xclient.format = 32;
        event.xclient.data.l[0] = 2; // asked for by the user through a tool, not by the window
        event.xclient.data.l[1] = CurrentTime;
        // Sent to the root with these two masks so that the window manager receives it; the
        // manager then decides about focus.
        status = XSendEvent(x.display, x.root, False,
                            SubstructureRedirectMask | SubstructureNotifyMask, &event);
    } else {
        // Without a manager the focus is set directly. If the window is not viewable the server
        // answers with an error, which the trap turns into false.
        XSetInputFocus(x.display, w, RevertToParent, CurrentTime);
    }
    return x.sent(trap, status);
}

} // namespace av
