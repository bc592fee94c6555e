/*
 * Keeps a bounded list of awaited answers in sending order: entries join at the back, leave from
 * any place on a byte-for-byte match, and leave from the front when too old or when room is
 * needed.
 */
#include "avsim/answer_tracker.h"

#include <algorithm>

namespace av {

std::optional<AnswerTracker::Expected> AnswerTracker::expect(Expected expected) {
    std::optional<Expected> dropped;
    if (pending_.size() >= kMaxPending) {
        dropped = std::move(pending_.front());
        pending_.pop_front();
    }
    pending_.push_back(std::move(expected));
    return dropped;
}

std::optional<AnswerTracker::Match> AnswerTracker::match(const FrameView& received) {
    const auto it = std::find_if(pending_.begin(), pending_.end(), [&](const Expected& e) {
        return std::equal(e.frame.begin(), e.frame.end(), received.frame.begin(),
                          received.frame.end());
    });
    if (it == pending_.end())
        return std::nullopt;
    // The order flag is taken before the erase, which invalidates the iterator.
    Match m{std::move(*it), it == pending_.begin()};
    pending_.erase(it);
    return m;
}

std::vector<AnswerTracker::Expected> AnswerTracker::expire(std::uint32_t nowMs,
                                                           std::uint32_t timeoutMs) {
    // Unsigned subtraction survives the clock's wrap: sent at 0xFFFFFFF0, now 0x10 gives 32 ms.
    // Differences from 0x80000000 up count as not yet sent.
    std::vector<Expected> due;
    // Entries are kept in sending order, so the due ones are at the front.
    while (!pending_.empty() && nowMs - pending_.front().sentMs >= timeoutMs &&
           nowMs - pending_.front().sentMs < 0x80000000u) {
        due.push_back(std::move(pending_.front()));
        pending_.pop_front();
    }
    return due;
}

} // namespace av
