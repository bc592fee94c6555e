#include "avsim/linux/x11_game_window.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <unistd.h>

namespace av {

namespace {

// Class names the game's windows carry besides the main window: the pop-up is a message box,
// the menu has the class that monitors know to leave open.
constexpr char kPopupClass[] = "#32770";
constexpr char kMenuClass[] = "#32768";

constexpr int kIconicState = 3;

// A failing request on a window that another client destroyed must not end the game.
int ignoreXError(Display*, XErrorEvent*) {
    return 0;
}

} // namespace

struct X11GameWindow::Impl {
    Display* dpy = nullptr;
    Window main = 0;
    Window menu = 0;
    std::vector<Window> popups;
    std::vector<std::pair<Window, std::string>> popupTexts;
    GC gc = nullptr;
    XFontStruct* font = nullptr;
    std::string title;
    std::deque<std::string> lines;
    Handlers handlers;
    bool iconic = false;

    Atom wmProtocols = 0, wmDelete = 0, wmState = 0, wmChangeState = 0, netWmPid = 0, netWmName = 0,
         utf8 = 0, netWmType = 0, netWmTypeDialog = 0, netWmTypeMenu = 0;

    ~Impl() {
        if (!dpy)
            return;
        if (font)
            XFreeFont(dpy, font);
        if (gc)
            XFreeGC(dpy, gc);
        for (const Window w : popups)
            XDestroyWindow(dpy, w);
        if (menu)
            XDestroyWindow(dpy, menu);
        if (main)
            XDestroyWindow(dpy, main);
        XCloseDisplay(dpy);
    }

    void notify(std::string_view event, Window w) {
        if (handlers.event)
            handlers.event(event, static_cast<unsigned long>(w));
    }

    // Names, class, owner process and close protocol of one of our windows.
    void describe(Window w, const std::string& name, const char* cls, Atom type) {
        XTextProperty text{};
        char* list[] = {const_cast<char*>(name.c_str())};
        if (Xutf8TextListToTextProperty(dpy, list, 1, XStdICCTextStyle, &text) >= Success) {
            XSetWMName(dpy, w, &text);
            XSetWMIconName(dpy, w, &text);
            XFree(text.value);
        }
        XChangeProperty(dpy, w, netWmName, utf8, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(name.data()),
                        static_cast<int>(name.size()));
        XClassHint hint;
        hint.res_name = const_cast<char*>(cls);
        hint.res_class = const_cast<char*>(cls);
        XSetClassHint(dpy, w, &hint);
        const long pid = static_cast<long>(getpid());
        XChangeProperty(dpy, w, netWmPid, XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
        char host[256] = {};
        if (gethostname(host, sizeof host - 1) == 0) {
            XChangeProperty(dpy, w, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(host),
                            static_cast<int>(std::strlen(host)));
        }
        Atom protocols[] = {wmDelete};
        XSetWMProtocols(dpy, w, protocols, 1);
        if (type)
            XChangeProperty(dpy, w, netWmType, XA_ATOM, 32, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(&type), 1);
    }

    void drawText(Window w, int x, int y, const std::string& s) {
        if (font)
            XDrawString(dpy, w, gc, x, y, s.data(), static_cast<int>(s.size()));
    }

    void redrawMain() {
        XClearWindow(dpy, main);
        const int step = font ? font->ascent + font->descent + 2 : 14;
        int y = step + 4;
        drawText(main, 10, y, title);
        y += step + 4;
        for (const auto& line : lines) {
            drawText(main, 10, y, line);
            y += step;
        }
    }

    void redraw(Window w) {
        if (w == main) {
            redrawMain();
            return;
        }
        if (w == menu) {
            XClearWindow(dpy, w);
            const char* items[] = {"File", "Mission", "Options", "Exit"};
            int y = 18;
            for (const char* item : items) {
                drawText(w, 10, y, item);
                y += 20;
            }
            return;
        }
        for (const auto& [popup, text] : popupTexts) {
            if (popup == w) {
                XClearWindow(dpy, w);
                drawText(w, 12, 30, text);
                drawText(w, 12, 70, "[ OK ]");
            }
        }
    }

    void readWmState() {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(dpy, main, wmState, 0, 2, False, wmState, &type, &format, &count,
                               &after, &data) != Success)
            return;
        if (data && format == 32 && count >= 1) {
            const bool nowIconic = reinterpret_cast<long*>(data)[0] == kIconicState;
            if (nowIconic != iconic) {
                iconic = nowIconic;
                notify(iconic ? "MINIMISED" : "RESTORED", main);
            }
        }
        if (data)
            XFree(data);
    }

    void forgetPopup(Window w) {
        popups.erase(std::remove(popups.begin(), popups.end(), w), popups.end());
        std::erase_if(popupTexts, [w](const auto& p) { return p.first == w; });
    }

    bool isPopup(Window w) const {
        return std::find(popups.begin(), popups.end(), w) != popups.end();
    }

    void handle(XEvent& ev) {
        switch (ev.type) {
        case Expose:
            if (ev.xexpose.count == 0)
                redraw(ev.xexpose.window);
            break;
        case KeyPress:
            if (ev.xkey.window == main && handlers.key) {
                const KeySym sym = XLookupKeysym(&ev.xkey, 0);
                if (sym == XK_Escape) {
                    handlers.key(27);
                    break;
                }
                char buf[8] = {};
                KeySym ignored = 0;
                const int n = XLookupString(&ev.xkey, buf, sizeof buf, &ignored, nullptr);
                if (n == 1)
                    handlers.key(buf[0]);
            }
            break;
        case ClientMessage: {
            const Window w = ev.xclient.window;
            if (ev.xclient.message_type == wmProtocols && ev.xclient.format == 32 &&
                static_cast<Atom>(ev.xclient.data.l[0]) == wmDelete) {
                if (w == main) {
                    if (handlers.closeRequest)
                        handlers.closeRequest();
                } else if (w == menu) {
                    // Menus go away when the game is done with them, not on request.
                    notify("MENU_CLOSE_REQUEST", w);
                } else if (isPopup(w)) {
                    forgetPopup(w);
                    XDestroyWindow(dpy, w);
                    XFlush(dpy);
                    notify("POPUP_CLOSED", w);
                }
            } else if (ev.xclient.message_type == wmChangeState && w == main &&
                       ev.xclient.data.l[0] == kIconicState) {
                // Asked directly rather than through the window manager: pass it on.
                XIconifyWindow(dpy, main, DefaultScreen(dpy));
                XFlush(dpy);
            }
            break;
        }
        case PropertyNotify:
            if (ev.xproperty.window == main && ev.xproperty.atom == wmState)
                readWmState();
            break;
        case DestroyNotify: {
            const Window w = ev.xdestroywindow.window;
            if (w == menu) {
                menu = 0;
                notify("MENU_DESTROYED", w);
            } else if (isPopup(w)) {
                forgetPopup(w);
                notify("POPUP_DESTROYED", w);
            }
            break;
        }
        default:
            break;
        }
    }
};

std::unique_ptr<X11GameWindow> X11GameWindow::open(const std::string& title,
                                                   std::string_view windowClass, Handlers handlers,
                                                   std::string& error) {
    auto impl = std::make_unique<Impl>();
    impl->dpy = XOpenDisplay(nullptr);
    if (!impl->dpy) {
        const char* name = std::getenv("DISPLAY");
        error = std::string("cannot open display ") + (name ? name : "(DISPLAY not set)");
        return nullptr;
    }
    XSetErrorHandler(ignoreXError);
    Display* dpy = impl->dpy;
    impl->handlers = std::move(handlers);
    impl->title = title;
    impl->wmProtocols = XInternAtom(dpy, "WM_PROTOCOLS", False);
    impl->wmDelete = XInternAtom(dpy, "WM_DELETE_WINDOW", False);
    impl->wmState = XInternAtom(dpy, "WM_STATE", False);
    impl->wmChangeState = XInternAtom(dpy, "WM_CHANGE_STATE", False);
    impl->netWmPid = XInternAtom(dpy, "_NET_WM_PID", False);
    impl->netWmName = XInternAtom(dpy, "_NET_WM_NAME", False);
    impl->utf8 = XInternAtom(dpy, "UTF8_STRING", False);
    impl->netWmType = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE", False);
    impl->netWmTypeDialog = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_DIALOG", False);
    impl->netWmTypeMenu = XInternAtom(dpy, "_NET_WM_WINDOW_TYPE_POPUP_MENU", False);

    const int screen = DefaultScreen(dpy);
    const Window root = RootWindow(dpy, screen);
    const unsigned long black = BlackPixel(dpy, screen);
    const unsigned long white = WhitePixel(dpy, screen);
    impl->main = XCreateSimpleWindow(dpy, root, 40, 40, 640, 360, 1, black, white);
    XSelectInput(dpy, impl->main,
                 ExposureMask | KeyPressMask | StructureNotifyMask | PropertyChangeMask);
    const std::string cls(windowClass);
    impl->describe(impl->main, title, cls.c_str(), 0);
    XWMHints hints{};
    hints.flags = InputHint | StateHint;
    hints.input = True;
    hints.initial_state = NormalState;
    XSetWMHints(dpy, impl->main, &hints);

    impl->gc = XCreateGC(dpy, impl->main, 0, nullptr);
    XSetForeground(dpy, impl->gc, black);
    XSetBackground(dpy, impl->gc, white);
    impl->font = XLoadQueryFont(dpy, "fixed");
    if (impl->font)
        XSetFont(dpy, impl->gc, impl->font->fid);

    XMapWindow(dpy, impl->main);
    XFlush(dpy);
    return std::unique_ptr<X11GameWindow>(new X11GameWindow(std::move(impl)));
}

X11GameWindow::X11GameWindow(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

X11GameWindow::~X11GameWindow() = default;

int X11GameWindow::fd() const {
    return ConnectionNumber(impl_->dpy);
}

unsigned long X11GameWindow::windowId() const {
    return static_cast<unsigned long>(impl_->main);
}

void X11GameWindow::processEvents() {
    Display* dpy = impl_->dpy;
    // Bounded: a flood of events is handled over several calls.
    for (int i = 0; i < 1000 && XPending(dpy) > 0; ++i) {
        XEvent ev;
        XNextEvent(dpy, &ev);
        impl_->handle(ev);
    }
    XFlush(dpy);
}

bool X11GameWindow::openPopup(const std::string& title, const std::string& message) {
    Impl& d = *impl_;
    if (d.popups.size() >= kMaxPopups)
        return false;
    const int screen = DefaultScreen(d.dpy);
    const Window w = XCreateSimpleWindow(d.dpy, RootWindow(d.dpy, screen), 160, 140, 360, 110, 1,
                                         BlackPixel(d.dpy, screen), WhitePixel(d.dpy, screen));
    XSelectInput(d.dpy, w, ExposureMask | StructureNotifyMask | KeyPressMask);
    d.describe(w, title, kPopupClass, d.netWmTypeDialog);
    XSetTransientForHint(d.dpy, w, d.main);
    d.popups.push_back(w);
    d.popupTexts.emplace_back(w, message);
    XMapRaised(d.dpy, w);
    XFlush(d.dpy);
    d.notify("POPUP_OPENED", w);
    return true;
}

bool X11GameWindow::showMenu(bool show) {
    Impl& d = *impl_;
    if (show == (d.menu != 0))
        return false;
    if (!show) {
        const Window w = d.menu;
        d.menu = 0;
        XDestroyWindow(d.dpy, w);
        XFlush(d.dpy);
        d.notify("MENU_HIDDEN", w);
        return true;
    }
    const int screen = DefaultScreen(d.dpy);
    int x = 0, y = 0;
    Window child = 0;
    XTranslateCoordinates(d.dpy, d.main, RootWindow(d.dpy, screen), 20, 20, &x, &y, &child);
    XSetWindowAttributes attrs{};
    attrs.override_redirect = True;
    attrs.background_pixel = WhitePixel(d.dpy, screen);
    attrs.border_pixel = BlackPixel(d.dpy, screen);
    const Window w = XCreateWindow(d.dpy, RootWindow(d.dpy, screen), x, y, 140, 90, 1,
                                   CopyFromParent, InputOutput, CopyFromParent,
                                   CWOverrideRedirect | CWBackPixel | CWBorderPixel, &attrs);
    XSelectInput(d.dpy, w, ExposureMask | StructureNotifyMask);
    d.describe(w, "Menu", kMenuClass, d.netWmTypeMenu);
    XSetTransientForHint(d.dpy, w, d.main);
    d.menu = w;
    XMapRaised(d.dpy, w);
    XFlush(d.dpy);
    d.notify("MENU_SHOWN", w);
    return true;
}

bool X11GameWindow::menuShown() const {
    return impl_->menu != 0;
}

void X11GameWindow::addLine(std::string line) {
    Impl& d = *impl_;
    d.lines.push_back(std::move(line));
    while (d.lines.size() > kMaxLines)
        d.lines.pop_front();
    d.redrawMain();
    XFlush(d.dpy);
}

} // namespace av
