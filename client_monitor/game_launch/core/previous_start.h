#pragma once
// The values of the last game start (PrevServer, PrevUser, PrevHost, PrevPath, PrevPort): what
// "クイック接続(&Q)" starts again. Their keys and defaults are bound in the settings table
// (client_monitor/settings/core/avclnt_settings.h).

#include <string>

namespace av::avclnt {

struct PreviousStart {
    std::string server;
    std::string user;
    std::string host;
    std::string path;
    int port = 0; // 0 = none

    bool operator==(const PreviousStart&) const = default;
};

} // namespace av::avclnt
