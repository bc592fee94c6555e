#include "server_monitor/app/standard_input_lines.h"

#include <QMetaObject>

#include <windows.h>

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace av {

namespace {

// What the reading thread shares with the owner. The thread holds it too, so it outlives an
// owner that could not wait for the thread's end (a console read that does not cancel).
struct ReadState {
    HANDLE input = INVALID_HANDLE_VALUE;
    bool console = false;
    // Held while a chunk is handed over, and by the owner's end: no hand-over reaches an
    // owner that is going away.
    std::mutex handOver;
    bool ownerGone = false;
    std::function<void(std::string)> onBytes;
    std::function<void()> onEnd;
};

// A console gives UTF-16 through ReadConsoleW, whatever its code page; what reaches the
// console front end is UTF-8, as from a pipe or a file.
bool readSome(ReadState& state, std::string& bytes) {
    if (state.console) {
        std::array<wchar_t, 2048> wide{};
        DWORD count = 0;
        if (!ReadConsoleW(state.input, wide.data(), static_cast<DWORD>(wide.size()), &count,
                          nullptr) ||
            count == 0)
            return false;
        const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(count),
                                             nullptr, 0, nullptr, nullptr);
        bytes.resize(static_cast<std::size_t>(size > 0 ? size : 0));
        if (size > 0)
            WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(count), bytes.data(),
                                size, nullptr, nullptr);
        return true;
    }
    std::array<char, 4096> buffer{};
    DWORD count = 0;
    if (!ReadFile(state.input, buffer.data(), static_cast<DWORD>(buffer.size()), &count,
                  nullptr) ||
        count == 0)
        return false; // the end of a pipe or file, a cancelled read, or an error
    bytes.assign(buffer.data(), count);
    return true;
}

DWORD WINAPI readUntilEnd(void* parameter) {
    const std::shared_ptr<ReadState> state(
        std::move(*static_cast<std::shared_ptr<ReadState>*>(parameter)));
    delete static_cast<std::shared_ptr<ReadState>*>(parameter);
    std::string bytes;
    while (readSome(*state, bytes)) {
        const std::lock_guard lock(state->handOver);
        if (state->ownerGone)
            return 0;
        state->onBytes(std::move(bytes));
        bytes.clear();
    }
    const std::lock_guard lock(state->handOver);
    if (!state->ownerGone)
        state->onEnd();
    return 0;
}

HANDLE standardInput() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    return input == nullptr ? INVALID_HANDLE_VALUE : input;
}

// How long the owner's end waits for the reading thread to see its read cancelled.
constexpr DWORD kThreadEndWaitMs = 1000;

} // namespace

struct StandardInputLines::Reader {
    std::shared_ptr<ReadState> state;
    HANDLE thread = nullptr;

    ~Reader() {
        {
            const std::lock_guard lock(state->handOver);
            state->ownerGone = true;
        }
        CancelSynchronousIo(thread);
        WaitForSingleObject(thread, kThreadEndWaitMs);
        CloseHandle(thread);
    }
};

bool keepStandardInputSlot() {
    // Windows hands out no standard handle to a later file or socket, so there is nothing to
    // keep: only say whether there is an input.
    return standardInput() != INVALID_HANDLE_VALUE;
}

StandardInputLines::StandardInputLines(InputLineSplitter::LineHandler onLine, QObject* parent)
    : QObject(parent), onLine_(std::move(onLine)) {
    const HANDLE input = standardInput();
    if (input == INVALID_HANDLE_VALUE)
        return;
    auto state = std::make_shared<ReadState>();
    state->input = input;
    DWORD mode = 0;
    state->console = GetConsoleMode(input, &mode) != 0;
    // Queued to the owner's thread: the owner reads no bytes but on its event loop.
    state->onBytes = [this](std::string bytes) {
        QMetaObject::invokeMethod(
            this, [this, bytes = std::move(bytes)] { take(bytes); }, Qt::QueuedConnection);
    };
    state->onEnd = [this] {
        QMetaObject::invokeMethod(this, [this] { finish(); }, Qt::QueuedConnection);
    };
    auto* handOff = new std::shared_ptr<ReadState>(state);
    const HANDLE thread = CreateThread(nullptr, 0, readUntilEnd, handOff, 0, nullptr);
    if (thread == nullptr) {
        delete handOff;
        return;
    }
    reader_ = std::make_unique<Reader>();
    reader_->state = std::move(state);
    reader_->thread = thread;
}

StandardInputLines::~StandardInputLines() = default;

void StandardInputLines::take(std::string_view bytes) {
    splitter_.feed(bytes, onLine_);
}

void StandardInputLines::finish() {
    splitter_.finish(onLine_);
    reader_.reset();
}

} // namespace av
