/*
 * Accepts TCP connections on the loopback address, cuts the bytes of each one into frames with
 * that connection's own reader, and appends them to one shared list in the order they arrive.
 * Accepted connections stay in the list after they close, so their numbers stay stable and the
 * open count has to ask each socket for its state. Accepting and reading are driven by Qt signals,
 * so a test must let the event loop run before it looks at the results.
 */
#include "tests/server_monitor/glimiter/fake_game_server.h"

#include <QHostAddress>

#include <algorithm>

namespace av::test {

FakeGameServer::FakeGameServer() {
    QObject::connect(&server_, &QTcpServer::newConnection, [this] { onNewConnection(); });
}

FakeGameServer::~FakeGameServer() {
    // Handlers go before the abort, because closing a socket emits signals whose lambdas hold a
    // reference to the Connection being torn down.
    for (auto& c : connections_) {
        QObject::disconnect(c->socket.get(), nullptr, nullptr, nullptr);
        c->socket->abort();
    }
}

bool FakeGameServer::listen(std::uint16_t port) {
    if (!server_.listen(QHostAddress(QHostAddress::LocalHost), port))
        return false;
    // With port 0 the system picks the port, so the real one is read back. It is kept after
    // stopListening(), which lets a test listen on it again.
    port_ = server_.serverPort();
    return true;
}

void FakeGameServer::stopListening() {
    // Ends only the accepting; sockets already accepted stay connected.
    server_.close();
}

int FakeGameServer::open() const {
    return static_cast<int>(std::count_if(connections_.begin(), connections_.end(), [](auto& c) {
        return c->socket->state() == QAbstractSocket::ConnectedState;
    }));
}

// The flag is never cleared, and a full disconnect sets it too, so connections ended by closeAll()
// count here as well.
int FakeGameServer::endOfStreamSeen() const {
    return static_cast<int>(std::count_if(connections_.begin(), connections_.end(),
                                          [](auto& c) { return c->endOfStream; }));
}

void FakeGameServer::onNewConnection() {
    // One signal may stand for several waiting connections, so the queue is drained.
    while (QTcpSocket* s = server_.nextPendingConnection()) {
        auto c = std::make_unique<Connection>();
        c->number = static_cast<int>(connections_.size()) + 1;
        c->socket.reset(s);
        // A pending socket is a child of the server; without a parent, the unique_ptr is its only
        // owner.
        s->setParent(nullptr);
        // The lambdas may keep this reference because the Connection lives on the heap: growth of
        // the vector moves only the pointers.
        Connection& ref = *c;
        QObject::connect(s, &QTcpSocket::readyRead, [this, &ref] { onReadyRead(ref); });
        QObject::connect(s, &QTcpSocket::readChannelFinished, [&ref] { ref.endOfStream = true; });
        QObject::connect(s, &QTcpSocket::disconnected, [&ref] { ref.endOfStream = true; });
        connections_.push_back(std::move(c));
        // Bytes that came in before readyRead was connected would not be announced again, so they
        // are read now.
        if (s->bytesAvailable() > 0)
            onReadyRead(ref);
    }
}

void FakeGameServer::onReadyRead(Connection& c) {
    const QByteArray bytes = c.socket->readAll();
    const ByteView chunk(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                         static_cast<std::size_t>(bytes.size()));
    c.reader.feed(chunk, [&](const FrameView& f) {
        // The frame is copied, since frames_ outlives both the view and the chunk.
        frames_.push_back({c.number, f.type, FrameBytes(f.frame.begin(), f.frame.end())});
    });
}

void FakeGameServer::send(const FrameBytes& frame) {
    sendRaw(QByteArray(reinterpret_cast<const char*>(frame.data()),
                       static_cast<qsizetype>(frame.size())));
}

void FakeGameServer::sendRaw(const QByteArray& bytes) {
    // Walks from the newest connection back and stops at the first one still connected. With none
    // connected the bytes are dropped without an error.
    for (auto it = connections_.rbegin(); it != connections_.rend(); ++it) {
        if ((*it)->socket->state() == QAbstractSocket::ConnectedState) {
            (*it)->socket->write(bytes);
            (*it)->socket->flush();
            return;
        }
    }
}

void FakeGameServer::closeAll() {
    for (auto& c : connections_) {
        if (c->socket->state() != QAbstractSocket::UnconnectedState)
            c->socket->disconnectFromHost();
    }
}

std::vector<ReceivedFrame> FakeGameServer::framesOf(int connection) const {
    std::vector<ReceivedFrame> out;
    for (const ReceivedFrame& f : frames_) {
        if (f.connection == connection)
            out.push_back(f);
    }
    return out;
}

std::size_t FakeGameServer::countOfType(std::uint32_t type) const {
    return static_cast<std::size_t>(std::count_if(
        frames_.begin(), frames_.end(), [&](const ReceivedFrame& f) { return f.type == type; }));
}

FrameBytes rawFrame(std::uint32_t type, std::vector<std::uint8_t> payload) {
    return writeFrame(type, payload);
}

} // namespace av::test
