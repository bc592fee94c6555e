#pragma once
// The timers of the error-dialog duty as Qt timers on the interface thread, made when first
// started and kept by id; each tick goes to the handler given.

#include "client_monitor/game_launch/core/game_error_closer.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>

namespace av {

class CloseErrorQtTimers final : public QObject, public avclnt::CloseErrorTimerHost {
    Q_OBJECT
public:
    explicit CloseErrorQtTimers(std::function<void(int timerId)> tick, QObject* parent = nullptr);
    ~CloseErrorQtTimers() override;

    void startTimer(int timerId, int periodMs) override;
    void stopTimer(int timerId) override;

    bool isRunning(int timerId) const;

private:
    std::function<void(int)> tick_;
    std::map<int, std::unique_ptr<QTimer>> timers_;
};

} // namespace av
