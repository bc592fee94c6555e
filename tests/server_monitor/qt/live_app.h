#pragma once
// Avmoni's application object on a live run over recording parts, started up in a test's
// folder as the server host 10.88.0.1. The capture is left for the window to start.

#include "capture/core/raw_address.h"
#include "server_monitor/app/cavmoniapp.h"
#include "tests/common/temp_folder.h"
#include "tests/server_monitor/app/recording_live_parts.h"

#include <memory>

namespace av::test {

inline std::unique_ptr<CAvmoniApp> startLiveApp(const TempFolder& folder, const Clock& clock,
                                                std::shared_ptr<RecordingLiveParts> parts) {
    AvmoniAppOptions options;
    options.workingFolder = folder.path();
    options.homeFolder = folder.path().string();
    options.localAddresses = LocalAddressList{rawAddress(10, 88, 0, 1), 0, 0, 0};
    options.captureAtStartUp = false;
    options.liveParts = std::move(parts);
    auto app = std::make_unique<CAvmoniApp>(clock, options);
    app->startUp();
    return app;
}

} // namespace av::test
