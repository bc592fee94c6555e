// What a capture start on Windows writes to the error log: the code's line for an address out
// of the table or on loopback, and for a real address one line that says which capture runs or
// what both lack.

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
#include <vector>

namespace av {
namespace {

class CountingSink : public DatagramSink {
public:
    void onDatagram(ByteView, std::int64_t) override { ++count; }
    int count = 0;
};

// Gives the row index that startCapture takes, or -1 both when the table cannot be read and when
// no row has the address. As -1 is also an index out of the table, a caller must check for it
// first, or it would test the wrong failure.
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
    const auto it =
        std::find_if(table->begin(), table->end(), [](const auto& row) { return !row.loopback; });
    return it == table->end() ? -1 : static_cast<int>(it - table->begin());
}

// The messages of the log, each line without its "yy/mm/dd hh:mm:ss " and line end.
std::vector<std::string> messagesOf(const std::filesystem::path& file) {
    std::vector<std::string> messages;
    const std::string text = test::readBytes(file);
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        // The stamp is 8 + 1 + 8 characters and a space, 18 in all. A line without CR LF, or too
        // short for the stamp, ends the loop; the messages found so far are still returned, so the
        // caller's comparison shows what is absent.
        if (end == std::string::npos || end - at < 18)
            break;
        messages.push_back(text.substr(at + 18, end - (at + 18)));
        at = end + 2;
    }
    return messages;
}

TEST(WindowsCaptureStart, AnAddressOutOfTheTableOrOnLoopbackWritesTheCodesLine) {
    // Declared first and so destroyed last: the folder outlives the log that writes into it.
    test::TempFolder dir;
    SystemClock clock;
    const ErrorLog log(dir / "MoniErrLog.txt", clock);
    CPacketcap capture;
    CountingSink sink;

    EXPECT_EQ(startCapture(capture, 999, sink, log), CaptureCode::OutOfTable);
    EXPECT_EQ(startCapture(capture, -1, sink, log), CaptureCode::OutOfTable);
    const int loopback = rowOf(rawAddress(127, 0, 0, 1));
    ASSERT_GE(loopback, 0);
    EXPECT_EQ(startCapture(capture, loopback, sink, log), CaptureCode::Loopback);
    // One CPacketcap went through all three failed starts, and none of them may leave an address
    // or statistics behind.
    EXPECT_FALSE(capture.capturing());
    EXPECT_EQ(capture.address(), 0u);
    EXPECT_FALSE(capture.stats().has_value());
    // One line for each failed start, in the order of the calls. The file is read while `log` is
    // still in scope, so the lines must be in it by then.
    EXPECT_EQ(messagesOf(dir / "MoniErrLog.txt"),
              (std::vector<std::string>{"Error at start capture. Set out of IPtable range.",
                                        "Error at start capture. Set out of IPtable range.",
                                        "Error at start capture. Set loopback address."}));
}

TEST(WindowsCaptureStart, ARealAddressWritesOneLineOfWhatCapturesOrWhatIsMissing) {
    const int row = firstNonLoopbackRow();
    if (row < 0)
        GTEST_SKIP() << "this host has no address but loopback";
    test::TempFolder dir;
    SystemClock clock;
    const ErrorLog log(dir / "MoniErrLog.txt", clock);
    CPacketcap capture;
    CountingSink sink;

    // The outcome depends on the rights and drivers of the host, so both success and failure pass,
    // as long as the code, the state of `capture` and the log line agree.
    const CaptureCode code = startCapture(capture, row, sink, log);
    const auto messages = messagesOf(dir / "MoniErrLog.txt");
    ASSERT_EQ(messages.size(), 1u);
    const std::string& line = messages[0];
    if (code == CaptureCode::Capturing) {
        EXPECT_TRUE(capture.capturing());
        EXPECT_NE(capture.address(), 0u);
        EXPECT_TRUE(line.starts_with("Capturing ")) << line;
        // Either way of capturing will do, but the line must say which one runs.
        EXPECT_TRUE(line.find(" through the raw socket.") != std::string::npos ||
                    line.find(" through wpcap.dll (Npcap) on ") != std::string::npos)
            << line;
    } else {
        // Without the rights for either: the code's own text first, then both reasons.
        EXPECT_TRUE(code == CaptureCode::FailSocket || code == CaptureCode::FailSwitchOn);
        // The fixed text of the code opens the line, so a failed start still gives one entry and
        // not one for each way tried.
        EXPECT_TRUE(line.starts_with(std::string(captureErrorText(code)) + " No capture of "))
            << line;
        EXPECT_NE(line.find("the raw socket"), std::string::npos) << line;
        EXPECT_NE(line.find("wpcap.dll"), std::string::npos) << line;
        EXPECT_FALSE(capture.capturing());
    }
    // Runs after a failed start too, where stopping must do no harm. `sink` is destroyed before
    // `capture`, so a running capture is stopped while its sink still exists.
    capture.stop();
    EXPECT_FALSE(capture.capturing());
    EXPECT_EQ(capture.address(), 0u);
    EXPECT_FALSE(capture.stats().has_value());
}

} // namespace
} // namespace av
