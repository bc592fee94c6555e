// Ctrl+C on the console reaches a console front end as SIGINT on its event loop, and as the
// flag a replay loop reads.

#include "console/adapter/console_stop_signals.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <windows.h>

#include <csignal>

namespace av {
namespace {

int argc = 1;
char name[] = "console_windows_tests";
char* argv[] = {name, nullptr};

TEST(WindowsConsoleStop, CtrlCArrivesAsSigintOnTheEventLoop) {
    QCoreApplication app(argc, argv);
    ConsoleStopSignals stop;
    ASSERT_TRUE(stop.ok());
    ConsoleStopSignals second;
    EXPECT_FALSE(second.ok()); // one owner of the handler at a time
    EXPECT_FALSE(ConsoleStopSignals::requested());

    int received = 0;
    QObject::connect(&stop, &ConsoleStopSignals::stopRequested, [&](int number) {
        received = number;
    });
    // The event goes to every process of this console, this one included; a process started
    // without one has nothing to send it to.
    if (GetConsoleWindow() == nullptr && !AttachConsole(ATTACH_PARENT_PROCESS) && !AllocConsole())
        GTEST_SKIP() << "no console to send Ctrl+C on";
    ASSERT_TRUE(GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0));
    QElapsedTimer waited;
    waited.start();
    while (received == 0 && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(received, SIGINT);
    EXPECT_TRUE(ConsoleStopSignals::requested());
}

} // namespace
} // namespace av
