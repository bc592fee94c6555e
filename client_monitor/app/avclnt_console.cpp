#include "client_monitor/app/avclnt_console.h"

#include "chat/core/chat_log.h"
#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/connections/core/player_list.h"
#include "common/game_text.h"

namespace av {

AvclntConsole::AvclntConsole(std::FILE* out) : out_(out) {}

void AvclntConsole::openChatWindow(const std::filesystem::path& workingFolder, const Clock& clock,
                                   bool log, bool logFolderReady) {
    workingFolder_ = workingFolder;
    clock_ = &clock;
    logFolderReady_ = logFolderReady;
    chatLog_ = log && logFolderReady;
}

void AvclntConsole::listen(CAvclntApp& app) {
    // Direct: a view or text handed out is valid during the call only.
    constexpr auto direct = Qt::DirectConnection;
    QObject::connect(
        &app, &CAvclntApp::windowOpened, &app,
        [this](const ConnectionView& view) { windowOpened(view); }, direct);
    QObject::connect(
        &app, &CAvclntApp::windowCaptionChanged, &app,
        [this](const ConnectionView& view) { windowCaptionChanged(view); }, direct);
    QObject::connect(
        &app, &CAvclntApp::windowClosing, &app,
        [this](const ConnectionView& view) { windowClosing(view); }, direct);
    QObject::connect(
        &app, &CAvclntApp::soundWanted, &app, [this](std::string_view file) { playSound(file); },
        direct);
    QObject::connect(
        &app, &CAvclntApp::chatWindowLine, &app, [this](std::string_view line) { AddLine(line); },
        direct);
    QObject::connect(&app, &CAvclntApp::chatLogChanged, &app, [this](bool on) { SetChatLog(on); });
}

void AvclntConsole::printLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void AvclntConsole::windowOpened(const ConnectionView& view) {
    if (hooks_.opened)
        hooks_.opened(view);
}

void AvclntConsole::windowCaptionChanged(const ConnectionView& view) {
    printLine("WINDOW\t" + consoleGameText(view.caption()));
}

void AvclntConsole::windowClosing(const ConnectionView& view) {
    if (hooks_.closing)
        hooks_.closing(view);
    printLine("CLOSED\t" + consoleGameText(view.name()));
}

void AvclntConsole::playSound(std::string_view file) {
    std::string name(file);
    blankControlCharacters(name);
    printLine("SOUND\t" + name);
}

void AvclntConsole::AddLine(std::string_view line) {
    printLine("CHAT\t" + consoleGameText(line));
    if (chatLog_ && clock_)
        AppendChatLogLine(workingFolder_, *clock_, line);
}

void AvclntConsole::printTables(CAvclntApp& app, std::int64_t now) {
    std::string header = "HEADER";
    for (const auto& column : kPlayerColumns) {
        header += '\t';
        header += column.header;
    }
    for (const auto& view : app.views().views()) {
        app.refreshConnectionWindow(view->id(), now);
        printLine("TABLE\t" + consoleGameText(view->caption()));
        printLine(header);
        for (const PlayerRow& row : view->rows()) {
            std::string line = "ROW";
            for (const auto& cell : row.cells) {
                line += '\t';
                line += consoleGameText(cell.view());
            }
            printLine(line);
        }
    }
}

} // namespace av
