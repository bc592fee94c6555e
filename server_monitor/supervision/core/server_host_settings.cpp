/*
 * Gives defaults for, loads and saves the server-host settings through one field table, so all
 * three work from the same keys. Loaded values then pass through the bounds that also serve values
 * from elsewhere; saving adds no bounding here.
 */
#include "server_monitor/supervision/core/server_host_settings.h"

#include <algorithm>

namespace av::avmoni {

namespace {

// The moment does not matter for the defaults or for reading; writing the whole section takes
// the table as one moment of every key.
constexpr SaveMoments kEveryKey = ~SaveMoments{0};
constexpr auto kFields = serverHostFields<kEveryKey>();

bool continuationByte(unsigned char byte) {
    // UTF-8 continuation bytes have the form 10xxxxxx, 0x80 to 0xBF.
    return (byte & 0xC0) == 0x80;
}

} // namespace

ServerHostSettings defaultServerHostSettings() {
    return defaultSettings(kFields);
}

std::string cutToCharacters(std::string_view text, std::size_t maxCharacters) {
    std::size_t characters = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        if (characters == maxCharacters)
            break;
        ++characters;
        // The first byte is taken whatever it is, so even malformed text moves forward; "é" (C3
        // A9) advances end by two and characters by one.
        ++end;
        while (end < text.size() && continuationByte(static_cast<unsigned char>(text[end])))
            ++end;
    }
    return std::string(text.substr(0, end));
}

ServerHostSettings boundedServerHostSettings(ServerHostSettings s) {
    using namespace server_host;
    s.crashLoopRestarts = std::clamp(s.crashLoopRestarts, kRestartsMin, kRestartsMax);
    s.crashLoopMinutes = std::clamp(s.crashLoopMinutes, kMinutesMin, kMinutesMax);
    // The field table gives this text no length limit, so it is applied here.
    s.countdownText = cutToCharacters(s.countdownText, kCountdownTextMax);
    return s;
}

ServerHostSettings loadServerHostSettings(const Profile& profile) {
    return boundedServerHostSettings(loadSettings(profile, kFields));
}

bool saveServerHostSettings(Profile& profile, const ServerHostSettings& settings) {
    return saveSettings(profile, kFields, settings, kEveryKey);
}

} // namespace av::avmoni
