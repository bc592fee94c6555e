#pragma once
// A stand-in for nftables that records every batch and answers as nft does: the echo of an
// added rule carries "# handle N", N counting up from 2 as in a fresh table. A batch that
// contains one of the `refuse` texts fails.

#include "server_monitor/denylist/linux/nftables_runner.h"

#include <cstdint>
#include <string>
#include <vector>

namespace av::test {

class RecordingNftables final : public NftablesRunner {
public:
    std::vector<std::string> batches;
    std::vector<std::string> refuse;

    std::optional<std::string> run(std::string_view commands) override {
        batches.emplace_back(commands);
        for (const auto& text : refuse) {
            if (commands.find(text) != std::string_view::npos)
                return std::nullopt;
        }
        std::string echo(commands);
        if (commands.starts_with("add rule "))
            echo += " # handle " + std::to_string(nextHandle_++);
        return echo + "\n";
    }

private:
    std::uint64_t nextHandle_ = 2;
};

} // namespace av::test
