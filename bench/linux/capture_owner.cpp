// The smallest owner of a live capture, for measuring what the capture costs: it walks each
// datagram's headers, as the monitors do, and counts. Run it inside a test host (see
// bench/capture_rate.sh); it stops on SIGINT/SIGTERM or after --seconds, then prints one line:
//   delivered N tcp T kernel_received R kernel_dropped D cpu_seconds C

#include "capture/core/capture_code.h"
#include "capture/core/captured_segment.h"
#include "capture/pcap/cpacketcap.h"

#include <QCoreApplication>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <sys/resource.h>

namespace {

std::atomic<bool> stopRequested{false};

void onSignal(int) {
    stopRequested = true;
}

class CountingOwner : public av::DatagramSink {
public:
    void onDatagram(av::ByteView datagram, std::int64_t) override {
        ++delivered;
        const auto segment = av::parseSegment(datagram);
        if (segment && segment->protocol == av::kIpProtocolTcp)
            ++tcp;
    }
    std::uint64_t delivered = 0;
    std::uint64_t tcp = 0;
};

double cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int index = 0;
    int seconds = 60;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--index") == 0)
            index = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--seconds") == 0)
            seconds = std::atoi(argv[i + 1]);
    }
    std::signal(SIGINT, onSignal);
    std::signal(SIGTERM, onSignal);

    CountingOwner owner;
    av::CPacketcap capture;
    const av::CaptureCode code = capture.start(index, owner);
    if (code != av::CaptureCode::Capturing) {
        std::fprintf(stderr, "%s\n", std::string(av::captureErrorText(code)).c_str());
        return 1;
    }
    std::fprintf(stderr, "capturing\n");

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (stopRequested)
            app.quit();
    });
    poll.start(100);
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();

    const auto stats = capture.stats();
    capture.stop();
    std::printf(
        "delivered %llu tcp %llu kernel_received %llu kernel_dropped %llu cpu_seconds %.3f\n",
        static_cast<unsigned long long>(owner.delivered),
        static_cast<unsigned long long>(owner.tcp),
        static_cast<unsigned long long>(stats ? stats->received : 0),
        static_cast<unsigned long long>(stats ? stats->dropped : 0), cpuSeconds());
    return 0;
}
