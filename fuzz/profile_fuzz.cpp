// Settings files as anyone may leave them: any bytes must read without harm, and a write must
// read back and keep every line that was there.
#include "common/profile.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

void removeWorkFolder();

// One folder per fuzzing process, so parallel jobs never share a file; removed at exit.
const fs::path& workFolder() {
    static const fs::path folder = [] {
        std::random_device rd;
        fs::path p = fs::temp_directory_path() /
                     ("av_profile_fuzz_" + std::to_string(rd()) + std::to_string(rd()));
        std::error_code ec;
        fs::create_directories(p, ec);
        return p;
    }();
    // Registered after the path exists, so it runs before the path is destroyed.
    static const bool cleanup = std::atexit(removeWorkFolder) == 0;
    (void)cleanup;
    return folder;
}

void removeWorkFolder() {
    std::error_code ec;
    fs::remove_all(workFolder(), ec);
}

std::string readAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Every line of `before` that is not a key line must appear in `after`, in its order and
// with a CR LF end now.
bool linesKept(const std::string& before, const std::string& after) {
    std::size_t from = 0;
    std::size_t pos = 0;
    while (from < before.size()) {
        std::size_t end = before.find('\n', from);
        std::size_t next = end == std::string::npos ? before.size() : end + 1;
        if (end == std::string::npos)
            end = before.size();
        std::size_t len = end - from;
        if (end != before.size() && len > 0 && before[end - 1] == '\r')
            --len;
        const std::string line = before.substr(from, len) + "\r\n";
        from = next;
        if (line.find('=') != std::string::npos)
            continue; // may be one of the keys written
        const std::size_t found = after.find(line, pos);
        if (found == std::string::npos)
            return false;
        pos = found + line.size();
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path file = workFolder() / "fuzz.ini";
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    av::Profile profile(file);
    const std::array<const char*, 4> sections = {"ProgramData", "DialogData", "a", "ListCtrl"};
    const std::array<const char*, 4> keys = {"Port", "ListCtrl", "x", "A"};
    for (const char* s : sections) {
        for (const char* k : keys) {
            (void)profile.getInt(s, k, 7);
            (void)profile.getString(s, k, "def");
            (void)profile.getBinary(s, k);
        }
    }

    const std::string before(reinterpret_cast<const char*>(data), size);
    const std::array<std::uint8_t, 3> bytes{0x3C, 0x00, 0xFF};
    if (!profile.writeInt("ProgramData", "Port", 7916) ||
        !profile.writeBinary("DialogData", "ListCtrl", bytes))
        std::abort();
    if (profile.getInt("programdata", "port", 0) != 7916)
        std::abort();
    const auto back = profile.getBinary("DialogData", "ListCtrl");
    if (!back || back->size() != bytes.size() ||
        !std::equal(bytes.begin(), bytes.end(), back->begin()))
        std::abort();

    if (!linesKept(before, readAll(file)))
        std::abort();
    return 0;
}
