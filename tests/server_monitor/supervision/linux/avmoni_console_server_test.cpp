// Avmoni --headless keeps a console server running across a kill, without any display.

#include "avmoni_run.h"

#include <thread>

namespace av::test {
namespace {

TEST(AvmoniSupervision, KeepsAConsoleServerRunningAcrossAKill) {
    SupervisedRun run;
    run.exeType = static_cast<int>(ExeType::ConsoleServer);
    run.handleName = "console e2e " + std::to_string(::getpid());
    run.withDisplay = false;
    AvmoniRun avmoni(run);
    // The console server's terminal is found at the first tick of the find timer, a second
    // after the launch; nothing outside shows that moment, so the test gives it three.
    keepsTheServerRunningAcrossAKill(avmoni, [](ProcessId) {
        std::this_thread::sleep_for(std::chrono::seconds(3));
        return true;
    });
}

} // namespace
} // namespace av::test
