#pragma once
// A settings section bound once: a table of fields, each naming its INI section and key, its
// default, the member of the values struct it fills, and the moments at which it is written.
// Loading, saving and the defaults all come from that one table, so a key and its default are
// never written twice.
//
//   inline constexpr std::array kFooFields{
//       intSetting<&Foo::port>("ProgramData", "Port", 7915, kOnSheet),
//       textSetting<&Foo::name>("ProgramData", "Name", "x", kOnSheet),
//   };
//   Foo foo = loadSettings(profile, kFooFields);  // or a defaults struct of one's own
//   saveSettings(profile, kFooFields, foo, kOnSheet);
//
// A field of a nested struct names the path of members: intSetting<&Foo::window, &Rect::left>.
// Saving writes the fields of one moment in table order, so the order of the table is the
// order of the keys in a file written anew.

#include "common/profile.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <ranges>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace av {

// The moments at which a program writes its settings; each program names its own bits. A field
// of no moment is only read.
using SaveMoments = unsigned;
inline constexpr SaveMoments kReadOnly = 0;

// What an integer read outside its range becomes.
enum class OutOfRange { Keep, Clamp, Default };

template <class T> struct SettingField {
    using Values = T;
    std::string_view section;
    std::string_view key;
    SaveMoments moments = kReadOnly;
    int intDefault = 0;
    std::string_view textDefault;
    int low = INT_MIN;
    int high = INT_MAX;
    OutOfRange outOfRange = OutOfRange::Keep;
    // A value of 0 is not written (the stored one stays).
    bool skipZero = false;
    void (*reset)(const SettingField& field, T& values) = nullptr;
    // `defaults` gives the value of a missing key (so a default known only at run time, such
    // as a folder below the home folder, is set there before loading).
    void (*read)(const SettingField& field, const Profile& profile, const T& defaults,
                 T& values) = nullptr;
    bool (*write)(const SettingField& field, Profile& profile, const T& values) = nullptr;
};

namespace settings_detail {

template <class M> struct MemberPointer;
template <class C, class V> struct MemberPointer<V C::*> {
    using Class = C;
    using Value = V;
};

template <auto First, auto... Rest> struct MemberPath {
    using Owner = typename MemberPointer<decltype(First)>::Class;

    template <class C> static constexpr auto& at(C& object) {
        if constexpr (sizeof...(Rest) == 0)
            return object.*First;
        else
            return MemberPath<Rest...>::at(object.*First);
    }
};

template <auto... Path> using OwnerOf = typename MemberPath<Path...>::Owner;

template <auto... Path>
using ValueOf =
    std::remove_cvref_t<decltype(MemberPath<Path...>::at(std::declval<OwnerOf<Path...>&>()))>;

inline int ranged(const int value, const int def, const int low, const int high,
                  const OutOfRange rule) {
    if (value >= low && value <= high)
        return value;
    switch (rule) {
    case OutOfRange::Clamp:
        return std::clamp(value, low, high);
    case OutOfRange::Default:
        return def;
    case OutOfRange::Keep:
        break;
    }
    return value;
}

// Integers of every width the values structs use, and flags, are kept in the file as integers.
template <class V> constexpr int toStored(const V& value) {
    if constexpr (std::is_same_v<V, bool>)
        return value ? 1 : 0;
    else
        return static_cast<int>(value);
}

template <class V> constexpr V fromStored(const int stored) {
    if constexpr (std::is_same_v<V, bool>)
        return stored != 0;
    else
        return static_cast<V>(stored); // a port keeps its low 16 bits, as the game takes it
}

template <auto... Path> struct IntBinding {
    using T = OwnerOf<Path...>;
    using V = ValueOf<Path...>;

    static void reset(const SettingField<T>& f, T& values) {
        MemberPath<Path...>::at(values) = fromStored<V>(f.intDefault);
    }
    static void read(const SettingField<T>& f, const Profile& p, const T& defaults, T& values) {
        const int def = toStored(MemberPath<Path...>::at(defaults));
        const int stored = p.getInt(f.section, f.key, def);
        MemberPath<Path...>::at(values) =
            fromStored<V>(ranged(stored, f.intDefault, f.low, f.high, f.outOfRange));
    }
    static bool write(const SettingField<T>& f, Profile& p, const T& values) {
        const int stored = toStored(MemberPath<Path...>::at(values));
        if (f.skipZero && stored == 0)
            return true;
        return p.writeInt(f.section, f.key, stored);
    }
};

template <auto... Path> struct TextBinding {
    using T = OwnerOf<Path...>;

    static void reset(const SettingField<T>& f, T& values) {
        MemberPath<Path...>::at(values) = std::string(f.textDefault);
    }
    static void read(const SettingField<T>& f, const Profile& p, const T& defaults, T& values) {
        MemberPath<Path...>::at(values) =
            p.getString(f.section, f.key, MemberPath<Path...>::at(defaults));
    }
    static bool write(const SettingField<T>& f, Profile& p, const T& values) {
        return p.writeString(f.section, f.key, MemberPath<Path...>::at(values));
    }
};

// A value kept as text of its own form (a time list, a decimal number): read with the table's
// text default, so a missing key reads as that text does.
template <auto Parse, auto Format, auto... Path> struct CodedBinding {
    using T = OwnerOf<Path...>;

    static void reset(const SettingField<T>& f, T& values) {
        MemberPath<Path...>::at(values) = Parse(f.textDefault);
    }
    static void read(const SettingField<T>& f, const Profile& p, const T&, T& values) {
        MemberPath<Path...>::at(values) = Parse(p.getString(f.section, f.key, f.textDefault));
    }
    static bool write(const SettingField<T>& f, Profile& p, const T& values) {
        return p.writeString(f.section, f.key, Format(MemberPath<Path...>::at(values)));
    }
};

// A field bound through B's reset, read and write.
template <class B>
constexpr SettingField<typename B::T> boundField(std::string_view section, std::string_view key,
                                                 SaveMoments moments) {
    SettingField<typename B::T> f;
    f.section = section;
    f.key = key;
    f.moments = moments;
    f.reset = &B::reset;
    f.read = &B::read;
    f.write = &B::write;
    return f;
}

} // namespace settings_detail

// An integer, flag or port, stored as an integer.
template <auto... Path>
constexpr SettingField<settings_detail::OwnerOf<Path...>>
intSetting(std::string_view section, std::string_view key, int def, SaveMoments moments) {
    auto f =
        settings_detail::boundField<settings_detail::IntBinding<Path...>>(section, key, moments);
    f.intDefault = def;
    return f;
}

// An integer whose stored value outside [low, high] is clamped or replaced by the default.
template <auto... Path>
constexpr SettingField<settings_detail::OwnerOf<Path...>>
rangedIntSetting(std::string_view section, std::string_view key, int def, int low, int high,
                 OutOfRange rule, SaveMoments moments) {
    auto f = intSetting<Path...>(section, key, def, moments);
    f.low = low;
    f.high = high;
    f.outOfRange = rule;
    return f;
}

template <auto... Path>
constexpr SettingField<settings_detail::OwnerOf<Path...>>
textSetting(std::string_view section, std::string_view key, std::string_view def,
            SaveMoments moments) {
    auto f =
        settings_detail::boundField<settings_detail::TextBinding<Path...>>(section, key, moments);
    f.textDefault = def;
    return f;
}

// A value of another type, read with Parse(text) and written as Format(value).
template <auto Parse, auto Format, auto... Path>
constexpr SettingField<settings_detail::OwnerOf<Path...>>
codedSetting(std::string_view section, std::string_view key, std::string_view def,
             SaveMoments moments) {
    auto f = settings_detail::boundField<settings_detail::CodedBinding<Parse, Format, Path...>>(
        section, key, moments);
    f.textDefault = def;
    return f;
}

template <class Fields> using SettingValuesOf = typename std::ranges::range_value_t<Fields>::Values;

// Every field of the table at its default; members the table does not name keep theirs.
template <class Fields> void resetSettings(const Fields& fields, SettingValuesOf<Fields>& values) {
    for (const auto& f : fields)
        f.reset(f, values);
}

template <class Fields> SettingValuesOf<Fields> defaultSettings(const Fields& fields) {
    SettingValuesOf<Fields> values{};
    resetSettings(fields, values);
    return values;
}

// Every field of the table from the file; a missing key gives the member of `defaults`.
template <class Fields>
SettingValuesOf<Fields> loadSettings(const Profile& profile, const Fields& fields,
                                     const SettingValuesOf<Fields>& defaults) {
    SettingValuesOf<Fields> values = defaults;
    for (const auto& f : fields)
        f.read(f, profile, defaults, values);
    return values;
}

template <class Fields>
SettingValuesOf<Fields> loadSettings(const Profile& profile, const Fields& fields) {
    return loadSettings(profile, fields, defaultSettings(fields));
}

// Writes, in table order, every field written at one of `moments`. Every key is attempted
// even after a failure, so one bad write does not cost the others; false when any failed.
template <class Fields>
bool saveSettings(Profile& profile, const Fields& fields, const SettingValuesOf<Fields>& values,
                  SaveMoments moments) {
    bool ok = true;
    for (const auto& f : fields) {
        if ((f.moments & moments) != 0)
            ok = f.write(f, profile, values) && ok;
    }
    return ok;
}

} // namespace av
