#pragma once
// Moves the calling thread into a test host's network namespace for the scope's life, and
// back again at its end. Sockets, captures and interface lists made by this thread meanwhile
// belong to the test host; other threads are not affected.

#include <string>

namespace av::test {

class NetnsScope {
public:
    explicit NetnsScope(const std::string& hostName);
    ~NetnsScope();

    NetnsScope(const NetnsScope&) = delete;
    NetnsScope& operator=(const NetnsScope&) = delete;

    bool ok() const { return entered_; }

private:
    int home_ = -1;
    bool entered_ = false;
};

} // namespace av::test
