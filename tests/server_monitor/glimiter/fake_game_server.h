#pragma once
// A game server reduced to what the protocol client's tests need: it listens on 127.0.0.1,
// records every frame each connection sends, sends whatever bytes a test gives it, and can
// close connections, stop listening and listen again on the same port.

#include "protocol/core/frame.h"
#include "protocol/core/frame_writer.h"
#include "protocol/core/stream_frame_reader.h"

#include <QTcpServer>
#include <QTcpSocket>

#include <cstdint>
#include <memory>
#include <vector>

namespace av::test {

struct ReceivedFrame {
    int connection = 0; // 1 for the first connection accepted, and so on
    std::uint32_t type = 0;
    FrameBytes bytes; // the whole frame

    ByteView payload() const { return ByteView(bytes).subspan(kFrameHeadSize); }
};

class FakeGameServer {
public:
    FakeGameServer();
    ~FakeGameServer();

    // Listens on 127.0.0.1 at `port` (0: any free port); false when it cannot.
    bool listen(std::uint16_t port = 0);
    void stopListening();
    std::uint16_t port() const { return port_; }

    int accepted() const { return static_cast<int>(connections_.size()); }
    // Connections that are still open.
    int open() const;
    // Connections whose client closed its sending side (end of stream seen).
    int endOfStreamSeen() const;

    // Sends to the newest open connection.
    void send(const FrameBytes& frame);
    void sendRaw(const QByteArray& bytes);
    void closeAll();

    const std::vector<ReceivedFrame>& frames() const { return frames_; }
    std::vector<ReceivedFrame> framesOf(int connection) const;
    std::size_t countOfType(std::uint32_t type) const;

private:
    struct Connection {
        int number = 0;
        std::unique_ptr<QTcpSocket> socket;
        StreamFrameReader reader;
        bool endOfStream = false;
    };

    void onNewConnection();
    void onReadyRead(Connection& c);

    QTcpServer server_;
    std::uint16_t port_ = 0;
    std::vector<std::unique_ptr<Connection>> connections_;
    std::vector<ReceivedFrame> frames_;
};

// Frames a server sends, built byte by byte.
FrameBytes rawFrame(std::uint32_t type, std::vector<std::uint8_t> payload);

} // namespace av::test
