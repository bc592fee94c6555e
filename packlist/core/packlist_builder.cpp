#include "packlist/core/packlist_builder.h"

#include "common/case_insensitive_path.h"
#include "common/text_file.h"

#include <algorithm>
#include <fstream>
#include <string>
#include <unordered_map>

namespace av {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// The text of a line as the game's C strings see it: up to the first NUL.
std::string_view cString(std::string_view line) {
    return line.substr(0, line.find('\0'));
}

// The pack CPacklist::Lookup would give for each identity of a table, found through a hash
// map instead of a walk over thousands of entries for each aircraft. A lookup answers with the
// first entry of the identity in the table's order and moves that entry to the front, where it
// stays ahead of every other entry of the same identity; so each identity's answer is fixed
// when the table is loaded, and the map gives the same answers in any order of lookups.
class KnownIdentities {
public:
    explicit KnownIdentities(const CPacklist& table) : table_(table) {
        packs_.reserve(table.size());
        for (const auto& entry : table.entries())
            packs_.try_emplace(key(entry.identity.view()), entry.pack);
    }

    const ItemName* find(std::string_view identity) const {
        const auto it = packs_.find(key(identity));
        return it == packs_.end() ? nullptr : &table_.packName(it->second);
    }

private:
    // What the lookup compares: at most the first 31 bytes, up to a NUL, letters folded.
    static std::string key(std::string_view identity) {
        identity = identity.substr(0, std::min(identity.find('\0'), ItemName::kCapacity));
        std::string folded(identity);
        for (char& c : folded) {
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c - 'A' + 'a');
        }
        return folded;
    }

    const CPacklist& table_;
    std::unordered_map<std::string, std::size_t> packs_;
};

bool writeLine(std::ofstream& out, std::string_view a, std::string_view b = {}) {
    std::string line;
    line.reserve(a.size() + b.size() + 2);
    line.append(a).append(b).append("\r\n");
    out.write(line.data(), static_cast<std::streamsize>(line.size()));
    out.flush();
    return out.good();
}

} // namespace

std::vector<fs::path> ScanListFiles(const fs::path& gameFolder, const BuildLogFn& log) {
    const auto folder = findEntryIgnoringCase(gameFolder, "aircraft");
    if (!folder)
        return {};
    std::vector<fs::path> files = listFilesIgnoringCase(*folder, "air*.lst");
    if (files.size() > kMaxListFiles) {
        if (log) {
            for (std::size_t i = kMaxListFiles; i < files.size(); ++i)
                log("Skipped, more than 300 list files: " + files[i].string());
        }
        files.resize(kMaxListFiles);
    }
    return files;
}

std::optional<std::string> ReadAircraftIdentity(std::istream& in) {
    LineReader reader(in, kMaxDataLineLength);
    std::string line;
    while (reader.next(line)) {
        const std::string_view text = cString(line);
        if (!text.starts_with(kIdentifyPrefix))
            continue;
        std::string_view rest = text.substr(kIdentifyPrefix.size());
        const auto first = rest.find_first_not_of(kWhiteSpace);
        if (first == std::string_view::npos)
            return std::nullopt;
        rest = rest.substr(first, rest.find_last_not_of(kWhiteSpace) - first + 1);
        std::string identity;
        identity.reserve(rest.size());
        for (char c : rest) {
            if (c != '"')
                identity.push_back(c == ' ' ? '_' : c);
        }
        if (identity.empty())
            return std::nullopt;
        return identity;
    }
    return std::nullopt;
}

std::optional<std::string> ReadAircraftIdentity(const fs::path& dataFile) {
    // A folder opens but cannot be read; the line reader then ends at once, so no test of the
    // file's kind is needed first (one system call less for each of thousands of aircraft).
    std::ifstream in(dataFile, std::ios::binary);
    if (!in.is_open())
        return std::nullopt;
    return ReadAircraftIdentity(in);
}

std::string PackNameOf(const fs::path& listFile) {
    std::string name = listFile.filename().string();
    const auto dot = name.rfind('.');
    if (dot != std::string::npos)
        name.resize(dot);
    return name;
}

PacklistBuildResult BuildPacklist(const std::vector<fs::path>& listFiles,
                                  const fs::path& gameFolder, const fs::path& output,
                                  const CPacklist& known, const std::atomic<bool>& running,
                                  const BuildLogFn& log, const BuildProgressFn& progress) {
    const auto say = [&log](std::string_view line) {
        if (log)
            log(line);
    };
    PacklistBuildResult result;
    say(kBuildStartLog);
    std::string line;
    const KnownIdentities knownIdentities(known);
    // Each aircraft folder is read once for the whole build, not once per aircraft.
    CaseInsensitiveFolders folders;
    for (std::size_t i = 0; i < listFiles.size(); ++i) {
        if (!running.load()) {
            result.stopped = true;
            break;
        }
        LineReader list(listFiles[i], kMaxListLineLength);
        std::ofstream out(output, std::ios::binary | std::ios::app);
        say(listFiles[i].string());
        if (!list.isOpen())
            continue;

        std::string pack = PackNameOf(listFiles[i]);
        bool headerWritten = false;
        while (list.next(line)) {
            auto end = line.find(' ');
            if (end == std::string::npos)
                end = line.find('\t');
            if (end == std::string::npos)
                continue;
            const auto dataFile =
                folders.resolve(gameFolder, std::string_view(line).substr(0, end));
            if (!dataFile)
                continue;
            const auto identity = ReadAircraftIdentity(*dataFile);
            if (!identity)
                continue;
            if (const ItemName* found = knownIdentities.find(*identity)) {
                // A header still to come takes the name the aircraft is already listed under.
                pack = found->view();
                continue;
            }
            if (!headerWritten) {
                writeLine(out, "");
                writeLine(out, kPackHeader, pack);
                headerWritten = true;
            }
            if (writeLine(out, *identity))
                ++result.identitiesWritten;
        }
        ++result.listFilesRead;
        if (progress)
            progress(i + 1);
    }
    say(kBuildDoneLog);
    return result;
}

} // namespace av
