/*
 * Joins two streams: add-object and remove-object payloads keep a table from object id to user
 * name, and each damage record is turned into a line with the name found there. An object's add
 * payload must therefore be fed before its damage is written, or the user column is empty.
 */
#include "server_monitor/glimiter/core/damage_evidence.h"

#include "common/text_file.h"
#include "common/time_format.h"
#include "protocol/core/messages.h"
#include "server_monitor/glimiter/core/ban_gravity_settings.h"

#include <array>
#include <charconv>

namespace av {

DamageEvidence::DamageEvidence(std::filesystem::path logFolder, const Clock& clock)
    : logFolder_(std::move(logFolder)), clock_(clock) {}

void DamageEvidence::objectAdded(ByteView payload) {
    const std::optional<AddObject> add = readAddObject(payload);
    if (!add || add->kind != 0)
        return;
    // At the limit a new id pushes out the lowest id, since the map is ordered by id. A known id
    // evicts nobody; its name is just replaced below.
    if (users_.size() >= kEvidenceUserLimit && !users_.contains(add->objectId))
        users_.erase(users_.begin());
    users_[add->objectId] = std::string(add->userName.view());
}

void DamageEvidence::objectRemoved(ByteView payload) {
    // The id is the first four bytes, little-endian; the length check keeps the load inside the
    // payload.
    if (payload.size() >= 4)
        users_.erase(loadU32Le(payload.data()));
}

std::string DamageEvidence::userOf(std::uint32_t objectId) const {
    const auto it = users_.find(objectId);
    return it == users_.end() ? std::string() : it->second;
}

std::string DamageEvidence::line(const DamageRecord& r) const {
    std::string g = "-";
    if (r.loadFactor) {
        // Whatever the locale: a decimal point, two places.
        std::array<char, 32> buffer{};
        // A load factor of 8.5 comes out as "8.50"; to_chars writes no NUL, so result.ptr marks
        // the end.
        const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(),
                                          *r.loadFactor, std::chars_format::fixed, 2);
        g.assign(buffer.data(), result.ptr);
    }
    return formatLocalTime("%y/%m/%d %H:%M:%S", clock_.nowSeconds()) + '\t' + userOf(r.objectId) +
           '\t' + std::to_string(r.objectId) + "\tG=" + g +
           "\tMax=" + avmoni::formatGravityLimit(r.limits.upper) +
           "\tMin=" + avmoni::formatGravityLimit(r.limits.lower) +
           "\tInterval=" + std::to_string(r.intervalMs) + "\tDamage=" + std::to_string(r.damage);
}

std::filesystem::path DamageEvidence::fileFor(std::int64_t epochSeconds) const {
    return logFolder_ / formatLocalTime("glimit%Y%m%d.txt", epochSeconds);
}

bool DamageEvidence::write(const DamageRecord& record) const {
    return appendLine(fileFor(clock_.nowSeconds()), line(record));
}

} // namespace av
