#pragma once
// StatusServer: the HTTP server of the monitor's status, on the event loop of the thread that
// makes it. It answers GET /, /metrics, /status.json and /healthz from a fresh snapshot per
// request (parsing, routing and rendering are the core's; each connection is a
// StatusConnection), and keeps the live page's WebSockets, to which it pushes the status
// whenever the state changes. Every bound of status_limits.h holds before any token is looked
// at: connections in all and per address, the head's size and time, the idle time, the live
// pages' messages and login time.

#include "server_monitor/status/core/status_access.h"
#include "server_monitor/status/core/status_answer.h"
#include "server_monitor/status/core/status_connection_limits.h"
#include "server_monitor/status/core/status_limits.h"
#include "server_monitor/status/core/status_listen.h"
#include "server_monitor/status/core/status_snapshot.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocketServer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTcpSocket;
class QWebSocket;

namespace av {

class ErrorLog;
class StatusConnection;

class StatusServer : public QObject {
    Q_OBJECT

public:
    using SnapshotSource = StatusSnapshotSource;

    // Refusals at the connection limits go to `errorLog` (when given), once a minute; it
    // outlives the server.
    StatusServer(StatusAccess access, SnapshotSource source, const ErrorLog* errorLog = nullptr,
                 QObject* parent = nullptr);
    ~StatusServer() override;

    StatusServer(const StatusServer&) = delete;
    StatusServer& operator=(const StatusServer&) = delete;

    // Who answers /history.json (503 until one is set).
    void setHistoryAnswerer(HistoryJsonAnswerer answerer) { history_ = std::move(answerer); }

    // False, with the reason in `error`, when the address cannot be listened on.
    bool listen(const StatusListen& where, std::string& error);
    // The port listened on (the one asked for, or the one given for port 0).
    quint16 port() const;

    // Something the live pages show changed; they hear it at the next turn of the event loop,
    // so a burst of changes makes one push.
    void stateChanged();
    std::size_t livePages() const { return livePages_.size(); }
    // Connections open, HTTP and WebSocket.
    std::size_t openConnections() const { return limits_->open(); }

private:
    struct LivePage;

    void takeConnections();
    bool admit(QTcpSocket& socket, std::uint32_t address);
    bool closeIdlest();
    void upgrade(QTcpSocket* socket);
    void takeWebSocket();
    void adoptTcpSocket(QWebSocket& socket);
    void admit(LivePage& page);
    void drop(QWebSocket* socket);
    void push();

    StatusAccess access_;
    SnapshotSource source_;
    HistoryJsonAnswerer history_;
    const ErrorLog* errorLog_;
    QTcpServer tcp_;
    QWebSocketServer webSockets_;
    // Shared with the sockets' destruction, which may come after the server's.
    std::shared_ptr<StatusConnectionLimits> limits_;
    QElapsedTimer clock_;
    std::vector<StatusConnection*> connections_; // children, until they finish
    // Handed to the WebSocket server, not yet taken by a WebSocket.
    std::vector<QPointer<QTcpSocket>> upgrading_;
    std::vector<std::unique_ptr<LivePage>> livePages_;
    QTimer pushTimer_;
};

} // namespace av
