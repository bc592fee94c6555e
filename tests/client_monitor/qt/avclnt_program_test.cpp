// The program Avclnt started with its window (offscreen), as a user starts it: it comes up,
// runs its start-up and leaves through the normal exit, writing what the exit writes.
#include "av_test_programs.h"
#include "tests/common/temp_folder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

using test::readBytes;
using test::writeBytes;

struct Outcome {
    int exitCode = -1;
    std::string err;
};

Outcome runAvclnt(const test::TempFolder& dir, const QStringList& arguments) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    p.setProcessEnvironment(env);
    p.start(AVCLNT_BINARY, arguments);
    if (!p.waitForFinished(60000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardError().toStdString()};
}

TEST(AvclntProgram, OpensItsWindowAndLeavesThroughTheNormalExit) {
    test::TempFolder dir;
    writeBytes(dir / "Avclnt.ini", "[ProgramData]\r\nStartUp=0\r\nPrevServer=Alpha\r\n"
                                   "[DialogData]\r\nLeft=120\r\nStartChat=1\r\n");
    const Outcome run = runAvclnt(dir, {"--exit-after", "0.5"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::string ini = readBytes(dir / "Avclnt.ini");
    // The main window's placement, the list layout of the start-up window, the chat window's
    // placement and the previous start: all written on the way out.
    for (const char* line : {"Left=120\r\n", "Width=488\r\n", "CloseErrorInterval=500\r\n",
                             "ListCtrl=", "[ChatDialog]\r\nLeft=110\r\n", "PrevServer=Alpha\r\n"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Log"));
    EXPECT_FALSE(std::filesystem::exists(dir / "MoniErrLog.txt"));
}

TEST(AvclntProgram, ReplayNeedsTheConsoleFrontEnd) {
    test::TempFolder dir;
    const Outcome run = runAvclnt(dir, {"--replay", "capture.pcap"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--replay runs without a window; add --headless"), std::string::npos)
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(dir / "Avclnt.ini"));
}

} // namespace
} // namespace av
