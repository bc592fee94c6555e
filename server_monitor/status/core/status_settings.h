#pragma once
// [Status] of "Avmoni.ini": the status server that serves the monitor's state to other tools
// (metrics, a JSON status, a health check, a live page) and the webhook its alerts go to. No
// other section reads or writes these keys; a file without the section leaves the server off.

#include "common/profile.h"
#include "common/settings_table.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace av::avmoni {

namespace status {
inline constexpr std::string_view kSection = "Status";
// Longer values are cut: an address with its port, a token, a URL.
inline constexpr std::size_t kListenMax = 64;
inline constexpr std::size_t kTokenMax = 256;
inline constexpr std::size_t kWebhookMax = 1024;
} // namespace status

// A default-made StatusSettings holds empty texts; the defaults come from the table
// (defaultStatusSettings).
struct StatusSettings {
    std::string listen;
    std::string token;
    std::string webhook;

    bool operator==(const StatusSettings&) const = default;
};

// Every key with its default, in the order they are written, each written at `OnSheet` (the
// program's moment of an accepted settings sheet).
//  - Listen: empty, no status server; "PORT" listens on 127.0.0.1, "ADDRESS:PORT" on that
//    address;
//  - Token: the bearer token, required on any address but loopback;
//  - Webhook: where the alerts go; empty, nowhere.
template <SaveMoments OnSheet> constexpr auto statusFields() {
    return std::array{
        textSetting<&StatusSettings::listen>(status::kSection, "Listen", "", OnSheet),
        textSetting<&StatusSettings::token>(status::kSection, "Token", "", OnSheet),
        textSetting<&StatusSettings::webhook>(status::kSection, "Webhook", "", OnSheet),
    };
}

StatusSettings defaultStatusSettings();

// An empty text (no alerts), or an http or https URL with a host.
bool acceptedWebhookUrl(std::string_view url);

// Each value cut to its bound.
StatusSettings boundedStatusSettings(StatusSettings settings);
StatusSettings loadStatusSettings(const Profile& profile);

} // namespace av::avmoni
