#include "sheet/core/interface_choices.h"

#include "capture/core/raw_address.h"

#include <algorithm>

namespace av::sheet {

InterfaceChoices makeInterfaceChoices(std::span<const std::uint32_t> addresses,
                                      std::size_t maxCount, int storedIndex) {
    InterfaceChoices choices;
    const std::size_t count = std::min(addresses.size(), maxCount);
    for (std::size_t i = 0; i < count; ++i)
        choices.texts.push_back(dottedText(addresses[i]));
    choices.addressesFound = !choices.texts.empty();
    if (!choices.addressesFound)
        choices.texts.emplace_back(kNoAddressText);
    const bool reached =
        storedIndex >= 0 && static_cast<std::size_t>(storedIndex) < choices.texts.size();
    choices.selected = reached ? storedIndex : 0;
    return choices;
}

bool isLoopbackChoice(std::string_view text) {
    const auto address = rawAddressFromText(text);
    return address && addressOctets(*address)[0] == 127;
}

std::string dottedText(std::uint32_t rawAddress) {
    const auto octets = addressOctets(rawAddress);
    std::string text;
    for (std::size_t i = 0; i < octets.size(); ++i) {
        if (i > 0)
            text += '.';
        text += std::to_string(octets[i]);
    }
    return text;
}

} // namespace av::sheet
