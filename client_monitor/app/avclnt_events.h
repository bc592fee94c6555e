#pragma once
// What the client monitor's application object tells its front end (the windows or the
// console): connection windows coming, changing and going, sounds to play, monitoring going
// on and off, the always-on-top setting, and the chat window that chat lines go to.

#include "client_monitor/core/connection_view.h"

#include <string_view>

namespace av {

class AvclntEvents {
public:
    virtual ~AvclntEvents() = default;

    // A connection window was made; it is named (and its caption set) right after.
    virtual void windowOpened(ConnectionView& view) = 0;
    // Its caption changed: named, renamed, or a refresh gave a new text.
    virtual void windowCaptionChanged(const ConnectionView& view) = 0;
    // It is about to go (FIN or RST of its connection, or closed by the user).
    virtual void windowClosing(ConnectionView& view) = 0;
    // Play a sound file without waiting.
    virtual void playSound(std::string_view file) = 0;
    // Monitoring started or stopped (by a command, or by the settings sheet's restart).
    virtual void monitoringChanged(bool on) = 0;
    // The settings sheet's TopMost, to apply to the main window at once.
    virtual void topMostChanged(bool on) = 0;
};

// The chat window as the application object sees it: it exists or not, takes lines, and is
// told when the ChatLog setting changes.
class ChatWindow {
public:
    virtual ~ChatWindow() = default;
    virtual void AddLine(std::string_view line) = 0;
    // Whether its lines go to the chat log from now on.
    virtual void SetChatLog(bool on) = 0;
};

} // namespace av
