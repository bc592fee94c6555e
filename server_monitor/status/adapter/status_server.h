#pragma once
// StatusServer: the HTTP server of the monitor's status on Qt HTTP Server, on the event loop
// of the thread that makes it. It answers GET /, /metrics, /status.json and /healthz from a
// fresh snapshot per request (routing and rendering are the core's), and keeps the live page's
// WebSockets, to which it pushes the status whenever the state changes.

#include "server_monitor/status/core/status_access.h"
#include "server_monitor/status/core/status_listen.h"
#include "server_monitor/status/core/status_snapshot.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QTcpServer;
class QWebSocket;

namespace av {

// The most live pages served at once; more are closed as they come.
inline constexpr std::size_t kLivePageLimit = 32;
// A live page that has not sent the token by then is closed.
inline constexpr int kLiveLoginTimeoutMs = 10000;

class StatusServer : public QObject {
    Q_OBJECT

public:
    using SnapshotSource = std::function<StatusSnapshot()>;

    StatusServer(StatusAccess access, SnapshotSource source, QObject* parent = nullptr);
    ~StatusServer() override;

    StatusServer(const StatusServer&) = delete;
    StatusServer& operator=(const StatusServer&) = delete;

    // False, with the reason in `error`, when the address cannot be listened on.
    bool listen(const StatusListen& where, std::string& error);
    // The port listened on (the one asked for, or the one given for port 0).
    quint16 port() const;

    // Something the live pages show changed; they hear it at the next turn of the event loop,
    // so a burst of changes makes one push.
    void stateChanged();
    std::size_t livePages() const { return livePages_.size(); }

private:
    class Http;
    struct LivePage;

    void takeWebSocket();
    void admit(LivePage& page);
    void drop(QWebSocket* socket);
    void push();

    StatusAccess access_;
    SnapshotSource source_;
    std::unique_ptr<Http> http_;
    QTcpServer* tcp_ = nullptr; // owned by http_
    std::vector<std::unique_ptr<LivePage>> livePages_;
    QTimer pushTimer_;
};

} // namespace av
