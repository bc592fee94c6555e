#pragma once
// The G limiter's bookkeeping, fed with the payloads of the server's frames that its game
// client receives: it watches every aircraft the server announces, judges each of its flight
// states against the limits (g_check.h) and says which damage to send. Sending is the
// client's part; nothing here touches a socket or reads the time except through the Clock.
//
// An aircraft marked for destruction (interval 0) stays on the destroy list and is sent the
// destroy damage at every later flight state, whatever its G, until the server removes it.
// Watch records and destroy entries live until the server removes their object; a lost
// connection does not clear them.

#include "common/byte_order.h"
#include "common/clock.h"
#include "server_monitor/glimiter/core/ban_gravity_settings.h"
#include "server_monitor/glimiter/core/g_check.h"
#include "server_monitor/glimiter/core/g_limits.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace av {

struct DamageOrder {
    std::uint32_t objectId = 0;
    std::uint16_t value = 0;

    bool operator==(const DamageOrder&) const = default;
};

// What one flight state asks for: at most a charge and a destroy damage.
class DamageOrders {
public:
    static constexpr std::size_t kCapacity = 2;

    void add(DamageOrder order) {
        if (count_ < kCapacity)
            orders_[count_++] = order;
    }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const DamageOrder& operator[](std::size_t i) const { return orders_[i]; }
    const DamageOrder* begin() const { return orders_.data(); }
    const DamageOrder* end() const { return orders_.data() + count_; }

private:
    std::array<DamageOrder, kCapacity> orders_{};
    std::size_t count_ = 0;
};

struct DestroyEntry {
    std::uint32_t objectId = 0;
    std::uint16_t damage = 0;

    bool operator==(const DestroyEntry&) const = default;
};

class GLimiter {
public:
    explicit GLimiter(const Clock& clock) : clock_(clock) {}

    // [BanGravity] as read: the limits normalised, the damage interval as stored (a negative
    // number reads as its unsigned 32-bit value, as the profile's integer reading gives it),
    // one unit per interval; copied into every watch record.
    void applySettings(const avmoni::BanGravitySettings& settings);
    // [BanGravity] to save: the limits and the interval as held.
    avmoni::BanGravitySettings settings() const;

    // Both store the values in the limiter and in every watch record. The limits are taken as
    // given (the caller normalises what a user entered).
    void setLimits(double lower, double upper);
    void setInterval(std::uint32_t intervalMs, std::int16_t damagePerInterval);

    GLimits limits() const { return limits_; }
    std::uint32_t damageInterval() const { return interval_; }
    std::int16_t damagePerInterval() const { return damagePerInterval_; }

    // Type 5: an object of kind 0 is watched from now on; the newest record goes first. Objects
    // of other kinds, known ids and payloads that end before the id change nothing.
    void objectAdded(ByteView payload);
    // Type 13: the object is no longer watched nor on the destroy list.
    void objectRemoved(ByteView payload);
    // Type 11: the damage to send for this state, in sending order. Allocates only when an
    // aircraft first goes on the destroy list.
    DamageOrders flightState(ByteView payload);

    const std::vector<WatchRecord>& watched() const { return watched_; }
    const std::vector<DestroyEntry>& destroyList() const { return destroyList_; }

private:
    WatchRecord* findRecord(std::uint32_t objectId);
    const DestroyEntry* findDestroy(std::uint32_t objectId) const;

    const Clock& clock_;
    GLimits limits_;
    // Until the settings are read; never 0 by accident, which would destroy at once.
    std::uint32_t interval_ = 1;
    std::int16_t damagePerInterval_ = 1;
    std::vector<WatchRecord> watched_;
    std::vector<DestroyEntry> destroyList_;
};

} // namespace av
