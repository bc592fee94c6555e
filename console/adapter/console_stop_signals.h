#pragma once
// SIGINT, SIGTERM and SIGHUP for a console front end (on Windows the console's control events,
// see windows/): turned into a Qt signal on the event loop (so a live run leaves through its
// normal shut-down), and readable as a flag by a loop that runs without the event loop (a
// replay). A program may ask for more signals besides (avsim's USR1 and USR2); they arrive on
// the event loop the same way. The handler only writes the signal's number to a self-pipe;
// everything else happens in ordinary code.

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace av {

class ConsoleStopSignals : public QObject {
    Q_OBJECT

public:
    // Only one object may exist at a time: it owns the process's handlers of those signals.
    explicit ConsoleStopSignals(QObject* parent = nullptr);
    ConsoleStopSignals(std::initializer_list<int> moreSignals, QObject* parent = nullptr);
    ~ConsoleStopSignals() override;

    ConsoleStopSignals(const ConsoleStopSignals&) = delete;
    ConsoleStopSignals& operator=(const ConsoleStopSignals&) = delete;

    // Whether the handlers are in place (false for a second object, or when the platform
    // refused them).
    bool ok() const { return installed_; }

    // Whether a stop signal has arrived since the object was made.
    static bool requested();

signals:
    void stopRequested(int signalNumber);
    // One of the signals asked for besides the stop signals.
    void signalled(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* notifier_ = nullptr;
    bool installed_ = false;
};

} // namespace av
