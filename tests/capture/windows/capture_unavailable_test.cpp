// What a capture start does in a Windows build without live capture: the address is checked
// as on Linux, then the start fails with one error-log line that says what is missing.

#include "capture/adapter/system_addresses.h"
#include "capture/core/raw_address.h"
#include "capture/pcap/capture_start.h"
#include "capture/pcap/cpacketcap.h"
#include "common/clock.h"
#include "common/error_log.h"
#include "tests/common/temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace av {
namespace {

class NoDatagrams : public DatagramSink {
public:
    void onDatagram(ByteView, std::int64_t) override { ++count; }
    int count = 0;
};

// Gives -1 for an unreadable table as well as for an address not found; the test asserts on it
// before passing the row on.
int rowOf(std::uint32_t address) {
    const auto table = readInterfaceTable();
    if (!table)
        return -1;
    const auto it = std::find_if(table->begin(), table->end(),
                                 [&](const auto& row) { return row.address == address; });
    return it == table->end() ? -1 : static_cast<int>(it - table->begin());
}

int firstNonLoopbackRow() {
    const auto table = readInterfaceTable();
    if (!table)
        return -1;
    const auto it = std::find_if(table->begin(), table->end(),
                                 [](const auto& row) { return !row.loopback; });
    return it == table->end() ? -1 : static_cast<int>(it - table->begin());
}

// Collects the expected log text step by step beside the starts, then compares it with the whole
// file, so an extra line fails the test as much as an absent one.
TEST(WindowsCaptureStart, EachFailureWritesItsOneLine) {
    test::TempFolder dir;
    SystemClock clock;
    const ErrorLog log(dir / "MoniErrLog.txt", clock);
    CPacketcap capture;
    NoDatagrams sink;

    EXPECT_EQ(startCapture(capture, 999, sink, log), CaptureCode::OutOfTable);
    EXPECT_EQ(startCapture(capture, -1, sink, log), CaptureCode::OutOfTable);
    const int loopback = rowOf(rawAddress(127, 0, 0, 1));
    ASSERT_GE(loopback, 0);
    EXPECT_EQ(startCapture(capture, loopback, sink, log), CaptureCode::Loopback);
    std::string expected = "Error at start capture. Set out of IPtable range.\r\n"
                           "Error at start capture. Set out of IPtable range.\r\n"
                           "Error at start capture. Set loopback address.\r\n";
    // A host with loopback alone gives -1 here; the last start is then left out, and three lines
    // are expected instead of four.
    const int outside = firstNonLoopbackRow();
    if (outside >= 0) {
        // The row itself is valid, so the address checks pass and the failure comes from the
        // capture that this build lacks.
        EXPECT_EQ(startCapture(capture, outside, sink, log), CaptureCode::FailSocket);
        expected += "Live capture is not available in this Windows build yet: no traffic is "
                    "watched.\r\n";
    }
    EXPECT_FALSE(capture.capturing());
    EXPECT_EQ(capture.address(), 0u);
    EXPECT_FALSE(capture.stats().has_value());
    EXPECT_EQ(sink.count, 0);

    // Each line is "yy/mm/dd hh:mm:ss " and the message.
    std::string messages;
    const std::string text = test::readBytes(dir / "MoniErrLog.txt");
    for (std::size_t at = 0; at < text.size();) {
        // Searching for LF alone leaves the CR in the message, so the comparison with `expected`
        // also checks that each line ends in CR LF.
        const std::size_t end = text.find('\n', at);
        ASSERT_NE(end, std::string::npos);
        // The stamp takes 18 characters, so a line must be longer than that to hold anything more.
        // This also keeps the substr below within the line.
        ASSERT_GT(end - at, 18u);
        // Cuts the stamp, which changes from run to run, and keeps the line end: with `at` 0 and
        // LF at 30, it takes the 13 characters from 18 to 30.
        messages += text.substr(at + 18, end + 1 - (at + 18));
        at = end + 1;
    }
    EXPECT_EQ(messages, expected);
}

} // namespace
} // namespace av
