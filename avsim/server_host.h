#pragma once
// The stand-in server's sockets: a TCP listener, one stream reader per connection, and a
// timer that drives the server's deadlines. Frames go to SimServer, which decides everything.

#include "avsim/sim_log.h"
#include "avsim/sim_server.h"
#include "protocol/core/stream_frame_reader.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTimer>

#include <map>
#include <memory>

class QTcpSocket;

namespace av {

class ServerHost : public QObject, private ServerTransport {
    Q_OBJECT
public:
    ServerHost(SimServerConfig config, SimLog& log, QObject* parent = nullptr);
    ~ServerHost() override;

    // Listens on the address and port (0: a free port); the error text on failure.
    bool listen(const QHostAddress& address, quint16 port, QString& error);
    quint16 port() const { return tcp_.serverPort(); }

    SimServer& server() { return server_; }
    std::uint32_t nowMs() const { return static_cast<std::uint32_t>(clock_.elapsed()); }

private:
    // A client that reads nothing must not make the server's memory grow without end.
    static constexpr qint64 kMaxUnsentBytes = 4 * 1024 * 1024;

    struct Peer {
        QTcpSocket* socket = nullptr;
        std::unique_ptr<StreamFrameReader> reader;
        bool closing = false;
    };

    void send(ConnId conn, const FrameBytes& frame) override;
    void close(ConnId conn) override;

    void onNewConnection();
    void onReadyRead(ConnId conn);
    void onDisconnected(ConnId conn);

    SimLog& log_;
    SimServer server_;
    QTcpServer tcp_;
    QTimer tick_;
    QElapsedTimer clock_;
    std::map<ConnId, Peer> peers_;
    ConnId nextConn_ = 1;
};

} // namespace av
