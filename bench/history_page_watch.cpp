// How well the interface thread keeps turning while the history tab searches: a watchdog timer
// ticks every 5 ms on the interface thread from before each search until its results are shown,
// and the longest gap between two ticks is printed. Runs on the offscreen platform when no
// display is set (bench/history.sh).
//
//   history_page_watch FILE [SEARCH...]

#include "common/clock.h"
#include "server_monitor/history/qt/history_page.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: history_page_watch FILE [SEARCH...]\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    av::SystemClock clock;
    av::CHistoryPage page(argv[1], clock);
    page.resize(1000, 600);
    std::vector<QString> searches;
    for (int i = 2; i < argc; ++i)
        searches.push_back(QString::fromLocal8Bit(argv[i]));
    if (searches.empty())
        searches = {QString(), QStringLiteral("pilot0123"), QStringLiteral("10.23.0.0/16"),
                    QStringLiteral("ace4")};
    // The first search starts when the page is first shown; let it end first.
    {
        QEventLoop loop;
        QObject::connect(&page, &av::CHistoryPage::searched, &loop, &QEventLoop::quit);
        page.show();
        loop.exec();
    }
    for (const QString& text : searches) {
        QElapsedTimer clockMs;
        QElapsedTimer lastTick;
        qint64 longest = 0;
        int ticks = 0;
        QTimer watchdog;
        watchdog.setTimerType(Qt::PreciseTimer);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            longest = std::max(longest, lastTick.restart());
            ++ticks;
        });
        QEventLoop loop;
        QObject::connect(&page, &av::CHistoryPage::searched, &loop, &QEventLoop::quit);
        clockMs.start();
        lastTick.start();
        watchdog.start(5);
        QTimer::singleShot(0, &page, [&page, text] {
            page.SearchField().setText(text);
            page.Search();
        });
        loop.exec();
        longest = std::max(longest, lastTick.elapsed());
        std::printf("search %-16s %6lld ms to the results shown, %4d ticks, longest interface "
                    "gap %4lld ms (%s)\n",
                    text.isEmpty() ? "(all)" : qPrintable(text),
                    static_cast<long long>(clockMs.elapsed()), ticks,
                    static_cast<long long>(longest), qPrintable(page.Summary().text()));
    }
    return 0;
}
