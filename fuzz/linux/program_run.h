#pragma once
// A whole console program run inside the fuzzing process, as a user would start it: in a
// working folder of its own holding the files the program reads at start-up, with its
// standard output thrown away (the fuzzer's own messages go to standard error).

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace av::fuzz {

namespace fs = std::filesystem;

class ProgramRun {
public:
    // One folder per fuzzing process, so parallel jobs never share one; removed at exit.
    explicit ProgramRun(std::string_view tag) {
        std::random_device rd;
        folder_ = fs::temp_directory_path() /
                  ("av_" + std::string(tag) + "_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(folder_);
    }
    ~ProgramRun() {
        std::error_code ec;
        fs::remove_all(folder_, ec);
    }
    ProgramRun(const ProgramRun&) = delete;
    ProgramRun& operator=(const ProgramRun&) = delete;

    const fs::path& folder() const { return folder_; }

    // Empties the working folder, so every input starts from the same files.
    void clear() const {
        std::error_code ec;
        for (const auto& entry : fs::directory_iterator(folder_, ec))
            fs::remove_all(entry.path(), ec);
    }

    void write(std::string_view name, const std::uint8_t* data, std::size_t size) const {
        std::ofstream out(folder_ / name, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    void write(std::string_view name, std::string_view text) const {
        write(name, reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    }

    // Runs `program(argc, argv)` with `arguments` after the program name, inside the working
    // folder, standard output going nowhere; returns its exit status.
    template <typename Program>
    int run(std::string_view programName, const std::vector<std::string>& arguments,
            Program&& program) const {
        std::vector<std::string> words{std::string(programName)};
        words.insert(words.end(), arguments.begin(), arguments.end());
        std::vector<char*> argv;
        for (auto& w : words)
            argv.push_back(w.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(words.size());

        const fs::path before = fs::current_path();
        fs::current_path(folder_);
        std::fflush(stdout);
        const int savedOut = ::dup(STDOUT_FILENO);
        const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        ::dup2(nowhere, STDOUT_FILENO);
        ::close(nowhere);

        const int status = program(argc, argv.data());

        std::fflush(stdout);
        ::dup2(savedOut, STDOUT_FILENO);
        ::close(savedOut);
        fs::current_path(before);
        return status;
    }

private:
    fs::path folder_;
};

inline std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file shipped beside the targets (fuzz/data/); the target stops at once without it.
inline std::string dataPath(std::string_view name) {
    const fs::path path = fs::path(AV_FUZZ_DATA_DIR) / name;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        std::fprintf(stderr, "missing fuzz data file %s\n", path.c_str());
        std::abort();
    }
    return path.string();
}

} // namespace av::fuzz
