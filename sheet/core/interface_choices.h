#pragma once
// The choice of a local interface address on a settings page: the drop-down list's texts and
// its selection, built from the host's interface address table, and the rule that refuses a
// loopback address (the monitors watch traffic between machines, which never passes it).

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace av::sheet {

// The single entry of a list built without any address.
inline constexpr std::string_view kNoAddressText = "IP address not found";
// Shown when a loopback address is chosen; the first entry is selected instead.
inline constexpr std::string_view kLoopbackRefusedMessage =
    "ループバックIPアドレスは指定できません";

struct InterfaceChoices {
    std::vector<std::string> texts; // dotted addresses, or the one kNoAddressText
    int selected = 0;               // index into texts
    bool addressesFound = false;
};

// The first `maxCount` addresses of the table (raw, see capture/core/raw_address.h) as dotted
// texts, in table order. The stored index selects its entry; an index the list does not reach
// (a stored choice whose address has gone, or a negative one) selects the first entry, the one
// the program uses when nothing is chosen.
InterfaceChoices makeInterfaceChoices(std::span<const std::uint32_t> addresses,
                                      std::size_t maxCount, int storedIndex);

// Whether a chosen entry must be refused: a dotted address in 127.0.0.0/8.
bool isLoopbackChoice(std::string_view text);

// "10.88.0.1".
std::string dottedText(std::uint32_t rawAddress);

} // namespace av::sheet
