#include "avsim/server_host.h"

#include <QTcpSocket>

namespace av {

namespace {

constexpr int kTickMs = 50;

QString peerText(const QTcpSocket* s) {
    QHostAddress address = s->peerAddress();
    bool ok = false;
    const quint32 v4 = address.toIPv4Address(&ok);
    if (ok)
        address = QHostAddress(v4);
    return address.toString() + ":" + QString::number(s->peerPort());
}

} // namespace

ServerHost::ServerHost(SimServerConfig config, SimLog& log, QObject* parent)
    : QObject(parent), log_(log), server_(std::move(config), log, *this) {
    clock_.start();
    connect(&tcp_, &QTcpServer::newConnection, this, &ServerHost::onNewConnection);
    connect(&tick_, &QTimer::timeout, this, [this] { server_.tick(nowMs()); });
    tick_.start(kTickMs);
}

ServerHost::~ServerHost() {
    tcp_.close();
    for (auto& [id, peer] : peers_) {
        peer.socket->disconnect(this);
        peer.socket->abort();
        delete peer.socket;
    }
}

bool ServerHost::listen(const QHostAddress& address, quint16 port, QString& error) {
    if (!tcp_.listen(address, port)) {
        error = tcp_.errorString();
        return false;
    }
    return true;
}

void ServerHost::onNewConnection() {
    while (QTcpSocket* socket = tcp_.nextPendingConnection()) {
        const ConnId id = nextConn_++;
        if (!server_.accepted(id, peerText(socket).toStdString(), nowMs())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        socket->setParent(nullptr);
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        Peer peer;
        peer.socket = socket;
        peer.reader = std::make_unique<StreamFrameReader>();
        peers_.emplace(id, std::move(peer));
        connect(socket, &QTcpSocket::readyRead, this, [this, id] { onReadyRead(id); });
        connect(socket, &QTcpSocket::disconnected, this, [this, id] { onDisconnected(id); });
    }
}

void ServerHost::onReadyRead(ConnId id) {
    const auto it = peers_.find(id);
    if (it == peers_.end() || it->second.closing)
        return;
    Peer& peer = it->second;
    const QByteArray data = peer.socket->readAll();
    if (data.isEmpty())
        return;
    const ByteView chunk(reinterpret_cast<const std::uint8_t*>(data.constData()),
                         static_cast<std::size_t>(data.size()));
    const auto result = peer.reader->feed(
        chunk, [this, id](const FrameView& frame) { server_.received(id, frame, nowMs()); });
    if (result == StreamFrameReader::FeedResult::DropConnection) {
        log_.write("server", "STREAM_ERROR",
                   LogFields().add("conn", id).add("why", "unreadable-frame-length"));
        close(id);
    }
}

void ServerHost::onDisconnected(ConnId id) {
    const auto it = peers_.find(id);
    if (it == peers_.end())
        return;
    // Frames that arrived right before the close are still the client's.
    onReadyRead(id);
    QTcpSocket* socket = it->second.socket;
    const char* why = it->second.closing                                          ? "server"
                      : socket->error() == QAbstractSocket::RemoteHostClosedError ? "closed"
                      : socket->error() == QAbstractSocket::UnknownSocketError    ? "closed"
                                                                                  : "reset";
    peers_.erase(it);
    socket->disconnect(this);
    socket->deleteLater();
    server_.closed(id, why, nowMs());
}

void ServerHost::send(ConnId id, const FrameBytes& frame) {
    const auto it = peers_.find(id);
    if (it == peers_.end() || it->second.closing)
        return;
    QTcpSocket* socket = it->second.socket;
    if (socket->bytesToWrite() > kMaxUnsentBytes) {
        log_.write("server", "SLOW_CLIENT",
                   LogFields()
                       .add("conn", id)
                       .add("unsent", static_cast<std::int64_t>(socket->bytesToWrite())));
        close(id);
        return;
    }
    socket->write(reinterpret_cast<const char*>(frame.data()), static_cast<qint64>(frame.size()));
}

void ServerHost::close(ConnId id) {
    const auto it = peers_.find(id);
    if (it == peers_.end() || it->second.closing)
        return;
    it->second.closing = true;
    QTcpSocket* socket = it->second.socket;
    // Later, so the server never sees a close while it handles a frame.
    QMetaObject::invokeMethod(
        this,
        [this, id, socket] {
            if (peers_.count(id))
                socket->abort();
        },
        Qt::QueuedConnection);
}

} // namespace av
