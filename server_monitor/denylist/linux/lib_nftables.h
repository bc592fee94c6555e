#pragma once
// NftablesRunner on libnftables, in the network namespace of the thread that makes it.
// The only file that includes the library's header.

#include "server_monitor/denylist/linux/nftables_runner.h"

struct nft_ctx;

namespace av {

class LibNftables final : public NftablesRunner {
public:
    LibNftables();
    ~LibNftables() override;

    LibNftables(const LibNftables&) = delete;
    LibNftables& operator=(const LibNftables&) = delete;

    // Fails at once, without asking the kernel, when the process may not change the firewall
    // (no CAP_NET_ADMIN): the library would otherwise print its complaint to stderr for
    // every batch.
    std::optional<std::string> run(std::string_view commands) override;

    // The error text of the last failed batch, for tests and diagnostics.
    const std::string& lastError() const { return lastError_; }

private:
    nft_ctx* ctx_ = nullptr;
    std::string lastError_;
};

} // namespace av
