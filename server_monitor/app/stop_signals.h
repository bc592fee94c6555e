#pragma once
// SIGINT, SIGTERM and SIGHUP as a Qt signal on the event loop, so a console run that is asked
// to stop leaves through its normal shut-down (capture stopped, lookups waited for).

#include <QObject>

class QSocketNotifier;

namespace av {

class StopSignals : public QObject {
    Q_OBJECT

public:
    // Only one object may exist at a time: it owns the process's handlers of those signals.
    explicit StopSignals(QObject* parent = nullptr);
    ~StopSignals() override;

    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    bool ok() const { return notifier_ != nullptr; }

signals:
    void stopRequested(int signalNumber);

private:
    void onReadable();

    QSocketNotifier* notifier_ = nullptr;
};

} // namespace av
