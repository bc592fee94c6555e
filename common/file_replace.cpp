#include "common/file_replace.h"

#include "common/file_replace_steps.h"

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <thread>

namespace av {

namespace fs = std::filesystem;

namespace {

// A fresh file beside `target`, created exclusively so that two writers never share one.
std::optional<fs::path> reserveTempFile(const fs::path& target) {
    static std::atomic<std::uint64_t> counter{0};
    // Mixing in the thread and an address keeps names of concurrent processes apart; the
    // exclusive creation is what guarantees it.
    const std::uint64_t seed = std::hash<std::thread::id>{}(std::this_thread::get_id()) ^
                               reinterpret_cast<std::uintptr_t>(&counter);
    for (int attempt = 0; attempt < 16; ++attempt) {
        const std::uint64_t n = seed + counter.fetch_add(1) * 0x9E3779B97F4A7C15ull;
        char suffix[32];
        std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(n));
        fs::path candidate = target;
        candidate += suffix;
        if (createNewFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

} // namespace

fs::path replacementTarget(const fs::path& file) {
    std::error_code ec;
    if (fs::is_symlink(file, ec)) {
        fs::path resolved = fs::weakly_canonical(file, ec);
        if (!ec)
            return resolved;
    }
    return file;
}

bool replaceFile(const fs::path& target, const std::function<bool(std::ostream&)>& write) {
    const auto temp = reserveTempFile(target);
    if (!temp)
        return false;
    bool ok = false;
    {
        std::ofstream out(*temp, std::ios::binary | std::ios::trunc);
        if (out) {
            ok = write(out);
            out.close();
            ok = ok && !out.fail();
        }
    }
    std::error_code ec;
    if (ok) {
        const auto status = fs::status(target, ec);
        if (!ec && fs::exists(status))
            fs::permissions(*temp, status.permissions(), ec); // best effort
        ok = moveOver(*temp, target);
    }
    if (!ok)
        fs::remove(*temp, ec);
    return ok;
}

} // namespace av
