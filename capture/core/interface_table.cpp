#include "capture/core/interface_table.h"

#include <algorithm>

namespace av {

void orderInterfaceTable(InterfaceTable& table) {
    std::stable_partition(table.begin(), table.end(),
                          [](const InterfaceAddress& row) { return !row.loopback; });
}

} // namespace av
