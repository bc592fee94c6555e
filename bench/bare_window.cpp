// The yardstick of bench/startup_memory.sh: the least a Qt Widgets program does to show one
// window and end, started and ended as the monitors are with --exit-after 0 (the window is
// shown, the event loop runs once, the program quits). With --text the window also shows one
// line of text in Latin and Japanese script, as the monitors' windows do: the part of their
// start-up that any window with such text pays (fonts matched and loaded, text shaped).

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include <cstring>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(488, 329);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* text = new QLabel(QStringLiteral("接続状況 00:00:00 AVIORA"), &window);
        text->move(8, 8);
    }
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    window.show();
    return QApplication::exec();
}
