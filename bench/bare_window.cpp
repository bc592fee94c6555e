// The yardstick of bench/startup_memory.sh: the least a Qt Widgets program does to show one
// window and end, started and ended as the monitors are with --exit-after 0 (the window is
// shown, the event loop runs once, the program quits).

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("bare window"));
    window.resize(488, 329);
    QTimer::singleShot(0, &window, [&window] { window.close(); });
    window.show();
    return QApplication::exec();
}
