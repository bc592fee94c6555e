#pragma once
// The status server's answers as the bytes that go on the wire: status line, headers, a
// Content-Length and the body, in the form its readers have always been given.

#include "server_monitor/status/core/history_json.h"
#include "server_monitor/status/core/status_router.h"
#include "server_monitor/status/core/status_snapshot.h"

#include <functional>
#include <string>

namespace av {

using StatusSnapshotSource = std::function<StatusSnapshot()>;

// The answer of a routed request; the snapshot is taken only by the endpoints that show it.
// /history.json is answered by `history` with the request's query (503 without one).
std::string statusAnswer(StatusEndpoint endpoint, const StatusSnapshotSource& source,
                         const HistoryJsonAnswerer& history = {}, std::string_view query = {});

// The answer to a request refused before routing: 400 (not a request), 413 (it has a body) or
// 431 (its head is too large). The connection is closed after it.
std::string statusRefusal(int code);

} // namespace av
