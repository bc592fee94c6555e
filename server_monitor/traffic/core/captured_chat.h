#pragma once
// Where a chat text from the captured traffic goes. With the G limiter on, its own connection
// to the server delivers the chat, so captured chat is dropped (even while that connection is
// down); otherwise every non-empty text is shown, and logged when the chat log is on (the
// chat log itself keeps only players' lines, those beginning with "(").

#include <string_view>

namespace av {

struct CapturedChatRoute {
    bool show = false; // add the text to the chat page
    bool log = false;  // hand the text to WriteChatLog

    bool operator==(const CapturedChatRoute&) const = default;
};

CapturedChatRoute routeCapturedChat(std::string_view text, bool glimit, bool chatLog);

} // namespace av
