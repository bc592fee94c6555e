// The programs started as a console starts them, with their output going to pipes: the console
// front ends run, end with their documented exit codes, write their files with CR LF, and say
// in one error-log line each what this Windows build lacks and how they capture.
#include "av_test_programs.h"
#include "tests/common/temp_folder.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <string>

namespace av {
namespace {

struct Finished {
    int exitCode = -1;
    std::string out;
    std::string err;
};

Finished run(const char* program, const test::TempFolder& dir, const QStringList& arguments,
             const QByteArray& input = {}) {
    QProcess p;
    p.setWorkingDirectory(QString::fromStdString(dir.path().string()));
    p.start(program, arguments);
    if (!input.isEmpty() && p.waitForStarted(90000)) {
        p.write(input);
        p.closeWriteChannel();
    }
    if (!p.waitForFinished(90000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// The messages of the error log, without their times.
std::string errorLog(const test::TempFolder& dir) {
    std::string out;
    const std::string text = test::readBytes(dir / "MoniErrLog.txt");
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos || end - at < 18)
            return out + "<bad line>";
        out += text.substr(at + 18, end + 1 - (at + 18));
        at = end + 1;
    }
    return out;
}

// The capture start's one error-log line: which way it captures, or what both ways lack (as
// without the right to capture). `capturing` says which of the two the line must be.
bool captureLine(const std::string& line, bool capturing) {
    if (line.size() < 2 || line.find("\r\n") != line.size() - 2)
        return false;
    if (capturing)
        return line.starts_with("Capturing ") && line.ends_with(".\r\n");
    return line.starts_with("Error at start capture. Fail ") &&
           line.find(" No capture of ") != std::string::npos && line.ends_with(".\r\n");
}

// Every line of the text ends with CR LF.
bool crlfOnly(const std::string& text) {
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        if (at == 0 || text[at - 1] != '\r')
            return false;
    return !text.empty() && text.back() == '\n';
}

TEST(WindowsConsolePrograms, VersionAndHelpGoToTheRedirectedOutput) {
    test::TempFolder dir;
    struct Case {
        const char* program;
        QStringList arguments;
        std::string starts;
    };
    for (const Case& c : {Case{AVMONI_BINARY, {"--version"}, "Avmoni 1.6.8"},
                          Case{AVCLNT_BINARY, {"--version"}, "Avclnt 2.7.2"},
                          Case{AVMONI_BINARY, {"--help"}, "Usage: Avmoni"},
                          Case{AVCLNT_BINARY, {"--help"}, "Usage: Avclnt"}}) {
        const Finished r = run(c.program, dir, c.arguments);
        EXPECT_EQ(r.exitCode, 0) << c.starts;
        EXPECT_EQ(r.out.rfind(c.starts, 0), 0u) << r.out;
    }
}

TEST(WindowsConsolePrograms, AvmoniRunsHeadlessWithoutFiltersAndSaysHowItCaptures) {
    test::TempFolder dir;
    test::writeBytes(dir / "ipfilter.txt", "10.0.0.0\t255.0.0.0\tlan\r\n");
    const Finished r = run(AVMONI_BINARY, dir, {"--headless", "--exit-after", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("STATUS\t"), std::string::npos) << r.out;
    const bool capturing = r.err.find("not capturing; see MoniErrLog.txt") == std::string::npos;
    const std::string filters =
        "The Windows Filtering Platform could not be opened (error 1764): the deny list is "
        "not in force.\r\nCannnot add filter\r\n";
    const std::string log = errorLog(dir);
    ASSERT_TRUE(log.starts_with(filters)) << log;
    EXPECT_TRUE(captureLine(log.substr(filters.size()), capturing)) << log;
    EXPECT_TRUE(crlfOnly(test::readBytes(dir / "Avmoni.ini")));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "Log"));
}

TEST(WindowsConsolePrograms, AvclntRunsHeadlessAndSaysHowItCaptures) {
    test::TempFolder dir;
    const Finished r = run(AVCLNT_BINARY, dir, {"--headless", "--exit-after", "1"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string log = errorLog(dir);
    EXPECT_TRUE(captureLine(log, log.starts_with("Capturing "))) << log;
    EXPECT_TRUE(crlfOnly(test::readBytes(dir / "Avclnt.ini")));
}

TEST(WindowsConsolePrograms, AvmoniReadsItsInputLinesFromAPipeAndPrintsLfAsOnLinux) {
    test::TempFolder dir;
    const Finished r = run(AVMONI_BINARY, dir, {"--headless", "--exit-after", "3"},
                           "HELLO there\r\nSAY hi\n");
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.err.find("Avmoni: unknown input line"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("Avmoni: SAY not sent: the G limiter is off"), std::string::npos)
        << r.err;
    // What the console front end prints is the same bytes as on Linux: no CR before a LF.
    EXPECT_NE(r.out.find("STATUS\t"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find('\r'), std::string::npos) << r.out;
    EXPECT_EQ(r.err.find('\r'), std::string::npos) << r.err;
}

TEST(WindowsConsolePrograms, AReplayOfAFileThatIsNoCaptureSaysSo) {
    test::TempFolder dir;
    test::writeBytes(dir / "game.pcap", std::string(64, '\0'));
    for (const char* program : {AVMONI_BINARY, AVCLNT_BINARY}) {
        const Finished r = run(program, dir, {"--headless", "--replay", "game.pcap"});
        EXPECT_EQ(r.exitCode, 2) << program;
        EXPECT_NE(r.err.find("cannot read capture file game.pcap: unknown file format"),
                  std::string::npos)
            << r.err;
    }
}

} // namespace
} // namespace av
