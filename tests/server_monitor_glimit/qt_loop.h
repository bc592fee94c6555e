#pragma once
// The Qt event loop for these tests: one QCoreApplication per test process, and waits that
// keep the loop turning until a condition holds or a limit has passed.

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

#include <chrono>
#include <functional>

namespace av::test {

inline QCoreApplication& qtApp() {
    static int argc = 1;
    static char name[] = "glimit_tests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// True as soon as `done` holds; false when `limit` passes first. A limit, never a
// measurement: a slow machine only waits longer.
inline bool waitUntil(const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(10)) {
    qtApp();
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end)
            return done();
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

// Runs the loop for `span`, for checks that something does not happen.
inline void runFor(std::chrono::milliseconds span) {
    waitUntil([] { return false; }, span);
}

} // namespace av::test
