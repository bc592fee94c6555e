/*
 * Supplies the application's live parts from the system: libpcap for the capture, Qt for the
 * timer, and the host's interface table, game windows and processes. SystemParts is the factory;
 * the capture, timer and window objects it returns belong to the caller and share no state with
 * it.
 */
#include "client_monitor/app/avclnt_live_parts.h"

#include "capture/adapter/system_addresses.h"
#include "capture/core/interface_table.h"
#include "capture/pcap/capture_start.h"
#include "capture/pcap/cpacketcap.h"
#include "game_interface/adapter/system_game.h"

#include <QTimer>

namespace av {

namespace {

// One CPacketcap serves every start and stop. The owner and the log are kept by reference, so both
// must outlive this object.
class PcapCapture final : public AvclntCapture {
public:
    PcapCapture(DatagramSink& owner, const ErrorLog& log) : owner_(owner), log_(log) {}

    CaptureCode start(int useIP) override { return startCapture(capture_, useIP, owner_, log_); }
    void stop() override { capture_.stop(); }

private:
    // The lists refresh every RedrawInterval (500 ms by default); the lock-on and missile
    // sounds should not wait much longer than a frame of the game, so batches stay short.
    static constexpr int kDeliveryDelayMs = 100;

    DatagramSink& owner_;
    const ErrorLog& log_;
    CPacketcap capture_{kDeliveryDelayMs};
};

class QtOneShotTimer final : public OneShotTimer {
public:
    QtOneShotTimer() {
        timer_.setSingleShot(true);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            // The call may start the timer again; it gets its own copy first.
            const std::function<void()> due = std::move(due_);
            // Cleared before the call, not after, so a start() made inside it keeps its new
            // function. AvclntMonitoring's restart even cancels this timer from within the call;
            // the local copy keeps the running function alive.
            due_ = nullptr;
            if (due)
                due();
        });
    }

    void start(int ms, std::function<void()> due) override {
        // A running QTimer starts over: start(1000, a) followed by start(200, b) calls only b, 200
        // ms after the second start.
        due_ = std::move(due);
        timer_.start(ms);
    }
    void cancel() override {
        timer_.stop();
        due_ = nullptr;
    }
    // Already false while the due function runs, since Qt stops a single-shot timer before it
    // emits timeout.
    bool waiting() const override { return timer_.isActive(); }

private:
    QTimer timer_;
    std::function<void()> due_;
};

class SystemParts final : public AvclntLiveParts {
public:
    std::optional<std::vector<std::uint32_t>> interfaceAddresses() override {
        const std::optional<InterfaceTable> table = readInterfaceTable();
        if (!table)
            return std::nullopt;
        // The table's order is kept because UseIP is an index into it. An empty table gives an
        // empty list, distinct from nullopt for one that cannot be read.
        std::vector<std::uint32_t> addresses;
        addresses.reserve(table->size());
        for (const InterfaceAddress& row : *table)
            addresses.push_back(row.address);
        return addresses;
    }
    std::unique_ptr<AvclntCapture> capture(DatagramSink& owner, const ErrorLog& log) override {
        return std::make_unique<PcapCapture>(owner, log);
    }
    std::unique_ptr<OneShotTimer> timer() override { return std::make_unique<QtOneShotTimer>(); }
    std::unique_ptr<GameWindows> gameWindows() override { return systemGameWindows(); }
    bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder, const LaunchOptions& options) override {
        return startProgramDetached(program, arguments, folder, options);
    }
};

} // namespace

std::shared_ptr<AvclntLiveParts> systemAvclntLiveParts() {
    return std::make_shared<SystemParts>();
}

} // namespace av
