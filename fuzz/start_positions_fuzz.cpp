// Scenery lists and start-position files as anyone may leave them: the same bytes are read as
// both. Any content must load without harm, and the nearest entry must be one of the table's.
#include "client_monitor/flight/core/start_position_table.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    av::StartPositionTable table;
    // The field asked for: the input's first bytes, so that some lines match.
    const std::string_view field = std::string_view(bytes).substr(0, 8);
    std::istringstream list(bytes);
    if (table.FindFieldInList(list, "/nonexistent-game", field)) {
        if (table.startPositionFile().native().size() > av::StartPositionTable::kMaxPathLength ||
            table.fieldName().size() > av::ItemName::kCapacity)
            std::abort();
        table.Load(); // names no real file: must keep the (empty) entries
        if (!table.entries().empty())
            std::abort();
    }

    std::istringstream positions(bytes);
    table.Load(positions);
    const double points[][3] = {{0, 0, 0}, {1e6, -5, -1e6}, {-123.5, 0, 42}};
    for (const auto& p : points) {
        const std::string_view nearest = table.Nearest(p[0], p[1], p[2]);
        bool known = nearest.empty();
        for (const auto& entry : table.entries())
            known = known || entry.name.view() == nearest;
        if (!known)
            std::abort();
    }
    return 0;
}
