#pragma once
// Calls that a worker thread hands to the thread of a receiving object, run there in the order
// they were handed over. One queued invocation is outstanding at a time however fast the
// worker posts; the receiver may also run what is pending itself (after joining the worker,
// so that nothing of it is left for later). Calls still pending when the receiver is destroyed
// are dropped with it.

#include <deque>
#include <functional>
#include <mutex>

class QObject;

namespace av {

class OrderedUiCalls {
public:
    // `receiver` must outlive this object's use and own it (a member of the receiver).
    explicit OrderedUiCalls(QObject* receiver) : receiver_(receiver) {}

    OrderedUiCalls(const OrderedUiCalls&) = delete;
    OrderedUiCalls& operator=(const OrderedUiCalls&) = delete;

    // Any thread.
    void post(std::function<void()> call);

    // The receiver's thread: runs every call posted so far, oldest first.
    void runPending();

private:
    QObject* receiver_;
    std::mutex mutex_;
    std::deque<std::function<void()>> pending_; // guarded by mutex_
    bool invocationQueued_ = false;             // guarded by mutex_
};

} // namespace av
