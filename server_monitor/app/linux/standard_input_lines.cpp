#include "server_monitor/app/standard_input_lines.h"

#include <QSocketNotifier>
#include <QTimer>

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

// read(2) on descriptor 0 when poll says it is readable.
// The notifier is a child of the owner: it may end inside its own signal, so it goes with
// deleteLater() when reading stops.
struct StandardInputLines::Reader {
    explicit Reader(QObject* owner)
        : notifier(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, owner)) {}
    ~Reader() {
        notifier->setEnabled(false);
        notifier->deleteLater();
    }

    QSocketNotifier* notifier;
    // While in the background of its terminal: a look once a second.
    QTimer foregroundCheck;
};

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
    reader_ = std::make_unique<Reader>(this);
    connect(reader_->notifier, &QSocketNotifier::activated, this, [this] {
        if (inTerminalBackground()) {
            reader_->notifier->setEnabled(false);
            reader_->foregroundCheck.start();
            return;
        }
        std::array<char, 4096> buffer{};
        const ssize_t n = ::read(STDIN_FILENO, buffer.data(), buffer.size());
        if (n > 0)
            take(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
        else if (n == 0 || (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK))
            finish(); // the end of the input, or one that cannot be read (EIO, EISDIR, ...)
    });
    reader_->foregroundCheck.setSingleShot(true);
    reader_->foregroundCheck.setInterval(kForegroundCheckMs);
    connect(&reader_->foregroundCheck, &QTimer::timeout, this,
            [this] {
                if (reader_)
                    reader_->notifier->setEnabled(true);
            });
}

StandardInputLines::~StandardInputLines() = default;

void StandardInputLines::take(std::string_view bytes) {
    splitter_.feed(bytes, onLine_);
}

void StandardInputLines::finish() {
    splitter_.finish(onLine_);
    reader_.reset();
}

} // namespace av
