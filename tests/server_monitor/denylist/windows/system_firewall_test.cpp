// The system's firewall where the Windows Filtering Platform cannot be opened (Wine's is a
// stub): the deny list runs on, each filter fails as a refused one does, and the run's first
// attempt says once, in the error log of the working folder, why. On Windows without the
// right to filter the same holds with another error code.

#include "server_monitor/denylist/adapter/system_firewall.h"
#include "server_monitor/denylist/core/avmoni_deny_list.h"

#include "capture/core/raw_address.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <filesystem>
#include <string>

namespace av {
namespace {

// The firewall writes to the working folder of the start, which is the current folder.
class InFolder {
public:
    explicit InFolder(const std::filesystem::path& folder)
        : before_(std::filesystem::current_path()) {
        std::filesystem::current_path(folder);
    }
    ~InFolder() { std::filesystem::current_path(before_); }

private:
    std::filesystem::path before_;
};

// The messages of the log's lines, without their times.
std::string messages(const std::filesystem::path& file) {
    std::string out;
    const std::string text = test::readBytes(file);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos || end - at < 18)
            return out + "<bad line>";
        out += text.substr(at + 18, end + 1 - (at + 18));
        at = end + 1;
    }
    return out;
}

bool underWine() {
    const HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

constexpr const char* kNotOpened =
    "The Windows Filtering Platform could not be opened (error 1764): the deny list is not in "
    "force.\r\n";

TEST(WindowsFirewall, TheDenyListKeepsItsEntriesAndLogsEachRefusal) {
    if (!underWine())
        GTEST_SKIP() << "only Wine is known to refuse every filter";
    test::TempFolder dir;
    const InFolder here(dir.path());
    test::writeBytes(dir / "ipfilter.txt", "10.0.0.0\t255.0.0.0\tlan\r\n192.0.2.99\r\n");
    SystemClock clock;
    const ErrorLog errors(dir / "MoniErrLog.txt", clock);
    {
        AvmoniDenyList list(dir / "ipfilter.txt", systemFirewall(), errors);
        list.startUp(rawAddress(192, 0, 2, 1));
        list.shutDown(rawAddress(192, 0, 2, 1));
    }
    EXPECT_EQ(messages(dir / "MoniErrLog.txt"),
              std::string(kNotOpened) + "Cannnot add filter\r\nCannnot add filter\r\n");
    EXPECT_EQ(test::readBytes(dir / "ipfilter.txt"),
              "10.0.0.0\t255.0.0.0\tlan\r\n192.0.2.99\r\n");
}

} // namespace
} // namespace av
