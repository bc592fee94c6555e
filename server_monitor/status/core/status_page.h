#pragma once
// The live page of GET /: one self-contained HTML document (its script and style inline,
// nothing fetched from elsewhere) that opens the status server's WebSocket and shows what it
// pushes: the caption's figures, the players, the events and the chat; and the players online
// over the last 24 hours, from GET /history.json?per_minute=1 at load and once a minute,
// drawn as inline SVG by its own script (a short note instead when there is none). It writes
// game text only as text, never as markup, and asks for the token when the server wants one,
// keeping it in the browser and sending it with every request.

#include <string_view>

namespace av {

std::string_view statusPageHtml();

} // namespace av
