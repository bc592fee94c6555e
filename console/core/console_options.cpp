#include "console/core/console_options.h"

#include "capture/core/raw_address.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace av {

namespace {

std::optional<std::int64_t> seconds(std::string_view text) {
    double value = 0;
    const auto [end, ec] =
        std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value) ||
        value < 0 || value > 1e9)
        return std::nullopt;
    return static_cast<std::int64_t>(std::llround(value * 1000.0));
}

} // namespace

std::optional<ConsoleOptions> parseConsoleOptions(std::span<const std::string_view> args,
                                                  std::string& error) {
    ConsoleOptions o;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string_view arg = args[i];
        if (arg == "--") {
            o.arguments.insert(o.arguments.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                               args.end());
            break;
        }
        if (!arg.starts_with("--")) {
            o.arguments.emplace_back(arg);
            continue;
        }
        std::optional<std::string_view> inlineValue;
        if (const auto eq = arg.find('='); eq != std::string_view::npos) {
            inlineValue = arg.substr(eq + 1);
            arg = arg.substr(0, eq);
        }
        const bool takesValue =
            arg == "--replay" || arg == "--local-address" || arg == "--exit-after";
        if (!takesValue && inlineValue) {
            error = std::string(arg) + " takes no value";
            return std::nullopt;
        }
        std::string_view value;
        if (takesValue) {
            if (inlineValue) {
                value = *inlineValue;
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                error = std::string(arg) + " needs a value";
                return std::nullopt;
            }
        }

        if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--help") {
            o.help = true;
        } else if (arg == "--version") {
            o.version = true;
        } else if (arg == "--replay") {
            if (value.empty()) {
                error = "--replay needs a file";
                return std::nullopt;
            }
            o.replayFile = std::string(value);
        } else if (arg == "--local-address") {
            const auto address = rawAddressFromText(value);
            if (!address || *address == 0) {
                error = "--local-address: not an IPv4 address: " + std::string(value);
                return std::nullopt;
            }
            o.localAddresses.push_back(*address);
        } else if (arg == "--exit-after") {
            const auto ms = seconds(value);
            if (!ms) {
                error = "--exit-after: not a number of seconds: " + std::string(value);
                return std::nullopt;
            }
            o.exitAfterMs = *ms;
        } else {
            error = "unknown option " + std::string(arg);
            return std::nullopt;
        }
    }
    return o;
}

} // namespace av
