#include "server_monitor/denylist/linux/lib_nftables.h"

#include <linux/capability.h>
#include <nftables/libnftables.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>

namespace av {

namespace {

bool mayChangeFirewall() {
    __user_cap_header_struct header{};
    header.version = _LINUX_CAPABILITY_VERSION_3;
    header.pid = 0;
    __user_cap_data_struct data[2] = {};
    if (syscall(SYS_capget, &header, data) != 0)
        return false;
    return (data[CAP_NET_ADMIN / 32].effective & (1u << (CAP_NET_ADMIN % 32))) != 0;
}

} // namespace

LibNftables::LibNftables() {
    ctx_ = nft_ctx_new(NFT_CTX_DEFAULT);
    if (!ctx_)
        return;
    // Echo with handles: the rules' handles are how exactly one of two identical rules is
    // removed later.
    nft_ctx_output_set_flags(ctx_, NFT_CTX_OUTPUT_ECHO | NFT_CTX_OUTPUT_HANDLE);
    if (nft_ctx_buffer_output(ctx_) != 0 || nft_ctx_buffer_error(ctx_) != 0) {
        nft_ctx_free(ctx_);
        ctx_ = nullptr;
    }
}

LibNftables::~LibNftables() {
    if (ctx_)
        nft_ctx_free(ctx_);
}

std::optional<std::string> LibNftables::run(std::string_view commands) {
    if (!ctx_) {
        lastError_ = "libnftables could not be initialised";
        return std::nullopt;
    }
    if (!mayChangeFirewall()) {
        lastError_ = "not permitted to change the firewall (needs CAP_NET_ADMIN)";
        return std::nullopt;
    }
    const std::string text(commands);
    const int result = nft_run_cmd_from_buffer(ctx_, text.c_str());
    // Reading a buffer also empties it for the next batch, so read both every time.
    const char* output = nft_ctx_get_output_buffer(ctx_);
    const char* error = nft_ctx_get_error_buffer(ctx_);
    if (result != 0) {
        lastError_ = error ? error : "";
        return std::nullopt;
    }
    lastError_.clear();
    return std::string(output ? output : "");
}

} // namespace av
