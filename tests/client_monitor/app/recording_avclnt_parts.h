#pragma once
// Recording doubles of what CAvclntApp drives outside itself (the interface table, the capture,
// the restart timer, the game's windows, the programs it starts) and a front end that listens
// to it (main window, chat window). Every call goes, in order, into one list of steps, so a
// test reads what the application did and when. The timer never fires by itself: the test
// fires it, so "a second later" is a step, not a wait.

#include "client_monitor/app/avclnt_live_parts.h"
#include "client_monitor/app/cavclntapp.h"
#include "tests/server_monitor/fake_game_windows.h"

#include <QObject>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace av::test {

struct AvclntSteps {
    std::vector<std::string> steps;
    std::vector<std::uint32_t> addresses;
    CaptureCode captureResult = CaptureCode::Capturing;
    // The timer's waiting call, if any.
    std::function<void()> due;

    void add(std::string step) { steps.push_back(std::move(step)); }

    // The timer's time has come: its call runs (once). False when nothing was waiting.
    bool fireTimer() {
        if (!due)
            return false;
        const std::function<void()> call = std::move(due);
        due = nullptr;
        add("timer fired");
        call();
        return true;
    }
};

class RecordingAvclntParts final : public AvclntLiveParts {
    std::unique_ptr<FakeGameWindows> windowsMade_ = std::make_unique<FakeGameWindows>();

public:
    AvclntSteps record;
    // The game's windows, handed to the application at its first game start.
    FakeGameWindows& windows = *windowsMade_;

    std::optional<std::vector<std::uint32_t>> interfaceAddresses() override {
        return record.addresses;
    }

    std::unique_ptr<AvclntCapture> capture(DatagramSink&, const ErrorLog&) override {
        return std::make_unique<Capture>(record);
    }

    std::unique_ptr<OneShotTimer> timer() override { return std::make_unique<Timer>(record); }

    std::unique_ptr<GameWindows> gameWindows() override {
        record.add("game windows");
        return std::move(windowsMade_);
    }

    bool startDetached(const std::string& program, const std::vector<std::string>& arguments,
                       const std::filesystem::path& folder,
                       const LaunchOptions& /*options*/) override {
        std::string step = "start " + program;
        for (const std::string& a : arguments)
            step += " " + a;
        record.add(step + " in " + folder.string());
        return true;
    }

private:
    class Capture final : public AvclntCapture {
    public:
        explicit Capture(AvclntSteps& steps) : steps_(steps) {}
        CaptureCode start(int useIP) override {
            steps_.add("capture start " + std::to_string(useIP));
            return steps_.captureResult;
        }
        void stop() override { steps_.add("capture stop"); }

    private:
        AvclntSteps& steps_;
    };

    class Timer final : public OneShotTimer {
    public:
        explicit Timer(AvclntSteps& steps) : steps_(steps) {}
        void start(int ms, std::function<void()> due) override {
            steps_.add("timer " + std::to_string(ms) + " ms");
            steps_.due = std::move(due);
        }
        void cancel() override { steps_.due = nullptr; }
        bool waiting() const override { return static_cast<bool>(steps_.due); }

    private:
        AvclntSteps& steps_;
    };
};

// The front end: the main window and an open chat window, listening to the application.
class RecordingFrontEnd final {
public:
    RecordingFrontEnd(AvclntSteps& steps, CAvclntApp& app) : steps_(steps) {
        QObject::connect(&app, &CAvclntApp::settingsLoaded, &app,
                         [this] { steps_.add("settings loaded"); });
        QObject::connect(&app, &CAvclntApp::showing, &app, [this] { steps_.add("showing"); });
        QObject::connect(&app, &CAvclntApp::chatWindowWanted, &app,
                         [this] { steps_.add("chat window wanted"); });
        QObject::connect(&app, &CAvclntApp::windowOpened, &app,
                         [this](const ConnectionView&) { steps_.add("window opened"); });
        QObject::connect(&app, &CAvclntApp::monitoringChanged, &app,
                         [this](bool on) { steps_.add(on ? "monitoring on" : "monitoring off"); });
        QObject::connect(&app, &CAvclntApp::topMostChanged, &app,
                         [this](bool on) { steps_.add(on ? "top-most on" : "top-most off"); });
        QObject::connect(&app, &CAvclntApp::chatLogChanged, &app,
                         [this](bool on) { steps_.add(on ? "chat log on" : "chat log off"); });
    }

private:
    AvclntSteps& steps_;
};

} // namespace av::test
