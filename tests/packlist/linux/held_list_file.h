#pragma once
// A list file that is a named pipe, so that a build's worker stops inside it, between the list
// files before it and the ones after, until the test feeds it. A deterministic "mid-build".

#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string_view>

namespace av::test {

class HeldListFile {
public:
    explicit HeldListFile(std::filesystem::path path) : path_(std::move(path)) {
        created_ = ::mkfifo(path_.c_str(), 0600) == 0;
    }
    ~HeldListFile() { closeWriter(); }
    HeldListFile(const HeldListFile&) = delete;
    HeldListFile& operator=(const HeldListFile&) = delete;

    bool created() const { return created_; }
    const std::filesystem::path& path() const { return path_; }

    // Runs the event loop until the worker has come to this file and waits in it for data.
    bool waitForWorker() {
        return QTest::qWaitFor([this] { return openWriter(); }, 10000);
    }

    // Gives the waiting worker the file's lines and its end.
    void feed(std::string_view bytes) {
        while (!bytes.empty() && writer_ >= 0) {
            const auto n = ::write(writer_, bytes.data(), bytes.size());
            if (n <= 0)
                break;
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
        closeWriter();
    }

    // Lets a worker that waits in the file (or comes to it later) read an empty file; for the
    // end of a test that failed before feeding it. Any thread.
    void release() {
        if (openWriter())
            closeWriter();
    }

private:
    bool openWriter() {
        if (writer_ < 0)
            writer_ = ::open(path_.c_str(),
                             O_WRONLY | O_NONBLOCK | O_CLOEXEC); // fails until a reader waits
        return writer_ >= 0;
    }
    void closeWriter() {
        if (writer_ >= 0)
            ::close(writer_);
        writer_ = -1;
    }

    std::filesystem::path path_;
    bool created_ = false;
    int writer_ = -1;
};

} // namespace av::test
