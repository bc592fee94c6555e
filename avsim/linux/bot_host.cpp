/*
 * Runs several bots on one event loop, each over its own TCP socket. Received bytes pass through
 * the bot's frame reader, frames go to SimBot, and SimBot answers through BotTransport, which Bot
 * implements. A shared timer ticks the bots and notices when all of them are done. A connection
 * that fails to open is retried with a new socket. The handlers hold raw Bot pointers, which stay
 * valid because bots_ owns the bots by unique_ptr and is filled only in the constructor.
 */
#include "avsim/linux/bot_host.h"

#include <QTcpSocket>

#include <sys/socket.h>

namespace av {

namespace {

constexpr int kTickMs = 20;
// After the last bot is done, its close still has to reach the server.
constexpr int kDoneDelayMs = 200;

} // namespace

struct BotHost::Bot final : BotTransport {
    Bot(BotScript script, SimLog& log) : bot(std::move(script), log, *this) {}

    // A frame sent while there is no connection is dropped without notice.
    void send(const FrameBytes& frame) override {
        if (socket && socket->state() == QAbstractSocket::ConnectedState)
            socket->write(reinterpret_cast<const char*>(frame.data()),
                          static_cast<qint64>(frame.size()));
    }
    // Queued, because the bot may ask for this from inside a handler of the same socket. The
    // socket is the context object, so the call lapses if the socket is deleted first.
    void closeGracefully() override {
        QTcpSocket* s = socket;
        if (s)
            QMetaObject::invokeMethod(
                s, [s] { s->disconnectFromHost(); }, Qt::QueuedConnection);
    }
    void abort() override {
        QTcpSocket* s = socket;
        if (!s)
            return;
        QMetaObject::invokeMethod(
            s,
            [s] {
                // An abrupt end: the peer sees a reset, not an orderly close.
                const qintptr fd = s->socketDescriptor();
                if (fd >= 0) {
                    // Linger switched on with a time of 0 makes the close discard unsent data and
                    // send a reset.
                    const struct linger lingerNone { 1, 0 };
                    ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &lingerNone,
                                 sizeof lingerNone);
                }
                s->abort();
            },
            Qt::QueuedConnection);
    }

    // Null before the first attempt and between attempts. It has no parent: the socket of a failed
    // attempt goes by deleteLater, the current one in the host's destructor.
    QTcpSocket* socket = nullptr;
    StreamFrameReader reader;
    // Gets *this while Bot is still being built; socket and reader are declared above it, so they
    // are initialised by then.
    SimBot bot;
    int attempts = 0;
};

BotHost::BotHost(std::vector<BotScript> scripts, SimLog& log, QObject* parent)
    : QObject(parent), log_(log) {
    // Scripts beyond the limit are dropped from the end of the list.
    if (scripts.size() > kMaxBots)
        scripts.resize(kMaxBots);
    for (auto& s : scripts)
        bots_.push_back(std::make_unique<Bot>(std::move(s), log));
    clock_.start();
    connect(&tick_, &QTimer::timeout, this, &BotHost::onTick);
}

BotHost::~BotHost() {
    for (auto& b : bots_) {
        if (b->socket) {
            // Cuts the handlers off first, since abort can emit disconnected, which would call
            // into the bot during destruction.
            b->socket->disconnect(this);
            b->socket->abort();
            delete b->socket;
        }
    }
}

void BotHost::start() {
    for (auto& b : bots_)
        connectBot(*b);
    tick_.start(kTickMs);
}

void BotHost::stopAll() {
    for (auto& b : bots_) {
        if (b->socket)
            b->socket->disconnectFromHost();
        b->bot.giveUp();
    }
}

void BotHost::connectBot(Bot& b) {
    ++b.attempts;
    auto* socket = new QTcpSocket;
    b.socket = socket;
    Bot* bp = &b;
    connect(socket, &QTcpSocket::connected, this, [this, bp, socket] {
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        // A new connection starts at a frame boundary, so bytes left from an earlier one must not
        // be joined to it.
        bp->reader.reset();
        bp->bot.connected(nowMs());
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, bp, socket] {
        const QByteArray data = socket->readAll();
        if (data.isEmpty())
            return;
        const ByteView chunk(reinterpret_cast<const std::uint8_t*>(data.constData()),
                             static_cast<std::size_t>(data.size()));
        const auto result = bp->reader.feed(
            chunk, [this, bp](const FrameView& frame) { bp->bot.received(frame, nowMs()); });
        // abort is queued, so the socket is not torn down inside its own readyRead handler.
        if (result == StreamFrameReader::FeedResult::DropConnection)
            bp->abort();
    });
    connect(socket, &QTcpSocket::errorOccurred, this,
            [this, bp, socket](QAbstractSocket::SocketError) {
                // Once connected, the end is reported by the disconnected handler; only a failed
                // attempt goes on from here.
                if (bp->bot.isConnected() || bp->bot.done())
                    return;
                // Not connected yet: the server may still be starting.
                const bool last = bp->attempts >= kMaxAttempts;
                // attempts is 1 on the first try, so kMaxAttempts includes that try and not just
                // the repeats.
                bp->bot.connectFailed(socket->errorString().toStdString(), bp->attempts, last);
                socket->disconnect(this);
                // Not a plain delete, because this code runs inside a signal of that very socket.
                socket->deleteLater();
                bp->socket = nullptr;
                if (!last)
                    QTimer::singleShot(kRetryMs, this, [this, bp] { connectBot(*bp); });
            });
    connect(socket, &QTcpSocket::disconnected, this, [this, bp, socket] {
        bp->bot.disconnected(socket->error() == QAbstractSocket::RemoteHostClosedError ? "closed"
                                                                                       : "ended",
                             nowMs());
    });
    const auto& s = b.bot.script();
    socket->connectToHost(QString::fromStdString(s.host), s.port);
}

void BotHost::onTick() {
    const std::uint32_t now = nowMs();
    bool allDone = true;
    for (auto& b : bots_) {
        b->bot.tick(now);
        if (!b->bot.done())
            allDone = false;
    }
    // One unfinished bot keeps the timer going for all, so bots that are done are still ticked.
    // finished_ keeps allDone from being scheduled twice.
    if (allDone && !finished_) {
        finished_ = true;
        tick_.stop();
        QTimer::singleShot(kDoneDelayMs, this, &BotHost::allDone);
    }
}

} // namespace av
