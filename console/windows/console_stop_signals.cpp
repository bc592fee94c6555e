// The console's control events stand for the stop signals: Ctrl+C and Ctrl+Break for SIGINT,
// the close of the console window, log-off and shut-down for SIGTERM. The handler runs on a
// thread of its own that Windows starts; it sets the flag and queues the signal to the object's
// thread. For a close, log-off or shut-down Windows ends the process as soon as the handler
// returns, so the handler waits (a few seconds at most) for the object to go, which the
// program's normal shut-down does.

#include "console/adapter/console_stop_signals.h"

#include <windows.h>

#include <QMetaObject>

#include <atomic>
#include <csignal>
#include <mutex>

namespace av {

namespace {

// A handler can reach nothing but plain globals, so these are the exception to "no globals".
// The lock keeps the object from going while a handler queues to it.
std::mutex gLock;
ConsoleStopSignals* gOwner = nullptr;
std::atomic<bool> gRequested{false};
HANDLE gGone = nullptr; // set when the object goes

// Windows gives a close, log-off or shut-down about five seconds before it ends the process.
constexpr DWORD kCloseWaitMs = 4500;

BOOL WINAPI onConsoleEvent(DWORD event) {
    int number = 0;
    switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
        number = SIGINT;
        break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
        number = SIGTERM;
        break;
    default:
        return FALSE;
    }
    gRequested = true;
    {
        const std::lock_guard lock(gLock);
        if (ConsoleStopSignals* owner = gOwner)
            QMetaObject::invokeMethod(
                owner, [owner, number] { emit owner->stopRequested(number); },
                Qt::QueuedConnection);
    }
    if (number == SIGTERM && gGone != nullptr)
        WaitForSingleObject(gGone, kCloseWaitMs);
    return TRUE;
}

} // namespace

ConsoleStopSignals::ConsoleStopSignals(QObject* parent) : ConsoleStopSignals({}, parent) {}

// Windows has no further signals to ask for; `moreSignals` never arrive.
ConsoleStopSignals::ConsoleStopSignals(std::initializer_list<int> /*moreSignals*/, QObject* parent)
    : QObject(parent) {
    const std::lock_guard lock(gLock);
    if (gOwner != nullptr)
        return;
    gGone = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (gGone == nullptr)
        return;
    gRequested = false;
    gOwner = this;
    if (!SetConsoleCtrlHandler(onConsoleEvent, TRUE)) {
        gOwner = nullptr;
        CloseHandle(gGone);
        gGone = nullptr;
        return;
    }
    installed_ = true;
}

ConsoleStopSignals::~ConsoleStopSignals() {
    if (!installed_)
        return;
    SetConsoleCtrlHandler(onConsoleEvent, FALSE);
    {
        const std::lock_guard lock(gLock);
        gOwner = nullptr;
    }
    SetEvent(gGone);
    // The handle stays open: a handler still waiting on it must not see it closed.
}

bool ConsoleStopSignals::requested() {
    return gRequested.load();
}

void ConsoleStopSignals::onReadable() {}

} // namespace av
