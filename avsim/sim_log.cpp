#include "avsim/sim_log.h"

#include <cmath>
#include <cstdio>

namespace av {

namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool keptInValue(unsigned char c) {
    return c >= '!' && c <= '~' && c != '%' && c != '"';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

} // namespace

std::string escapeLogValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (const char ch : value) {
        const auto c = static_cast<unsigned char>(ch);
        if (keptInValue(c)) {
            out.push_back(ch);
        } else {
            out.push_back('%');
            out.push_back(kHex[c >> 4]);
            out.push_back(kHex[c & 15]);
        }
    }
    return out;
}

std::string unescapeLogValue(std::string_view value) {
    std::string out;
    out.reserve(value.size());
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (value[i] == '%' && i + 2 < value.size()) {
            const int hi = hexValue(value[i + 1]);
            const int lo = hexValue(value[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out.push_back(static_cast<char>(hi * 16 + lo));
                i += 2;
                continue;
            }
        }
        out.push_back(value[i]);
    }
    return out;
}

LogFields& LogFields::add(std::string_view name, std::string_view value) {
    text_.push_back(' ');
    text_.append(name);
    text_.push_back('=');
    text_.append(escapeLogValue(value));
    return *this;
}

LogFields& LogFields::add(std::string_view name, std::int64_t value) {
    return add(name, std::string_view(std::to_string(value)));
}

LogFields& LogFields::addReal(std::string_view name, double value, int decimals) {
    if (!std::isfinite(value))
        return add(name, "nan");
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string text(buf);
    if (text.find('.') != std::string::npos) {
        while (text.back() == '0')
            text.pop_back();
        if (text.back() == '.')
            text.pop_back();
    }
    if (text == "-0")
        text = "0";
    return add(name, std::string_view(text));
}

SimLog::SimLog() : out_(stdout), start_(std::chrono::steady_clock::now()) {}

SimLog::SimLog(const std::filesystem::path& file)
    : out_(std::fopen(file.c_str(), "ab")), owned_(true), start_(std::chrono::steady_clock::now()) {
}

SimLog::~SimLog() {
    if (owned_ && out_)
        std::fclose(out_);
}

void SimLog::write(std::string_view who, std::string_view event, const LogFields& fields,
                   std::string_view text) {
    if (!out_)
        return;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start_)
                             .count();
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%lld.%03lld", static_cast<long long>(elapsed / 1000),
                  static_cast<long long>(elapsed % 1000));
    line_.assign(stamp);
    line_.push_back(' ');
    line_.append(escapeLogValue(who));
    line_.push_back(' ');
    line_.append(event);
    line_.append(fields.text());
    if (!text.empty()) {
        line_.append(" -- ");
        for (const char ch : text) {
            const auto c = static_cast<unsigned char>(ch);
            if (c < 0x20 || c == 0x7F) {
                line_.push_back('%');
                line_.push_back(kHex[c >> 4]);
                line_.push_back(kHex[c & 15]);
            } else {
                line_.push_back(ch);
            }
        }
    }
    line_.push_back('\n');
    // A log that cannot be written (a closed terminal) must not stop the game.
    std::fwrite(line_.data(), 1, line_.size(), out_);
    std::fflush(out_);
}

} // namespace av
