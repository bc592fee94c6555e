/*
 * Searches the device list by address, then by adapter name if that found nothing.
 */
#include "capture/core/capture_device_choice.h"

#include <algorithm>

namespace av {

std::optional<std::size_t> chooseCaptureDevice(std::span<const CaptureDevice> devices,
                                               std::uint32_t address,
                                               std::string_view adapterName) {
    for (std::size_t i = 0; i < devices.size(); ++i) {
        const auto& listed = devices[i].addresses;
        // Address 0 matches no device, so such a call rests on the name.
        if (address != 0 && std::find(listed.begin(), listed.end(), address) != listed.end())
            return i;
    }
    // Every string ends with the empty one, so without this return the first device would be
    // chosen.
    if (adapterName.empty())
        return std::nullopt;
    for (std::size_t i = 0; i < devices.size(); ++i) {
        if (std::string_view(devices[i].name).ends_with(adapterName))
            return i;
    }
    return std::nullopt;
}

} // namespace av
