#include "server_monitor/status/adapter/status_server.h"

#include "server_monitor/status/core/metrics_text.h"
#include "server_monitor/status/core/status_json.h"
#include "server_monitor/status/core/status_page.h"
#include "server_monitor/status/core/status_router.h"

#include <QAbstractHttpServer>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpServer>
#include <QWebSocket>

#include <algorithm>

namespace av {

namespace {

using Status = QHttpServerResponder::StatusCode;

QByteArray bytes(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The answers never go stale in a cache between the monitor and its reader.
const QByteArray kNoStore = "no-store";
// The page runs only its own script and style and talks only to its own server.
const QByteArray kPagePolicy = "default-src 'none'; script-src 'unsafe-inline'; "
                               "style-src 'unsafe-inline'; connect-src 'self'";

void answer(QHttpServerResponder& responder, StatusEndpoint endpoint,
            const StatusServer::SnapshotSource& source) {
    switch (endpoint) {
    case StatusEndpoint::Page:
        responder.write(bytes(statusPageHtml()), {{"Content-Type", "text/html; charset=utf-8"},
                                                  {"Cache-Control", kNoStore},
                                                  {"Content-Security-Policy", kPagePolicy}});
        return;
    case StatusEndpoint::Metrics:
        responder.write(
            bytes(renderMetrics(source())),
            {{"Content-Type", bytes(kMetricsContentType)}, {"Cache-Control", kNoStore}});
        return;
    case StatusEndpoint::StatusJson:
        responder.write(bytes(renderStatusJson(source())),
                        {{"Content-Type", bytes(kJsonContentType)}, {"Cache-Control", kNoStore}});
        return;
    case StatusEndpoint::Health: {
        const bool healthy = statusHealthy(source().figures);
        responder.write(
            healthy ? QByteArray("ok\n") : QByteArray("unhealthy\n"),
            {{"Content-Type", "text/plain; charset=utf-8"}, {"Cache-Control", kNoStore}},
            healthy ? Status::Ok : Status::ServiceUnavailable);
        return;
    }
    case StatusEndpoint::Live:
        // A plain GET of the socket's path, without the upgrade.
        responder.write(QByteArray("WebSocket only\n"), {{"Content-Type", "text/plain"}},
                        Status::BadRequest);
        return;
    case StatusEndpoint::Unauthorized:
        responder.write(QByteArray("token required\n"),
                        {{"Content-Type", "text/plain"}, {"WWW-Authenticate", "Bearer"}},
                        Status::Unauthorized);
        return;
    case StatusEndpoint::NotFound:
        responder.write(QByteArray("not found\n"), {{"Content-Type", "text/plain"}},
                        Status::NotFound);
        return;
    case StatusEndpoint::MethodNotAllowed:
        responder.write(QByteArray("GET only\n"),
                        {{"Content-Type", "text/plain"}, {"Allow", "GET"}},
                        Status::MethodNotAllowed);
        return;
    }
}

} // namespace

// The library's server with the core's routing in place of its router.
class StatusServer::Http final : public QAbstractHttpServer {
public:
    explicit Http(StatusServer& owner) : owner_(owner) {}

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override {
        // Only GET has a name here; the router refuses everything else.
        const std::string_view method =
            request.method() == QHttpServerRequest::Method::Get ? "GET" : "OTHER";
        const QByteArray target = request.url().path(QUrl::FullyEncoded).toUtf8();
        const QByteArray authorization = request.value("authorization");
        const StatusEndpoint endpoint = routeStatusRequest(
            method, std::string_view(target.constData(), static_cast<std::size_t>(target.size())),
            std::string_view(authorization.constData(),
                             static_cast<std::size_t>(authorization.size())),
            owner_.access_);
        // Handled, with nothing written: the library then takes the socket over as a
        // WebSocket (an upgrade it is told was not handled, or that was answered, it refuses).
        if (endpoint == StatusEndpoint::Live &&
            request.value("upgrade").compare("websocket", Qt::CaseInsensitive) == 0)
            return true;
        QHttpServerResponder responder = makeResponder(request, socket);
        answer(responder, endpoint, owner_.source_);
        return true;
    }
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override {
        QHttpServerResponder responder = makeResponder(request, socket);
        responder.write(Status::NotFound);
    }

private:
    StatusServer& owner_;
};

struct StatusServer::LivePage {
    std::unique_ptr<QWebSocket> socket;
    bool admitted = false;
    QTimer loginTimeout;
};

StatusServer::StatusServer(StatusAccess access, SnapshotSource source, QObject* parent)
    : QObject(parent), access_(std::move(access)), source_(std::move(source)),
      http_(std::make_unique<Http>(*this)) {
    pushTimer_.setSingleShot(true);
    pushTimer_.setInterval(0);
    connect(&pushTimer_, &QTimer::timeout, this, [this] { push(); });
    connect(http_.get(), &QAbstractHttpServer::newWebSocketConnection, this,
            [this] { takeWebSocket(); });
}

StatusServer::~StatusServer() {
    for (auto& page : livePages_)
        page->socket->disconnect(this);
}

bool StatusServer::listen(const StatusListen& where, std::string& error) {
    auto tcp = std::make_unique<QTcpServer>();
    if (!tcp->listen(QHostAddress(where.address), where.port)) {
        error = "cannot listen on " + where.text + ": " + tcp->errorString().toStdString();
        return false;
    }
    tcp_ = tcp.get();
    http_->bind(tcp.release()); // the server takes it
    return true;
}

quint16 StatusServer::port() const {
    return tcp_ ? tcp_->serverPort() : 0;
}

void StatusServer::stateChanged() {
    if (!livePages_.empty() && !pushTimer_.isActive())
        pushTimer_.start();
}

void StatusServer::takeWebSocket() {
    while (http_->hasPendingWebSocketConnections()) {
        std::unique_ptr<QWebSocket> socket = http_->nextPendingWebSocketConnection();
        if (!socket)
            continue;
        if (socket->requestUrl().path() != QString::fromUtf8(bytes(kLivePath)) ||
            livePages_.size() >= kLivePageLimit) {
            socket->close(QWebSocketProtocol::CloseCodePolicyViolated);
            socket.release()->deleteLater();
            continue;
        }
        auto page = std::make_unique<LivePage>();
        page->socket = std::move(socket);
        QWebSocket* raw = page->socket.get();
        connect(raw, &QWebSocket::disconnected, this, [this, raw] { drop(raw); });
        connect(raw, &QWebSocket::textMessageReceived, this, [this, raw](const QString& message) {
            auto it = std::find_if(livePages_.begin(), livePages_.end(),
                                   [raw](const auto& p) { return p->socket.get() == raw; });
            if (it == livePages_.end() || (*it)->admitted)
                return;
            const QByteArray token = message.toUtf8();
            if (access_.allowsToken(
                    std::string_view(token.constData(), static_cast<std::size_t>(token.size()))))
                admit(**it);
            else
                raw->close(QWebSocketProtocol::CloseCodePolicyViolated,
                           QStringLiteral("token required"));
        });
        LivePage& added = *livePages_.emplace_back(std::move(page));
        if (!access_.tokenRequired()) {
            admit(added);
        } else {
            added.loginTimeout.setSingleShot(true);
            connect(&added.loginTimeout, &QTimer::timeout, raw, [raw] {
                raw->close(QWebSocketProtocol::CloseCodePolicyViolated,
                           QStringLiteral("token required"));
            });
            added.loginTimeout.start(kLiveLoginTimeoutMs);
        }
    }
}

void StatusServer::admit(LivePage& page) {
    page.admitted = true;
    page.loginTimeout.stop();
    page.socket->sendTextMessage(QString::fromUtf8(bytes(renderStatusJson(source_()))));
}

void StatusServer::drop(QWebSocket* socket) {
    const auto it = std::find_if(livePages_.begin(), livePages_.end(),
                                 [socket](const auto& p) { return p->socket.get() == socket; });
    if (it == livePages_.end())
        return;
    // The socket is inside its own signal: it goes once that has returned.
    (*it)->socket.release()->deleteLater();
    livePages_.erase(it);
}

void StatusServer::push() {
    if (std::none_of(livePages_.begin(), livePages_.end(),
                     [](const auto& p) { return p->admitted; }))
        return;
    const QString text = QString::fromUtf8(bytes(renderStatusJson(source_())));
    for (const auto& page : livePages_) {
        if (page->admitted)
            page->socket->sendTextMessage(text);
    }
}

} // namespace av
