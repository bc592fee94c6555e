#pragma once
// The application object is made before its main window and reports to one AvclntEvents for
// its whole life; this relay stands in for the main window, which attaches itself while it
// exists. Nothing reaches a window before one is attached or after it has gone (no connection
// window can exist then).

#include "client_monitor/app/avclnt_events.h"

namespace av {

class WindowEventRelay final : public AvclntEvents {
public:
    void setTarget(AvclntEvents* target) { target_ = target; }
    AvclntEvents* target() const { return target_; }

    void windowOpened(ConnectionView& view) override {
        if (target_)
            target_->windowOpened(view);
    }
    void windowCaptionChanged(const ConnectionView& view) override {
        if (target_)
            target_->windowCaptionChanged(view);
    }
    void windowClosing(ConnectionView& view) override {
        if (target_)
            target_->windowClosing(view);
    }
    void playSound(std::string_view file) override {
        if (target_)
            target_->playSound(file);
    }
    void monitoringChanged(bool on) override {
        if (target_)
            target_->monitoringChanged(on);
    }
    void topMostChanged(bool on) override {
        if (target_)
            target_->topMostChanged(on);
    }

private:
    AvclntEvents* target_ = nullptr;
};

} // namespace av
