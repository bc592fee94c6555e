// Pack list files and aircraft data files as anyone may leave them: any bytes must load
// without harm, every entry must belong to a pack, and every stored identity must find itself.
#include "common/case_insensitive_path.h"
#include "packlist/core/packlist.h"
#include "packlist/core/packlist_builder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    av::CPacklist table;
    std::istringstream in(bytes);
    const std::size_t count = table.Load(in);
    if (count != table.size())
        std::abort();
    for (const auto& entry : table.entries()) {
        if (entry.pack >= table.packCount() || entry.identity.empty() ||
            entry.identity.view().find(' ') != std::string_view::npos)
            std::abort();
    }
    // A stored identity finds an entry (perhaps an earlier one spelt in other case) and moves
    // it to the front.
    av::ItemName pack;
    for (std::size_t i = 0; i < table.size() && i < 64; ++i) {
        const std::string identity(table.entries()[i].identity.view());
        if (!table.Lookup(identity, pack) ||
            !av::equalsIgnoringCase(identity, table.entries().front().identity.view()))
            std::abort();
    }
    // The input's own lines as identities: hits and misses alike must be safe.
    std::istringstream lines(bytes);
    std::string line;
    for (int i = 0; i < 64 && std::getline(lines, line); ++i) {
        if (!table.Lookup(line, pack) && !pack.empty())
            std::abort();
    }

    std::istringstream dataFile(bytes);
    const auto identity = av::ReadAircraftIdentity(dataFile);
    if (identity && (identity->empty() || identity->find_first_of(" \"") != std::string::npos))
        std::abort();
    return 0;
}
