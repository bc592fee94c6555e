#pragma once
// The Qt event loop for tests: one QCoreApplication per test process, and bounded waits that
// keep the loop turning until a condition holds.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace av::test {

inline QCoreApplication& qtApp() {
    static int argc = 1;
    static char name[] = "av_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// Runs the event loop in short slices until `done` holds or `limit` has passed; returns
// `done()`. A limit, never a measurement: a slow machine only waits longer.
inline bool waitFor(const std::function<bool()>& done,
                    std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    qtApp();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Lets the event loop run for `span`, for a check that something does not arrive.
inline void runEventsFor(std::chrono::milliseconds span) {
    waitFor([] { return false; }, span);
}

} // namespace av::test
