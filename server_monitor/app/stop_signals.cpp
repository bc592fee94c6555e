/*
 * Carries stop signals from the signal handler to the event loop through a socket pair. The
 * handler writes the signal's number as one byte, and the notifier then has it read and emitted as
 * a Qt signal. The descriptors are global because a handler receives no object.
 */
#include "server_monitor/app/stop_signals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace av {

namespace {

// The handler may only write to a descriptor; the event loop reads the other end.
int gPipe[2] = {-1, -1};
constexpr std::array<int, 3> kStopSignals{SIGINT, SIGTERM, SIGHUP};

extern "C" void onStopSignal(int number) {
    // The write may change errno under the code that was interrupted, so it is put back.
    const int saved = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t n = ::write(gPipe[1], &byte, 1);
    errno = saved;
}

void setHandler(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kStopSignals)
        sigaction(number, &action, nullptr);
}

} // namespace

StopSignals::StopSignals(QObject* parent) : QObject(parent) {
    // A second object gets no notifier: `ok()` is false and its destructor leaves the first one's
    // handlers alone.
    if (gPipe[0] != -1)
        return;
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, gPipe) != 0) {
        gPipe[0] = gPipe[1] = -1;
        return;
    }
    notifier_ = new QSocketNotifier(gPipe[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] { onReadable(); });
    setHandler(onStopSignal);
}

StopSignals::~StopSignals() {
    if (notifier_ == nullptr)
        return;
    // Default handling returns before the descriptors close, so no later signal writes to a closed
    // one.
    setHandler(SIG_DFL);
    delete notifier_;
    ::close(gPipe[0]);
    ::close(gPipe[1]);
    gPipe[0] = gPipe[1] = -1;
}

void StopSignals::onReadable() {
    unsigned char byte = 0;
    while (::read(gPipe[0], &byte, 1) == 1)
        emit stopRequested(byte);
}

} // namespace av
