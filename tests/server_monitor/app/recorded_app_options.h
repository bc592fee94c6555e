#pragma once

// The options of an application that runs in a test's own folder on recording parts, with the
// test host's address and host-name lookups that find nothing.

#include "capture/core/raw_address.h"
#include "server_monitor/app/avmoni_app_options.h"
#include "tests/server_monitor/app/recording_live_parts.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace av::test {

inline AvmoniAppOptions recordedAppOptions(const std::filesystem::path& folder,
                                           std::shared_ptr<RecordingLiveParts> parts) {
    AvmoniAppOptions options;
    options.workingFolder = folder;
    options.homeFolder = folder.string();
    options.localAddresses = LocalAddressList{rawAddress(10, 88, 0, 1), 0, 0, 0};
    options.liveParts = std::move(parts);
    options.hostNameLookup = [](std::uint32_t) { return std::optional<std::string>(); };
    return options;
}

} // namespace av::test
