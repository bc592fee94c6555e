#pragma once
// A private X server (Xvfb) on a free display number with a window manager (openbox), started
// for a test suite and stopped after it. DISPLAY is set to it while it runs, so the programs a
// test starts open their windows there.

#include <string>

#include <sys/types.h>

namespace av::test {

class X11Session {
public:
    X11Session() = default;
    ~X11Session() { stop(); }
    X11Session(const X11Session&) = delete;
    X11Session& operator=(const X11Session&) = delete;

    // False, with the reason in `error`, when the server or the window manager did not come
    // up within their limits.
    bool start(std::string& error, bool withWindowManager = true);
    void stop();

    // ":N"
    const std::string& display() const { return display_; }

private:
    pid_t server_ = -1;
    pid_t windowManager_ = -1;
    std::string display_;
    std::string previousDisplay_;
    bool hadDisplay_ = false;
    std::string home_;
};

} // namespace av::test
