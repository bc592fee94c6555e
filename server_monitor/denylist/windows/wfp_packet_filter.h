#pragma once
// The deny list's firewall on the Windows Filtering Platform.
//
// The filters live in a dynamic session of this program: the platform deletes them when the
// program ends, also when it crashes or is killed, so no earlier run can leave any behind.
// Each filter is one block filter per direction:
//   - input: at the inbound transport layer (FWPM_LAYER_INBOUND_TRANSPORT_V4), every packet
//     from the source network to the local address. The transport layer sees each packet,
//     so a host denied while it is connected is cut off at once; the connection-accept layer
//     would judge only new connections and let an established one run on.
//   - output: at the outbound transport layer, what the local address sends to that network.
// Conditions: the local address (none when it is 0.0.0.0), the far end's address and mask,
// and the protocol and ports when given. Weight 15, the highest of the sublayer's automatic
// range, so a permit filter of the same sublayer does not outweigh it.
//
// When the platform cannot be opened (Wine has none) every filter fails, and the first
// failure of the run says why through `reportProblem`.

#include "server_monitor/denylist/core/firewall_filter.h"
#include "server_monitor/denylist/windows/wfp_engine.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace av {

class WfpPacketFilter final : public FirewallFilter {
public:
    WfpPacketFilter(std::unique_ptr<WfpEngine> engine,
                    std::function<void(std::string_view)> reportProblem);
    ~WfpPacketFilter() override;

    // A dynamic session leaves nothing behind.
    bool removeStale() override { return true; }
    void removeAll() override;

    // The filter's weight within its sublayer.
    static constexpr std::uint8_t kWeight = 15;

protected:
    bool addRule(const FilterRule& rule) override;
    bool removeRule(const FilterRule& rule) override;

private:
    struct Installed {
        FilterRule rule;
        std::vector<std::uint64_t> ids;
    };

    bool opened();
    bool addOne(const FilterRule& rule, bool input, std::vector<std::uint64_t>& ids);

    std::unique_ptr<WfpEngine> engine_;
    std::function<void(std::string_view)> reportProblem_;
    bool open_ = false;
    bool told_ = false;
    std::vector<Installed> installed_;
};

} // namespace av
