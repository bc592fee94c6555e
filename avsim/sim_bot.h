#pragma once
// A scripted game client: logs in, answers the server as a game client does (except for the
// frame types its script mutes), joins once the field is known, flies states at its rate with
// the G of its profile, chats, asks for lock-on and missile warnings, damages, leaves or drops
// the connection, all at the times of its script. No sockets and no clock here: the owner
// hands in the connection's events and the time, and sends what the bot writes.

#include "avsim/bot_script.h"
#include "avsim/sim_log.h"
#include "common/fixed_text.h"
#include "protocol/core/frame.h"
#include "protocol/core/frame_writer.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

class BotTransport {
public:
    virtual ~BotTransport() = default;
    virtual void send(const FrameBytes& frame) = 0;
    // Both end the connection later, never from inside the call.
    virtual void closeGracefully() = 0;
    virtual void abort() = 0;
};

class SimBot {
public:
    // Aircraft names the bot remembers from the server's announcements.
    static constexpr std::size_t kMaxKnown = 128;

    SimBot(BotScript script, SimLog& log, BotTransport& transport);

    void connected(std::uint32_t nowMs);
    void connectFailed(std::string_view error, int attempt, bool givingUp);
    void received(const FrameView& frame, std::uint32_t nowMs);
    // The connection has ended; the bot is done unless it ended it itself.
    void disconnected(std::string_view why, std::uint32_t nowMs);
    void tick(std::uint32_t nowMs);

    bool done() const { return done_; }
    bool isConnected() const { return connected_; }
    const BotScript& script() const { return script_; }
    std::uint32_t ownObjectId() const { return ownId_; }
    // A bot that never connected gives up; the owner calls this.
    void giveUp() { done_ = true; }

private:
    struct Known {
        std::uint32_t objectId = 0;
        UserName user;
    };

    double secondsSinceStart(std::uint32_t now) const;
    void sendLogged(const FrameBytes& frame, bool isState = false);
    void sendState(std::uint32_t now);
    void runAction(const TimedAction& action);
    void remember(std::uint32_t objectId, const UserName& user);
    std::optional<std::uint32_t> objectOf(std::string_view user) const;
    void finish(std::string_view event);

    BotScript script_;
    SimLog& log_;
    BotTransport& transport_;
    std::string who_;
    bool connected_ = false;
    bool done_ = false;
    std::uint32_t startMs_ = 0;
    bool fieldSeen_ = false;
    bool joinSent_ = false;
    std::uint32_t ownId_ = 0;
    bool leaving_ = false;
    std::uint32_t closeAtMs_ = 0;
    std::uint32_t nextStateMs_ = 0;
    std::uint32_t nextKeepAliveMs_ = 0;
    std::uint32_t statesSent_ = 0;
    std::size_t nextChat_ = 0;
    std::size_t nextAction_ = 0;
    std::vector<Known> known_;
    std::vector<std::uint32_t> statesLogged_; // quiet mode: aircraft whose first state is logged
};

} // namespace av
