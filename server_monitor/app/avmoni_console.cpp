/*
 * Turns the application's signals into text lines on one stream. The lambdas connected in the
 * constructor build their lines with the free functions, except for the capture health report,
 * which is printed as it arrives, and all of them end in printLine. The stream is borrowed:
 * nothing here opens or closes it.
 */
#include "server_monitor/app/avmoni_console.h"

#include "common/game_text.h"
#include "server_monitor/app/cavmoniapp.h"

namespace av {

std::string consoleEventLine(const EventRow& row) {
    std::string line = "EVENT\t";
    line += userEventName(row.event);
    for (const std::string& column : row.columns) {
        line += '\t';
        line += consoleGameText(column);
    }
    return line;
}

std::string consoleChatLine(std::string_view gameBytes) {
    return "CHAT\t" + consoleGameText(gameBytes);
}

std::string consoleStatusLine(std::string_view statusText) {
    return "STATUS\t" + consoleGameText(statusText);
}

AvmoniConsole::AvmoniConsole(CAvmoniApp& app, std::FILE* out, QObject* parent)
    : QObject(parent), out_(out) {
    connect(&app, &CAvmoniApp::userEvent, this,
            [this](const EventRow& row) { printLine(consoleEventLine(row)); });
    connect(&app, &CAvmoniApp::chatLine, this, [this](const QByteArray& text) {
        printLine(consoleChatLine(std::string_view(text.constData(), text.size())));
    });
    connect(&app, &CAvmoniApp::statusChanged, this,
            [this](const QString& text) { printLine(consoleStatusLine(text.toStdString())); });
    connect(&app, &CAvmoniApp::captureHealthReport, this,
            [this](const QString& line) { printLine(line.toStdString()); });
}

// Writes by length, so the view needs no terminating zero. The flush matters when the stream is a
// pipe or a file, where lines would otherwise wait in the buffer.
void AvmoniConsole::printLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

} // namespace av
