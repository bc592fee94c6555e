#pragma once
// What the client monitor's application object tells its front end (the windows or the
// console): connection windows coming, changing and going, sounds to play, and the chat
// window that chat lines go to.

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
};

// The chat window as the application object sees it: it exists or not, and takes lines.
class ChatWindow {
public:
    virtual ~ChatWindow() = default;
    virtual void AddLine(std::string_view line) = 0;
};

} // namespace av
