// StatusServer on loopback with Qt clients on the same event loop: pipelined requests answered
// in order, the refusals that close the connection, the connection limits with their error-log
// line and the idle connection that makes room, and the live page's socket with its message
// bound and its place given back.
#include "server_monitor/status/adapter/status_server.h"

#include "common/clock.h"
#include "common/error_log.h"
#include "tests/common/temp_folder.h"
#include "tests/support/qt_wait.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTcpSocket>
#include <QWebSocket>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace av::test {
namespace {

// The server is built with this token, and the live-page test sends it as its first message. The
// HTTP tests write "tok" out in their Authorization headers, so a new value has to be changed
// there as well.
constexpr const char* kToken = "tok";

StatusSnapshot healthySnapshot() {
    StatusSnapshot s;
    s.figures.capturing = true;
    return s;
}

// One listening server with everything it leans on. Members are destroyed in reverse order, so the
// server goes before the error log it was given a pointer to, and the folder holding the log file
// goes last. Tests declare their clients after this object, so those go before the server.
struct ServerRun {
    TempFolder dir;
    ManualClock clock{1203512709, 5000};
    ErrorLog errorLog{dir / "MoniErrLog.txt", clock};
    std::unique_ptr<StatusServer> server;

    ServerRun() {
        qtApp();
        server = std::make_unique<StatusServer>(StatusAccess(kToken), healthySnapshot, &errorLog);
        std::string error;
        StatusListen where;
        where.address = 0x7f000001;
        where.text = "127.0.0.1:0";
        EXPECT_TRUE(server->listen(where, error)) << error;
    }

    // A client socket from `from` (a loopback address), once its handshake is done (the server
    // may have closed it again by then).
    std::unique_ptr<QTcpSocket> connect(const char* from = "127.0.0.1") {
        auto socket = std::make_unique<QTcpSocket>();
        bool connected = false;
        // The signal is remembered in a flag, since a poll of the socket's state could miss a
        // connection that the server closes at once.
        QObject::connect(socket.get(), &QTcpSocket::connected, [&connected] { connected = true; });
        // Binding the client's end chooses the address the server sees as its peer, which is what
        // the limits per address go by.
        socket->bind(QHostAddress(QString::fromLatin1(from)));
        socket->connectToHost(QHostAddress::LocalHost, server->port());
        EXPECT_TRUE(waitFor([&] { return connected; }));
        // This cuts the signal connections, not the TCP connection. The lambda above refers to a
        // local variable, so it must not be called after this method returns.
        socket->disconnect();
        return socket;
    }

    // A log file that was never created reads as an empty string, the same as an empty one.
    std::string errorLogText() const {
        std::ifstream in(dir / "MoniErrLog.txt", std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// What the socket has received until `enough` holds or it is closed.
std::string receive(QTcpSocket& socket, const std::function<bool(const std::string&)>& enough) {
    std::string got;
    // Bytes are read before the state is checked, so an answer that arrives together with the
    // close is still kept. The result of the wait is ignored: on a timeout the caller gets what
    // came so far and its own checks fail.
    waitFor([&] {
        const QByteArray bytes = socket.readAll();
        got.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
        return enough(got) || socket.state() == QAbstractSocket::UnconnectedState;
    });
    return got;
}

// Whatever arrives meanwhile is thrown away, so a test that cares about the answer must use
// receive() instead. False means the socket was still open when the wait ran out.
bool closed(QTcpSocket& socket) {
    return waitFor([&] {
        socket.readAll();
        return socket.state() == QAbstractSocket::UnconnectedState;
    });
}

std::size_t count(const std::string& text, const std::string& part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// One write carries three requests: a known path with the token, an unknown path without it, and
// the known path without it. The unknown path gets 404 rather than 401, so a missing token doesn't
// hide that answer.
TEST(StatusServer, PipelinedRequestsAreAnsweredInOrderOnOneConnection) {
    ServerRun run;
    auto client = run.connect();
    client->write("GET /healthz HTTP/1.1\r\nAuthorization: Bearer tok\r\n\r\n"
                  "GET /nope HTTP/1.1\r\n\r\nGET /healthz HTTP/1.1\r\n\r\n");
    const std::string got = receive(*client, [](const std::string& text) {
        // Three status lines alone would not do, as the last body may still be on its way.
        return count(text, "HTTP/1.1 ") == 3 && text.ends_with("token required\n");
    });
    // The whole stream is compared, which fixes the order as well as the bytes. The lengths count
    // the final newline: "ok\n" is 3, "not found\n" 10 and "token required\n" 15.
    EXPECT_EQ(got, "HTTP/1.1 200 OK\r\nContent-Type: text/plain; charset=utf-8\r\n"
                   "Cache-Control: no-store\r\nContent-Length: 3\r\n\r\nok\n"
                   "HTTP/1.1 404 Not Found\r\nContent-Type: text/plain\r\nContent-Length: 10\r\n"
                   "\r\nnot found\n"
                   "HTTP/1.1 401 Unauthorized\r\nContent-Type: text/plain\r\nWWW-Authenticate: "
                   "Bearer\r\nContent-Length: 15\r\n\r\ntoken required\n");
    // A 401 leaves the connection open for another request; the "Connection: close" header sent
    // next is what ends it.
    EXPECT_EQ(client->state(), QAbstractSocket::ConnectedState);
    client->write("GET /healthz HTTP/1.1\r\nConnection: close\r\n\r\n");
    EXPECT_TRUE(closed(*client));
}

TEST(StatusServer, RefusalsCloseTheConnectionBeforeTheTokenIsAsked) {
    // No case carries a token, yet none is answered with 401. The long header's value alone fills
    // the head limit, so with its name the head is over it before any blank line comes. The POST
    // declares 100000000 bytes but sends only 4, so it is refused on the declared length.
    const struct {
        std::string request;
        const char* statusLine;
    } cases[] = {
        {"GET /metrics HTTP/1.1\r\nX-Long: " + std::string(kStatusHeadLimit, 'a'),
         "HTTP/1.1 431 Request Header Fields Too Large\r\n"},
        {"POST /metrics HTTP/1.1\r\nContent-Length: 100000000\r\n\r\nbody",
         "HTTP/1.1 413 Payload Too Large\r\n"},
        {"garbage\r\n\r\n", "HTTP/1.1 400 Bad Request\r\n"},
    };
    ServerRun run;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statusLine);
        auto client = run.connect();
        client->write(c.request.data(), static_cast<qint64>(c.request.size()));
        // The condition never holds, so reading goes on until the server closes the connection or
        // the wait runs out; the state check below tells the two apart.
        const std::string got = receive(*client, [](const std::string&) { return false; });
        EXPECT_TRUE(got.starts_with(c.statusLine)) << got.substr(0, 80);
        EXPECT_EQ(client->state(), QAbstractSocket::UnconnectedState);
    }
    EXPECT_TRUE(waitFor([&] { return run.server->openConnections() == 0; }));
}

TEST(StatusServer, ConnectionsPerAddressAreCappedAndTheRefusalLoggedOnce) {
    ServerRun run;
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (std::size_t i = 0; i < kStatusConnectionsPerAddress; ++i)
        held.push_back(run.connect());
    // A client's handshake can finish before the server has taken the connection in, so the count
    // is waited for rather than read once.
    ASSERT_TRUE(waitFor([&] { return run.server->openConnections() == held.size(); }));
    for (int i = 0; i < 2; ++i) {
        auto refused = run.connect();
        EXPECT_TRUE(closed(*refused));
    }
    EXPECT_EQ(run.server->openConnections(), kStatusConnectionsPerAddress);
    // Another address still gets in.
    auto other = run.connect("127.0.0.2");
    ASSERT_TRUE(
        waitFor([&] { return run.server->openConnections() == kStatusConnectionsPerAddress + 1; }));
    const std::string log = run.errorLogText();
    // Two refusals must leave a single line. The 16 is spelled out here, so the text has to follow
    // if kStatusConnectionsPerAddress changes.
    EXPECT_EQ(count(log, "status server refused a connection from 127.0.0.1: 16 open from that "
                         "address, the most allowed"),
              1u)
        << log;
}

TEST(StatusServer, AtTheLimitTheConnectionIdleLongestMakesRoom) {
    ServerRun run;
    std::vector<std::unique_ptr<QTcpSocket>> held;
    for (std::size_t i = 0; i < kStatusConnectionLimit; ++i) {
        const std::string from = "127.0.1." + std::to_string(1 + i / kStatusConnectionsPerAddress);
        held.push_back(run.connect(from.c_str()));
    }
    ASSERT_TRUE(waitFor([&] { return run.server->openConnections() == kStatusConnectionLimit; }));
    // The first one is idle longest.
    auto newcomer = run.connect("127.0.2.1");
    newcomer->write("GET /healthz HTTP/1.1\r\nAuthorization: Bearer tok\r\n\r\n");
    const std::string got =
        receive(*newcomer, [](const std::string& text) { return text.ends_with("ok\n"); });
    EXPECT_TRUE(got.starts_with("HTTP/1.1 200 OK\r\n")) << got;
    // One went and one came, so the total stays at the limit. The second-oldest client is checked
    // below to show that room was made by closing just the first.
    EXPECT_EQ(run.server->openConnections(), kStatusConnectionLimit);
    EXPECT_TRUE(closed(*held[0]));
    EXPECT_EQ(held[1]->state(), QAbstractSocket::ConnectedState);
    EXPECT_EQ(run.errorLogText(), "") << "nobody was refused";
}

TEST(StatusServer, LivePageMessagesAreBoundedAndItsPlaceComesBack) {
    ServerRun run;
    QWebSocket page;
    std::vector<QString> pushes;
    QObject::connect(&page, &QWebSocket::textMessageReceived,
                     [&](const QString& text) { pushes.push_back(text); });
    page.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/live").arg(run.server->port())));
    ASSERT_TRUE(waitFor([&] { return page.state() == QAbstractSocket::ConnectedState; }));
    page.sendTextMessage(QString::fromLatin1(kToken));
    // Being connected only means the WebSocket handshake is done; the first push is awaited after
    // the token has been sent.
    ASSERT_TRUE(waitFor([&] { return !pushes.empty(); }));
    EXPECT_TRUE(pushes.front().startsWith(QStringLiteral("{\"version\":")));
    EXPECT_EQ(run.server->livePages(), 1u);

    // A message over the bound closes the socket.
    page.sendTextMessage(QString(static_cast<qsizetype>(kLiveMessageLimit) + 1, QChar('a')));
    // Each 'a' is one byte in UTF-8, so the message is exactly one byte over the limit.
    ASSERT_TRUE(waitFor([&] { return page.state() == QAbstractSocket::UnconnectedState; }));
    EXPECT_EQ(page.closeCode(), QWebSocketProtocol::CloseCodeTooMuchData);
    // The live page is counted as an open connection too, so both counts must return to zero. They
    // may do so a little after the client sees the close, hence the wait.
    EXPECT_TRUE(waitFor([&] {
        return run.server->livePages() == 0 && run.server->openConnections() == 0;
    })) << run.server->openConnections()
        << " connections still counted";
}

} // namespace
} // namespace av::test
