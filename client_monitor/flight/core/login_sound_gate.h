#pragma once
// The login sound is shared by all connection windows of the program: after it has played, no
// window plays it again until more than two seconds have passed, so a crowd joining at once
// (or one join seen by several windows) gives one sound.

#include <cstdint>

namespace av {

class LoginSoundGate {
public:
    static constexpr std::int64_t kQuietSeconds = 2;

    // True, and the time taken as the last sound's, when more than kQuietSeconds have passed
    // since the last sound (or none has played yet).
    bool take(std::int64_t now) {
        if (now - last_ <= kQuietSeconds)
            return false;
        last_ = now;
        return true;
    }

    std::int64_t last() const { return last_; }

private:
    std::int64_t last_ = 0;
};

} // namespace av
