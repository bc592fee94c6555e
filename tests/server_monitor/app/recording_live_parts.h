#pragma once
// Recording doubles of everything a live run of CAvmoniApp drives outside itself: the capture,
// the firewall under the deny list, the game's windows, the G limiter's game client and the
// settings files. Every call goes, in order, into one list of steps, so a test reads what the
// application did to which part and when. Each part can be told to fail.

#include "capture/core/raw_address.h"
#include "common/profile.h"
#include "server_monitor/app/live_parts.h"
#include "server_monitor/glimiter/core/g_limits.h"
#include "tests/server_monitor/fake_game_windows.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace av::test {

struct PartSteps {
    std::vector<std::string> steps;
    // Failures to act out.
    CaptureCode captureResult = CaptureCode::Capturing;
    bool refuseFilters = false;
    bool refuseFiles = false;
    bool refuseBanGravity = false;
    // What the capture's kernel counters and the limiter's connection say.
    std::optional<CaptureStats> captureStats;
    bool limiterConnected = false;

    void add(std::string step) { steps.push_back(std::move(step)); }
};

// "7.5", "-3": the shortest form that reads back the same.
inline std::string shortNumber(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

class RecordingCapture final : public CaptureControl {
public:
    explicit RecordingCapture(PartSteps& steps) : steps_(steps) {}
    CaptureCode start(int interfaceNumber) override {
        steps_.add("capture start " + std::to_string(interfaceNumber));
        return steps_.captureResult;
    }
    void stop() override { steps_.add("capture stop"); }
    std::optional<CaptureStats> stats() const override { return steps_.captureStats; }

private:
    PartSteps& steps_;
};

// Records rules as "filter + SOURCE on LOCAL" and "filter - LOCAL handle N", numbering the
// added filters from 2 as the firewall numbers its rules. As the system's filter does, it
// refuses the empty local slot 0.0.0.0 without a word, and removes only what it added.
class RecordingFirewall final : public FirewallFilter {
public:
    explicit RecordingFirewall(PartSteps& steps) : steps_(steps) {}
    bool removeStale() override { return true; }
    void removeAll() override { installed_.clear(); }

protected:
    bool addRule(const FilterRule& rule) override {
        if (rule.localAddress == 0)
            return false;
        steps_.add("filter + " + network(rule.sourceAddress, rule.sourceMask) + " on " +
                   rawDotted(rule.localAddress));
        if (steps_.refuseFilters)
            return false;
        installed_.push_back({rule, nextHandle_++});
        return true;
    }
    bool removeRule(const FilterRule& rule) override {
        const auto it = std::find_if(installed_.begin(), installed_.end(),
                                     [&](const Installed& i) { return i.rule == rule; });
        if (it == installed_.end())
            return false;
        steps_.add("filter - " + rawDotted(rule.localAddress) + " handle " +
                   std::to_string(it->handle));
        installed_.erase(it);
        return true;
    }

private:
    struct Installed {
        FilterRule rule;
        std::uint64_t handle;
    };
    static std::string rawDotted(std::uint32_t raw) {
        std::string text;
        for (const auto octet : addressOctets(raw)) {
            if (!text.empty())
                text += '.';
            text += std::to_string(octet);
        }
        return text;
    }
    // "10.0.0.0/8", or the address alone for a host.
    static std::string network(std::uint32_t address, std::uint32_t mask) {
        const int prefix = std::popcount(mask);
        std::string text = rawDotted(address & mask);
        if (prefix < 32)
            text += "/" + std::to_string(prefix);
        return text;
    }

    PartSteps& steps_;
    std::vector<Installed> installed_;
    std::uint64_t nextHandle_ = 2;
};

class RecordingLimiter final : public LimiterControl {
public:
    explicit RecordingLimiter(PartSteps& steps) : steps_(steps) {}

    // As read from [BanGravity] at Open.
    GLimits openLimits{7.5, -3.5};
    std::uint32_t openInterval = 500;

    void Open() override {
        limits_ = openLimits;
        interval_ = openInterval;
    }
    void setChatHandler(std::function<void(const QByteArray&)>) override {}
    bool ConnectAsLimiter(std::uint32_t address, std::uint16_t port) override {
        steps_.add("limiter connect " + sheetDotted(address) + ":" + std::to_string(port) + " as " +
                   limiterLoginName(limits_));
        return true;
    }
    void Disconnect() override { steps_.add("limiter disconnect"); }
    void SetLimits(double lower, double upper) override {
        limits_ = {upper, lower};
        steps_.add("limiter limits " + shortNumber(lower) + " " + shortNumber(upper));
    }
    void SetInterval(std::uint32_t intervalMs, std::int16_t perInterval) override {
        interval_ = intervalMs;
        steps_.add("limiter interval " + std::to_string(intervalMs) + " x" +
                   std::to_string(perInterval));
    }
    bool SaveSettings() override {
        steps_.add("limiter save [BanGravity]");
        return !steps_.refuseBanGravity;
    }
    void setChatLog(bool on) override {
        chatLog_ = on;
        steps_.add(std::string("limiter chat log ") + (on ? "on" : "off"));
    }
    void setVersion(std::uint32_t version) override {
        version_ = version;
        steps_.add("limiter version " + std::to_string(version));
    }
    bool sendChatLine(std::string_view text) override {
        if (!steps_.limiterConnected)
            return false;
        steps_.add("limiter chat " + std::string(text));
        return true;
    }
    bool sendWholeChatLine(std::string_view line) override {
        if (!steps_.limiterConnected)
            return false;
        steps_.add("limiter says " + std::string(line));
        return true;
    }
    bool IsConnected() const override { return steps_.limiterConnected; }
    void setConnectionHandler(std::function<void(bool)> handler) override {
        connectionHandler_ = std::move(handler);
    }
    std::string loginName() const override { return limiterLoginName(limits_); }
    // The connection comes or goes, as the game server's socket would tell.
    void setConnected(bool connected) {
        steps_.limiterConnected = connected;
        if (connectionHandler_)
            connectionHandler_(connected);
    }
    GLimits limits() const override { return limits_; }
    std::uint32_t damageInterval() const override { return interval_; }
    LimiterDamageCounts damageCounts() const override { return {}; }
    bool chatLog() const override { return chatLog_; }
    std::uint32_t version() const override { return version_; }

private:
    // The limiter's addresses are in host order (127.0.0.1 = 0x7F000001).
    static std::string sheetDotted(std::uint32_t hostOrder) {
        return std::to_string(hostOrder >> 24) + "." + std::to_string((hostOrder >> 16) & 255) +
               "." + std::to_string((hostOrder >> 8) & 255) + "." + std::to_string(hostOrder & 255);
    }

    PartSteps& steps_;
    std::function<void(bool)> connectionHandler_;
    GLimits limits_;
    std::uint32_t interval_ = 0;
    bool chatLog_ = false;
    std::uint32_t version_ = 20080220;
};

// Writes the files as the program does, unless told to fail, and records each save.
class RecordingWriter final : public SettingsWriter {
public:
    explicit RecordingWriter(PartSteps& steps) : steps_(steps) {}
    bool saveDenyList(const DenyList& list) override {
        steps_.add("save ipfilter.txt");
        return !steps_.refuseFiles && list.save();
    }
    bool saveProgramData(avmoni::SettingsStore& settings) override {
        steps_.add("save [ProgramData]");
        return !steps_.refuseFiles && settings.saveProgramData(avmoni::kOnSheet);
    }
    // These two are written after the sixteen steps; not recorded as steps of their own.
    bool saveDialogValues(avmoni::SettingsStore& settings) override {
        return !steps_.refuseFiles && settings.saveMainDialog(avmoni::kOnSheet);
    }
    bool saveServerHost(avmoni::SettingsStore& settings) override {
        return !steps_.refuseFiles && settings.saveServerHost(avmoni::kOnSheet);
    }
    bool saveStatus(avmoni::SettingsStore& settings) override {
        return !steps_.refuseFiles && settings.saveStatus(avmoni::kOnSheet);
    }
    bool saveWine(avmoni::SettingsStore& settings) override {
        return !steps_.refuseFiles && settings.saveWine(avmoni::kOnSheet);
    }

private:
    PartSteps& steps_;
};

class RecordingLiveParts final : public LiveParts {
public:
    PartSteps record;
    // The game's windows; the parts own the one they hand out, this points at it.
    FakeGameWindows* windowsMade = nullptr;
    RecordingLimiter* limiterMade = nullptr;

    std::unique_ptr<CaptureControl> capture(DatagramSink&, const ErrorLog&) override {
        return std::make_unique<RecordingCapture>(record);
    }
    std::unique_ptr<FirewallFilter> firewall() override {
        return std::make_unique<RecordingFirewall>(record);
    }
    std::unique_ptr<GameWindows> gameWindows() override {
        auto made = std::make_unique<FakeGameWindows>();
        windowsMade = made.get();
        return made;
    }
    std::unique_ptr<LimiterControl> limiter(avmoni::SettingsStore&, const Clock&,
                                            std::filesystem::path) override {
        auto made = std::make_unique<RecordingLimiter>(record);
        limiterMade = made.get();
        return made;
    }
    std::unique_ptr<SettingsWriter> settingsWriter() override {
        return std::make_unique<RecordingWriter>(record);
    }
};

} // namespace av::test
