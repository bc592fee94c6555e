#pragma once
// SIGINT, SIGTERM and SIGHUP for a console front end: turned into a Qt signal on the event
// loop (so a live run leaves through its normal shut-down), and readable as a flag by a loop
// that runs without the event loop (a replay).

#include <QObject>

class QSocketNotifier;

namespace av {

class ConsoleStopSignals : public QObject {
    Q_OBJECT

public:
    // Only one object may exist at a time: it owns the process's handlers of those signals.
    explicit ConsoleStopSignals(QObject* parent = nullptr);
    ~ConsoleStopSignals() override;

    ConsoleStopSignals(const ConsoleStopSignals&) = delete;
    ConsoleStopSignals& operator=(const ConsoleStopSignals&) = delete;

    bool ok() const { return notifier_ != nullptr; }

    // Whether a stop signal has arrived since the object was made.
    static bool requested();

signals:
    void stopRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace av
