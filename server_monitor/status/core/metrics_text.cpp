/*
 * Turns one snapshot into a page of metrics in a single pass. renderMetrics owns the text and
 * lends it to a MetricsWriter, which appends to it family by family. A family with one plain value
 * goes through single; one split by a label calls family once and then sample for each label
 * value. Names, types and help texts are literals here, and the label values passed to sample go
 * through metricLabelValue.
 */
#include "server_monitor/status/core/metrics_text.h"

#include <array>
#include <charconv>
#include <cstdint>
#include <utility>

namespace av {

namespace {

// Writes one metric family: its HELP and TYPE lines, then its samples.
class MetricsWriter {
public:
    explicit MetricsWriter(std::string& out) : out_(out) {}

    // Call it once per name and before that name's samples, because the format allows a single
    // HELP and TYPE line for each. The help text is written as it stands, so it must hold no
    // backslash or line feed.
    void family(std::string_view name, std::string_view type, std::string_view help) {
        out_ += "# HELP ";
        out_ += name;
        out_ += ' ';
        out_ += help;
        out_ += "\n# TYPE ";
        out_ += name;
        out_ += ' ';
        out_ += type;
        out_ += '\n';
    }
    template <class T> void sample(std::string_view name, T value) { sample(name, {}, {}, value); }
    // An empty label drops the braces: the name x with value 1 gives "x 1", while label event with
    // value login gives x{event="login"} 1. Only the label's value is escaped, so the name and the
    // label must already be valid.
    template <class T>
    void sample(std::string_view name, std::string_view label, std::string_view labelValue,
                T value) {
        out_ += name;
        if (!label.empty()) {
            out_ += '{';
            out_ += label;
            out_ += "=\"";
            out_ += metricLabelValue(labelValue);
            out_ += "\"}";
        }
        out_ += ' ';
        char buffer[32];
        // Without a precision, to_chars gives a floating-point value the shortest digits that read
        // back as the same number, so nothing is lost to rounding.
        const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
        out_.append(buffer, result.ptr);
        out_ += '\n';
    }
    template <class T>
    void single(std::string_view name, std::string_view type, std::string_view help, T value) {
        family(name, type, help);
        sample(name, value);
    }

private:
    // Held by reference, so the string must outlive the writer.
    std::string& out_;
};

// Read with the same index as figures.playerEvents, so the order must match that array's. If
// kPlayerEventKinds grew without a name added here, this would still compile and the new kind
// would get an empty label value.
constexpr std::array<std::string_view, kPlayerEventKinds> kEventLabels{"login", "join", "logout"};
// The same rule ties this order to figures.restarts.
constexpr std::array<std::string_view, kRestartReasons> kRestartLabels{"check", "schedule",
                                                                       "manual"};

constexpr std::string_view kGauge = "gauge";
constexpr std::string_view kCounter = "counter";

} // namespace

// Works on text that will stand between double quotes. The backslash has to be doubled too: a
// value ending in one would otherwise escape the closing quote and run into the rest of the line.
std::string metricLabelValue(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else
            out.push_back(c);
    }
    return out;
}

std::string renderMetrics(const StatusSnapshot& snapshot) {
    const StatusFigures& f = snapshot.figures;
    std::string out;
    // Room taken up front to save reallocations; it is no limit, and longer text still grows the
    // string.
    out.reserve(4096);
    MetricsWriter w(out);
    w.single("avmoni_up", kGauge, "Whether the monitor answers (always 1).", 1);
    w.family("avmoni_build_info", kGauge, "The monitor's version, as a label.");
    // A sample's value can only be a number, so the version travels in the label and the value
    // stays at 1.
    w.sample("avmoni_build_info", "version", snapshot.version, 1);
    w.single("avmoni_players_online", kGauge, "Connections online.", snapshot.online);
    w.single("avmoni_players_flying", kGauge, "Connections flying.", snapshot.flying);
    w.family("avmoni_player_events_total", kCounter, "User events written to the event log.");
    for (std::size_t i = 0; i < kPlayerEventKinds; ++i)
        w.sample("avmoni_player_events_total", "event", kEventLabels[i], f.playerEvents[i]);
    w.single("avmoni_chat_messages_total", kCounter, "Chat lines shown.", f.chatMessages);
    w.single("avmoni_glimiter_damage_total", kCounter, "Damage messages the G limiter sent.",
             f.glimiterDamage);
    w.single("avmoni_glimiter_destroyed_total", kCounter,
             "Aircraft the G limiter removed from the game.", f.glimiterDestroyed);
    w.single("avmoni_deny_entries", kGauge, "Entries of the IP deny list.", f.denyEntries);
    // Flags become 1 or 0, since a sample cannot carry true or false.
    w.single("avmoni_server_up", kGauge, "Whether the supervised game server runs.",
             f.serverUp ? 1 : 0);
    w.family("avmoni_server_restarts_total", kCounter, "Game server starts after the first.");
    for (std::size_t i = 0; i < kRestartReasons; ++i)
        w.sample("avmoni_server_restarts_total", "reason", kRestartLabels[i], f.restarts[i]);
    w.single("avmoni_server_restarts_held", kGauge,
             "Whether the crash-loop breaker holds restarts.", f.restartsHeld ? 1 : 0);
    w.single("avmoni_capture_datagrams_total", kCounter, "Datagrams captured.", f.datagrams);
    w.family("avmoni_capture_bytes_total", kCounter,
             "Bytes of the game server's traffic (up: sent by it, down: received).");
    // Both directions share one family, so a reader can add them up or pick one by label.
    w.sample("avmoni_capture_bytes_total", "direction", "up", f.bytesUp);
    w.sample("avmoni_capture_bytes_total", "direction", "down", f.bytesDown);
    w.single("avmoni_capture_kernel_drops_total", kCounter,
             "Datagrams the kernel dropped before the capture saw them.", f.kernelDrops);
    w.single("avmoni_capture_bad_checksums_total", kCounter,
             "Client datagrams refused by the checksum test.", f.badChecksums);
    w.single("process_start_time_seconds", kGauge,
             "Start time of the process since unix epoch in seconds.", f.processStartTime);
    w.single("process_resident_memory_bytes", kGauge, "Resident memory size in bytes.",
             f.residentBytes);
    w.single("process_cpu_seconds_total", kCounter,
             "Total user and system CPU time spent in seconds.", f.cpuSeconds);
    return out;
}

} // namespace av
