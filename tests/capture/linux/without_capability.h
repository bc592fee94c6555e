#pragma once
// Takes one capability out of the calling thread's effective set for the scope's life (it
// stays permitted, so it comes back at the end). Capabilities are per thread on Linux, so
// other threads keep theirs.

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace av::test {

class WithoutCapability {
public:
    explicit WithoutCapability(int capability) {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (syscall(SYS_capget, &header_, saved_) != 0)
            return;
        __user_cap_data_struct reduced[2] = {saved_[0], saved_[1]};
        reduced[capability / 32].effective &= ~(1u << (capability % 32));
        dropped_ = syscall(SYS_capset, &header_, reduced) == 0;
    }
    ~WithoutCapability() {
        if (dropped_)
            syscall(SYS_capset, &header_, saved_);
    }
    WithoutCapability(const WithoutCapability&) = delete;
    WithoutCapability& operator=(const WithoutCapability&) = delete;

    bool ok() const { return dropped_; }

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2] = {};
    bool dropped_ = false;
};

} // namespace av::test
