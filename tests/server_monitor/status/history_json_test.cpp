/*
 * Checks the history answers as exact text, first by rendering hand-filled records and then by
 * sending whole request heads through the status server's reply function. The second test swaps
 * the real history for a lambda that notes each query it is given, so the requests that got past
 * the method and token checks can be read off afterwards.
 */
#include "server_monitor/status/core/history_json.h"
#include "server_monitor/status/core/status_request.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace av {
namespace {

// The session has no logout, so it renders as null with the end "open", and its seconds run up to
// the last argument: 120 - 100 = 20. The address has its first octet in the top byte: 0x0A580101
// is 10.88.1.1.
TEST(HistoryJson, SessionsTotalsAndUsers) {
    HistorySession s;
    s.userName = "pilot<01>";
    s.address = 0x0A580101;
    s.port = 5001;
    s.login = 100;
    s.aircraft = {"F-15C", "F-16C"};
    const std::vector<HistorySession> sessions{s};
    const std::vector<HistoryUserTotal> users{{"pilot<01>", 1, 20}};
    EXPECT_EQ(renderHistorySessionsJson(sessions, {1, 20}, users, 120),
              "{\"sessions\":[{\"login\":100,\"logout\":null,\"seconds\":20,"
              "\"user\":\"pilot\\u003c01\\u003e\",\"address\":\"10.88.1.1\",\"port\":5001,"
              "\"host\":\"\",\"aircraft\":[\"F-15C\",\"F-16C\"],\"end\":\"open\"}],"
              "\"total\":{\"sessions\":1,\"seconds\":20},"
              "\"users\":[{\"user\":\"pilot\\u003c01\\u003e\",\"sessions\":1,\"seconds\":20}]}");
    // A minute without players still gets its entry, with a count of 0.
    const std::vector<MinutePlayers> minutes{{60, 0}, {120, 3}};
    EXPECT_EQ(renderPlayersPerMinuteJson(minutes),
              "{\"per_minute\":[{\"t\":60,\"players\":0},{\"t\":120,\"players\":3}]}");
}

// The history's path keeps the token rules of every other path, and hands its query on.
TEST(HistoryJson, RoutedWithTheTokenAndTheQuery) {
    const StatusAccess locked("tok");
    const StatusSnapshotSource source = [] { return StatusSnapshot{}; };
    std::vector<std::string> asked;
    // The query arrives as a view, so it is copied into a string that outlives the call.
    const HistoryJsonAnswerer history = [&](std::string_view query) {
        asked.emplace_back(query);
        return HistoryJsonAnswer{200, "{}"};
    };
    const struct {
        const char* head;
        const char* statusLine;
    } cases[] = {
        {"GET /history.json?user=a HTTP/1.1\r\n\r\n", "HTTP/1.1 401 Unauthorized"},
        {"GET /history.json?user=a&since=2026-01-01#x HTTP/1.1\r\nAuthorization: Bearer tok\r\n\r\n",
         "HTTP/1.1 200 OK"},
        {"GET /history.json HTTP/1.1\r\nAuthorization: Bearer tok\r\n\r\n", "HTTP/1.1 200 OK"},
        {"POST /history.json HTTP/1.1\r\n\r\n", "HTTP/1.1 405 Method Not Allowed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.head);
        const StatusReply reply = replyToStatusRequest(c.head, locked, source, history);
        EXPECT_TRUE(reply.bytes.starts_with(std::string(c.statusLine) + "\r\n")) << reply.bytes;
    }
    // Two of the four requests reach the history. The fragment #x is cut from the first query, and
    // a target without a question mark hands on an empty one.
    EXPECT_EQ(asked, (std::vector<std::string>{"user=a&since=2026-01-01", ""}));
    // Without a history: 503 and its one message.
    const StatusReply none = replyToStatusRequest(
        "GET /history.json HTTP/1.1\r\nAuthorization: Bearer tok\r\n\r\n", locked, source);
    EXPECT_TRUE(none.bytes.starts_with("HTTP/1.1 503 Service Unavailable\r\n"));
    EXPECT_TRUE(none.bytes.ends_with("\r\n\r\n{\"error\":\"history unavailable\"}")) << none.bytes;
}

} // namespace
} // namespace av
