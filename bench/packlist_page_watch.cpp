// How well the interface thread keeps turning while the pack list page builds: a watchdog
// timer ticks every 5 ms on the interface thread from before the build button is pressed until
// the page is idle again, and the longest gap between two ticks is printed. Two builds into
// OUTPUT: a new file, then the same file again (its table loaded first, nothing written).
// Runs on the offscreen platform when no display is set (bench/packlist_build.sh).
//
//   packlist_page_watch GAME_FOLDER OUTPUT

#include "packlist/qt/packlist_dialogs.h"
#include "packlist/qt/packlist_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

// Answers the save dialog with OUTPUT and the closing question with Cancel.
class AnsweredDialogs : public av::PacklistDialogs {
public:
    explicit AnsweredDialogs(QString output) : output_(std::move(output)) {}
    QString choosePackFile(QWidget*) override { return {}; }
    QString chooseOutputFile(QWidget*) override { return output_; }
    void showNoAircraftFolder(QWidget*) override {}
    bool askSetAsPackFile(QWidget*) override { return false; }

private:
    QString output_;
};

struct Watch {
    qint64 buildMs = 0;
    qint64 longestGapMs = 0;
    int ticks = 0;
};

Watch watchOneBuild(av::CPacklistPage& page) {
    Watch watch;
    QElapsedTimer clock;
    QElapsedTimer lastTick;
    QTimer watchdog;
    watchdog.setTimerType(Qt::PreciseTimer);
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
        watch.longestGapMs = std::max(watch.longestGapMs, lastTick.restart());
        ++watch.ticks;
    });
    QEventLoop loop;
    QObject::connect(&page, &av::CPacklistPage::buildingChanged, &loop, [&](bool building) {
        if (!building)
            loop.quit();
    });
    clock.start();
    lastTick.start();
    watchdog.start(5);
    // Pressed from the event loop, so the gap across the press itself is measured too.
    QTimer::singleShot(0, &page, [&page] { page.buildButton()->click(); });
    loop.exec();
    watch.longestGapMs = std::max(watch.longestGapMs, lastTick.elapsed());
    watch.buildMs = clock.elapsed();
    return watch;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: packlist_page_watch GAME_FOLDER OUTPUT\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString game = QString::fromLocal8Bit(argv[1]);
    av::CPacklistPage page([game] { return game; },
                           std::make_shared<AnsweredDialogs>(QString::fromLocal8Bit(argv[2])));
    page.show();
    for (const char* what : {"new output", "same output again"}) {
        const Watch w = watchOneBuild(page);
        std::printf("%-18s build %5lld ms, %5d ticks, longest interface gap %4lld ms\n", what,
                    static_cast<long long>(w.buildMs), w.ticks,
                    static_cast<long long>(w.longestGapMs));
    }
    return 0;
}
