#pragma once
// A program started inside one test host (`ip netns exec`), in the test's working folder, with
// its output kept in files beside the test's own.

#include "tests/support/linux/child_process.h"
#include "tests/support/linux/test_hosts.h"

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

namespace av::test {

inline std::string ipCommand() {
    for (const char* path : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip"}) {
        if (access(path, X_OK) == 0)
            return path;
    }
    return "ip";
}

inline ChildSpec childInHost(const TestHosts& hosts, const std::string& role,
                             const std::vector<std::string>& argv,
                             const std::filesystem::path& work,
                             const std::filesystem::path& outputs, const std::string& name) {
    ChildSpec setup;
    setup.argv = {ipCommand(), "netns", "exec", hosts.name(role)};
    setup.argv.insert(setup.argv.end(), argv.begin(), argv.end());
    setup.workingFolder = work;
    setup.environment = {{"HOME", work.string()}};
    setup.stdoutFile = outputs / (name + ".out");
    setup.stderrFile = outputs / (name + ".err");
    return setup;
}

} // namespace av::test
