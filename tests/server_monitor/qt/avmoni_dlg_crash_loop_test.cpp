// The main window of a live run while the crash-loop breaker holds the server's restarts: the
// caption says so after the status, the tray tip before it, and both drop the note once a
// launch from the menu releases the breaker.

#include "server_monitor/qt/avmoni_dlg.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/supervision/adapter/server_supervision.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recording_live_parts.h"
#include "tests/server_monitor/qt/live_app.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace av {
namespace {

// One restart allowed within the window: the second crash trips the breaker.
constexpr const char* kSettings = "[ProgramData]\r\nFolderPath=/games/AVIORA\r\nCheckRunning=1\r\n"
                                  "[ServerHost]\r\nCrashLoopRestarts=1\r\n";
constexpr const char* kNote = "[再起動停止: クラッシュの繰り返し]";

class TrayWindow : public CAvmoniDlg {
public:
    using CAvmoniDlg::CAvmoniDlg;

protected:
    bool TrayAvailable() const override { return true; }
};

struct CrashLoopInTheWindow : ::testing::Test {
    test::TempFolder folder;
    ManualClock clock{1203512709, 5000};
    std::shared_ptr<test::RecordingLiveParts> parts = std::make_shared<test::RecordingLiveParts>();
    std::unique_ptr<CAvmoniApp> app;
    std::unique_ptr<TrayWindow> window;

    CrashLoopInTheWindow() {
        test::writeBytes(folder / "Avmoni.ini", kSettings);
        app = test::startLiveApp(folder, clock, parts);
        window = std::make_unique<TrayWindow>(*app, clock);
        window->show();
    }
    ~CrashLoopInTheWindow() override {
        window.reset();
        app->shutDown();
    }

    const ServerSupervision& supervision() { return *app->supervision(); }
    const ServerControl& control() { return supervision().control(); }

    // The launched (or restarted) server's window appears; the find-window duty takes it.
    ::testing::AssertionResult serverWindowFound() {
        parts->windowsMade->addMainWindow(parts->windowsMade->lastPid(), "AVIORAWINDOW");
        if (!QTest::qWaitFor([&] { return control().gameWindow() != WindowId{}; }, 10000))
            return ::testing::AssertionFailure() << "the server's window was not taken";
        return ::testing::AssertionSuccess();
    }

    // The server's window vanishes; the check-alive duty notices on its next pass.
    void crash() {
        const std::size_t launches = parts->windowsMade->launches().size();
        parts->windowsMade->removeWindow(control().gameWindow());
        clock.advanceSeconds(10);
        const bool noticed = QTest::qWaitFor(
            [&] {
                return parts->windowsMade->launches().size() > launches ||
                       supervision().restartsHeld();
            },
            10000);
        EXPECT_TRUE(noticed) << "the crash was neither restarted nor held";
    }

    std::string caption() const { return window->windowTitle().toStdString(); }
    std::string tip() const { return window->TrayIcon().toolTip().toStdString(); }

    void tick() {
        clock.advanceMilliseconds(1000);
        app->tickStatus();
    }
};

TEST_F(CrashLoopInTheWindow, TheCaptionAndTrayTipSayRestartsAreHeldUntilTheNextLaunch) {
    ASSERT_TRUE(app->serverCommands()->launch());
    ASSERT_TRUE(serverWindowFound());
    crash(); // restarted: the one restart the window allows
    ASSERT_EQ(parts->windowsMade->launches().size(), 2u);
    tick();
    EXPECT_EQ(caption().find(kNote), std::string::npos) << caption();

    ASSERT_TRUE(serverWindowFound());
    crash(); // not restarted
    ASSERT_TRUE(supervision().restartsHeld());
    EXPECT_EQ(parts->windowsMade->launches().size(), 2u);

    tick();
    const std::string status = window->StatusText().toStdString();
    EXPECT_EQ(caption(), "AVIORA Server Monitor  " + status + "  " + kNote);

    window->setWindowState(Qt::WindowMinimized);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    ASSERT_TRUE(window->TrayIcon().isVisible());
    tick();
    EXPECT_EQ(tip(), std::string(kNote) + "\n" + window->StatusText().toStdString());
    emit window->TrayIcon().activated(QSystemTrayIcon::Context);
    EXPECT_EQ(tip().rfind(kNote, 0), 0u) << "the right click keeps the note: " << tip();

    // "AV 起動" releases the breaker; the note goes with the next tick.
    ASSERT_TRUE(app->serverCommands()->launch());
    EXPECT_FALSE(supervision().restartsHeld());
    tick();
    EXPECT_EQ(tip(), window->StatusText().toStdString());
    EXPECT_EQ(caption().find(kNote), std::string::npos) << caption();
}

} // namespace
} // namespace av
