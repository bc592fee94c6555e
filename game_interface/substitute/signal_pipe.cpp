#include "game_interface/substitute/signal_pipe.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace av {

namespace {

// The write end of the pipe. A signal handler can reach nothing but a plain global, so this
// one value is the exception to "no globals".
volatile sig_atomic_t gWriteFd = -1;

void onSignal(int signalNumber) {
    const int fd = gWriteFd;
    if (fd < 0)
        return;
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const auto n = ::write(fd, &byte, 1);
}

} // namespace

SignalPipe::SignalPipe(QObject* parent) : QObject(parent) {}

SignalPipe::~SignalPipe() {
    gWriteFd = -1;
    for (const int fd : fds_) {
        if (fd >= 0)
            ::close(fd);
    }
}

bool SignalPipe::install(std::initializer_list<int> signalNumbers) {
    if (::pipe2(fds_, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    gWriteFd = fds_[1];
    notifier_ = new QSocketNotifier(fds_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SignalPipe::onReadable);
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int s : signalNumbers)
        sigaction(s, &action, nullptr);
    return true;
}

void SignalPipe::onReadable() {
    unsigned char buf[16];
    const ssize_t n = ::read(fds_[0], buf, sizeof buf);
    for (ssize_t i = 0; i < n; ++i)
        emit signalled(buf[i]);
}

} // namespace av
