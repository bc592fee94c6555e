#pragma once
// Settings keys named once with their defaults, and the reading and writing of them through a
// Profile. Each program lists its keys in tables of these (one table per section).

#include "common/profile.h"

#include <string>
#include <string_view>

namespace av {

struct IntKey {
    std::string_view name;
    int def;
};

struct TextKey {
    std::string_view name;
    std::string_view def;
};

inline int readInt(const Profile& p, std::string_view section, const IntKey& key) {
    return p.getInt(section, key.name, key.def);
}

inline bool readFlag(const Profile& p, std::string_view section, const IntKey& key) {
    return readInt(p, section, key) != 0;
}

inline std::string readText(const Profile& p, std::string_view section, const TextKey& key) {
    return p.getString(section, key.name, key.def);
}

// Writes a run of keys of one section and collects the result: every key is attempted even
// after a failure, so one bad write does not cost the others.
class ProfileWriter {
public:
    ProfileWriter(Profile& profile, std::string_view section)
        : profile_(profile), section_(section) {}

    void put(const IntKey& key, int value) {
        ok_ = profile_.writeInt(section_, key.name, value) && ok_;
    }
    void put(const IntKey& key, bool value) { put(key, value ? 1 : 0); }
    void put(const TextKey& key, std::string_view value) {
        ok_ = profile_.writeString(section_, key.name, value) && ok_;
    }
    // Moves on to the keys of another section.
    ProfileWriter& section(std::string_view section) {
        section_ = section;
        return *this;
    }
    bool ok() const { return ok_; }

private:
    Profile& profile_;
    std::string_view section_;
    bool ok_ = true;
};

} // namespace av
