#pragma once
// Avmoni's own game client: one TCP connection to a game server, logged in under a user name
// and the protocol version `AvVersion`. It answers the server's handshake frames by itself,
// keeps the connection alive, retries it while it is down, and hands the server's frames to
// virtual handlers that a derived class overrides (the G limiter, CAvkiller).
//
// Timers: the retry timer (6 s) runs from every Connect until Disconnect and reconnects
// whenever it finds the client not connected; an attempt still pending when it fires is left
// to finish. The keep-alive timer (30 s) runs while connected.
//
// Chat lines that the server sends ("(name)text") are announced with chatReceived and, with
// the chat-log flag on, appended to the daily chat log.
//
// Everything runs on the thread that owns the object (the event loop's thread).

#include "common/byte_order.h"
#include "common/clock.h"
#include "common/fixed_text.h"
#include "protocol/core/frame.h"
#include "protocol/core/stream_frame_reader.h"
#include "server_monitor/glimiter/core/avconnect_settings.h"
#include "server_monitor/glimiter/core/limiter_settings_store.h"

#include <QByteArray>
#include <QObject>
#include <QTcpSocket>
#include <QTimer>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

namespace av {

// Timer periods of the protocol client; tests shorten them.
struct AvconnectTiming {
    int reconnectMs = 6000;  // timer 1
    int keepAliveMs = 30000; // timer 2
    // How long a half-closed connection (after Disconnect) may wait for the server to close
    // it before it is dropped, so a server that never closes cannot keep the client from
    // reconnecting.
    int closeWaitMs = 6000;
};

class CAvconnect : public QObject {
    Q_OBJECT

public:
    using Timing = AvconnectTiming;

    static constexpr std::uint32_t kLoopback = 0x7F00'0001; // 127.0.0.1, host byte order
    static constexpr std::uint32_t kDefaultVersion = avmoni::avconnect::kDefaultAvVersion;

    // `settings` holds [Avconnect] AvVersion and outlives the object; `baseFolder` holds the
    // "Log" folder of the chat log; `clock` dates chat-log lines.
    CAvconnect(avmoni::LimiterSettingsStore& settings, const Clock& clock,
               std::filesystem::path baseFolder, QObject* parent = nullptr, Timing timing = {});
    // As DestroyWindow.
    ~CAvconnect() override;

    CAvconnect(const CAvconnect&) = delete;
    CAvconnect& operator=(const CAvconnect&) = delete;

    // Takes `AvVersion` from the settings. The owner is the QObject parent.
    virtual void Open();
    // Closes the connection (Disconnect, then drops it without waiting) and, when the version
    // is not 0, writes it back to `AvVersion`. Later calls do nothing.
    virtual void DestroyWindow();

    // Remembers the server and the user name (cut to 15 characters) and starts the retry
    // timer. Then, unless already connected, without a user name, or with an attempt still
    // pending, starts a non-blocking connect; true when it started one. The outcome arrives
    // later: connected (login sent) or an error (the retry timer tries again).
    virtual bool Connect(std::uint32_t address, std::uint16_t port, std::string_view userName);
    // Stops the retry timer and shuts the sending side down; the client stays connected
    // until the server closes the connection (or closeWaitMs passes). A pending attempt is
    // abandoned.
    virtual void Disconnect();
    bool IsConnected() const { return connected_; }

    // One frame in one write: length = payload size + 4, the type, the payload. Returns the
    // bytes queued, or -1 when not connected or the write fails (not retried).
    virtual qint64 SendFrame(std::uint32_t type, ByteView payload);
    // "(prefix)message" when the prefix is not empty, else the message, as a chat frame.
    qint64 SendChat(std::string_view message, std::string_view prefix);

    void setChatLog(bool on) { chatLog_ = on; }
    bool chatLog() const { return chatLog_; }
    std::uint32_t version() const { return version_; }
    void setVersion(std::uint32_t version) { version_ = version; }

    std::uint32_t serverAddress() const { return serverAddress_; }
    std::uint16_t serverPort() const { return serverPort_; }
    const UserName& userName() const { return userName_; }

signals:
    // A chat text from the server that begins with "(", as the game's bytes.
    void chatReceived(const QByteArray& text);
    // The connection was established (login sent) or has ended.
    void connectionChanged(bool connected);

protected:
    // The stream frame reader over the received bytes; a frame it cannot hold (length below
    // 4, or longer than its buffer) drops the connection.
    virtual void OnReceiveBytes(ByteView bytes);
    // Frames of types 4 to 44: the automatic answers first, then the handler of the type.
    virtual void DispatchFrame(const FrameView& frame);

    virtual void OnConnected() {}
    virtual void OnDisconnected() {}
    virtual void OnFlightState(ByteView /*payload*/) {}   // type 11
    virtual void OnObjectAdded(ByteView /*payload*/) {}   // type 5
    virtual void OnObjectRemoved(ByteView /*payload*/) {} // type 13
    virtual void OnIdentity(ByteView /*payload*/) {}      // type 37
    virtual void OnType22(ByteView /*payload*/) {}        // type 22 from the server
    // Type 32: a text beginning with "(" is announced; with the chat-log flag it is logged.
    virtual void OnChat(ByteView payload);

    // A whole frame as built by the protocol writers; -1 when nothing can be sent.
    qint64 sendBytes(ByteView frame);

    avmoni::LimiterSettingsStore& settings() { return settings_; }

private:
    void onSocketConnected();
    void onSocketError(QAbstractSocket::SocketError error);
    void onSocketReadyRead();
    void onSocketDisconnected();
    void onRetryTimer();
    void onCloseWaitTimer();
    // The close event: the connection has ended, whoever ended it.
    void closed();
    void dropConnection();

    avmoni::LimiterSettingsStore& settings_;
    const Clock& clock_;
    std::filesystem::path baseFolder_;
    Timing timing_;

    std::uint32_t version_ = kDefaultVersion;
    bool chatLog_ = false;
    std::uint32_t serverAddress_ = 0;
    std::uint16_t serverPort_ = 0;
    UserName userName_;
    bool connected_ = false;
    bool halfClosed_ = false; // Disconnect has shut the sending side
    bool destroyed_ = false;

    QTcpSocket socket_;
    QTimer retryTimer_;
    QTimer keepAliveTimer_;
    QTimer closeWaitTimer_;
    StreamFrameReader reader_;
    std::array<std::uint8_t, StreamFrameReader::kBufferSize> receiveBuffer_{};
};

} // namespace av
