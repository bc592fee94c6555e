/*
 * Drives one TCP connection to a game server from socket signals and timers. Connect stores the
 * target and starts an attempt, onSocketConnected queues the login, and received bytes pass
 * through reader_ to DispatchFrame, which sends the automatic answers before it calls a handler.
 * The flags connected_ and halfClosed_ decide whether sendBytes may write. When the server, an
 * error, a bad frame or the close wait ends the connection, closed() reports it once;
 * DestroyWindow instead cuts the signals before its own abort. Open has to come before Connect for
 * the login to carry the stored version.
 */
#include "server_monitor/glimiter/adapter/cavconnect.h"

#include "chat/core/chat_log.h"
#include "protocol/core/answers.h"
#include "protocol/core/frame_writer.h"
#include "protocol/core/messages.h"
#include "server_monitor/glimiter/adapter/socket_half_close.h"

#include <QHostAddress>

#include <utility>

namespace av {

namespace {

// The protocol client reads only these types; the rest are skipped without a look.
constexpr std::uint32_t kFirstDispatchedType = 4;
constexpr std::uint32_t kLastDispatchedType = 44;

} // namespace

// Only wires the signals and sets the periods. No timer runs yet: Connect starts the retry timer,
// onSocketConnected the keep-alive timer and Disconnect the close wait.
CAvconnect::CAvconnect(avmoni::LimiterSettingsStore& settings, const Clock& clock,
                       std::filesystem::path baseFolder, QObject* parent, Timing timing)
    : QObject(parent), settings_(settings), clock_(clock), baseFolder_(std::move(baseFolder)),
      timing_(timing) {
    connect(&socket_, &QTcpSocket::connected, this, &CAvconnect::onSocketConnected);
    connect(&socket_, &QTcpSocket::errorOccurred, this, &CAvconnect::onSocketError);
    connect(&socket_, &QTcpSocket::readyRead, this, &CAvconnect::onSocketReadyRead);
    connect(&socket_, &QTcpSocket::disconnected, this, &CAvconnect::onSocketDisconnected);

    retryTimer_.setInterval(timing_.reconnectMs);
    connect(&retryTimer_, &QTimer::timeout, this, &CAvconnect::onRetryTimer);
    keepAliveTimer_.setInterval(timing_.keepAliveMs);
    connect(&keepAliveTimer_, &QTimer::timeout, this,
            [this] { SendFrame(static_cast<std::uint32_t>(MsgType::KeepAlive), {}); });
    closeWaitTimer_.setSingleShot(true);
    closeWaitTimer_.setInterval(timing_.closeWaitMs);
    connect(&closeWaitTimer_, &QTimer::timeout, this, &CAvconnect::onCloseWaitTimer);
}

CAvconnect::~CAvconnect() {
    DestroyWindow();
}

void CAvconnect::Open() {
    version_ = static_cast<std::uint32_t>(settings_.avVersion());
}

void CAvconnect::DestroyWindow() {
    if (destroyed_)
        return;
    // Set first, so the destructor does nothing after an explicit call, and Connect refuses from
    // here on.
    destroyed_ = true;
    if (connected_)
        Disconnect();
    // The stops follow Disconnect because it may just have started closeWaitTimer_.
    retryTimer_.stop();
    keepAliveTimer_.stop();
    closeWaitTimer_.stop();
    // No close event after this: the owner is going away, and so may a derived class.
    QObject::disconnect(&socket_, nullptr, this, nullptr);
    socket_.abort();
    // Cleared by hand, since closed() no longer hears of the abort above.
    connected_ = false;
    settings_.setAvVersion(static_cast<int>(version_));
    settings_.saveAvVersionOnClientClose();
}

bool CAvconnect::Connect(std::uint32_t address, std::uint16_t port, std::string_view userName) {
    if (destroyed_)
        return false;
    serverAddress_ = address;
    serverPort_ = port;
    userName_.assign(userName);
    // Started before the checks below, so a call refused because the old connection is still
    // closing is made good by a later tick. Each call also restarts the full period.
    retryTimer_.start();
    if (connected_ || userName_.empty())
        return false;
    // One socket only: an attempt still under way is left to finish or fail.
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        return false;
    halfClosed_ = false;
    // QHostAddress takes the number in host byte order: 0x7F000001 is 127.0.0.1.
    socket_.connectToHost(QHostAddress(address), port);
    return true;
}

void CAvconnect::Disconnect() {
    retryTimer_.stop();
    switch (socket_.state()) {
    case QAbstractSocket::UnconnectedState:
        break;
    case QAbstractSocket::ConnectedState:
        // A repeated call must not restart the close wait, or it would push the deadline back.
        if (!halfClosed_) {
            // Bytes still in Qt's buffer have to reach the system before the sending side is shut,
            // as nothing can be written afterwards.
            socket_.flush();
            shutDownSending(socket_.socketDescriptor());
            halfClosed_ = true;
            closeWaitTimer_.start();
        }
        break;
    default:
        // An attempt that has not connected yet would otherwise log in after this call.
        socket_.abort();
        break;
    }
}

qint64 CAvconnect::SendFrame(std::uint32_t type, ByteView payload) {
    return sendBytes(writeFrame(type, payload));
}

qint64 CAvconnect::SendChat(std::string_view message, std::string_view prefix) {
    return sendBytes(writeChat(message, prefix));
}

qint64 CAvconnect::sendBytes(ByteView frame) {
    // After Disconnect connected_ stays true while frames may still arrive, so halfClosed_ is what
    // holds back keep-alives and automatic answers in that time.
    if (!connected_ || halfClosed_ || frame.empty() ||
        socket_.state() != QAbstractSocket::ConnectedState)
        return -1;
    return socket_.write(reinterpret_cast<const char*>(frame.data()),
                         static_cast<qint64>(frame.size()));
}

void CAvconnect::onSocketConnected() {
    connected_ = true;
    halfClosed_ = false;
    socket_.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    keepAliveTimer_.start();
    // Part of a frame left from an earlier stream would otherwise be read as the start of this
    // one.
    reader_.reset();
    Login login;
    login.userName = userName_;
    login.version = version_;
    // Needs connected_ already set, or sendBytes would refuse it. It precedes OnConnected so that
    // whatever a derived class sends there follows the login.
    sendBytes(writeLogin(login));
    OnConnected();
    emit connectionChanged(true);
}

void CAvconnect::onSocketError(QAbstractSocket::SocketError /*error*/) {
    if (!connected_) {
        // A failed attempt: close it; the retry timer tries again.
        socket_.abort();
        return;
    }
    // Errors of an established connection end it; most arrive with a close event as well.
    if (socket_.state() == QAbstractSocket::UnconnectedState)
        closed();
}

void CAvconnect::onSocketReadyRead() {
    // readyRead comes once per arrival, so everything buffered is taken now, a buffer at a time.
    while (connected_ && socket_.bytesAvailable() > 0) {
        const qint64 n = socket_.read(reinterpret_cast<char*>(receiveBuffer_.data()),
                                      static_cast<qint64>(receiveBuffer_.size()));
        if (n <= 0)
            break;
        OnReceiveBytes(ByteView(receiveBuffer_.data(), static_cast<std::size_t>(n)));
    }
}

void CAvconnect::onSocketDisconnected() {
    closed();
}

void CAvconnect::onRetryTimer() {
    if (!connected_)
        Connect(serverAddress_, serverPort_, userName_.view());
}

void CAvconnect::onCloseWaitTimer() {
    if (connected_)
        dropConnection();
}

void CAvconnect::closed() {
    // A close wait left running could fire during a later connection and drop it.
    closeWaitTimer_.stop();
    keepAliveTimer_.stop();
    reader_.reset();
    if (socket_.state() != QAbstractSocket::UnconnectedState)
        socket_.abort();
    halfClosed_ = false;
    // abort() can emit disconnected and so run this method inside itself. The inner run does the
    // reporting, and the outer one stops here.
    if (!connected_)
        return;
    connected_ = false;
    OnDisconnected();
    emit connectionChanged(false);
}

void CAvconnect::dropConnection() {
    socket_.abort();
    closed();
}

void CAvconnect::OnReceiveBytes(ByteView bytes) {
    const auto result =
        reader_.feed(bytes, [this](const FrameView& frame) { DispatchFrame(frame); });
    if (result == StreamFrameReader::FeedResult::DropConnection)
        dropConnection();
}

void CAvconnect::DispatchFrame(const FrameView& frame) {
    if (frame.type < kFirstDispatchedType || frame.type > kLastDispatchedType)
        return;
    for (const FrameBytes& answer : answersTo(frame))
        sendBytes(answer);
    switch (static_cast<MsgType>(frame.type)) {
    case MsgType::FlightState:
        OnFlightState(frame.payload);
        break;
    case MsgType::AddObject:
        OnObjectAdded(frame.payload);
        break;
    case MsgType::RemoveObject:
        OnObjectRemoved(frame.payload);
        break;
    case MsgType::Identity:
        OnIdentity(frame.payload);
        break;
    case MsgType::Damage:
        OnType22(frame.payload);
        break;
    case MsgType::Chat:
        OnChat(frame.payload);
        break;
    // Types in the range without a handler have still had their automatic answers sent above.
    default:
        break;
    }
}

void CAvconnect::OnChat(ByteView payload) {
    const std::string_view text = readChat(payload).text;
    // "(name)hello" is announced, while "hello" goes no further than the log. QByteArray copies
    // the bytes, so the signal does not depend on the payload's buffer.
    if (!text.empty() && text.front() == '(')
        emit chatReceived(QByteArray(text.data(), static_cast<qsizetype>(text.size())));
    if (chatLog_)
        WriteChatLog(baseFolder_, clock_, text);
}

} // namespace av
