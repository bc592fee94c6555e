#include "server_monitor/app/standard_input_lines.h"

#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <utility>

namespace av {

namespace {

constexpr int kForegroundCheckMs = 1000;

// A terminal that some other process group has in its foreground: reading it now would stop
// this program (SIGTTIN) until someone brings it back.
bool inTerminalBackground() {
    if (::isatty(STDIN_FILENO) != 1)
        return false;
    const pid_t foreground = ::tcgetpgrp(STDIN_FILENO);
    return foreground != -1 && foreground != ::getpgrp();
}

} // namespace

bool keepStandardInputSlot() {
    if (::fcntl(STDIN_FILENO, F_GETFD) != -1 || errno != EBADF)
        return true;
    const int fd = ::open("/dev/null", O_RDONLY);
    if (fd > STDIN_FILENO)
        ::close(fd); // descriptor 0 is taken after all (another thread); leave it
    return false;
}

StandardInputLines::StandardInputLines(InputLineSplitter::LineHandler onLine, QObject* parent)
    : QObject(parent), onLine_(std::move(onLine)) {
    if (::fcntl(STDIN_FILENO, F_GETFL) == -1)
        return;
    notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &StandardInputLines::onReadable);
    foregroundCheck_.setSingleShot(true);
    foregroundCheck_.setInterval(kForegroundCheckMs);
    connect(&foregroundCheck_, &QTimer::timeout, this, [this] {
        if (notifier_)
            notifier_->setEnabled(true);
    });
}

StandardInputLines::~StandardInputLines() = default;

void StandardInputLines::onReadable() {
    if (!notifier_)
        return;
    if (inTerminalBackground()) {
        notifier_->setEnabled(false);
        foregroundCheck_.start();
        return;
    }
    std::array<char, 4096> buffer{};
    const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (n > 0) {
        splitter_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)), onLine_);
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
        return;
    // The end of the input, or a descriptor that cannot be read (EIO, EISDIR, ...).
    splitter_.finish(onLine_);
    stop();
}

void StandardInputLines::stop() {
    foregroundCheck_.stop();
    if (notifier_) {
        notifier_->setEnabled(false);
        notifier_->deleteLater();
        notifier_ = nullptr;
    }
}

} // namespace av
