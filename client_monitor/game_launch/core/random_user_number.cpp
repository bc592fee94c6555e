#include "client_monitor/game_launch/core/random_user_number.h"

#include <algorithm>
#include <cstdio>

namespace av::avclnt {

bool isExcludedUserNumber(int number) {
    return std::find(kExcludedUserNumbers.begin(), kExcludedUserNumbers.end(), number) !=
           kExcludedUserNumbers.end();
}

int drawUserNumber(const RandomSource& random) {
    for (;;) {
        const int number = static_cast<int>(random() % kUserNumberSpan) + kLowestUserNumber;
        if (!isExcludedUserNumber(number))
            return number;
    }
}

std::string withUserNumber(std::string_view user, const RandomSource& random) {
    std::size_t at = user.find(kRandomMarker);
    if (at == std::string_view::npos)
        return std::string(user);
    char digits[8];
    std::snprintf(digits, sizeof digits, "%03d", drawUserNumber(random));
    std::string result;
    std::size_t from = 0;
    for (; at != std::string_view::npos; at = user.find(kRandomMarker, from)) {
        result.append(user.substr(from, at - from));
        result += digits;
        from = at + kRandomMarker.size();
    }
    result.append(user.substr(from));
    return result;
}

} // namespace av::avclnt
