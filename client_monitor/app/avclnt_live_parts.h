#pragma once
// What the client monitor's application object drives outside itself: the interface table it
// chooses the address from, the live capture, the timer that spaces a restart of the capture,
// the game's windows (which also start the game) and the start of other programs. The
// application makes each part once, through AvclntLiveParts; the program uses the system's
// (systemAvclntLiveParts), tests hand in recording doubles to follow what the application
// does, and in which order.

#include "capture/core/capture_code.h"
#include "capture/core/datagram_sink.h"
#include "common/error_log.h"
#include "game_interface/core/game_windows.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace av {

// The live capture of the game's traffic.
class AvclntCapture {
public:
    virtual ~AvclntCapture() = default;
    // Starts on the interface table's address with index `useIP`, stopping a running capture
    // first; a failure goes to the error log as one line.
    virtual CaptureCode start(int useIP) = 0;
    virtual void stop() = 0;
};

// One call, some time later, on the thread's event loop; never blocks.
class OneShotTimer {
public:
    virtual ~OneShotTimer() = default;
    // Calls `due` once after `ms` milliseconds; a call still waiting is dropped.
    virtual void start(int ms, std::function<void()> due) = 0;
    // Drops a waiting call.
    virtual void cancel() = 0;
    virtual bool waiting() const = 0;
};

class AvclntLiveParts {
public:
    virtual ~AvclntLiveParts() = default;
    // The raw addresses of the interface table as it stands now, in its order; nullopt when
    // it cannot be read.
    virtual std::optional<std::vector<std::uint32_t>> interfaceAddresses() = 0;
    // `owner` receives the datagrams; it and the log outlive the capture.
    virtual std::unique_ptr<AvclntCapture> capture(DatagramSink& owner, const ErrorLog& log) = 0;
    virtual std::unique_ptr<OneShotTimer> timer() = 0;
    // The window system that starts the game and closes its error dialogs; asked for when a
    // game is first started.
    virtual std::unique_ptr<GameWindows> gameWindows() = 0;
    // Starts `program` with `arguments`, without a shell, detached (it outlives the monitor)
    // in `folder`; a Windows program through Wine as `options` say. False when it could not be
    // started.
    virtual bool startDetached(const std::string& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& folder,
                               const LaunchOptions& options) = 0;
};

// libpcap on the host's interfaces, Qt's timers and processes, and the X11 display.
std::shared_ptr<AvclntLiveParts> systemAvclntLiveParts();

} // namespace av
