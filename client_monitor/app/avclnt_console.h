#pragma once
// The console front end of Avclnt: what the windows would show, as lines on standard output,
// fields separated by tabs, one flushed line per item:
//
//   WINDOW <tab> caption            a connection window opened, was renamed or changed caption
//   CLOSED <tab> name               a connection window closed (the name it was given)
//   SOUND <tab> file                a sound would play
//   CHAT <tab> line                 the chat window's line
//   TABLE <tab> caption             at the end, for each open window, then:
//   HEADER <tab> the nine column headers
//   ROW <tab> the nine texts of one row, one line per listed row in the sort order
//
// Game texts are converted to UTF-8 as the windows show them; control characters inside a
// text (a tab or line end would break the line's form, an escape would drive the terminal)
// are shown as blanks.

#include "client_monitor/connections/core/connection_view.h"
#include "common/clock.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace av {

class CAvclntApp;

class AvclntConsole final {
public:
    // What the console does when a window comes or goes besides printing (its refresh timer).
    struct WindowHooks {
        std::function<void(const ConnectionView&)> opened;
        std::function<void(const ConnectionView&)> closing;
    };

    explicit AvclntConsole(std::FILE* out);

    void setHooks(WindowHooks hooks) { hooks_ = std::move(hooks); }

    // Prints what `app` reports from now on; the console must outlive the application.
    void listen(CAvclntApp& app);

    // Chat lines are printed, and written to the chat log when `log` is on and the Log folder
    // is ready (so the console counts as an open chat window).
    void openChatWindow(const std::filesystem::path& workingFolder, const Clock& clock, bool log,
                        bool logFolderReady);

    // What the application reports. Monitoring going on or off and TopMost show nothing: the
    // console's lines need no menu, and it has no window to keep on top.
    void windowOpened(const ConnectionView& view);
    void windowCaptionChanged(const ConnectionView& view);
    void windowClosing(const ConnectionView& view);
    void playSound(std::string_view file);
    // The chat window's line.
    void AddLine(std::string_view line);
    void SetChatLog(bool on) { chatLog_ = on && logFolderReady_; }

    // The end of a run: every open window refreshes once more at `now` and prints its table.
    void printTables(CAvclntApp& app, std::int64_t now);

    void printLine(std::string_view line);

private:
    std::FILE* out_;
    WindowHooks hooks_;
    std::filesystem::path workingFolder_;
    const Clock* clock_ = nullptr;
    bool chatLog_ = false;
    bool logFolderReady_ = false;
};

} // namespace av
