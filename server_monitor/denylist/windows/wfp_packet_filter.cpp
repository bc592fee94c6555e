/*
 * Turns each deny rule into one blocking filter per direction in a Windows Filtering Platform
 * session. The first addRule opens the session, which stays open until the destructor closes it;
 * as the session is dynamic, its filters end with it. installed_ keeps each rule with the ids of
 * its filters, and removeRule and removeAll find what to delete through it alone. A rule is
 * therefore recorded there only once all its filters are in.
 */
#include "server_monitor/denylist/windows/wfp_packet_filter.h"

#include "server_monitor/denylist/windows/wfp_layers.h"

#include <algorithm>
#include <string>

namespace av {

namespace {

// Not const, because the platform's displayData.name is a pointer to non-const wchar_t.
wchar_t kName[] = L"Avmoni deny list";

// Raw addresses keep the octets in wire order; the platform takes host-order numbers.
UINT32 hostOrder(std::uint32_t raw) {
    const auto* octets = reinterpret_cast<const unsigned char*>(&raw);
    return (UINT32(octets[0]) << 24) | (UINT32(octets[1]) << 16) | (UINT32(octets[2]) << 8) |
           UINT32(octets[3]);
}

// The value is left zeroed; the caller must set both its type and the matching member.
FWPM_FILTER_CONDITION0 equalCondition(const GUID& field) {
    FWPM_FILTER_CONDITION0 condition{};
    condition.fieldKey = field;
    condition.matchType = FWP_MATCH_EQUAL;
    return condition;
}

} // namespace

WfpPacketFilter::WfpPacketFilter(std::unique_ptr<WfpEngine> engine,
                                 std::function<void(std::string_view)> reportProblem)
    : engine_(std::move(engine)), reportProblem_(std::move(reportProblem)) {}

WfpPacketFilter::~WfpPacketFilter() {
    if (open_)
        engine_->close();
}

bool WfpPacketFilter::opened() {
    if (open_)
        return true;
    FWPM_SESSION0 session{};
    session.displayData.name = kName;
    session.flags = kSessionFlagDynamic;
    const DWORD result = engine_->open(session);
    open_ = result == ERROR_SUCCESS;
    // A failed open is tried again at each later rule but reported only the first time, so a long
    // list leaves one line and not one per rule.
    if (!open_ && !told_) {
        told_ = true;
        if (reportProblem_)
            reportProblem_("The Windows Filtering Platform could not be opened (error " +
                           std::to_string(result) + "): the deny list is not in force.");
    }
    return open_;
}

bool WfpPacketFilter::addOne(const FilterRule& rule, bool input,
                             std::vector<std::uint64_t>& ids) {
    // The far end: the source network of what comes in, the destination of what goes out.
    FWP_V4_ADDR_AND_MASK farEnd{};
    farEnd.addr = hostOrder(input ? rule.sourceAddress : rule.destinationAddress);
    farEnd.mask = hostOrder(input ? rule.sourceMask : rule.destinationMask);
    // The ports swap sides with the direction as the addresses do. With sourcePort 0 and
    // destinationPort 80, the input filter matches local port 80 and the output filter matches
    // remote port 80.
    const std::uint16_t localPort = input ? rule.destinationPort : rule.sourcePort;
    const std::uint16_t farPort = input ? rule.sourcePort : rule.destinationPort;

    std::vector<FWPM_FILTER_CONDITION0> conditions;
    FWPM_FILTER_CONDITION0 remote = equalCondition(kConditionIpRemoteAddress);
    remote.conditionValue.type = FWP_V4_ADDR_MASK;
    // Only a pointer is stored, so farEnd must stay alive until addFilter has been called.
    remote.conditionValue.v4AddrMask = &farEnd;
    conditions.push_back(remote);
    // Zero in a rule means any value, here and for the protocol and ports below. That is expressed
    // by leaving the condition out, since a condition with the value 0 would match only a literal
    // 0.
    if (rule.localAddress != 0) {
        FWPM_FILTER_CONDITION0 local = equalCondition(kConditionIpLocalAddress);
        local.conditionValue.type = FWP_UINT32;
        local.conditionValue.uint32 = hostOrder(rule.localAddress);
        conditions.push_back(local);
    }
    if (rule.protocol != 0) {
        FWPM_FILTER_CONDITION0 protocol = equalCondition(kConditionIpProtocol);
        protocol.conditionValue.type = FWP_UINT8;
        protocol.conditionValue.uint8 = rule.protocol;
        conditions.push_back(protocol);
    }
    if (localPort != 0) {
        FWPM_FILTER_CONDITION0 port = equalCondition(kConditionIpLocalPort);
        port.conditionValue.type = FWP_UINT16;
        port.conditionValue.uint16 = localPort;
        conditions.push_back(port);
    }
    if (farPort != 0) {
        FWPM_FILTER_CONDITION0 port = equalCondition(kConditionIpRemotePort);
        port.conditionValue.type = FWP_UINT16;
        port.conditionValue.uint16 = farPort;
        conditions.push_back(port);
    }

    FWPM_FILTER0 filter{};
    filter.displayData.name = kName;
    filter.layerKey = input ? kLayerInboundTransportV4 : kLayerOutboundTransportV4;
    filter.weight.type = FWP_UINT8;
    filter.weight.uint8 = kWeight;
    filter.numFilterConditions = static_cast<UINT32>(conditions.size());
    // Taken after the last push_back, because a growing vector may move its elements and leave an
    // earlier pointer dangling.
    filter.filterCondition = conditions.data();
    filter.action.type = FWP_ACTION_BLOCK;
    std::uint64_t id = 0;
    if (engine_->addFilter(filter, id) != ERROR_SUCCESS)
        return false;
    ids.push_back(id);
    return true;
}

bool WfpPacketFilter::addRule(const FilterRule& rule) {
    if (!opened())
        return false;
    Installed added{rule, {}};
    // Tested by exclusion: a direction that is neither Input nor Output sets both flags and gets
    // two filters.
    const bool input = rule.direction != FilterDirection::Output;
    const bool output = rule.direction != FilterDirection::Input;
    // The output filter is tried only if the input filter went in or was not wanted, and added.ids
    // holds just the filters that were really made.
    const bool ok = (!input || addOne(rule, true, added.ids)) &&
                    (!output || addOne(rule, false, added.ids));
    if (!ok) {
        // Both directions or none: half a filter is taken back.
        for (std::uint64_t id : added.ids)
            engine_->deleteFilter(id);
        return false;
    }
    installed_.push_back(std::move(added));
    return true;
}

bool WfpPacketFilter::removeRule(const FilterRule& rule) {
    // Takes the first equal rule only. If the same rule was added twice, the second one stays in
    // force with its own ids.
    const auto found = std::find_if(installed_.begin(), installed_.end(),
                                    [&](const Installed& i) { return i.rule == rule; });
    if (found == installed_.end())
        return false;
    bool ok = true;
    // The call stands before "&& ok", so the remaining ids are still deleted after one has failed.
    for (std::uint64_t id : found->ids)
        ok = engine_->deleteFilter(id) == ERROR_SUCCESS && ok;
    installed_.erase(found);
    return ok;
}

// The session stays open, so rules added later go into the same one.
void WfpPacketFilter::removeAll() {
    for (const Installed& i : installed_) {
        for (std::uint64_t id : i.ids)
            engine_->deleteFilter(id);
    }
    installed_.clear();
}

} // namespace av
