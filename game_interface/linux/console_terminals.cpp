#include "game_interface/linux/console_terminals.h"

#include "game_interface/core/wine_program.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <string>
#include <string_view>

#include <poll.h>
#include <signal.h>
#include <unistd.h>

namespace av {

bool processAlive(ProcessId pid) {
    if (pid == 0 || pid > 0x7fffffffu)
        return false;
    if (::kill(static_cast<pid_t>(pid), 0) < 0 && errno != EPERM)
        return false;
    // "pid (name) S ...": the state follows the last parenthesis; Z and X have ended. The
    // process can end between the open and the read, which then fails (ESRCH): read with the
    // C stream, which reports that as an error where the C++ file buffer would throw.
    std::FILE* stat = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "rb");
    if (!stat)
        return false;
    // The name is at most 15 characters, so the state is well inside the first 512 bytes.
    char text[512];
    const std::size_t length = std::fread(text, 1, sizeof text, stat);
    const bool readFailed = std::ferror(stat) != 0;
    std::fclose(stat);
    if (readFailed)
        return false;
    const std::string_view fields(text, length);
    const std::size_t close = fields.rfind(')');
    if (close == std::string_view::npos || close + 2 >= fields.size())
        return true;
    const char state = fields[close + 2];
    return state != 'Z' && state != 'X';
}

ConsoleTerminals::~ConsoleTerminals() {
    for (const Terminal& t : terminals_)
        ::close(t.masterFd);
}

WindowId ConsoleTerminals::add(ProcessId pid, int masterFd, std::string title,
                               TerminalReader reader) {
    const std::lock_guard lock(mutex_);
    const WindowId id = (WindowId{1} << 32) | nextSerial_++;
    terminals_.push_back({id, pid, masterFd, std::move(title), reader});
    return id;
}

void ConsoleTerminals::forgetEnded() {
    std::erase_if(terminals_, [](const Terminal& t) {
        if (processAlive(t.pid))
            return false;
        ::close(t.masterFd);
        return true;
    });
}

ConsoleTerminals::Terminal* ConsoleTerminals::find(WindowId id) {
    forgetEnded();
    const auto it = std::find_if(terminals_.begin(), terminals_.end(),
                                 [id](const Terminal& t) { return t.id == id; });
    return it == terminals_.end() ? nullptr : &*it;
}

std::vector<TopLevelWindow> ConsoleTerminals::windows() {
    const std::lock_guard lock(mutex_);
    forgetEnded();
    std::vector<TopLevelWindow> list;
    for (const Terminal& t : terminals_)
        list.push_back({t.id, kNoWindow, t.pid, std::string(kConsoleWindowClass), t.title});
    return list;
}

bool ConsoleTerminals::isAlive(WindowId id) {
    const std::lock_guard lock(mutex_);
    return find(id) != nullptr;
}

bool ConsoleTerminals::type(WindowId id, char code) {
    const std::lock_guard lock(mutex_);
    const Terminal* t = find(id);
    if (!t)
        return false;
    // A server that does not read its terminal must not stall us: the key is dropped when the
    // terminal's input is full.
    pollfd ready{t->masterFd, POLLOUT, 0};
    if (::poll(&ready, 1, 0) != 1 || (ready.revents & POLLOUT) == 0)
        return false;
    const std::string_view typed = t->reader == TerminalReader::WineConsole && code == kKeyEscape
                                       ? kWineConsoleEscape
                                       : std::string_view(&code, 1);
    // A terminal with room for a key takes these few bytes whole.
    std::size_t written = 0;
    while (written < typed.size()) {
        const ssize_t n = ::write(t->masterFd, typed.data() + written, typed.size() - written);
        if (n > 0)
            written += static_cast<std::size_t>(n);
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return false;
    }
    return true;
}

bool ConsoleTerminals::hangUp(WindowId id) {
    const std::lock_guard lock(mutex_);
    const Terminal* t = find(id);
    if (!t)
        return false;
    // The server leads its own session and process group on that terminal.
    const auto group = static_cast<pid_t>(t->pid);
    return ::kill(-group, SIGHUP) == 0 || ::kill(group, SIGHUP) == 0;
}

} // namespace av
