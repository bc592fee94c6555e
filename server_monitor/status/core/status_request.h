#pragma once
// What the status server does with a request head that HttpHeadScanner found complete: refuse
// it (not a request: 400; a body: 413) before anything else, hand it to the WebSocket server
// (a GET of /live that asks for the upgrade), or answer it from the router, keeping the
// connection open as the request asks.

#include "server_monitor/status/core/status_access.h"
#include "server_monitor/status/core/status_answer.h"

#include <string>
#include <string_view>

namespace av {

struct StatusReply {
    std::string bytes; // empty for an upgrade
    bool close = false;
    bool upgrade = false;
};

StatusReply replyToStatusRequest(std::string_view head, const StatusAccess& access,
                                 const StatusSnapshotSource& source,
                                 const HistoryJsonAnswerer& history = {});

} // namespace av
