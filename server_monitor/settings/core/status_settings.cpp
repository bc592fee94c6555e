/*
 * Loads the status server's settings and cuts overlong values to their bounds.
 */
#include "server_monitor/settings/core/status_settings.h"

namespace av::avmoni {

namespace {

// The test is needed because resize would pad a shorter text with null characters.
void cut(std::string& text, std::size_t bound) {
    if (text.size() > bound)
        text.resize(bound);
}

} // namespace

StatusSettings boundedStatusSettings(StatusSettings s) {
    cut(s.listen, status::kListenMax);
    cut(s.token, status::kTokenMax);
    cut(s.webhook, status::kWebhookMax);
    return s;
}

StatusSettings loadStatusSettings(const Profile& profile) {
    return boundedStatusSettings(loadSettings(profile, kStatusFields));
}

} // namespace av::avmoni
