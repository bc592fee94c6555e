#include "tests/support/linux/netns_scope.h"

#include <cstdlib>

#include <fcntl.h>
#include <sched.h>
#include <unistd.h>

namespace av::test {

NetnsScope::NetnsScope(const std::string& hostName) {
    home_ = open("/proc/thread-self/ns/net", O_RDONLY | O_CLOEXEC);
    if (home_ < 0)
        return;
    const int target = open(("/run/netns/" + hostName).c_str(), O_RDONLY | O_CLOEXEC);
    if (target < 0)
        return;
    entered_ = setns(target, CLONE_NEWNET) == 0;
    close(target);
}

NetnsScope::~NetnsScope() {
    if (entered_ && setns(home_, CLONE_NEWNET) != 0)
        std::abort(); // the rest of the test run would happen in the wrong network
    if (home_ >= 0)
        close(home_);
}

} // namespace av::test
