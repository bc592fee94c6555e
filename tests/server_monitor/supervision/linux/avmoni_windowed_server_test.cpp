// Avmoni --headless keeps a windowed server running across a kill, under a private X server
// with a window manager.

#include "game_interface/linux/x11_windows.h"
#include "tests/support/linux/x11_session.h"

#include "avmoni_run.h"

namespace av::test {
namespace {

TEST(AvmoniSupervision, KeepsAWindowedServerRunningAcrossAKill) {
    X11Session session;
    std::string error;
    ASSERT_TRUE(session.start(error)) << error;
    auto display = X11Windows::open(session.display());
    ASSERT_TRUE(display);

    SupervisedRun run;
    run.exeType = static_cast<int>(ExeType::Cpu);
    run.handleName = "windowed e2e " + std::to_string(::getpid());
    // Avmoni minimises the window once it has found it: the sign that it watches the window.
    run.minimizeAV = true;
    AvmoniRun avmoni(run);
    keepsTheServerRunningAcrossAKill(avmoni, [&](ProcessId pid) {
        return waitUntil([&] {
            for (const TopLevelWindow& w : display->topLevelWindows()) {
                if (w.processId == pid && w.parent == kNoWindow && display->isMinimized(w.id))
                    return true;
            }
            return false;
        });
    });
}

} // namespace
} // namespace av::test
