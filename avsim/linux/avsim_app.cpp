/*
 * Runs one server, one client or a group of bots, and turns outside events into log lines and
 * actions. start sets up the signals, then the server or the bots with the window or terminal that
 * the build calls for, and last the optional timers. Keys from window and terminal meet in onKey,
 * signals in onSignal. A started run ends through end, which logs the reason and emits finished
 * from the event loop. window_ can be null in every mode, so code that uses it tests it first.
 */
#include "avsim/linux/avsim_app.h"

#include "avsim/game_keys.h"
#include "avsim/linux/bot_host.h"
#include "avsim/linux/console_keys.h"
#include "avsim/linux/x11_game_window.h"
#include "avsim/server_host.h"
#include "console/adapter/console_stop_signals.h"

#include <QHostAddress>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace av {

namespace {

// Xlib may read events into its queue while answering a request; this poll picks them up.
constexpr int kWindowPollMs = 100;

// The buffer holds "0x", the 16 digits of a 64-bit id and the closing zero; id 42 gives "0x2a".
std::string hexWindow(unsigned long id) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "0x%lx", id);
    return buf;
}

std::string_view modeName(AvsimMode mode) {
    switch (mode) {
    case AvsimMode::Server:
        return "server";
    case AvsimMode::Client:
        return "client";
    case AvsimMode::Bots:
        return "bots";
    default:
        return "other";
    }
}

// The names go into the SIGNAL line and into the exit reason, so SIGTERM ends a run with
// "signal-TERM".
std::string_view signalName(int s) {
    switch (s) {
    case SIGTERM:
        return "TERM";
    case SIGINT:
        return "INT";
    case SIGHUP:
        return "HUP";
    case SIGUSR1:
        return "USR1";
    case SIGUSR2:
        return "USR2";
    default:
        return "other";
    }
}

} // namespace

AvsimApp::AvsimApp(AvsimOptions options, SimLog& log, QObject* parent)
    : QObject(parent), o_(std::move(options)), log_(log) {
    clock_.start();
    // Reads o_ and not options, which has been moved from by now.
    who_ = o_.mode == AvsimMode::Server   ? "server"
           : o_.mode == AvsimMode::Client ? "client:" + std::string(UserName(o_.user).view())
                                          : "bots";
}

// Defaulted here because destroying the unique_ptr members needs the complete types, which the
// header only declares.
AvsimApp::~AvsimApp() = default;

// Without a build there is no window, and the console server has a terminal instead. A server of
// another build has a window, a client has one unless clientWithoutWindow is set, and bots have
// none even with a build.
bool AvsimApp::windowed() const {
    if (!o_.build || *o_.build == ExeType::ConsoleServer)
        return false;
    if (o_.mode == AvsimMode::Server)
        return true;
    return o_.mode == AvsimMode::Client && !o_.clientWithoutWindow;
}

bool AvsimApp::start(std::string& error) {
    // A write to a socket whose peer has gone would otherwise end the process; with the signal
    // ignored the write fails with an error instead.
    std::signal(SIGPIPE, SIG_IGN);
    signals_ = std::make_unique<ConsoleStopSignals>(std::initializer_list<int>{SIGUSR1, SIGUSR2});
    connect(signals_.get(), &ConsoleStopSignals::stopRequested, this, &AvsimApp::onSignal);
    connect(signals_.get(), &ConsoleStopSignals::signalled, this, &AvsimApp::onSignal);

    const std::string buildText =
        o_.build ? std::string(gameBuild(*o_.build).executable) : std::string("avsim");
    log_.write(who_, "START",
               LogFields()
                   .add("mode", modeName(o_.mode))
                   .add("build", buildText)
                   .add("pid", static_cast<std::int64_t>(::getpid())));

    const std::string marker =
        o_.build ? std::string(gameBuild(*o_.build).titleMarker) : std::string();
    if (o_.mode == AvsimMode::Server) {
        server_ = std::make_unique<ServerHost>(o_.server, log_, this);
        QString listenError;
        const QHostAddress address(QString::fromStdString(o_.listenAddress));
        // QHostAddress parses numeric addresses and looks up no names, so "localhost" comes out
        // null and is refused, as is an empty text.
        if (address.isNull()) {
            error = "--listen: not an address: " + o_.listenAddress;
            return false;
        }
        // Listening comes before the window and the terminal, so a taken port ends the start
        // before either of them opens.
        if (!server_->listen(address, o_.port, listenError)) {
            error = "cannot listen on port " + std::to_string(o_.port) + ": " +
                    listenError.toStdString();
            return false;
        }
        log_.write(who_, "LISTEN",
                   LogFields()
                       .add("address", o_.listenAddress)
                       .add("port", int{server_->port()})
                       .add("name", o_.handleName)
                       .add("field", o_.server.fieldName));
        if (windowed()) {
            if (!openWindow("AVIORA " + marker + " Server - " + o_.handleName, error))
                return false;
        } else if (o_.build == ExeType::ConsoleServer) {
            console_ = std::make_unique<ConsoleKeys>(this);
            connect(console_.get(), &ConsoleKeys::key, this, &AvsimApp::onKey);
            connect(console_.get(), &ConsoleKeys::ended, this, [this](const QString& why) {
                log_.write(who_, "TERMINAL_CLOSED", LogFields().add("why", why.toStdString()));
                end("terminal-closed");
            });
            console_->start(std::string(kConsoleServerTitleMarker) + " - " + o_.handleName);
        }
    } else {
        // The window opens before the bots exist, so a failure here leaves no connection
        // attempted.
        if (windowed() && !openWindow("AVIORA " + marker + " - " + o_.user, error))
            return false;
        bots_ = std::make_unique<BotHost>(o_.bots, log_, this);
        connect(bots_.get(), &BotHost::allDone, this, [this] {
            if (window_) {
                // The game client stays open with an error message, as after a lost server.
                openPopup("Connection to the server has been closed");
                return;
            }
            end("all-clients-done");
        });
        bots_->start();
    }

    if (o_.popupAfterMs)
        QTimer::singleShot(*o_.popupAfterMs, this, [this] { openPopup("Scheduled error"); });
    if (o_.menuAfterMs) {
        QTimer::singleShot(*o_.menuAfterMs, this, [this] {
            if (window_)
                window_->showMenu(true);
            else
                log_.write(who_, "MENU_UNAVAILABLE");
        });
    }
    if (o_.exitAfterSeconds) {
        // The time limit goes through end like other exits, so it does nothing if the run is
        // already ending. A limit of 2 seconds becomes 2000 ms.
        QTimer::singleShot(static_cast<int>(*o_.exitAfterSeconds * 1000), this,
                           [this] { end("time-limit"); });
    }
    return true;
}

bool AvsimApp::openWindow(const std::string& title, std::string& error) {
    X11GameWindow::Handlers handlers;
    handlers.key = [this](char key) { onKey(key); };
    handlers.closeRequest = [this] {
        // The count tells the log reader how many escapes arrived before this close request.
        log_.write(who_, "CLOSE_REQUEST", LogFields().add("escapes", escapes_));
        end("close-request");
    };
    handlers.event = [this](std::string_view event, unsigned long window) {
        log_.write(who_, event, LogFields().add("window", hexWindow(window)));
        // window_ is set only after open has returned, so an event reported during opening would
        // be logged but not shown.
        if (window_)
            window_->addLine(std::string(event));
    };
    window_ = X11GameWindow::open(title, kGameWindowClass, std::move(handlers), error);
    if (!window_)
        return false;
    log_.write(who_, "WINDOW_OPENED",
               LogFields()
                   .add("window", hexWindow(window_->windowId()))
                   .add("class", kGameWindowClass)
                   .add("title", title));
    // The notifier needs the descriptor of the X connection, so it can only be made once the
    // window is open. It is a child of this object.
    xNotifier_ = new QSocketNotifier(window_->fd(), QSocketNotifier::Read, this);
    connect(xNotifier_, &QSocketNotifier::activated, this, [this] {
        if (window_)
            window_->processEvents();
    });
    connect(&xPoll_, &QTimer::timeout, this, [this] {
        if (window_)
            window_->processEvents();
    });
    xPoll_.start(kWindowPollMs);
    return true;
}

// Escape is counted and logged here and not handed to the server. Other keys go to the server,
// with its own clock, or are just logged when there is none. An open window shows the key too:
// "key x" for a plain key, with a colon and the effect added for a command key.
void AvsimApp::onKey(char key) {
    if (key == kKeyEscape) {
        ++escapes_;
        log_.write(who_, "KEY", LogFields().add("key", keyName(key)).add("count", escapes_));
    } else if (server_) {
        server_->server().keyCommand(key, server_->nowMs());
    } else {
        log_.write(who_, "KEY", LogFields().add("key", keyName(key)));
    }
    if (window_) {
        const auto text = keyCommandText(key);
        window_->addLine("key " + keyName(key) + (text ? ": " + std::string(*text) : ""));
    }
}

// Uses two log events, so that a run without a window can be told from a window that refused
// another popup.
void AvsimApp::openPopup(const std::string& message) {
    if (!window_) {
        log_.write(who_, "POPUP_UNAVAILABLE", LogFields().add("why", "no-window"));
        return;
    }
    if (!window_->openPopup("AVIORA", message))
        log_.write(who_, "POPUP_REFUSED", LogFields().add("why", "too-many-open"));
}

void AvsimApp::onSignal(int signalNumber) {
    log_.write(who_, "SIGNAL", LogFields().add("signal", signalName(signalNumber)));
    switch (signalNumber) {
    case SIGUSR1:
        openPopup("Error requested by signal");
        break;
    case SIGUSR2:
        // Each signal flips the menu, so a second one hides what the first one showed.
        if (window_)
            window_->showMenu(!window_->menuShown());
        else
            log_.write(who_, "MENU_UNAVAILABLE");
        break;
    case SIGHUP:
        // With a terminal the reason is the same as from ConsoleKeys::ended, so the log has one
        // word for a closed terminal whichever of the two arrives first.
        end(console_ ? "terminal-closed" : "hangup");
        break;
    default:
        end(std::string("signal-") + std::string(signalName(signalNumber)));
        break;
    }
}

// The first call decides the reason and the exit code. Later ones return at once, so finished is
// emitted once even when a close request and a signal come together. ending_ is set before
// stopAll, so a call that comes back here from it does nothing.
void AvsimApp::end(std::string_view why, int exitCode) {
    if (ending_)
        return;
    ending_ = true;
    log_.write(who_, "EXIT", LogFields().add("why", why).add("code", exitCode));
    if (bots_)
        bots_->stopAll();
    // Out of the current handler first; the hosts close their sockets when they go.
    QTimer::singleShot(0, this, [this, exitCode] { emit finished(exitCode); });
}

} // namespace av
