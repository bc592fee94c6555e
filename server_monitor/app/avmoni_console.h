#pragma once
// The console front end of Avmoni: what the window would show, as lines on standard output.
//
//   EVENT <tab> LOGIN|LOGOUT|JOIN <tab> the eight column texts of the log list, tab-separated
//   CHAT <tab> the chat text as the chat page shows it
//   STATUS <tab> the status text
//   HEALTH <tab> dropped=<total> (+<growth>) <tab> badsum=<total> (+<growth>)
//          at most once a minute, when the capture lost datagrams in the kernel or client
//          datagrams failed the checksum test since the previous look
//
// One line per item, flushed at once. Game texts are converted to UTF-8 as the window shows
// them; control characters inside a text (a tab or line end would break the line's form, an
// escape would drive the terminal) are shown as blanks.

#include "server_monitor/traffic/core/monitor_log.h"

#include <QObject>

#include <cstdio>
#include <string>
#include <string_view>

namespace av {

class CAvmoniApp;

std::string consoleEventLine(const EventRow& row);
std::string consoleChatLine(std::string_view gameBytes);
std::string consoleStatusLine(std::string_view statusText);

class AvmoniConsole : public QObject {
    Q_OBJECT

public:
    // Prints every item the application reports from now on to `out`.
    AvmoniConsole(CAvmoniApp& app, std::FILE* out, QObject* parent = nullptr);

    // Writes one line and its end, flushed.
    void printLine(std::string_view line);

private:
    std::FILE* out_;
};

} // namespace av
