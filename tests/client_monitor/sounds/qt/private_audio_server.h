#pragma once
// A sound server of the test's own: PulseAudio with one null sink, listening on a socket in a
// fresh folder, so that sounds go through the real audio path without a sound card and
// without touching any desktop session. Qt Multimedia is pointed at it through PULSE_SERVER,
// which must happen before anything asks for audio devices.

#include "tests/common/temp_folder.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

namespace av::test {

class PrivateAudioServer {
public:
    // Empty when it runs; otherwise why there is no audio backend.
    std::string start() {
        const QString program = QStandardPaths::findExecutable("pulseaudio");
        if (program.isEmpty())
            return "no audio backend on this machine (pulseaudio is not installed)";
        const std::filesystem::path socket = folder_ / "native";
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", QString::fromStdString(folder_.path().string()));
        env.insert("XDG_RUNTIME_DIR", QString::fromStdString(folder_.path().string()));
        env.remove("PULSE_SERVER");
        process_.setProcessEnvironment(env);
        process_.setProcessChannelMode(QProcess::MergedChannels);
        process_.start(program, {"-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                                 "--disallow-exit", "--log-target=stderr", "-L",
                                 "module-null-sink sink_name=test_null", "-L",
                                 "module-native-protocol-unix auth-anonymous=1 socket=" +
                                     QString::fromStdString(socket.string())});
        if (!process_.waitForStarted(10000))
            return "pulseaudio does not start";
        for (int i = 0; i < 200 && !std::filesystem::exists(socket); ++i) {
            if (process_.state() == QProcess::NotRunning)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!std::filesystem::exists(socket))
            return "pulseaudio did not come up: " + process_.readAll().toStdString();
        qputenv("PULSE_SERVER", ("unix:" + socket.string()).c_str());
        return {};
    }

    ~PrivateAudioServer() {
        if (process_.state() != QProcess::NotRunning) {
            process_.terminate();
            if (!process_.waitForFinished(5000)) {
                process_.kill();
                process_.waitForFinished(5000);
            }
        }
    }

private:
    TempFolder folder_;
    QProcess process_;
};

} // namespace av::test
