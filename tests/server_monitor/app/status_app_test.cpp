// The status server as the application runs it on recording parts: where [Status] lets it
// listen and where it refuses, what it serves while the event loop turns, the page's
// [Status] taken and saved from the settings sheet.

#include "server_monitor/app/cavmoniapp.h"

#include "common/clock.h"
#include "common/profile.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recorded_app_options.h"
#include "tests/server_monitor/app/recording_live_parts.h"
#include "tests/support/linux/http_get.h"
#include "tests/support/qt_wait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <atomic>
#include <thread>

namespace av {
namespace {

using ::testing::HasSubstr;

// A port of this process's own, so that parallel test programs do not meet.
int testPort(int offset) {
    // Process 45678 gets 20000 + 5678 = 25678 plus the offset. The base stays within 20000 to
    // 39999, and the offsets 0 to 4 keep each listening test on a port of its own within the
    // process. applicationPid() is static, so it can be called before the Qt application exists.
    return 20000 + static_cast<int>(QCoreApplication::applicationPid() % 20000) + offset;
}

// Like a real start, this gives the application two sources for the status server: the [Status]
// section of the ini and the options handed over beside it. The application is declared last and
// so is destroyed before the clock, parts and folder.
struct StatusRun {
    test::TempFolder dir;
    ManualClock clock{1203512709, 5000};
    std::shared_ptr<test::RecordingLiveParts> parts = std::make_shared<test::RecordingLiveParts>();
    std::unique_ptr<CAvmoniApp> app;

    explicit StatusRun(std::string_view settings, StatusOptions status = {}) {
        test::qtApp();
        test::writeBytes(dir / "Avmoni.ini", std::string(settings));
        AvmoniAppOptions options = test::recordedAppOptions(dir.path(), parts);
        options.status = std::move(status);
        app = std::make_unique<CAvmoniApp>(clock, options);
        app->startUp();
    }
    ~StatusRun() { app->shutDown(); }

    // A GET from another thread while this one turns the event loop the server answers on.
    std::optional<test::HttpAnswer> get(int port, const std::string& path,
                                        const std::string& authorization = "") {
        // The server answers on this thread's event loop. A blocking request made here would wait
        // for an answer that this thread could not give, so the request runs on a second thread.
        test::HttpRequest request;
        request.port = port;
        request.path = path;
        request.authorization = authorization;
        std::optional<test::HttpAnswer> answer;
        // The flag is atomic because the client thread sets it while this one polls it. The answer
        // itself is a plain variable: it is written before the flag is set and read here after the
        // join.
        std::atomic<bool> done{false};
        std::thread client([&] {
            answer = test::httpGet(request);
            done = true;
        });
        test::waitFor([&] { return done.load(); });
        // The client holds references to locals of this method, so it must have ended before the
        // method returns. An empty result means that no answer came.
        client.join();
        return answer;
    }
    std::string errors() const { return test::readBytes(dir / "MoniErrLog.txt"); }
};

TEST(StatusApp, OffLoopbackWithoutATokenIsRefusedAndSaidWhere) {
    // The options column stands for the command line. The problem column is just a part of the
    // message, which must turn up both in statusProblem() and in the error log.
    const struct {
        const char* name;
        std::string settings;
        StatusOptions options;
        const char* problem;
    } cases[] = {
        {"any address, no token",
         "[Status]\r\nListen=0.0.0.0:" + std::to_string(testPort(0)) + "\r\n",
         {},
         "an address other than loopback needs a token"},
        {"not a listen text", "[Status]\r\nListen=localhost:80\r\n", {}, "not an IPv4 address"},
        {"token file missing",
         "",
         {"127.0.0.1:" + std::to_string(testPort(1)), "/nonexistent/tok"},
         "cannot read the token file /nonexistent/tok"},
        {"webhook not a URL", "[Status]\r\nWebhook=ftp://x\r\n", {}, "webhook not used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts a new application, so a problem text cannot carry over from the case
        // before. The webhook case names no listen address, so there the message is the telling
        // check and not the null status.
        StatusRun run(c.settings, c.options);
        EXPECT_EQ(run.app->status(), nullptr);
        EXPECT_THAT(run.app->statusProblem(), HasSubstr(c.problem));
        EXPECT_THAT(run.errors(), HasSubstr(c.problem));
        EXPECT_TRUE(run.app->capturing()) << "the rest runs on";
    }
    // With nothing configured the server is off as well, but the problem text stays empty. That is
    // how being switched off differs from being refused.
    StatusRun off("");
    EXPECT_EQ(off.app->status(), nullptr);
    EXPECT_EQ(off.app->statusProblem(), "");
}

TEST(StatusApp, ServesTheStateAndTheTokenFromTheCommandLineWinsOverTheSection) {
    const int port = testPort(2);
    test::TempFolder tokens;
    // The file ends in a line break while the request below sends the bare word, so the break must
    // not count as part of the token.
    test::writeBytes(tokens / "token", "from-file\n");
    // Both sources name a port and a token, and they differ in both. The port check and the two
    // requests that follow show which source won.
    StatusRun run("[Status]\r\nListen=9\r\nToken=from-ini\r\n",
                  {"127.0.0.1:" + std::to_string(port), tokens / "token"});
    ASSERT_NE(run.app->status(), nullptr) << run.app->statusProblem();
    EXPECT_EQ(run.app->status()->port(), port);
    // The token from the ini must get 401: it is replaced by the one from the file, not accepted
    // beside it.
    EXPECT_EQ(run.get(port, "/healthz", "Bearer from-ini")->status, 401);
    const auto health = run.get(port, "/healthz", "Bearer from-file");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200) << "capturing, no server looked after";
    EXPECT_EQ(health->body, "ok\n");
    const auto metrics = run.get(port, "/metrics", "Bearer from-file");
    ASSERT_TRUE(metrics);
    EXPECT_THAT(metrics->headers, HasSubstr("Content-Type: text/plain; version=0.0.4"));
    // The line break at the front ties the match to the start of a line, so the name inside a
    // describing line would not satisfy it.
    EXPECT_THAT(metrics->body, HasSubstr("\navmoni_players_online 0\n"));
    EXPECT_THAT(metrics->body, HasSubstr("\navmoni_server_up 0\n"));
    // Health follows the capture. Once it stops, the server still answers the same request, now
    // with 503 in place of 200.
    run.app->stopCapture();
    EXPECT_EQ(run.get(port, "/healthz", "Bearer from-file")->status, 503);
}

TEST(StatusApp, TheSheetSavesStatusAndTheServerMovesWithIt) {
    const int first = testPort(3);
    const int second = testPort(4);
    StatusRun run("[ProgramData]\r\nPort=7915\r\n[Status]\r\nListen=" + std::to_string(first) +
                  "\r\n");
    ASSERT_NE(run.app->status(), nullptr) << run.app->statusProblem();
    avmoni::SheetValues values = run.app->sheetValues();
    EXPECT_EQ(values.status.listen, std::to_string(first));
    values.status.listen = std::to_string(second);
    values.status.webhook = "http://127.0.0.1:9/hook";
    run.app->applySheet(values);
    // The section is read back from disk and compared as a whole, so the new port and the webhook
    // must both have been saved.
    EXPECT_EQ(avmoni::loadStatusSettings(Profile(run.dir / "Avmoni.ini")), values.status);
    ASSERT_NE(run.app->status(), nullptr);
    EXPECT_EQ(run.app->status()->port(), second);
    EXPECT_TRUE(run.app->status()->alerting());
    // No answer at all is expected here, not an error status: the listener on the first port has
    // to be gone once the second one is open.
    EXPECT_FALSE(run.get(first, "/healthz")) << "the old port still answers";
    EXPECT_EQ(run.get(second, "/healthz")->status, 200);
}

} // namespace
} // namespace av
