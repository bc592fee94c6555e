#pragma once
// The deny list's firewall on nftables.
//
// Everything lives in one table of Avmoni's own, "ip avmoni", so the program never touches
// anyone else's rules and one command removes all of its own. Each local address that gets a
// filter has its "interface": two base chains with policy accept, one on the input hook and one
// on the output hook (a base chain sees one direction only), named after the address:
//
//   table ip avmoni {
//       chain input_10_88_0_1 { type filter hook input priority filter; policy accept; }
//       chain output_10_88_0_1 { type filter hook output priority filter; policy accept; }
//   }
//
// and each filter is one drop rule in them. An input filter drops what reaches the local
// address from the source network:
//
//   ip daddr 10.88.0.1 ip saddr 10.0.0.0/8 drop
//
// An output filter names the same far end and drops what the local address sends to it
// (ip saddr 10.88.0.1 ip daddr 10.0.0.0/8 drop); both directions give one rule of each.
// Rules are written only from the numbers of the FilterRule, never from text a user typed.
// Each rule's handle is kept, so removing a filter deletes exactly the rule it added, and a
// second identical filter keeps its own rule until it is removed too.

#include "server_monitor/denylist/core/firewall_filter.h"
#include "server_monitor/denylist/linux/nftables_runner.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace av {

// The table's family and name, as `nft list table ip avmoni` lists it.
inline constexpr std::string_view kNftablesFamily = "ip";
inline constexpr std::string_view kNftablesTable = "avmoni";

class NftablesPacketFilter final : public FirewallFilter {
public:
    // The runner must outlive this object.
    explicit NftablesPacketFilter(NftablesRunner& nft);
    // The same, owning its runner.
    explicit NftablesPacketFilter(std::unique_ptr<NftablesRunner> nft);
    // Deletes the table when this object made it.
    ~NftablesPacketFilter() override;

    // Removes the table if one is there, such as the one a killed earlier run left behind.
    // Called at start-up before the first filter; true when no table is left. Nothing is
    // created here: an empty deny list leaves the firewall as it was.
    bool removeStaleTable();

    // Deletes the table with every chain and rule in it and forgets the interfaces; the next
    // filter starts afresh. Done at program end.
    void deleteTable();

    bool removeStale() override { return removeStaleTable(); }
    void removeAll() override { deleteTable(); }

    // The rule text addRule would write for a filter, for tests and logs: the input and output
    // rule bodies (without the "add rule ... chain" prefix). Empty when the filter cannot be
    // expressed (ports with a protocol that has none).
    static std::optional<std::string> inputRuleText(const FilterRule& rule);
    static std::optional<std::string> outputRuleText(const FilterRule& rule);
    static std::string inputChainName(std::uint32_t localAddress);
    static std::string outputChainName(std::uint32_t localAddress);

protected:
    bool addRule(const FilterRule& rule) override;
    bool removeRule(const FilterRule& rule) override;

private:
    struct Installed {
        FilterRule rule;
        std::optional<std::uint64_t> inputHandle;
        std::optional<std::uint64_t> outputHandle;
    };
    struct Interface {
        // False when making the chains failed: like an interface that could not be bound, it
        // stays unusable, and every filter added on it fails.
        bool usable = false;
        std::vector<Installed> filters;
    };

    Interface& interfaceFor(std::uint32_t localAddress);
    std::optional<std::uint64_t> addOne(const std::string& chain, const std::string& body);
    bool deleteOne(const std::string& chain, std::uint64_t handle);

    // Set when this object owns its runner; made before nft_, which then refers to it.
    std::unique_ptr<NftablesRunner> ownedNft_;
    NftablesRunner& nft_;
    std::map<std::uint32_t, Interface> interfaces_;
    bool tableMade_ = false;
};

} // namespace av
