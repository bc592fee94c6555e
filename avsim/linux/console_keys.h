#pragma once
// The console build's keyboard: characters read from its terminal (standard input) one at a
// time, without waiting for a line end, and the end of the terminal. The terminal's own
// settings are put back when this object goes.

#include <QObject>

#include <memory>
#include <string>

class QSocketNotifier;

namespace av {

class ConsoleKeys : public QObject {
    Q_OBJECT
public:
    explicit ConsoleKeys(QObject* parent = nullptr);
    ~ConsoleKeys() override;

    // Starts reading; on a terminal also sets its title (so the console server can be found
    // by the title of its terminal window) and switches off line editing and echo.
    void start(const std::string& terminalTitle);

signals:
    void key(char c);
    // Standard input has ended: the terminal closed (or the pipe's writer went away).
    void ended(QString why);

private:
    void onReadable();

    struct SavedTerminal;
    std::unique_ptr<SavedTerminal> saved_;
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace av
