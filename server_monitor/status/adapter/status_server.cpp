#include "server_monitor/status/adapter/status_server.h"

#include "common/error_log.h"
#include "server_monitor/status/adapter/status_connection.h"
#include "server_monitor/status/core/status_json.h"
#include "server_monitor/status/core/status_request.h"
#include "server_monitor/status/core/status_router.h"

#include <QHostAddress>
#include <QPointer>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>

namespace av {

namespace {

// Gives a connection's place back when its socket is deleted.
class ConnectionTicket final : public QObject {
public:
    ConnectionTicket(std::shared_ptr<StatusConnectionLimits> limits, std::uint32_t address,
                     QObject* socket)
        : QObject(socket), limits_(std::move(limits)), address_(address) {}
    ~ConnectionTicket() override { limits_->release(address_); }

    ConnectionTicket(const ConnectionTicket&) = delete;
    ConnectionTicket& operator=(const ConnectionTicket&) = delete;

private:
    std::shared_ptr<StatusConnectionLimits> limits_;
    std::uint32_t address_;
};

QString text(std::string_view bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

} // namespace

struct StatusServer::LivePage {
    std::unique_ptr<QWebSocket> socket;
    bool admitted = false;
    QTimer loginTimeout;
};

StatusServer::StatusServer(StatusAccess access, SnapshotSource source, const ErrorLog* errorLog,
                           QObject* parent)
    : QObject(parent), access_(std::move(access)), source_(std::move(source)), errorLog_(errorLog),
      webSockets_(QStringLiteral("Avmoni"), QWebSocketServer::NonSecureMode),
      limits_(std::make_shared<StatusConnectionLimits>()) {
    clock_.start();
    pushTimer_.setSingleShot(true);
    pushTimer_.setInterval(0);
    connect(&pushTimer_, &QTimer::timeout, this, [this] { push(); });
    connect(&tcp_, &QTcpServer::newConnection, this, [this] { takeConnections(); });
    // The head is in already; the handshake's own timeout only covers the answer's way out.
    webSockets_.setHandshakeTimeout(kStatusRequestTimeoutMs);
    connect(&webSockets_, &QWebSocketServer::newConnection, this, [this] { takeWebSocket(); });
}

StatusServer::~StatusServer() {
    for (StatusConnection* connection : connections_)
        connection->disconnect(this);
    for (auto& page : livePages_)
        page->socket->disconnect(this);
}

bool StatusServer::listen(const StatusListen& where, std::string& error) {
    // A burst of connections waits in the kernel's queue only until the event loop takes it,
    // to be refused at once beyond the limits, rather than being left to retry its handshake.
    tcp_.setListenBacklogSize(kStatusListenBacklog);
    if (!tcp_.listen(QHostAddress(where.address), where.port)) {
        error = "cannot listen on " + where.text + ": " + tcp_.errorString().toStdString();
        return false;
    }
    return true;
}

quint16 StatusServer::port() const {
    return tcp_.isListening() ? tcp_.serverPort() : 0;
}

void StatusServer::takeConnections() {
    while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
        const std::uint32_t address = socket->peerAddress().toIPv4Address();
        if (!admit(*socket, address)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        auto* connection = new StatusConnection(
            socket,
            [this](std::string_view head) {
                return replyToStatusRequest(head, access_, source_, history_);
            },
            this);
        connections_.push_back(connection);
        connect(connection, &StatusConnection::upgradeAsked, this,
                [this](QTcpSocket* upgraded) { upgrade(upgraded); });
        connect(connection, &StatusConnection::finished, this, [this, connection] {
            std::erase(connections_, connection);
            connection->deleteLater();
        });
    }
}

bool StatusServer::admit(QTcpSocket& socket, std::uint32_t address) {
    StatusAdmission admission = limits_->admit(address);
    // At the cap, the connection idle longest makes room, as a busy server reuses its idle
    // kept-alive connections: the ones that only hold a place go first.
    if (admission == StatusAdmission::OverTotal && closeIdlest())
        admission = limits_->admit(address);
    if (admission != StatusAdmission::Admitted) {
        if (errorLog_ && limits_->refusalLogged(clock_.elapsed() / 1000))
            errorLog_->write(statusRefusalLogLine(admission, address));
        return false;
    }
    // Counted until the socket goes, whoever owns it by then; a child, since the WebSocket
    // server drops the socket's signal connections.
    new ConnectionTicket(limits_, address, &socket);
    return true;
}

bool StatusServer::closeIdlest() {
    StatusConnection* idlest = nullptr;
    for (StatusConnection* connection : connections_) {
        if (connection->idle() && (!idlest || connection->idleMs() > idlest->idleMs()))
            idlest = connection;
    }
    if (!idlest)
        return false;
    // Deleted now rather than later: its place is counted until its socket goes.
    idlest->disconnect(this);
    std::erase(connections_, idlest);
    idlest->abort();
    delete idlest;
    return true;
}

void StatusServer::upgrade(QTcpSocket* socket) {
    std::erase_if(upgrading_, [](const QPointer<QTcpSocket>& s) { return s.isNull(); });
    upgrading_.emplace_back(socket);
    // The WebSocket server drops the socket's signal connections, and a WebSocket that takes it
    // does not own it: takeWebSocket gives it to that. One the WebSocket server has not taken
    // once its own handshake time is over (a failed handshake) is ours to delete.
    QTimer::singleShot(2 * kStatusRequestTimeoutMs, this, [pending = QPointer<QTcpSocket>(socket)] {
        if (pending && !pending->parent())
            pending->deleteLater();
    });
    webSockets_.handleConnection(socket);
}

void StatusServer::stateChanged() {
    if (!livePages_.empty() && !pushTimer_.isActive())
        pushTimer_.start();
}

void StatusServer::takeWebSocket() {
    while (webSockets_.hasPendingConnections()) {
        std::unique_ptr<QWebSocket> socket(webSockets_.nextPendingConnection());
        if (!socket)
            continue;
        socket->setParent(nullptr);
        adoptTcpSocket(*socket);
        socket->setMaxAllowedIncomingFrameSize(kLiveMessageLimit);
        socket->setMaxAllowedIncomingMessageSize(kLiveMessageLimit);
        if (socket->requestUrl().path() != text(kLivePath) || livePages_.size() >= kLivePageLimit) {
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

void StatusServer::adoptTcpSocket(QWebSocket& socket) {
    const auto it = std::find_if(upgrading_.begin(), upgrading_.end(), [&](const auto& tcp) {
        return tcp && tcp->peerPort() == socket.peerPort() &&
               tcp->peerAddress() == socket.peerAddress();
    });
    if (it == upgrading_.end())
        return;
    // Deleted after the WebSocket's own destructor has run, with its children.
    (*it)->setParent(&socket);
    upgrading_.erase(it);
}

void StatusServer::admit(LivePage& page) {
    page.admitted = true;
    page.loginTimeout.stop();
    page.socket->sendTextMessage(text(renderStatusJson(source_())));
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
    const QString status = text(renderStatusJson(source_()));
    for (const auto& page : livePages_) {
        // A page that has not taken the last push misses this one, so a reader that stops
        // reading makes the server hold one status at most.
        if (page->admitted && page->socket->bytesToWrite() == 0)
            page->socket->sendTextMessage(status);
    }
}

} // namespace av
