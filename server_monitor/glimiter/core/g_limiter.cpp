/*
 * Turns flight states into damage orders. The limits and the interval are held in the limiter and
 * copied into every watch record, so that a record can be judged by itself; the setters must keep
 * both in step. A flight state finds its record, has its load factor judged, and yields either a
 * charge or an entry on the destroy list, which is consulted last.
 */
#include "server_monitor/glimiter/core/g_limiter.h"

#include "protocol/core/message_layouts.h"

#include <algorithm>

namespace av {

void GLimiter::applySettings(const avmoni::BanGravitySettings& settings) {
    // GLimits takes the upper limit first, setLimits the lower; both are doubles, so a swap would
    // compile unnoticed.
    const GLimits limits = normaliseGLimits({settings.max, settings.min});
    setLimits(limits.lower, limits.upper);
    setInterval(static_cast<std::uint32_t>(settings.interval), 1);
}

avmoni::BanGravitySettings GLimiter::settings() const {
    avmoni::BanGravitySettings s;
    s.max = limits_.upper;
    s.min = limits_.lower;
    // Undoes the cast in applySettings: a setting of -1 is held as 4294967295 and goes back as -1.
    s.interval = static_cast<int>(interval_);
    return s;
}

void GLimiter::setLimits(double lower, double upper) {
    limits_ = {upper, lower};
    for (WatchRecord& r : watched_) {
        r.upperLimit = upper;
        r.lowerLimit = lower;
    }
}

void GLimiter::setInterval(std::uint32_t intervalMs, std::int16_t damagePerInterval) {
    interval_ = intervalMs;
    damagePerInterval_ = damagePerInterval;
    // A charge already running keeps its start time, so the next state divides the time since then
    // by the new interval.
    for (WatchRecord& r : watched_) {
        r.damageInterval = intervalMs;
        r.damagePerInterval = damagePerInterval;
    }
}

void GLimiter::objectAdded(ByteView payload) {
    // The two fields alone: the rest of the add-object need not be there.
    const auto kind = readField(payload, AddObjectLayout::kKind);
    const auto id = readField(payload, AddObjectLayout::kObjectId);
    // A repeated add-object keeps the old record, with its sample count and any running charge.
    if (!kind || !id || *kind != 0 || findRecord(*id))
        return;
    WatchRecord record;
    record.objectId = *id;
    record.upperLimit = limits_.upper;
    record.lowerLimit = limits_.lower;
    record.damagePerInterval = damagePerInterval_;
    record.damageInterval = interval_;
    watched_.insert(watched_.begin(), record);
}

void GLimiter::objectRemoved(ByteView payload) {
    const auto id = readField(payload, RemoveObjectLayout::kObjectId);
    if (!id)
        return;
    // Both lists are cleared, so an id used again starts with no old charge or destruction.
    std::erase_if(watched_, [&](const WatchRecord& r) { return r.objectId == *id; });
    std::erase_if(destroyList_, [&](const DestroyEntry& e) { return e.objectId == *id; });
}

DamageOrders GLimiter::flightState(ByteView payload) {
    DamageOrders orders;
    const auto id = readField(payload, FlightStateHeadLayout::kObjectId);
    if (!id)
        return orders;
    if (WatchRecord* record = findRecord(*id)) {
        // A state whose G cannot be read (a later layout) is not judged at all.
        if (const auto g = readLoadFactor(payload)) {
            const std::uint16_t damage = checkWatchRecord(*record, *g, clock_.milliseconds());
            if (damage == kDestroyDamage) {
                // With interval 0 each judged state beyond the limit returns destruction again, so
                // the entry is added once. The order itself comes from the lookup below.
                if (!findDestroy(*id))
                    destroyList_.push_back({*id, damage});
            } else if (damage != 0) {
                orders.add({*id, damage});
            }
        }
    }
    // Looked up after the judgement, so that an aircraft listed just now gets its order with this
    // same state.
    if (const DestroyEntry* entry = findDestroy(*id))
        orders.add({entry->objectId, entry->damage});
    return orders;
}

WatchRecord* GLimiter::findRecord(std::uint32_t objectId) {
    const auto it = std::find_if(watched_.begin(), watched_.end(),
                                 [&](const WatchRecord& r) { return r.objectId == objectId; });
    // The pointer holds only until watched_ changes: objectAdded inserts at the front and moves
    // the records.
    return it == watched_.end() ? nullptr : &*it;
}

const DestroyEntry* GLimiter::findDestroy(std::uint32_t objectId) const {
    const auto it = std::find_if(destroyList_.begin(), destroyList_.end(),
                                 [&](const DestroyEntry& e) { return e.objectId == objectId; });
    return it == destroyList_.end() ? nullptr : &*it;
}

} // namespace av
