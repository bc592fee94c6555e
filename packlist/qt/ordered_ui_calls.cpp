#include "packlist/qt/ordered_ui_calls.h"

#include <QMetaObject>
#include <QObject>

#include <utility>

namespace av {

void OrderedUiCalls::post(std::function<void()> call) {
    {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(call));
        if (invocationQueued_)
            return;
        invocationQueued_ = true;
    }
    QMetaObject::invokeMethod(
        receiver_, [this] { runPending(); }, Qt::QueuedConnection);
}

void OrderedUiCalls::runPending() {
    // One at a time: a call that opens a nested event loop (a message box) lets the calls
    // after it run there, still in order, and this loop then finds them gone.
    for (;;) {
        std::function<void()> call;
        {
            std::lock_guard lock(mutex_);
            if (pending_.empty()) {
                invocationQueued_ = false;
                return;
            }
            call = std::move(pending_.front());
            pending_.pop_front();
        }
        call();
    }
}

} // namespace av
