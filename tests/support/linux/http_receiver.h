#pragma once
// An HTTP endpoint of the test's own, for programs that post to a webhook: it listens on a
// loopback port (inside a test host's namespace when one is named), keeps the body of each
// request, and answers the first `failFirst` requests with 500, the rest with 204. Its thread
// ends with the object; every wait is bounded.

#include <atomic>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace av::test {

class HttpReceiver {
public:
    HttpReceiver(std::string netns, int port, int failFirst = 0);
    ~HttpReceiver();

    HttpReceiver(const HttpReceiver&) = delete;
    HttpReceiver& operator=(const HttpReceiver&) = delete;

    bool listening() const { return listening_.load(); }
    // The bodies received so far, the failed ones included, in order.
    std::vector<std::string> bodies() const;

private:
    void run();

    std::string netns_;
    int port_;
    int failFirst_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> listening_{false};
    std::atomic<bool> ready_{false};
    mutable std::mutex lock_;
    std::vector<std::string> bodies_;
    std::thread thread_;
};

} // namespace av::test
