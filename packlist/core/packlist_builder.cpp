#include "packlist/core/packlist_builder.h"

#include "common/case_insensitive_path.h"
#include "common/text_file.h"

#include <algorithm>
#include <fstream>
#include <system_error>

namespace av {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

// The text of a line as the game's C strings see it: up to the first NUL.
std::string_view cString(std::string_view line) {
    return line.substr(0, line.find('\0'));
}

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
    std::error_code ec;
    if (fs::is_directory(dataFile, ec))
        return std::nullopt;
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
                                  CPacklist& known, const std::atomic<bool>& running,
                                  const BuildLogFn& log, const BuildProgressFn& progress) {
    const auto say = [&log](std::string_view line) {
        if (log)
            log(line);
    };
    PacklistBuildResult result;
    say(kBuildStartLog);
    std::string line;
    ItemName found;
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
                resolvePathIgnoringCase(gameFolder, std::string_view(line).substr(0, end));
            if (!dataFile)
                continue;
            const auto identity = ReadAircraftIdentity(*dataFile);
            if (!identity)
                continue;
            if (known.Lookup(*identity, found)) {
                // A header still to come takes the name the aircraft is already listed under.
                pack = found.view();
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
