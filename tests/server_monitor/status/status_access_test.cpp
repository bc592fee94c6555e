// Who may read the status server and what each request gets; where it may listen.
#include "server_monitor/settings/core/avmoni_settings.h"
#include "server_monitor/status/core/status_access.h"
#include "server_monitor/status/core/status_listen.h"
#include "server_monitor/status/core/status_router.h"
#include "server_monitor/status/core/status_settings.h"

#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace av::test {
namespace {

// The scheme matches in any case and may be followed by several spaces or a tab, and blanks after
// the token are dropped. The token itself must match whole and in its own case, so one letter
// less, one more or capitals are refused.
TEST(StatusAccess, BearerTokens) {
    const StatusAccess access("s3cret");
    const struct {
        const char* header;
        bool allowed;
    } cases[] = {
        {"Bearer s3cret", true},  {"bearer s3cret", true}, {"BEARER   s3cret  ", true},
        {"Bearer\ts3cret", true}, {"Bearer s3cre", false}, {"Bearer s3cretx", false},
        {"Bearer S3CRET", false}, {"Bearers3cret", false}, {"Basic s3cret", false},
        {"s3cret", false},        {"Bearer ", false},      {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(access.allowsAuthorization(c.header), c.allowed) << c.header;
    // The bare token is compared as it stands. The trailing space that the header form forgives is
    // refused here.
    EXPECT_TRUE(access.allowsToken("s3cret"));
    EXPECT_FALSE(access.allowsToken(""));
    EXPECT_FALSE(access.allowsToken("s3cret "));
    // Without a token everybody may.
    EXPECT_TRUE(StatusAccess().allowsAuthorization(""));
    EXPECT_TRUE(StatusAccess().allowsToken(""));
}

// Only the first line counts, even when it is empty: a file that starts with a line break gives an
// empty token and not the text of its second line. The blanks and the CR around the token go.
TEST(StatusAccess, TokenFilesGiveTheirFirstLineTrimmed) {
    EXPECT_EQ(tokenFromFileText("abc\n"), "abc");
    EXPECT_EQ(tokenFromFileText("  abc \r\nsecond\n"), "abc");
    EXPECT_EQ(tokenFromFileText(""), "");
    EXPECT_EQ(tokenFromFileText("\nabc"), "");
}

// The query is cut before the path is compared, but a trailing slash makes another path, and the
// method must be in capitals. An unknown path is answered 404 without a token too, so the token is
// asked for only on paths that exist.
TEST(StatusRouter, Routes) {
    const StatusAccess open;
    const StatusAccess locked("tok");
    const struct {
        const char* method;
        const char* target;
        const char* authorization;
        bool withToken;
        StatusEndpoint expected;
        int code;
    } cases[] = {
        {"GET", "/", "", false, StatusEndpoint::Page, 200},
        {"GET", "/metrics", "", false, StatusEndpoint::Metrics, 200},
        {"GET", "/status.json?x=1", "", false, StatusEndpoint::StatusJson, 200},
        {"GET", "/healthz", "", false, StatusEndpoint::Health, 200},
        {"GET", "/live", "", false, StatusEndpoint::Live, 200},
        {"GET", "/nothing", "", false, StatusEndpoint::NotFound, 404},
        {"GET", "/metrics/", "", false, StatusEndpoint::NotFound, 404},
        {"POST", "/metrics", "", false, StatusEndpoint::MethodNotAllowed, 405},
        {"get", "/metrics", "", false, StatusEndpoint::MethodNotAllowed, 405},
        // With a token: the page and its socket for anyone, the state only with the token.
        {"GET", "/", "", true, StatusEndpoint::Page, 200},
        {"GET", "/live", "", true, StatusEndpoint::Live, 200},
        {"GET", "/metrics", "", true, StatusEndpoint::Unauthorized, 401},
        {"GET", "/status.json", "Bearer nope", true, StatusEndpoint::Unauthorized, 401},
        {"GET", "/healthz", "", true, StatusEndpoint::Unauthorized, 401},
        {"GET", "/metrics", "Bearer tok", true, StatusEndpoint::Metrics, 200},
        {"GET", "/healthz", "Bearer tok", true, StatusEndpoint::Health, 200},
        {"GET", "/nothing", "", true, StatusEndpoint::NotFound, 404},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.method) + " " + c.target + " " + c.authorization);
        const StatusEndpoint e =
            routeStatusRequest(c.method, c.target, c.authorization, c.withToken ? locked : open);
        EXPECT_EQ(e, c.expected);
        // Live counts as 200 here, although the plain HTTP answer for that endpoint is a 400 that
        // asks for a WebSocket.
        EXPECT_EQ(statusCodeOf(e), c.code);
    }
}

// A port alone listens on 127.0.0.1. Otherwise four octets of at most 255 and a port from 1 to
// 65535 are needed, and host names are not looked up. Any address tried that begins with 127 is
// loopback, not just 127.0.0.1.
TEST(StatusListen, Forms) {
    const struct {
        const char* text;
        const char* listen; // nullptr: refused
        bool loopback;
    } cases[] = {
        {"9100", "127.0.0.1:9100", true},
        {"127.0.0.1:9100", "127.0.0.1:9100", true},
        {"127.1.2.3:1", "127.1.2.3:1", true},
        {"0.0.0.0:9100", "0.0.0.0:9100", false},
        {"10.88.0.1:65535", "10.88.0.1:65535", false},
        {"0", nullptr, false},
        {"65536", nullptr, false},
        {"", nullptr, false},
        {"abc", nullptr, false},
        {"10.88.0.1:", nullptr, false},
        {":9100", nullptr, false},
        {"10.88.0:9100", nullptr, false},
        {"10.88.0.256:9100", nullptr, false},
        {"10.88.0.1.5:9100", nullptr, false},
        {"host:9100", nullptr, false},
        {"9100x", nullptr, false},
        {"-1", nullptr, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Declared anew for each case, so a message left by an earlier refusal can't satisfy the
        // check below.
        std::string error;
        const auto listen = parseStatusListen(c.text, error);
        if (!c.listen) {
            EXPECT_FALSE(listen);
            EXPECT_FALSE(error.empty());
            continue;
        }
        // Must be an ASSERT, since the lines below dereference the result.
        ASSERT_TRUE(listen) << error;
        EXPECT_EQ(listen->text, c.listen);
        EXPECT_EQ(listen->loopback(), c.loopback);
        // With false as the second argument just the addresses beyond loopback are refused; with
        // true none of them is.
        EXPECT_EQ(statusListenRefusal(*listen, false).has_value(), !c.loopback);
        EXPECT_FALSE(statusListenRefusal(*listen, true));
    }
}

TEST(StatusSettings, ItsOwnSectionWithBounds) {
    TempFolder folder;
    const auto file = folder.path() / "Avmoni.ini";
    {
        // Binary mode keeps each CR LF as written, and the inner scope closes the stream, so the
        // whole text is on disk before the profile reads it.
        std::ofstream out(file, std::ios::binary);
        out << "[ProgramData]\r\nPort=7915\r\n[Status]\r\nListen= 10.88.0.1:9100 \r\nToken="
            << std::string(300, 't') << "\r\n";
    }
    Profile profile(file);
    // Loading trims the blanks around the listen address, cuts the 300 letters of the token to
    // kTokenMax and gives an empty string for the webhook, which the file doesn't name.
    const avmoni::StatusSettings s = avmoni::loadStatusSettings(profile);
    EXPECT_EQ(s.listen, "10.88.0.1:9100");
    EXPECT_EQ(s.token, std::string(avmoni::status::kTokenMax, 't'));
    EXPECT_EQ(s.webhook, "");
    avmoni::StatusSettings changed = s;
    changed.webhook = "http://127.0.0.1:9/hook";
    ASSERT_TRUE(saveSettings(profile, avmoni::kStatusFields, changed, avmoni::kOnSheet));
    // Read back through a new Profile, so that the values come from the file and not from anything
    // the first profile still holds. The comparison takes in the listen address and the cut token
    // as well as the new webhook.
    EXPECT_EQ(avmoni::loadStatusSettings(Profile(file)), changed);
    // The default of 0 would show up here if saving had dropped the other section.
    EXPECT_EQ(Profile(file).getInt("ProgramData", "Port", 0), 7915) << "other sections untouched";
}

} // namespace
} // namespace av::test
