#pragma once
// The sockets of one process's bots: a TCP connection per bot (with a bounded number of
// retries while the server is not up yet), a stream reader per connection, and one timer that
// drives all bots. Tells its owner when every bot is done.

#include "avsim/bot_script.h"
#include "avsim/sim_bot.h"
#include "avsim/sim_log.h"
#include "protocol/core/stream_frame_reader.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <memory>
#include <vector>

class QTcpSocket;

namespace av {

class BotHost : public QObject {
    Q_OBJECT
public:
    // Bots one process runs at most; each holds a socket and a stream buffer.
    static constexpr std::size_t kMaxBots = 256;
    // Connection attempts per bot, one every kRetryMs, before it gives up.
    static constexpr int kMaxAttempts = 40;
    static constexpr int kRetryMs = 250;

    BotHost(std::vector<BotScript> scripts, SimLog& log, QObject* parent = nullptr);
    ~BotHost() override;

    void start();
    // Ends every connection at once (as a closing game does).
    void stopAll();

signals:
    void allDone();

private:
    struct Bot;

    void connectBot(Bot& bot);
    void onTick();
    std::uint32_t nowMs() const { return static_cast<std::uint32_t>(clock_.elapsed()); }

    SimLog& log_;
    std::vector<std::unique_ptr<Bot>> bots_;
    QTimer tick_;
    QElapsedTimer clock_;
    bool finished_ = false;
};

} // namespace av
