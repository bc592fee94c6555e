#include "server_monitor/status/core/status_request.h"

#include "server_monitor/status/core/http_request_head.h"
#include "server_monitor/status/core/status_router.h"

#include <optional>

namespace av {

StatusReply replyToStatusRequest(std::string_view head, const StatusAccess& access,
                                 const StatusSnapshotSource& source,
                                 const HistoryJsonAnswerer& history) {
    const std::optional<HttpRequestHead> request = parseHttpRequestHead(head);
    if (!request)
        return {statusRefusal(400), true, false};
    if (request->announcesBody)
        return {statusRefusal(413), true, false};
    const StatusEndpoint endpoint = routeStatusRequest(
        request->method, httpRequestPath(request->target), request->authorization, access);
    if (endpoint == StatusEndpoint::Live && request->upgradesToWebSocket())
        return {{}, false, true};
    const std::string_view target = request->target;
    const std::size_t question = target.find('?');
    std::string_view query =
        question == std::string_view::npos ? std::string_view() : target.substr(question + 1);
    query = query.substr(0, query.find('#'));
    return {statusAnswer(endpoint, source, history, query), !request->keepAlive(), false};
}

} // namespace av
