/*
 * Makes and removes network namespaces by running an external script and judging it by its exit
 * status. The constructor works out a unique name and an address per role and passes the names to
 * "up"; the destructor passes the same names to "down". roles_, names_ and addresses_ run in
 * parallel, so the index found for a role serves all three.
 */
#include "tests/support/linux/test_hosts.h"

#include <atomic>
#include <cstdlib>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace av::test {

namespace {

// Tells apart several sets of hosts made by the same process; atomic, so threads cannot draw the
// same number.
std::atomic<int> serial{0};

bool runScript(const std::vector<std::string>& args) {
    std::vector<std::string> all{AV_TESTHOSTS_SCRIPT};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

TestHosts::TestHosts(std::vector<std::string> roles, TestHostsOptions options)
    : roles_(std::move(roles)) {
    // The result is ignored: a failed cleanup does not by itself stop new hosts from being made.
    runScript({"gc"});
    // Process 1234's first set gets names such as "avt1234-0-" followed by the role.
    const std::string prefix =
        "avt" + std::to_string(getpid()) + "-" + std::to_string(serial.fetch_add(1)) + "-";
    std::vector<std::string> args{"up", "--net", std::to_string(options.net)};
    if (options.mtu > 0) {
        args.push_back("--mtu");
        args.push_back(std::to_string(options.mtu));
    }
    for (std::size_t k = 0; k < roles_.size(); ++k) {
        names_.push_back(prefix + roles_[k]);
        addresses_.push_back("10.88." + std::to_string(options.net) + "." + std::to_string(k + 1));
        args.push_back(names_.back());
    }
    ok_ = runScript(args);
}

TestHosts::~TestHosts() {
    // Does not depend on ok_, so hosts made by an "up" that failed halfway are also passed to
    // "down".
    if (!names_.empty()) {
        std::vector<std::string> args{"down"};
        args.insert(args.end(), names_.begin(), names_.end());
        runScript(args);
    }
}

std::size_t TestHosts::indexOf(std::string_view role) const {
    for (std::size_t k = 0; k < roles_.size(); ++k) {
        if (roles_[k] == role)
            return k;
    }
    std::abort(); // a typo in a test: no such role
}

// The reference points into this object and must not outlive it.
const std::string& TestHosts::name(std::string_view role) const {
    return names_[indexOf(role)];
}

const std::string& TestHosts::address(std::string_view role) const {
    return addresses_[indexOf(role)];
}

std::string TestHosts::unavailableReason() {
    if (geteuid() != 0)
        return "test hosts need root";
    if (access("/usr/sbin/ip", X_OK) != 0 && access("/sbin/ip", X_OK) != 0 &&
        access("/usr/bin/ip", X_OK) != 0)
        return "test hosts need iproute2";
    return {};
}

} // namespace av::test
