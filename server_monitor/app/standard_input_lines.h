#pragma once
// The console front end's standard input, read on the event loop without ever blocking it:
// what has arrived is read when the descriptor says so, cut into lines (console_input.h) and
// handed on one by one. At the end of the input (a closed pipe, /dev/null, the end of a file)
// the last line without its end is handed on and reading stops; the program runs on. So does a
// descriptor that cannot be read (an error, or no standard input at all). On a terminal whose
// foreground the program is not (started with "&"), nothing is read until it is brought to the
// foreground, so the terminal never stops the program for reading. How the input is waited
// for is the platform's (its folder's standard_input_lines.cpp).

#include "server_monitor/app/console_input.h"

#include <QObject>

#include <memory>
#include <string_view>

namespace av {

// Before anything else opens a file: a process started with its standard input closed gets
// /dev/null there, so that no descriptor opened later (a socket, a capture) becomes
// descriptor 0 and is read as input. False when standard input was closed.
bool keepStandardInputSlot();

class StandardInputLines : public QObject {
    Q_OBJECT

public:
    explicit StandardInputLines(InputLineSplitter::LineHandler onLine, QObject* parent = nullptr);
    ~StandardInputLines() override;

    StandardInputLines(const StandardInputLines&) = delete;
    StandardInputLines& operator=(const StandardInputLines&) = delete;

    // Still reading (not at the end, no error).
    bool reading() const { return reader_ != nullptr; }

private:
    struct Reader;

    void take(std::string_view bytes);
    // The end of the input or a read error: the last line goes out, reading stops.
    void finish();

    InputLineSplitter::LineHandler onLine_;
    InputLineSplitter splitter_;
    std::unique_ptr<Reader> reader_;
};

} // namespace av
