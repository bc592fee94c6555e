#include "common/case_insensitive_path.h"

#include "common/game_text.h"

#include <algorithm>
#include <string>
#include <system_error>

namespace av {

namespace fs = std::filesystem;

namespace {

unsigned char fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u - 'A' + 'a') : u;
}

bool isShiftJisLead(unsigned char c) {
    return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
}

bool hasNonAscii(std::string_view s) {
    return std::any_of(s.begin(), s.end(),
                       [](char c) { return static_cast<unsigned char>(c) >= 0x80; });
}

// Folded names first, then raw bytes, so that the order is total.
bool lessFolded(const std::string& a, const std::string& b) {
    const bool less = std::lexicographical_compare(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return fold(x) < fold(y); });
    if (less)
        return true;
    if (!equalsIgnoringCase(a, b))
        return false;
    return a < b;
}

std::string folded(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = static_cast<char>(fold(c));
    return out;
}

// A name that can be one component of a path below a folder.
bool isEntryName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." &&
           name.find_first_of(std::string_view("/\0", 2)) == std::string_view::npos;
}

// The walk of resolvePathIgnoringCase, with `find` looking up one component in a folder.
template <class Find>
std::optional<fs::path> resolveComponents(const fs::path& base, std::string_view relative,
                                          Find&& find) {
    // A NUL ends the text, as it ends the game's C strings; the bytes after it name nothing.
    relative = relative.substr(0, relative.find('\0'));
    fs::path current = base;
    std::size_t i = 0;
    while (i < relative.size()) {
        const std::size_t start = i;
        while (i < relative.size() && relative[i] != '\\' && relative[i] != '/') {
            if (isShiftJisLead(static_cast<unsigned char>(relative[i])) && i + 1 < relative.size())
                ++i;
            ++i;
        }
        const std::string_view part = relative.substr(start, i - start);
        ++i; // the separator
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            current /= "..";
            continue;
        }
        auto found = find(current, part);
        if (!found)
            return std::nullopt;
        current = std::move(*found);
    }
    return current;
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

bool matchesIgnoringCase(std::string_view name, std::string_view pattern) {
    // Greedy walk that remembers the last '*' and, on a mismatch, lets it take one more byte;
    // linear in practice and never recursive.
    std::size_t n = 0;
    std::size_t p = 0;
    std::size_t starP = std::string_view::npos;
    std::size_t starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starP = p++;
            starN = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || fold(pattern[p]) == fold(name[n]))) {
            ++p;
            ++n;
        } else if (starP != std::string_view::npos) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::optional<fs::path> findEntryIgnoringCase(const fs::path& folder, std::string_view name) {
    if (!isEntryName(name))
        return std::nullopt;
    std::error_code ec;
    const fs::path exact = folder / fs::path(std::string(name));
    if (fs::symlink_status(exact, ec).type() != fs::file_type::not_found && !ec)
        return exact;

    const std::string utf8 = hasNonAscii(name) ? gameText(name) : std::string();
    std::optional<std::string> best;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::string entry = it->path().filename().string();
        if (entry == utf8)
            return it->path(); // the UTF-8 form spelt exactly
        if (!equalsIgnoringCase(entry, name) && (utf8.empty() || !equalsIgnoringCase(entry, utf8)))
            continue;
        if (!best || entry < *best)
            best = std::move(entry);
    }
    if (!best)
        return std::nullopt;
    return folder / fs::path(*best);
}

std::optional<fs::path> resolvePathIgnoringCase(const fs::path& base, std::string_view relative) {
    return resolveComponents(base, relative, findEntryIgnoringCase);
}

std::optional<fs::path> CaseInsensitiveFolders::resolve(const fs::path& base,
                                                        std::string_view relative) {
    return resolveComponents(base, relative, [this](const fs::path& folder, std::string_view name) {
        return find(folder, name);
    });
}

std::optional<fs::path> CaseInsensitiveFolders::find(const fs::path& folder,
                                                     std::string_view name) {
    if (!isEntryName(name))
        return std::nullopt;
    const Listing& entries = listing(folder);
    // As findEntryIgnoringCase: the exact spelling, then the exact UTF-8 form, then the
    // smallest name equal to either without regard to case.
    std::string exact(name);
    if (entries.names.contains(exact))
        return folder / fs::path(exact);
    const std::string utf8 = hasNonAscii(name) ? gameText(name) : std::string();
    if (!utf8.empty() && entries.names.contains(utf8))
        return folder / fs::path(utf8);
    const std::string* best = nullptr;
    for (const std::string& key : {folded(name), folded(utf8)}) {
        if (key.empty())
            continue;
        const auto it = entries.smallest.find(key);
        if (it != entries.smallest.end() && (!best || it->second < *best))
            best = &it->second;
    }
    if (!best)
        return std::nullopt;
    return folder / fs::path(*best);
}

const CaseInsensitiveFolders::Listing& CaseInsensitiveFolders::listing(const fs::path& folder) {
    const auto [it, added] = listings_.try_emplace(folder.native());
    if (!added)
        return it->second;
    Listing& entries = it->second;
    std::error_code ec;
    fs::directory_iterator dir(folder, ec);
    for (; !ec && dir != fs::directory_iterator(); dir.increment(ec)) {
        std::string name = dir->path().filename().string();
        auto [slot, first] = entries.smallest.try_emplace(folded(name), name);
        if (!first && name < slot->second)
            slot->second = name;
        entries.names.insert(std::move(name));
    }
    return entries;
}

std::vector<fs::path> listFilesIgnoringCase(const fs::path& folder, std::string_view pattern) {
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    for (; !ec && it != fs::directory_iterator(); it.increment(ec)) {
        std::error_code typeEc;
        if (it->is_directory(typeEc))
            continue;
        std::string name = it->path().filename().string();
        if (matchesIgnoringCase(name, pattern))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end(), lessFolded);
    std::vector<fs::path> paths;
    paths.reserve(names.size());
    for (const auto& name : names)
        paths.push_back(folder / fs::path(name));
    return paths;
}

} // namespace av
