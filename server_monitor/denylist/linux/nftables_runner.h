#pragma once
// The one thing the packet filter needs of nftables: run a batch of nft commands and hand back
// what nft echoes for them, with the handles of the objects they made. Behind this interface
// so that the rule texts can be checked without a kernel.

#include <optional>
#include <string>
#include <string_view>

namespace av {

class NftablesRunner {
public:
    virtual ~NftablesRunner() = default;

    // Runs the commands (one per line) as one transaction. On success the echo of what was
    // done, each new object followed by "# handle N"; nothing when the batch failed, in
    // which case none of it took effect.
    virtual std::optional<std::string> run(std::string_view commands) = 0;
};

} // namespace av
