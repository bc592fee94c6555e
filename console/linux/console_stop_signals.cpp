/*
 * Turns Unix signals into Qt signals through a socket pair: the handler writes the signal's number
 * as one byte, and a notifier on the other end has the event loop drain the bytes and emit. The
 * pair, the flag and the list of caught numbers belong to the process, so one object at a time
 * holds them. Its destructor restores the default actions and frees the pair for a later object.
 */
#include "console/adapter/console_stop_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <vector>

namespace av {

namespace {

// The handler may only write to a descriptor and set a flag; the event loop reads the other
// end of the pair. A handler can reach nothing but plain globals, so these are the exception
// to "no globals".
int gPair[2] = {-1, -1};
volatile std::sig_atomic_t gRequested = 0;
constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};
std::vector<int> gCaught;

bool isStopSignal(int number) {
    return number == SIGINT || number == SIGTERM || number == SIGHUP;
}

extern "C" void onConsoleSignal(int number) {
    // write() may change errno, which the interrupted code could be about to read.
    const int saved = errno;
    if (isStopSignal(number))
        gRequested = 1;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(gPair[1], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : gCaught)
        sigaction(number, &action, nullptr);
}

} // namespace

ConsoleStopSignals::ConsoleStopSignals(QObject* parent) : ConsoleStopSignals({}, parent) {}

ConsoleStopSignals::ConsoleStopSignals(std::initializer_list<int> moreSignals, QObject* parent)
    : QObject(parent) {
    // The pair is already in use, so the object that opened it keeps the handlers.
    if (gPair[0] != -1)
        return;
    // Non-blocking at both ends: the loop in onReadable() ends once the pair is empty, and a full
    // pair cannot stall the handler.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPair) != 0) {
        gPair[0] = gPair[1] = -1;
        return;
    }
    gRequested = 0;
    gCaught.assign(kStopSignals.begin(), kStopSignals.end());
    gCaught.insert(gCaught.end(), moreSignals.begin(), moreSignals.end());
    notifier_ = new QSocketNotifier(gPair[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { onReadable(); });
    setHandler(onConsoleSignal);
    installed_ = true;
}

ConsoleStopSignals::~ConsoleStopSignals() {
    if (notifier_ == nullptr)
        return;
    // Comes before the list is cleared, since setHandler() walks it, and before the descriptors
    // the handler writes to are closed.
    setHandler(SIG_DFL);
    gCaught.clear();
    delete notifier_;
    ::close(gPair[0]);
    ::close(gPair[1]);
    gPair[0] = gPair[1] = -1;
}

bool ConsoleStopSignals::requested() {
    return gRequested != 0;
}

void ConsoleStopSignals::onReadable() {
    unsigned char byte = 0;
    while (::read(gPair[0], &byte, 1) == 1) {
        if (isStopSignal(byte))
            emit stopRequested(byte);
        else
            emit signalled(byte);
    }
}

} // namespace av
