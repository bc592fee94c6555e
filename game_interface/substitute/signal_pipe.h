#pragma once
// Unix signals delivered as a Qt signal on the event loop: the handler only writes the
// signal's number to a pipe, everything else happens in ordinary code.

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

namespace av {

class SignalPipe : public QObject {
    Q_OBJECT
public:
    explicit SignalPipe(QObject* parent = nullptr);
    ~SignalPipe() override;

    // Catches these signals from now on; false when the pipe cannot be made. One SignalPipe
    // per process: signal handlers are the process's, not an object's.
    bool install(std::initializer_list<int> signalNumbers);

signals:
    void signalled(int signalNumber);

private:
    void onReadable();

    int fds_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace av
