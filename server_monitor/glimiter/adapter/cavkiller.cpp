/*
 * Turns the server's frames into damage messages. Each flight-state frame goes to limiter_, and
 * each order it returns is sent through SendDamage and then recorded in evidence_. Added and
 * removed objects are passed to both, so they follow the same announcements. Open loads the limits
 * and has to precede ConnectAsLimiter, which builds the login name from them.
 */
#include "server_monitor/glimiter/adapter/cavkiller.h"

#include "chat/core/log_folder.h"
#include "protocol/core/messages.h"
#include "server_monitor/glimiter/core/g_check.h"

#include <utility>

namespace av {

FrameBytes writeDamageMessage(std::uint32_t objectId, std::uint16_t value) {
    if (value == 0)
        return writeLeave({objectId});
    return writeDamage({objectId, value});
}

CAvkiller::CAvkiller(avmoni::LimiterSettingsStore& settings, const Clock& clock,
                     std::filesystem::path baseFolder, QObject* parent, Timing timing)
    : CAvconnect(settings, clock, baseFolder, parent, timing), limiter_(clock),
      evidence_(LogFolderPath(baseFolder), clock) {}

void CAvkiller::Open() {
    limiter_.applySettings(settings().banGravity());
    CAvconnect::Open();
}

bool CAvkiller::ConnectAsLimiter(std::uint32_t address, std::uint16_t port) {
    return Connect(address, port, limiterLoginName(limiter_.limits()));
}

void CAvkiller::SetLimits(double lower, double upper) {
    // The login name does not follow: a reconnect by the retry timer reuses the name stored by the
    // last Connect, so new limits show there only after another ConnectAsLimiter.
    limiter_.setLimits(lower, upper);
}

void CAvkiller::SetInterval(std::uint32_t intervalMs, std::int16_t damagePerInterval) {
    limiter_.setInterval(intervalMs, damagePerInterval);
}

bool CAvkiller::SaveSettings() {
    settings().setBanGravity(limiter_.settings());
    return settings().saveBanGravityOnSheet();
}

qint64 CAvkiller::SendDamage(std::uint32_t objectId, std::uint16_t value) {
    const qint64 sent = sendBytes(writeDamageMessage(objectId, value));
    if (sent > 0)
        emit damageSent(objectId, value);
    return sent;
}

void CAvkiller::OnFlightState(ByteView payload) {
    const DamageOrders orders = limiter_.flightState(payload);
    if (orders.empty())
        return;
    const std::optional<double> g = readLoadFactor(payload);
    for (const DamageOrder& order : orders) {
        // SendDamage returns -1 when nothing could be sent, and such an order leaves no evidence.
        if (SendDamage(order.objectId, order.value) > 0)
            evidence_.write(
                {order.objectId, g, limiter_.limits(), limiter_.damageInterval(), order.value});
    }
}

void CAvkiller::OnObjectAdded(ByteView payload) {
    limiter_.objectAdded(payload);
    evidence_.objectAdded(payload);
}

void CAvkiller::OnObjectRemoved(ByteView payload) {
    limiter_.objectRemoved(payload);
    evidence_.objectRemoved(payload);
}

} // namespace av
