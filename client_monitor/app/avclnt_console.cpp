#include "client_monitor/app/avclnt_console.h"

#include "chat/core/chat_log.h"
#include "client_monitor/app/cavclntapp.h"
#include "client_monitor/core/player_list.h"
#include "common/game_text.h"

namespace av {

namespace {

void blankControls(std::string& text) {
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            c = ' ';
    }
}

} // namespace

std::string consoleField(std::string_view gameBytes) {
    std::string text = gameText(gameBytes);
    blankControls(text);
    return text;
}

AvclntConsole::AvclntConsole(std::FILE* out) : out_(out) {}

void AvclntConsole::openChatWindow(const std::filesystem::path& workingFolder, const Clock& clock,
                                   bool log, bool logFolderReady) {
    workingFolder_ = workingFolder;
    clock_ = &clock;
    chatLog_ = log && logFolderReady;
}

void AvclntConsole::printLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), out_);
    std::fputc('\n', out_);
    std::fflush(out_);
}

void AvclntConsole::windowOpened(ConnectionView& view) {
    if (hooks_.opened)
        hooks_.opened(view);
}

void AvclntConsole::windowCaptionChanged(const ConnectionView& view) {
    printLine("WINDOW\t" + consoleField(view.caption()));
}

void AvclntConsole::windowClosing(ConnectionView& view) {
    if (hooks_.closing)
        hooks_.closing(view);
    printLine("CLOSED\t" + consoleField(view.name()));
}

void AvclntConsole::playSound(std::string_view file) {
    std::string name(file);
    blankControls(name);
    printLine("SOUND\t" + name);
}

void AvclntConsole::AddLine(std::string_view line) {
    printLine("CHAT\t" + consoleField(line));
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
        view->refresh(now);
        printLine("TABLE\t" + consoleField(view->caption()));
        printLine(header);
        for (const PlayerRow& row : view->rows()) {
            std::string line = "ROW";
            for (const auto& cell : row.cells) {
                line += '\t';
                line += consoleField(cell.view());
            }
            printLine(line);
        }
    }
}

} // namespace av
