#pragma once
// The live page of GET /: one self-contained HTML document (its script and style inline,
// nothing fetched from elsewhere) that opens the status server's WebSocket and shows what it
// pushes: the caption's figures, the players, the events and the chat. It writes game text
// only as text, never as markup, and asks for the token when the server wants one, keeping it
// in the browser.

#include <string_view>

namespace av {

std::string_view statusPageHtml();

} // namespace av
