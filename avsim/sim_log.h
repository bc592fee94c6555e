#pragma once
// The stand-in game's log: one line per event, so tests and people can follow what the game
// received and did. A line reads
//
//   <seconds since start, 3 decimals> <who> <EVENT>[ <name>=<value>]...[ -- <text>]
//
// `who` is "server" or "client:<user>". Values are written with every byte outside
// '!'..'~' and the bytes '%' and '"' as %XX, so a value never holds a blank and a line splits
// at its blanks; the free text after " -- " is for people and has only control bytes escaped.
// Every line is flushed at once, so a reader sees it while the game runs.

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace av {

// The name=value part of one line, built field by field.
class LogFields {
public:
    LogFields& add(std::string_view name, std::string_view value);
    LogFields& add(std::string_view name, const char* value) {
        return add(name, std::string_view(value));
    }
    LogFields& add(std::string_view name, std::int64_t value);
    LogFields& add(std::string_view name, std::uint32_t value) {
        return add(name, static_cast<std::int64_t>(value));
    }
    LogFields& add(std::string_view name, int value) {
        return add(name, static_cast<std::int64_t>(value));
    }
    // Written with up to `decimals` places and trailing zeros dropped ("7.5", "-2").
    LogFields& addReal(std::string_view name, double value, int decimals = 2);

    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// A value with the bytes that would break a line or a field escaped as %XX.
std::string escapeLogValue(std::string_view value);
// The reverse, for readers of the log; malformed escapes are kept as they are.
std::string unescapeLogValue(std::string_view value);

class SimLog {
public:
    // Lines to standard output.
    SimLog();
    // Lines appended to a file; isOpen() tells whether it could be opened.
    explicit SimLog(const std::filesystem::path& file);
    ~SimLog();
    SimLog(const SimLog&) = delete;
    SimLog& operator=(const SimLog&) = delete;

    bool isOpen() const { return out_ != nullptr; }

    void write(std::string_view who, std::string_view event, const LogFields& fields = {},
               std::string_view text = {});

private:
    std::FILE* out_ = nullptr;
    bool owned_ = false;
    std::chrono::steady_clock::time_point start_;
    std::string line_;
};

} // namespace av
