/*
 * Maps integer timer ids to repeating Qt timers created on first start; a stopped timer stays in
 * the map, so a later start reuses its object and its connection.
 */
#include "client_monitor/game_launch/adapter/close_error_qt_timers.h"

namespace av {

CloseErrorQtTimers::CloseErrorQtTimers(std::function<void(int)> tick, QObject* parent)
    : QObject(parent), tick_(std::move(tick)) {}

CloseErrorQtTimers::~CloseErrorQtTimers() = default;

void CloseErrorQtTimers::startTimer(int timerId, int periodMs) {
    std::unique_ptr<QTimer>& timer = timers_[timerId];
    if (!timer) {
        timer = std::make_unique<QTimer>();
        // Connected only at creation: connecting on each start would make one timeout call tick_
        // several times.
        connect(timer.get(), &QTimer::timeout, this, [this, timerId] { tick_(timerId); });
    }
    timer->start(periodMs);
}

void CloseErrorQtTimers::stopTimer(int timerId) {
    if (const auto it = timers_.find(timerId); it != timers_.end())
        it->second->stop();
}

bool CloseErrorQtTimers::isRunning(int timerId) const {
    const auto it = timers_.find(timerId);
    return it != timers_.end() && it->second->isActive();
}

} // namespace av
