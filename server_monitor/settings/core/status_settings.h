#pragma once
// [Status] of "Avmoni.ini": the status server that serves the monitor's state to other tools
// (metrics, a JSON status, a health check, a live page) and the webhook its alerts go to. No
// other section reads or writes these keys; a file without the section leaves the server off.

#include "common/profile.h"
#include "common/settings_table.h"
#include "server_monitor/settings/core/avmoni_keys.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace av::avmoni {

namespace status {
inline constexpr std::string_view kSection = "Status";
// Empty: no status server. "PORT" listens on 127.0.0.1, "ADDRESS:PORT" on that address.
inline constexpr std::string_view kDefaultListen = "";
// The bearer token; required on any address but loopback.
inline constexpr std::string_view kDefaultToken = "";
inline constexpr std::string_view kDefaultWebhook = "";
// Longer values are cut: an address with its port, a token, a URL.
inline constexpr std::size_t kListenMax = 64;
inline constexpr std::size_t kTokenMax = 256;
inline constexpr std::size_t kWebhookMax = 1024;
} // namespace status

struct StatusSettings {
    std::string listen{status::kDefaultListen};
    std::string token{status::kDefaultToken};
    std::string webhook{status::kDefaultWebhook};

    bool operator==(const StatusSettings&) const = default;
};

inline constexpr std::array kStatusFields{
    textSetting<&StatusSettings::listen>(status::kSection, "Listen", status::kDefaultListen,
                                         kOnSheet),
    textSetting<&StatusSettings::token>(status::kSection, "Token", status::kDefaultToken, kOnSheet),
    textSetting<&StatusSettings::webhook>(status::kSection, "Webhook", status::kDefaultWebhook,
                                          kOnSheet),
};

// An empty text (no alerts), or an http or https URL with a host.
bool acceptedWebhookUrl(std::string_view url);

// Each value cut to its bound.
StatusSettings boundedStatusSettings(StatusSettings settings);
StatusSettings loadStatusSettings(const Profile& profile);

} // namespace av::avmoni
