#pragma once
// The G limiter's two load-factor limits: the bounds they are held within and the login name
// that states them to the players on the server.

#include <string>

namespace av {

struct GLimits {
    double upper = 0.0; // G; 0 = no upper limit
    double lower = 0.0; // G, negative; 0 = no lower limit

    bool operator==(const GLimits&) const = default;
};

// The mildest limits the limiter enforces: a limit inside them would damage ordinary flying.
inline constexpr double kMildestUpperLimit = 7.0;
inline constexpr double kMildestLowerLimit = -3.0;

// A non-zero upper limit below 7.0 becomes 7.0, a non-zero lower limit above -3.0 becomes
// -3.0; 0 stays "no limit".
GLimits normaliseGLimits(GLimits limits);

// The limiter's user name: "Glim=+7-3" for both limits, "Glim=+7" or "Glim=-3" for one,
// "No_Glimit" for none. A form of 16 characters or more drops the "Glim=" prefix. Numbers are
// written as "%+g" writes them in the C locale, whatever the process's locale. The name may
// still exceed the 15 characters of a login; the client cuts it.
std::string limiterLoginName(GLimits limits);

} // namespace av
