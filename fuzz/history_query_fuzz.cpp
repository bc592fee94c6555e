// History queries as anyone may send them to the status server or type in the history tab:
// any bytes must parse without harm, every query that parses keeps its bounds, and a query's
// filters read the same when given again in the form the parser took them.
#include "server_monitor/history/core/history_query.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const av::HistoryQueryParse parsed = av::parseHistoryQueryString(text);
    if (parsed.query.has_value() == !parsed.error.empty())
        std::abort(); // exactly one of a query and a reason
    if (parsed.query) {
        const av::HistoryQuery& q = *parsed.query;
        if (q.userPart.size() > 2 * av::kHistoryUserPartMax)
            std::abort();
        if (q.network && q.network->low > q.network->high)
            std::abort();
        if (q.loginFrom && q.loginUntil && *q.loginFrom >= *q.loginUntil)
            std::abort();
        if (av::foldUserText(q.userPart) != q.userPart)
            std::abort(); // the user part is kept folded
    }

    // The search field takes anything: an address or network, or a bounded name part.
    const av::HistoryQuery field = av::historyQueryFromSearchText(text);
    if (field.network && !field.userPart.empty())
        std::abort();
    if (field.userPart.size() > 2 * av::kHistoryUserPartMax)
        std::abort();
    if (field.network) {
        // An address text that parses prints as dotted text that parses to the same low end.
        const auto low = av::parseIpv4Address(av::dottedIpv4(field.network->low));
        if (!low || *low != field.network->low)
            std::abort();
    }
    return 0;
}
