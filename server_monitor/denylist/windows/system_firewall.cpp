// The deny list's firewall in this Windows build, which has no packet filter yet: every filter
// fails to be added, so the deny list writes its usual "Cannnot add filter" line for each, and
// the first attempt of the run writes before it, once, what is missing. The list itself is
// kept and saved as everywhere else.

#include "server_monitor/denylist/adapter/system_firewall.h"

#include "common/clock.h"
#include "common/error_log.h"

#include <filesystem>
#include <system_error>

namespace av {

namespace {

constexpr std::string_view kPacketFilterMissing =
    "The packet filter is not available in this Windows build yet: the deny list is not in force.";

class UnavailableFirewall final : public FirewallFilter {
public:
    // The error log of the run, in the working folder of the program's start, which is the
    // current folder while the deny list is made.
    UnavailableFirewall() : log_(workingFolder() / kErrorLogFileName, clock_) {}

    bool removeStale() override { return true; }
    void removeAll() override {}

protected:
    bool addRule(const FilterRule&) override {
        if (!told_) {
            told_ = true;
            log_.write(kPacketFilterMissing);
        }
        return false;
    }
    // Nothing was ever added, so nothing can be removed.
    bool removeRule(const FilterRule&) override { return false; }

private:
    static std::filesystem::path workingFolder() {
        std::error_code ec;
        auto folder = std::filesystem::current_path(ec);
        return ec ? std::filesystem::path(".") : folder;
    }

    SystemClock clock_;
    ErrorLog log_;
    bool told_ = false;
};

} // namespace

std::unique_ptr<FirewallFilter> systemFirewall() {
    return std::make_unique<UnavailableFirewall>();
}

} // namespace av
