// The status server's own HTTP reading and its limits: where a head ends (in pieces, and at
// the size bound), what a head says, the answers' bytes, what each request gets before any
// token is looked at, and the connection counts.
#include "server_monitor/status/core/http_head_scanner.h"
#include "server_monitor/status/core/http_request_head.h"
#include "server_monitor/status/core/status_answer.h"
#include "server_monitor/status/core/status_connection_limits.h"
#include "server_monitor/status/core/status_limits.h"
#include "server_monitor/status/core/status_request.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace av::test {
namespace {

using State = HttpHeadScanner::State;

// Feeds `bytes` in pieces of `piece` bytes; returns the scanner and how many bytes it took.
std::pair<HttpHeadScanner, std::size_t> scanInPieces(std::string_view bytes, std::size_t piece) {
    // The scanner keeps its state between calls, so a line end split over two pieces is still
    // recognised. Empty input never enters the loop and leaves the scanner at NeedMore.
    HttpHeadScanner scanner;
    std::size_t taken = 0;
    // Stepping by a whole piece is right only while feed takes all it is given. It may take less
    // once the head ends, and then the changed state stops the loop. The piece size must not be 0,
    // or the loop would stand still.
    for (std::size_t at = 0; at < bytes.size() && scanner.state() == State::NeedMore; at += piece)
        taken += scanner.feed(bytes.substr(at, piece));
    return {scanner, taken};
}

// The length counts everything up to and including the empty line. The shortest CR LF head is 14
// bytes of request line and 4 of line ends, so 18; two empty lines in front of it make 22. A bare
// LF ends a line as well as CR LF does, and the two may be mixed.
TEST(HttpHeadScanner, FindsTheEndOfTheHeadInAnyPieces) {
    const struct {
        std::string bytes;
        State state;
        std::size_t length; // of the head, when complete
    } cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", State::Complete, 18},
        {"GET / HTTP/1.1\r\nHost: x\r\n\r\nGET /next", State::Complete, 27},
        {"GET / HTTP/1.1\n\n", State::Complete, 16},
        {"GET / HTTP/1.1\r\nA: b\n\r\n", State::Complete, 23},
        {"\r\n\r\nGET / HTTP/1.1\r\n\r\n", State::Complete, 22}, // empty lines before it
        {"GET / HTTP/1.1\r\n", State::NeedMore, 0},
        {"GET / HTTP/1.1\r\nA: b\r\r\n", State::NeedMore, 0}, // CR CR LF is no empty line
        {"GET / HTTP/1.1\r\nA: b\r\n\r", State::NeedMore, 0},
        {"", State::NeedMore, 0},
        {"GET / HTTP/1.1\r\nX: " + std::string(kStatusHeadLimit, 'a'), State::TooLarge, 0},
        // Exactly at the bound is still a head.
        {"GET / HTTP/1.1\r\nX: " + std::string(kStatusHeadLimit - 23, 'a') + "\r\n\r\n",
         State::Complete, kStatusHeadLimit},
        {"GET / HTTP/1.1\r\nX: " + std::string(kStatusHeadLimit - 22, 'a') + "\r\n\r\n",
         State::TooLarge, 0},
    };
    for (const auto& c : cases) {
        // Pieces of one byte cut between every CR and its LF. The last size, one more than the
        // input, hands everything over in a single call and stays above 0 for the empty input.
        for (const std::size_t piece :
             {std::size_t{1}, std::size_t{3}, std::size_t{4096}, c.bytes.size() + 1}) {
            SCOPED_TRACE(c.bytes.substr(0, 40) + " in pieces of " + std::to_string(piece));
            const auto [scanner, taken] = scanInPieces(c.bytes, piece);
            EXPECT_EQ(scanner.state(), c.state);
            // Length and bytes taken are compared only for a complete head, as the table gives 0
            // for the other states.
            if (c.state == State::Complete) {
                EXPECT_EQ(scanner.length(), c.length);
                // What follows the head is not taken. In the case that goes on with "GET /next",
                // 27 bytes are used and the start of the next request is left to the caller.
                EXPECT_EQ(taken, c.length);
            }
            // Holds in each state, so even a head that is too large never reports a length beyond
            // the bound.
            EXPECT_LE(scanner.length(), kStatusHeadLimit);
        }
    }
}

// Once a head is complete, feed takes nothing more until reset, which is what lets a caller keep
// the bytes of a following request. The scanner counts as started from the first byte it takes,
// and reset undoes that.
TEST(HttpHeadScanner, TakesNothingOnceDoneAndStartsAfresh) {
    HttpHeadScanner scanner;
    EXPECT_FALSE(scanner.started());
    // 22 bytes go in and 18 are taken; the word behind the empty line stays with the caller.
    EXPECT_EQ(scanner.feed("GET / HTTP/1.1\r\n\r\nmore"), 18u);
    EXPECT_EQ(scanner.feed("more"), 0u);
    scanner.reset();
    EXPECT_EQ(scanner.state(), State::NeedMore);
    EXPECT_FALSE(scanner.started());
    EXPECT_EQ(scanner.feed("G"), 1u);
    EXPECT_TRUE(scanner.started());
}

// Header names match in any case, values lose the blanks around them, and of two Authorization
// headers the first one counts. Bytes above 0x7f and a tab are allowed inside a value.
TEST(HttpRequestHead, ReadsWhatTheServerActsOn) {
    const auto head =
        parseHttpRequestHead("GET /metrics?x=1 HTTP/1.1\r\nHost: h\r\nAUTHORIZATION:  Bearer t \r\n"
                             "Authorization: Bearer second\r\nConnection: keep-alive, Upgrade\r\n"
                             "Upgrade: WebSocket\r\nX-Other: \xe3\x81\x82\t!\r\n\r\n");
    ASSERT_TRUE(head);
    EXPECT_EQ(head->method, "GET");
    EXPECT_EQ(head->target, "/metrics?x=1");
    EXPECT_EQ(head->minorVersion, 1);
    EXPECT_EQ(head->authorization, "Bearer t");
    EXPECT_TRUE(head->upgradesToWebSocket());
    EXPECT_TRUE(head->keepAlive());
    // Neither Content-Length nor Transfer-Encoding is present, and those are the headers that
    // announce a body.
    EXPECT_FALSE(head->announcesBody);
}

// HTTP/1.1 keeps the connection unless told to close, HTTP/1.0 closes it unless told to keep it,
// and close wins when both words are given. A body is announced by any Transfer-Encoding, even
// identity, and by any Content-Length tried other than a single 0: "00" counts as a body. Refused
// heads include those with doubled blanks, folded lines, a blank before the colon or control
// characters.
TEST(HttpRequestHead, KeepAliveBodiesAndRefusals) {
    const struct {
        const char* head;
        bool parses;
        bool keepAlive;
        bool body;
    } cases[] = {
        {"GET / HTTP/1.1\r\n\r\n", true, true, false},
        {"GET / HTTP/1.1\r\nConnection: close\r\n\r\n", true, false, false},
        {"GET / HTTP/1.1\r\nconnection: Keep-Alive, CLOSE\r\n\r\n", true, false, false},
        {"GET / HTTP/1.0\r\n\r\n", true, false, false},
        {"GET / HTTP/1.0\r\nConnection: keep-alive\r\n\r\n", true, true, false},
        {"GET / HTTP/1.1\nHost: x\n\n", true, true, false},
        {"\r\nGET / HTTP/1.1\r\n\r\n", true, true, false},
        {"GET / HTTP/1.1\r\nContent-Length: 0\r\n\r\n", true, true, false},
        {"GET / HTTP/1.1\r\nContent-Length: 5\r\n\r\n", true, true, true},
        {"GET / HTTP/1.1\r\nContent-Length: 00\r\n\r\n", true, true, true},
        {"POST / HTTP/1.1\r\ncontent-length: 100000000\r\n\r\n", true, true, true},
        {"GET / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", true, true, true},
        {"GET / HTTP/1.1\r\nTransfer-Encoding: identity\r\n\r\n", true, true, true},
        // Not requests.
        {"garbage\r\n\r\n", false, false, false},
        {"GET /\r\n\r\n", false, false, false},
        {"GET  / HTTP/1.1\r\n\r\n", false, false, false},
        {"GET / HTTP/1.1 \r\n\r\n", false, false, false},
        {"GET / HTTP/2.0\r\n\r\n", false, false, false},
        {"GET / http/1.1\r\n\r\n", false, false, false},
        {"G(T / HTTP/1.1\r\n\r\n", false, false, false},
        {" GET / HTTP/1.1\r\n\r\n", false, false, false},
        {"GET /a\x01 HTTP/1.1\r\n\r\n", false, false, false},
        {"GET / HTTP/1.1\r\nNo colon\r\n\r\n", false, false, false},
        {"GET / HTTP/1.1\r\nName : value\r\n\r\n", false, false, false},
        {"GET / HTTP/1.1\r\n: value\r\n\r\n", false, false, false},
        {"GET / HTTP/1.1\r\nA: b\r\n folded\r\n\r\n", false, false, false},
        {"GET / HTTP/1.1\r\nA: b\x7f\r\n\r\n", false, false, false},
        {"GET / HTTP/1.1\r\nA: b", false, false, false},
        {"", false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const auto head = parseHttpRequestHead(c.head);
        // An ASSERT, because a head that parsed against expectation, or failed to, would make the
        // checks below meaningless.
        ASSERT_EQ(head.has_value(), c.parses);
        // A refused head has no fields to compare; the table's other two columns are just fillers
        // there.
        if (!head)
            continue;
        EXPECT_EQ(head->keepAlive(), c.keepAlive);
        EXPECT_EQ(head->announcesBody, c.body);
    }
    // A NUL in a value.
    EXPECT_FALSE(parseHttpRequestHead(std::string_view("GET / HTTP/1.1\r\nA: \0\r\n\r\n", 23)));
}

// Query and fragment are cut, and a full URL loses its scheme and host, with "/" left when no path
// follows. Only escapes of unreserved characters are decoded: %6d becomes m, while %2F stays, so
// an encoded slash can't turn into a path separator. Broken escapes, dot segments and a double
// slash are left as they are, so such targets match none of the known paths.
TEST(HttpRequestHead, PathsForRouting) {
    const struct {
        const char* target;
        const char* path;
    } cases[] = {
        {"/metrics", "/metrics"},
        {"/metrics?x=1", "/metrics"},
        {"/healthz#f", "/healthz"},
        {"/%6detrics", "/metrics"},
        {"/%6Detrics", "/metrics"},
        {"/a%2Fb", "/a%2Fb"}, // reserved: stays encoded
        {"/a%2", "/a%2"},
        {"/a%zz", "/a%zz"},
        {"%", "%"},
        {"http://x/healthz", "/healthz"},
        {"http://x:9100/status.json?y", "/status.json"},
        {"http://x", "/"},
        {"/a/../metrics", "/a/../metrics"},
        {"healthz", "healthz"},
        {"//healthz", "//healthz"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(httpRequestPath(c.target), c.path) << c.target;
}

// The bytes Qt HTTP Server gave for each answer, which readers may rely on.
TEST(StatusAnswer, BytesAsBefore) {
    // A default snapshot is unhealthy, which is why the health answer below is a 503.
    const StatusSnapshotSource unhealthy = [] { return StatusSnapshot{}; };
    // Content-Length counts the line feed too: nine letters and the line end make 10.
    EXPECT_EQ(statusAnswer(StatusEndpoint::Health, unhealthy),
              "HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\n"
              "Cache-Control: no-store\r\nContent-Length: 10\r\n\r\nunhealthy\n");
    EXPECT_EQ(statusAnswer(StatusEndpoint::NotFound, unhealthy),
              "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n\r\n"
              "not found\n");
    EXPECT_EQ(statusAnswer(StatusEndpoint::MethodNotAllowed, unhealthy),
              "HTTP/1.1 405 Method Not Allowed\r\nContent-Type: text/plain\r\nAllow: GET\r\n"
              "Content-Length: 9\r\n\r\nGET only\n");
    // This is what a plain request for the live endpoint gets. An upgrade doesn't come this way,
    // as the reply then carries no bytes.
    EXPECT_EQ(statusAnswer(StatusEndpoint::Live, unhealthy),
              "HTTP/1.1 400 Bad Request\r\nContent-Type: text/plain\r\nContent-Length: 15\r\n\r\n"
              "WebSocket only\n");
    EXPECT_EQ(statusAnswer(StatusEndpoint::Unauthorized, unhealthy),
              "HTTP/1.1 401 Unauthorized\r\nContent-Type: text/plain\r\nWWW-Authenticate: "
              "Bearer\r\nContent-Length: 15\r\n\r\ntoken required\n");
    // Compared only up to the Content-Length, so the page can change without touching this test,
    // but its headers can't.
    EXPECT_TRUE(statusAnswer(StatusEndpoint::Page, unhealthy)
                    .starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
                                 "Cache-Control: no-store\r\nContent-Security-Policy: "
                                 "default-src 'none'; script-src 'unsafe-inline'; style-src "
                                 "'unsafe-inline'; connect-src 'self'\r\nContent-Length: "));
    EXPECT_TRUE(statusAnswer(StatusEndpoint::Metrics, unhealthy)
                    .starts_with("HTTP/1.1 200 OK\r\nContent-Type: text/plain; version=0.0.4; "
                                 "charset=utf-8\r\nCache-Control: no-store\r\nContent-Length: "));
    // A refusal carries Connection: close, which the ordinary answers above do not.
    EXPECT_EQ(statusRefusal(431), "HTTP/1.1 431 Request Header Fields Too Large\r\n"
                                  "Content-Type: text/plain\r\nConnection: close\r\n"
                                  "Content-Length: 23\r\n\r\nrequest head too large\n");
    EXPECT_TRUE(statusRefusal(413).starts_with("HTTP/1.1 413 Payload Too Large\r\n"));
    // A code without a text of its own falls back to 400.
    EXPECT_TRUE(statusRefusal(999).starts_with("HTTP/1.1 400 Bad Request\r\n"));
}

// The checks run in a fixed order: a head that doesn't parse gives 400, an announced body gives
// 413, and only then are path, method and token looked at. The first two close the connection
// whatever the head asked for; otherwise the HTTP version and the Connection header decide.
TEST(StatusRequest, RefusalsComeBeforeTheToken) {
    const StatusAccess locked("tok");
    // Counts how often a reply asked for the state, to show that a refused request never causes
    // that work.
    int snapshots = 0;
    const StatusSnapshotSource source = [&] {
        ++snapshots;
        return StatusSnapshot{};
    };
    const struct {
        const char* head;
        const char* statusLine; // nullptr: an upgrade
        bool close;
    } cases[] = {
        {"GET /healthz HTTP/1.1\r\nAuthorization: Bearer tok\r\n\r\n",
         "HTTP/1.1 503 Service Unavailable", false},
        {"GET /healthz HTTP/1.1\r\n\r\n", "HTTP/1.1 401 Unauthorized", false},
        {"GET /healthz HTTP/1.1\r\nConnection: close\r\n\r\n", "HTTP/1.1 401 Unauthorized", true},
        {"GET /healthz HTTP/1.0\r\n\r\n", "HTTP/1.1 401 Unauthorized", true},
        {"GET /nope HTTP/1.1\r\n\r\n", "HTTP/1.1 404 Not Found", false},
        {"HEAD /metrics HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed", false},
        {"GET /live HTTP/1.1\r\n\r\n", "HTTP/1.1 400 Bad Request", false},
        {"GET / HTTP/1.1\r\nUpgrade: websocket\r\n\r\n", "HTTP/1.1 200 OK", false},
        {"GET /live HTTP/1.1\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n\r\n", nullptr, false},
        {"GET /live?x HTTP/1.1\r\nUpgrade: WebSocket\r\n\r\n", nullptr, false},
        // A body, with or without the token: refused before anything is looked at.
        {"POST /metrics HTTP/1.1\r\nContent-Length: 100000000\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", true},
        {"GET /metrics HTTP/1.1\r\nAuthorization: Bearer tok\r\nTransfer-Encoding: chunked"
         "\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", true},
        {"GET /live HTTP/1.1\r\nUpgrade: websocket\r\nContent-Length: 9\r\n\r\n",
         "HTTP/1.1 413 Payload Too Large", true},
        {"garbage\r\n\r\n", "HTTP/1.1 400 Bad Request", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const StatusReply reply = replyToStatusRequest(c.head, locked, source);
        // For an upgrade the reply holds only the flag and no bytes. It needs the live path as
        // well as the Upgrade header: the same header on "/" just gets the page. No token is asked
        // for at this point, and the Connection header may be missing.
        if (!c.statusLine) {
            EXPECT_TRUE(reply.upgrade);
            EXPECT_TRUE(reply.bytes.empty());
            continue;
        }
        EXPECT_FALSE(reply.upgrade);
        // The line end is part of the comparison, so the status line has to match whole and not
        // just in its beginning.
        EXPECT_TRUE(reply.bytes.starts_with(std::string(c.statusLine) + "\r\n")) << reply.bytes;
        EXPECT_EQ(reply.close, c.close);
    }
    // Only the one answered with the token took a snapshot.
    EXPECT_EQ(snapshots, 1);
}

// Each admit that succeeds must be paired with one release of the same address; a refused one
// takes no place and needs none.
TEST(StatusConnectionLimits, PerAddressThenInAll) {
    StatusConnectionLimits limits;
    const std::uint32_t first = 0x0a580001;
    for (std::size_t i = 0; i < kStatusConnectionsPerAddress; ++i)
        ASSERT_EQ(limits.admit(first), StatusAdmission::Admitted);
    // The refusal leaves the count where it was, as the next line shows.
    EXPECT_EQ(limits.admit(first), StatusAdmission::OverAddress);
    EXPECT_EQ(limits.openFrom(first), kStatusConnectionsPerAddress);
    limits.release(first);
    EXPECT_EQ(limits.admit(first), StatusAdmission::Admitted);

    // Other addresses fill the rest; then nobody gets in, until one leaves.
    std::uint32_t address = first + 1;
    // With 16 for each address and 128 in all, the first address holds 16 and seven more fill the
    // other 112. The ASSERT inside ends the test on a refusal, so the loop can't run on without
    // filling up.
    while (limits.open() < kStatusConnectionLimit) {
        if (limits.openFrom(address) == kStatusConnectionsPerAddress)
            ++address;
        ASSERT_EQ(limits.admit(address), StatusAdmission::Admitted);
    }
    EXPECT_EQ(limits.admit(0x7f000001), StatusAdmission::OverTotal);
    // Both bounds are reached for this address, and the answer names its own: the address is
    // checked before the total.
    EXPECT_EQ(limits.admit(first), StatusAdmission::OverAddress);
    // The loop left this variable at the last address it filled, so there is a connection to give
    // back.
    limits.release(address);
    EXPECT_EQ(limits.admit(0x7f000001), StatusAdmission::Admitted);
    EXPECT_EQ(limits.open(), kStatusConnectionLimit);

    // A release of an address that holds nothing changes nothing.
    limits.release(0x01020304);
    // The total must not go down here, or more connections than allowed could be let in later.
    EXPECT_EQ(limits.open(), kStatusConnectionLimit);
}

// The cases share one object and depend on their order. After the line logged at 100, 159 is 59
// seconds on and stays silent, while 160 is a full minute on and is logged. The minute then runs
// from 160, so the next line comes at 220. A clock that jumps back to 10 is logged at once and
// starts a new minute, instead of staying silent until the old time is reached again.
TEST(StatusConnectionLimits, OneLoggedRefusalAMinute) {
    StatusConnectionLimits limits;
    const struct {
        std::int64_t now;
        bool logged;
    } cases[] = {{100, true},  {100, false}, {159, false}, {160, true},
                 {200, false}, {220, true},  {10, true},   {11, false}};
    for (const auto& c : cases)
        EXPECT_EQ(limits.refusalLogged(c.now), c.logged) << c.now;
    // The numbers in the text are the two connection bounds, so a change of either bound has to be
    // made in these strings too.
    EXPECT_EQ(statusRefusalLogLine(StatusAdmission::OverAddress, 0x0a580102),
              "status server refused a connection from 10.88.1.2: 16 open from that address, the "
              "most allowed (more refusals within a minute are not logged)");
    EXPECT_EQ(statusRefusalLogLine(StatusAdmission::OverTotal, 0x7f000001),
              "status server refused a connection from 127.0.0.1: 128 open, the most allowed "
              "(more refusals within a minute are not logged)");
}

} // namespace
} // namespace av::test
