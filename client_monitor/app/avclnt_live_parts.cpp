#include "client_monitor/app/avclnt_live_parts.h"

#include "capture/pcap/capture_start.h"
#include "capture/pcap/cpacketcap.h"
#include "capture/pcap/interface_table.h"
#include "game_interface/linux/linux_game_windows.h"
#include "game_interface/linux/process_launch.h"
#include "game_interface/linux/start_plan.h"

#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace av {

namespace {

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
            due_ = nullptr;
            if (due)
                due();
        });
    }

    void start(int ms, std::function<void()> due) override {
        due_ = std::move(due);
        timer_.start(ms);
    }
    void cancel() override {
        timer_.stop();
        due_ = nullptr;
    }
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
    std::unique_ptr<GameWindows> gameWindows() override {
        return std::make_unique<LinuxGameWindows>();
    }
    bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder, const LaunchOptions& options) override {
        if (isWindowsProgramFile(program))
            return startWindowsProgram(program, arguments, folder, options);
        QStringList list;
        for (const std::string& a : arguments)
            list << QString::fromLocal8Bit(a);
        return QProcess::startDetached(QString::fromLocal8Bit(program), list,
                                       QString::fromStdString(folder.string()));
    }

private:
    static bool startWindowsProgram(const std::string& program,
                                    const std::vector<std::string>& arguments,
                                    const std::filesystem::path& folder,
                                    const LaunchOptions& options) {
        ArgumentVector line{program};
        line.insert(line.end(), arguments.begin(), arguments.end());
        const StartPlanResult planned = planStart(line, options.wine);
        if (!planned.plan) {
            if (options.reportProblem && !planned.problem.empty())
                options.reportProblem(planned.problem);
            return false;
        }
        return launchDetached(planned.plan->arguments, folder.string(), planned.plan->environment)
            .has_value();
    }
};

} // namespace

std::shared_ptr<AvclntLiveParts> systemAvclntLiveParts() {
    return std::make_shared<SystemParts>();
}

} // namespace av
