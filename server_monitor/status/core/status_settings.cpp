#include "server_monitor/status/core/status_settings.h"

namespace av::avmoni {

namespace {

void cut(std::string& text, std::size_t bound) {
    if (text.size() > bound)
        text.resize(bound);
}

// The moment does not matter for the defaults or for reading.
constexpr auto kFields = statusFields<kReadOnly>();

} // namespace

StatusSettings defaultStatusSettings() {
    return defaultSettings(kFields);
}

bool acceptedWebhookUrl(std::string_view url) {
    if (url.empty())
        return true;
    for (const std::string_view scheme :
         {std::string_view("http://"), std::string_view("https://")}) {
        if (url.starts_with(scheme)) {
            const std::string_view rest = url.substr(scheme.size());
            return !rest.empty() && rest.front() != '/' &&
                   rest.find_first_of(" \t\r\n") == rest.npos;
        }
    }
    return false;
}

StatusSettings boundedStatusSettings(StatusSettings s) {
    cut(s.listen, status::kListenMax);
    cut(s.token, status::kTokenMax);
    cut(s.webhook, status::kWebhookMax);
    return s;
}

StatusSettings loadStatusSettings(const Profile& profile) {
    return boundedStatusSettings(loadSettings(profile, kFields));
}

} // namespace av::avmoni
