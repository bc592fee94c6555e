#pragma once
// Test hosts for one test: network namespaces joined by a switch, made by scripts/testhosts
// when the object is made and removed when it goes, also when the test fails on the way.
// Names carry the process id and a serial number, so parallel tests never collide; hosts
// left behind by a killed test run are removed by the next one.

#include <string>
#include <string_view>
#include <vector>

namespace av::test {

struct TestHostsOptions {
    int net = 0; // third octet of the addresses
    int mtu = 0; // 0: the default
};

class TestHosts {
public:
    // One host per role; the host of the k-th role (from 1) has the address 10.88.net.k.
    explicit TestHosts(std::vector<std::string> roles, TestHostsOptions options = {});
    ~TestHosts();

    TestHosts(const TestHosts&) = delete;
    TestHosts& operator=(const TestHosts&) = delete;

    bool ok() const { return ok_; }

    // The namespace name of a role's host (for NetnsScope or `ip netns exec`).
    const std::string& name(std::string_view role) const;
    // Its address, dotted.
    const std::string& address(std::string_view role) const;

    // Why test hosts cannot be made here (not root, no `ip`); empty when they can.
    static std::string unavailableReason();

private:
    std::size_t indexOf(std::string_view role) const;

    std::vector<std::string> roles_;
    std::vector<std::string> names_;
    std::vector<std::string> addresses_;
    bool ok_ = false;
};

} // namespace av::test
