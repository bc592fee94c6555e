#pragma once
// StatusConnection: one HTTP connection of the status server, from its accept to its close or
// to its hand-over to the WebSocket server. It reads only the request's head, never more than
// kStatusHeadLimit of it and never more than one request ahead, gives it to a responder, writes
// the answer and reads the next request only once that answer is sent. It closes the
// connection when a head is not complete within kStatusRequestTimeoutMs of its first byte, and
// when nothing comes (or an answer is not taken) for kStatusIdleTimeoutMs.

#include "server_monitor/status/core/http_head_scanner.h"
#include "server_monitor/status/core/status_request.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string_view>

class QTcpSocket;

namespace av {

class StatusConnection : public QObject {
    Q_OBJECT

public:
    using Responder = std::function<StatusReply(std::string_view head)>;

    // Takes the socket as its child.
    StatusConnection(QTcpSocket* socket, Responder responder, QObject* parent = nullptr);
    ~StatusConnection() override;

    // Between requests with nothing left to send: the connection to close first when room is
    // needed, the one idle longest first.
    bool idle() const { return phase_ == Phase::Waiting && !scanner_.started(); }
    qint64 idleMs() const { return idleSince_.elapsed(); }
    // Closes it at once; finished() follows.
    void abort();

signals:
    // The head of a WebSocket upgrade is complete: the socket, with the head still unread in
    // it, is the caller's (it has no parent now).
    void upgradeAsked(QTcpSocket* socket);
    // The connection is closed (or handed over); the object may go.
    void finished();

private:
    enum class Phase { Waiting, Sending, Closing, Done };

    void readHead();
    void reply(const StatusReply& reply, std::size_t headLength);
    void sendAndClose(const std::string& bytes);
    void written();
    void waitForRequest();
    void end();

    QTcpSocket* socket_;
    Responder responder_;
    HttpHeadScanner scanner_;
    Phase phase_ = Phase::Waiting;
    QTimer timer_;
    QElapsedTimer idleSince_;
};

} // namespace av
