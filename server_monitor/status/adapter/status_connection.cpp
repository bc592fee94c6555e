/*
 * Moves one HTTP connection between waiting for a head and sending its answer until it is closed
 * or handed over. Bytes go to the scanner, a complete head goes to the responder, and the reply
 * decides whether the connection is kept, closed or given away. One single-shot timer is restarted
 * for each wait and aborts the connection when it fires. Done is final, so finished() is emitted
 * once.
 */
#include "server_monitor/status/adapter/status_connection.h"

#include "server_monitor/status/core/status_answer.h"
#include "server_monitor/status/core/status_limits.h"

#include <QTcpSocket>

#include <array>

namespace av {

namespace {

// What Qt reads from the kernel for this socket at most: one head and the byte that shows it
// too large. The rest waits in the kernel's buffer, and the client's window closes.
constexpr qint64 kReadBufferBytes = static_cast<qint64>(kStatusHeadLimit) + 1;

} // namespace

StatusConnection::StatusConnection(QTcpSocket* socket, Responder responder, QObject* parent)
    : QObject(parent), socket_(socket), responder_(std::move(responder)) {
    socket_->setParent(this);
    socket_->setReadBufferSize(kReadBufferBytes);
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] { abort(); });
    connect(socket_, &QTcpSocket::readyRead, this, [this] { readHead(); });
    connect(socket_, &QTcpSocket::bytesWritten, this, [this] { written(); });
    connect(socket_, &QTcpSocket::disconnected, this, [this] { end(); });
    waitForRequest();
}

StatusConnection::~StatusConnection() {
    // The socket is a child, deleted only after this class's members are gone, so its signals are
    // cut first. After an upgrade socket_ is null and there is nothing to cut.
    if (socket_)
        socket_->disconnect(this);
}

void StatusConnection::abort() {
    if (socket_ && phase_ != Phase::Done) {
        socket_->abort();
        // The socket's disconnected signal may have led to end() already; the second call then
        // does nothing.
        end();
    }
}

void StatusConnection::waitForRequest() {
    phase_ = Phase::Waiting;
    scanner_.reset();
    idleSince_.start();
    timer_.start(kStatusIdleTimeoutMs);
    // The head is read inside a transaction, so that an upgrade can leave it unread for the
    // WebSocket server.
    socket_->startTransaction();
    // Bytes of a next request may be buffered already, and no further readyRead need come for
    // them.
    if (socket_->bytesAvailable() > 0)
        readHead();
}

void StatusConnection::readHead() {
    if (phase_ != Phase::Waiting)
        return; // what comes while an answer is on its way waits (bounded by the read buffer)
    std::array<char, 4096> chunk;
    while (scanner_.state() == HttpHeadScanner::State::NeedMore) {
        const qint64 n = socket_->read(chunk.data(), static_cast<qint64>(chunk.size()));
        if (n <= 0)
            break;
        const bool first = !scanner_.started();
        scanner_.feed(std::string_view(chunk.data(), static_cast<std::size_t>(n)));
        // Switches from the idle limit to the request limit once. Later chunks do not restart it,
        // so a head sent byte by byte still has to be complete in time.
        if (first && scanner_.started())
            timer_.start(kStatusRequestTimeoutMs);
    }
    switch (scanner_.state()) {
    case HttpHeadScanner::State::NeedMore:
        return;
    case HttpHeadScanner::State::TooLarge:
        socket_->rollbackTransaction();
        sendAndClose(statusRefusal(431));
        return;
    case HttpHeadScanner::State::Complete: {
        // The chunks may have run past the head. With a head of 300 bytes and 500 read, the
        // rollback restores all 500, peek hands over 300, and reply() skips those, leaving 200 for
        // the next request.
        socket_->rollbackTransaction();
        const std::size_t length = scanner_.length();
        const QByteArray head = socket_->peek(static_cast<qint64>(length));
        reply(responder_(std::string_view(head.constData(), static_cast<std::size_t>(head.size()))),
              length);
        return;
    }
    }
}

void StatusConnection::reply(const StatusReply& reply, std::size_t headLength) {
    if (reply.upgrade) {
        timer_.stop();
        // Set before the signals, so an abort() from a receiver does nothing to a socket that is
        // no longer ours.
        phase_ = Phase::Done;
        QTcpSocket* socket = socket_;
        socket_ = nullptr;
        socket->disconnect(this);
        socket->setParent(nullptr);
        emit upgradeAsked(socket);
        emit finished();
        return;
    }
    socket_->skip(static_cast<qint64>(headLength));
    if (reply.close) {
        sendAndClose(reply.bytes);
        return;
    }
    phase_ = Phase::Sending;
    // Partial writes do not restart this timer, so the whole answer has to go out within it.
    timer_.start(kStatusIdleTimeoutMs);
    socket_->write(reply.bytes.data(), static_cast<qint64>(reply.bytes.size()));
}

void StatusConnection::sendAndClose(const std::string& bytes) {
    phase_ = Phase::Closing;
    timer_.start(kStatusIdleTimeoutMs);
    socket_->write(bytes.data(), static_cast<qint64>(bytes.size()));
    // Qt closes only after the pending bytes are written; disconnected then leads to end(). Until
    // that, the Closing phase keeps readHead() from taking another request.
    socket_->disconnectFromHost();
}

void StatusConnection::written() {
    if (phase_ == Phase::Sending && socket_->bytesToWrite() == 0)
        waitForRequest();
}

void StatusConnection::end() {
    if (phase_ == Phase::Done)
        return;
    phase_ = Phase::Done;
    timer_.stop();
    emit finished();
}

} // namespace av
