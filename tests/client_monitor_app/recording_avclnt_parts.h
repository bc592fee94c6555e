#pragma once
// Recording doubles of what CAvclntApp drives outside itself (the interface table, the capture,
// the restart timer) and of its front end (main window, chat window). Every call goes, in
// order, into one list of steps, so a test reads what the application did and when. The timer
// never fires by itself: the test fires it, so "a second later" is a step, not a wait.

#include "client_monitor/app/avclnt_events.h"
#include "client_monitor/app/avclnt_live_parts.h"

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
public:
    AvclntSteps record;

    std::optional<std::vector<std::uint32_t>> interfaceAddresses() override {
        return record.addresses;
    }

    std::unique_ptr<AvclntCapture> capture(DatagramSink&, const ErrorLog&) override {
        return std::make_unique<Capture>(record);
    }

    std::unique_ptr<OneShotTimer> timer() override { return std::make_unique<Timer>(record); }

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

// The front end: the main window and an open chat window.
class RecordingFrontEnd final : public AvclntEvents, public ChatWindow {
public:
    explicit RecordingFrontEnd(AvclntSteps& steps) : steps_(steps) {}

    void windowOpened(ConnectionView&) override {}
    void windowCaptionChanged(const ConnectionView&) override {}
    void windowClosing(ConnectionView&) override {}
    void playSound(std::string_view) override {}
    void monitoringChanged(bool on) override {
        steps_.add(on ? "monitoring on" : "monitoring off");
    }
    void topMostChanged(bool on) override { steps_.add(on ? "top-most on" : "top-most off"); }
    void AddLine(std::string_view) override {}
    void SetChatLog(bool on) override { steps_.add(on ? "chat log on" : "chat log off"); }

private:
    AvclntSteps& steps_;
};

} // namespace av::test
