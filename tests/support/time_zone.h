#pragma once
// Sets the process's time zone (TZ) while the object lives and restores the one before, so
// that local times in a test are known.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace av::test {

class ScopedTimeZone {
public:
    explicit ScopedTimeZone(const char* tz) {
        if (const char* old = std::getenv("TZ"))
            old_ = old;
        set(tz);
    }
    ~ScopedTimeZone() { set(old_ ? old_->c_str() : nullptr); }
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    // nullptr: no TZ at all.
    static void set(const char* tz) {
#ifdef _WIN32
        _putenv_s("TZ", tz ? tz : ""); // an empty value removes the variable
        _tzset();
#else
        if (tz)
            setenv("TZ", tz, 1);
        else
            unsetenv("TZ");
        tzset();
#endif
    }

    std::optional<std::string> old_;
};

} // namespace av::test
