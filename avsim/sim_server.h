#pragma once
// The stand-in game server's rules, over connections that its owner reads and writes: the
// handshake of a login, objects made by joins, flight states passed on to the other players,
// leaves and closed connections, chat, damage up to a strength, lock-on and missile warnings,
// echo checks, and the answers it waits for. Everything it receives and does goes to the log.
// No sockets and no clock here: the owner hands in frames, closes and the time.

#include "avsim/answer_tracker.h"
#include "avsim/sim_log.h"
#include "common/fixed_text.h"
#include "protocol/core/frame.h"
#include "protocol/core/frame_writer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace av {

using ConnId = std::uint32_t;

struct SimServerConfig {
    std::string fieldName = "AIRBASE1";
    // Damage an aircraft takes before it is destroyed.
    std::uint32_t strength = 10;
    // How long the server waits for an answer before it logs it as missing.
    std::uint32_t answerTimeoutMs = 3000;
    // Period of the type 43 / 44 echo checks per connection; 0 sends none.
    std::uint32_t echoIntervalMs = 10000;
    // Fuel-weight commands sent after each join, taken in turn.
    std::vector<std::string> fuelForms = {"WEIGFUEL 2.5t", "*4 3000lb", "WEIGFUEL 1200kg",
                                          "*4 900"};
    std::uint32_t firstObjectId = 1001;
    std::size_t maxConnections = 64;
};

class ServerTransport {
public:
    virtual ~ServerTransport() = default;
    virtual void send(ConnId conn, const FrameBytes& frame) = 0;
    // Ends the connection later, never from inside this call.
    virtual void close(ConnId conn) = 0;
};

class SimServer {
public:
    // Computer objects the mission keys add; the oldest goes when one more is needed.
    static constexpr std::size_t kMaxComputerObjects = 4;

    SimServer(SimServerConfig config, SimLog& log, ServerTransport& transport);

    // A new connection; false (and logged) when the server is full: the caller closes it.
    bool accepted(ConnId conn, std::string_view peer, std::uint32_t nowMs);
    void received(ConnId conn, const FrameView& frame, std::uint32_t nowMs);
    // The connection has ended (closed by the peer, dropped, or an unreadable stream).
    void closed(ConnId conn, std::string_view reason, std::uint32_t nowMs);
    // Runs the answer deadlines and the echo checks; call it a few times a second.
    void tick(std::uint32_t nowMs);
    // A key of the server's window or terminal.
    void keyCommand(char key, std::uint32_t nowMs);

    std::size_t connectionCount() const { return conns_.size(); }
    std::size_t objectCount() const { return objects_.size(); }

private:
    struct Connection {
        ConnId id = 0;
        std::string peer;
        bool loggedIn = false;
        UserName user;
        std::uint32_t objectId = 0; // 0: not flying
        AnswerTracker answers;
        std::uint32_t nextEchoMs = 0;
        std::uint32_t echoCount = 0;
    };
    struct Object {
        std::uint32_t id = 0;
        ConnId owner = 0; // 0: a computer object
        std::uint16_t kind = 0;
        UserName user;
        ItemName aircraft;
        std::int16_t iff = 0;
        std::uint32_t damage = 0;
    };

    Connection* findConn(ConnId id);
    Object* findObject(std::uint32_t id);
    std::string who(const Connection& c) const;

    void onLogin(Connection& c, const FrameView& f, std::uint32_t now);
    void onJoin(Connection& c, const FrameView& f, std::uint32_t now);
    void onFlightState(Connection& c, const FrameView& f);
    void onLeave(Connection& c, const FrameView& f);
    void onDamage(Connection& c, const FrameView& f);
    void onChat(Connection& c, const FrameView& f);
    void onLockOn(Connection& c, const FrameView& f);
    void onMissile(Connection& c, const FrameView& f);
    void onPossibleAnswer(Connection& c, const FrameView& f);

    // Sends a frame and logs it; with `expectAnswers` also waits for its answers.
    void sendLogged(Connection& c, const FrameBytes& frame, std::uint32_t now,
                    bool expectAnswers = false);
    void announce(Connection& to, const Object& o, std::uint32_t now);
    void addDamage(Connection& by, Object& o, std::uint32_t value, std::string_view form);
    // Sends type 13 for the object to every logged-in connection except `except` (0: all),
    // then forgets the object.
    void removeObject(std::uint32_t objectId, ConnId except, std::string_view reason);
    void addComputerObject(std::uint16_t kind, std::string_view aircraft, std::uint32_t now);

    SimServerConfig config_;
    SimLog& log_;
    ServerTransport& transport_;
    std::vector<Connection> conns_;
    std::vector<Object> objects_;
    std::uint32_t nextObjectId_;
    std::size_t joins_ = 0;
};

} // namespace av
