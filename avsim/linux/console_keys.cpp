#include "avsim/linux/console_keys.h"

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

namespace av {

struct ConsoleKeys::SavedTerminal {
    termios settings{};
};

ConsoleKeys::ConsoleKeys(QObject* parent) : QObject(parent) {}

ConsoleKeys::~ConsoleKeys() {
    if (saved_)
        tcsetattr(STDIN_FILENO, TCSANOW, &saved_->settings);
}

void ConsoleKeys::start(const std::string& terminalTitle) {
    if (isatty(STDIN_FILENO)) {
        auto saved = std::make_unique<SavedTerminal>();
        if (tcgetattr(STDIN_FILENO, &saved->settings) == 0) {
            termios raw = saved->settings;
            raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0)
                saved_ = std::move(saved);
        }
        // The terminal's title, through the terminal itself (not the log on standard output).
        const std::string sequence = "\033]0;" + terminalTitle + "\007";
        const int tty = ::open("/dev/tty", O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (tty >= 0) {
            [[maybe_unused]] const auto written = ::write(tty, sequence.data(), sequence.size());
            ::close(tty);
        }
    }
    notifier_ = new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ConsoleKeys::onReadable);
}

void ConsoleKeys::onReadable() {
    char buf[64];
    const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
    if (n > 0) {
        for (ssize_t i = 0; i < n; ++i)
            emit key(buf[i]);
        return;
    }
    if (n < 0 && (errno == EINTR || errno == EAGAIN))
        return;
    notifier_->setEnabled(false);
    // A closed pseudo-terminal reads as an I/O error, a closed pipe as the end of input.
    emit ended(n == 0 ? QStringLiteral("end-of-input")
                      : QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace av
