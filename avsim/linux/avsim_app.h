#pragma once
// One run of avsim after its command line was read: the server or the clients it stands for,
// the build's window or terminal, signals, and the end of the run. The log gets a line for
// every step.

#include "avsim/avsim_options.h"
#include "avsim/sim_log.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <string>

class QSocketNotifier;

namespace av {

class BotHost;
class ConsoleKeys;
class ConsoleStopSignals;
class ServerHost;
class X11GameWindow;

class AvsimApp : public QObject {
    Q_OBJECT
public:
    AvsimApp(AvsimOptions options, SimLog& log, QObject* parent = nullptr);
    ~AvsimApp() override;

    // Starts everything; false and the reason when the game cannot run (the port is taken,
    // a windowed build has no display).
    bool start(std::string& error);

signals:
    // The run is over; the event loop should end with this exit code.
    void finished(int exitCode);

private:
    bool windowed() const;
    bool openWindow(const std::string& title, std::string& error);
    void onKey(char key);
    void onSignal(int signalNumber);
    void openPopup(const std::string& message);
    void end(std::string_view why, int exitCode = 0);
    std::uint32_t nowMs() const { return static_cast<std::uint32_t>(clock_.elapsed()); }

    AvsimOptions o_;
    SimLog& log_;
    std::string who_;
    QElapsedTimer clock_;
    std::unique_ptr<ConsoleStopSignals> signals_;
    std::unique_ptr<ServerHost> server_;
    std::unique_ptr<BotHost> bots_;
    std::unique_ptr<X11GameWindow> window_;
    QSocketNotifier* xNotifier_ = nullptr;
    QTimer xPoll_;
    std::unique_ptr<ConsoleKeys> console_;
    int escapes_ = 0;
    bool ending_ = false;
};

} // namespace av
