// The real parts of a live run (see live_parts.h).

#include "capture/pcap/capture_start.h"
#include "capture/pcap/cpacketcap.h"
#include "game_interface/adapter/system_game.h"
#include "server_monitor/app/live_parts.h"
#include "server_monitor/denylist/adapter/system_firewall.h"
#include "server_monitor/glimiter/adapter/cavkiller.h"

#include <utility>

namespace av {

namespace {

// Ties one CPacketcap to the sink and the log named at construction, so that start() needs only an
// interface number. Both are held by reference and not owned: they must outlive this object,
// because each start() hands them on again.
class PcapCapture final : public CaptureControl {
public:
    PcapCapture(DatagramSink& owner, const ErrorLog& log) : owner_(owner), log_(log) {}

    // Starting goes through the free function startCapture, which works on capture_ and whose code
    // is returned unchanged, while stop() and stats() talk to capture_ directly.
    CaptureCode start(int interfaceNumber) override {
        return startCapture(capture_, interfaceNumber, owner_, log_);
    }
    void stop() override { capture_.stop(); }
    std::optional<CaptureStats> stats() const override { return capture_.stats(); }

private:
    // Nothing Avmoni shows or logs is finer than a second, so datagrams come in batches of
    // up to a quarter second: about a fifth of the wake-ups (and CPU) of 50 ms at a game's
    // load. Every second still sees deliveries, so the idle sweep's seconds are not skipped.
    static constexpr int kDeliveryDelayMs = 250;

    DatagramSink& owner_;
    const ErrorLog& log_;
    // The delay is given once, at construction, so a stop and a new start keep the same batching.
    CPacketcap capture_{kDeliveryDelayMs};
};

// Puts one CAvkiller behind the LimiterControl interface. Most calls are passed straight on; what
// is added here is the tally of damage signals and the rule that a chat line counts as sent only
// on a live connection.
class AvkillerLimiter final : public LimiterControl {
public:
    AvkillerLimiter(avmoni::SettingsStore& settings, const Clock& clock,
                    std::filesystem::path folder)
        : killer_(settings, clock, std::move(folder)) {
        // A value of 0 is sent as the removal of the object (see CAvkiller::SendDamage).
        QObject::connect(&killer_, &CAvkiller::damageSent, &killer_,
                         [this](quint32, quint16 value) {
                             // The value alone decides the tally: signals carrying 30, 0 and 12
                             // leave damage at 2 and destroyed at 1.
                             if (value == 0)
                                 ++counts_.destroyed;
                             else
                                 ++counts_.damage;
                         });
    }

    void Open() override { killer_.Open(); }
    // The handler is connected, not stored, so a second call adds another handler beside the first
    // instead of replacing it. With killer_ as the context object, the connection ends when
    // killer_ is destroyed.
    void setChatHandler(std::function<void(const QByteArray&)> handler) override {
        QObject::connect(&killer_, &CAvconnect::chatReceived, &killer_, std::move(handler));
    }
    bool ConnectAsLimiter(std::uint32_t address, std::uint16_t port) override {
        return killer_.ConnectAsLimiter(address, port);
    }
    void Disconnect() override { killer_.Disconnect(); }
    void SetLimits(double lower, double upper) override { killer_.SetLimits(lower, upper); }
    void SetInterval(std::uint32_t intervalMs, std::int16_t damagePerInterval) override {
        killer_.SetInterval(intervalMs, damagePerInterval);
    }
    bool SaveSettings() override { return killer_.SaveSettings(); }
    void setChatLog(bool on) override { killer_.setChatLog(on); }
    void setVersion(std::uint32_t version) override { killer_.setVersion(version); }
    // IsConnected() is asked first, so without a connection SendChat is not called and the answer
    // is false. With one, a result of 0 or less from SendChat also counts as not sent.
    bool sendChatLine(std::string_view text) override {
        return killer_.IsConnected() && killer_.SendChat(text, killer_.userName().view()) > 0;
    }
    // Differs from sendChatLine only in passing an empty name instead of the login name.
    bool sendWholeChatLine(std::string_view line) override {
        return killer_.IsConnected() && killer_.SendChat(line, {}) > 0;
    }
    bool IsConnected() const override { return killer_.IsConnected(); }
    // Adds a connection on each call, as setChatHandler does, so set it once per handler.
    void setConnectionHandler(std::function<void(bool)> handler) override {
        QObject::connect(&killer_, &CAvconnect::connectionChanged, &killer_, std::move(handler));
    }
    // Copies the viewed text into a string of its own, so the result stays valid after the user
    // name changes.
    std::string loginName() const override { return std::string(killer_.userName().view()); }

    // The limits and the damage interval are read back from the limiter inside killer_, not from a
    // second copy here that would have to be kept in step.
    GLimits limits() const override { return killer_.limiter().limits(); }
    std::uint32_t damageInterval() const override { return killer_.limiter().damageInterval(); }
    bool chatLog() const override { return killer_.chatLog(); }
    std::uint32_t version() const override { return killer_.version(); }
    // Returns a copy, so a caller sees a snapshot. The counts run from construction, and neither
    // Disconnect() nor Open() here resets them.
    LimiterDamageCounts damageCounts() const override { return counts_; }

private:
    CAvkiller killer_;
    LimiterDamageCounts counts_;
};

// Holds no state: each method passes the save to the object that owns the data and returns its
// result.
class FileSettingsWriter final : public SettingsWriter {
public:
    // False can also mean that nothing was attempted: DenyList::save() refuses while the last load
    // could not read the whole file.
    bool saveDenyList(const DenyList& list) override { return list.save(); }
    bool saveProgramData(avmoni::SettingsStore& settings) override {
        return settings.saveProgramData(avmoni::kOnSheet);
    }
    bool saveDialogValues(avmoni::SettingsStore& settings) override {
        return settings.saveMainDialog(avmoni::kOnSheet);
    }
    bool saveServerHost(avmoni::SettingsStore& settings) override {
        return settings.saveServerHost(avmoni::kOnSheet);
    }
    bool saveStatus(avmoni::SettingsStore& settings) override {
        return settings.saveStatus(avmoni::kOnSheet);
    }
    bool saveWine(avmoni::SettingsStore& settings) override {
        return settings.saveWine(avmoni::kOnSheet);
    }
};

// Makes the parts on request and keeps none of them, so each belongs to the caller through its
// unique_ptr. References given to capture() are stored in the new part and must stay valid as long
// as it lives.
class SystemLiveParts final : public LiveParts {
public:
    std::unique_ptr<CaptureControl> capture(DatagramSink& owner, const ErrorLog& log) override {
        return std::make_unique<PcapCapture>(owner, log);
    }
    std::unique_ptr<FirewallFilter> firewall() override { return systemFirewall(); }
    std::unique_ptr<GameWindows> gameWindows() override { return systemGameWindows(); }
    std::unique_ptr<LimiterControl> limiter(avmoni::SettingsStore& settings, const Clock& clock,
                                            std::filesystem::path folder) override {
        return std::make_unique<AvkillerLimiter>(settings, clock, std::move(folder));
    }
    std::unique_ptr<SettingsWriter> settingsWriter() override {
        return std::make_unique<FileSettingsWriter>();
    }
};

} // namespace

// The classes above are local to this source, so this is how other code reaches them. Each call
// makes a new object.
std::shared_ptr<LiveParts> systemLiveParts() {
    return std::make_shared<SystemLiveParts>();
}

} // namespace av
