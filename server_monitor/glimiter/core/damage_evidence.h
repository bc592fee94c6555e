#pragma once
// The G limiter's evidence: every damage it sends is written to the day's file
// "Log/glimit%Y%m%d.txt" (CR LF), one tab-separated line per damage message:
//   time ("%y/%m/%d %H:%M:%S"), user, object id, "G=" load factor seen ("-" when the state
//   carried none), "Max=" upper and "Min=" lower limit ("%g"), "Interval=" ms, "Damage=" value.
// The user is the name the server gave with the object (type 5); the file keeps the game's
// bytes as they are.

#include "common/byte_order.h"
#include "common/clock.h"
#include "server_monitor/glimiter/core/g_limits.h"

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace av {

struct DamageRecord {
    std::uint32_t objectId = 0;
    std::optional<double> loadFactor;
    GLimits limits;
    std::uint32_t intervalMs = 0;
    std::uint16_t damage = 0;
};

class DamageEvidence {
public:
    // `logFolder` is the folder "Log"; the clock dates the lines and names the day's file.
    DamageEvidence(std::filesystem::path logFolder, const Clock& clock);

    // Type 5 and type 13 payloads: who flies which object.
    void objectAdded(ByteView payload);
    void objectRemoved(ByteView payload);

    // The user name known for an object (empty when none is).
    std::string userOf(std::uint32_t objectId) const;

    std::string line(const DamageRecord& record) const;
    std::filesystem::path fileFor(std::int64_t epochSeconds) const;
    // Appends the record's line to today's file; false when it could not be written.
    bool write(const DamageRecord& record) const;

private:
    std::filesystem::path logFolder_;
    const Clock& clock_;
    std::map<std::uint32_t, std::string> users_;
};

// The most objects whose names are kept; a server that never removes its objects cannot make
// the table grow without end.
inline constexpr std::size_t kEvidenceUserLimit = 4096;

} // namespace av
