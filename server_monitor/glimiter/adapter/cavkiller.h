#pragma once
// The G limiter: a game client of its own that logs in to the local game server under a name
// stating its limits ("Glim=+7-3"), watches every aircraft the server announces and sends the
// server damage for an aircraft that pulls more G than the limits allow (the rules are in
// server_monitor/glimiter/core/g_limiter.h). Its settings are [BanGravity] of Avmoni.ini.

#include "protocol/core/frame_writer.h"
#include "server_monitor/glimiter/adapter/cavconnect.h"
#include "server_monitor/glimiter/core/damage_evidence.h"
#include "server_monitor/glimiter/core/g_limiter.h"

#include <cstdint>

namespace av {

class CAvkiller : public CAvconnect {
    Q_OBJECT

public:
    // `clock` times the damage intervals and dates chat-log lines.
    CAvkiller(avmoni::LimiterSettingsStore& settings, const Clock& clock,
              std::filesystem::path baseFolder, QObject* parent = nullptr, Timing timing = {});

    // Takes [BanGravity] (limits normalised), then the protocol client's own settings.
    void Open() override;

    // Logs in to address:port under the name that states the current limits.
    bool ConnectAsLimiter(std::uint32_t address, std::uint16_t port);

    // For the settings sheet: both reach every watch record. The limits are taken as given.
    void SetLimits(double lower, double upper);
    void SetInterval(std::uint32_t intervalMs, std::int16_t damagePerInterval);
    // Writes [BanGravity]; true when every key was written.
    bool SaveSettings();

    // Sends the damage message for an object: type 22 with the value, or type 12 (the object
    // leaves) when the value's low 16 bits are 0.
    qint64 SendDamage(std::uint32_t objectId, std::uint16_t value);

    const GLimiter& limiter() const { return limiter_; }

signals:
    // A damage message was handed to the connection.
    void damageSent(quint32 objectId, quint16 value);

protected:
    void OnFlightState(ByteView payload) override;
    void OnObjectAdded(ByteView payload) override;
    void OnObjectRemoved(ByteView payload) override;

private:
    GLimiter limiter_;
    // Every damage sent goes to "Log/glimit%Y%m%d.txt" with the user, G and limits.
    DamageEvidence evidence_;
};

// The frame of a damage message (see CAvkiller::SendDamage).
FrameBytes writeDamageMessage(std::uint32_t objectId, std::uint16_t value);

} // namespace av
