#pragma once
// The game server ports the client monitor watches: up to 8, read up to the first empty
// slot. Slot 0 is the Port setting; every game started with another port adds it. Only slot 0
// outlives the program (through the setting).

#include "capture/core/segment_direction.h"

#include <array>
#include <cstdint>
#include <span>

namespace av {

class ServerPortList {
public:
    static constexpr std::size_t kSlots = kClientServerPortSlots;

    explicit ServerPortList(std::uint16_t port = 0) { ports_[0] = port; }

    // Slot 0, the Port setting. While it is 0 the list counts as empty.
    std::uint16_t port() const { return ports_[0]; }
    void setPort(std::uint16_t port) { ports_[0] = port; }

    // A game start with `port` (0: none): the port goes to the first free slot unless it is
    // listed already; a full list takes nothing. Returns whether it was added.
    bool add(std::uint16_t port);

    std::span<const std::uint16_t> ports() const { return ports_; }

private:
    std::array<std::uint16_t, kSlots> ports_{};
};

} // namespace av
