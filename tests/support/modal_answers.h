#pragma once
// Widget tests and the modal windows the code under test opens: message boxes answered as they
// come (their texts recorded), and a step run on a dialog once it shows modally. Both work from
// a timer, so they act inside the modal event loop that exec() runs.

#include <QApplication>
#include <QMessageBox>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <deque>
#include <functional>
#include <vector>

namespace av::test {

// While it lives, every message box that shows is recorded and closed with `answer`.
class MessageBoxAnswers : public QObject {
public:
    explicit MessageBoxAnswers(QMessageBox::StandardButton answer = QMessageBox::Ok)
        : answer_(answer) {
        connect(&timer_, &QTimer::timeout, this, &MessageBoxAnswers::poll);
        timer_.start(5);
    }

    std::vector<QString> texts;
    // Answers for the next boxes, in the order they show, before `answer` takes over again.
    std::deque<QMessageBox::StandardButton> next;

private:
    void poll() {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* box = qobject_cast<QMessageBox*>(widget);
            if (box && box->isVisible()) {
                texts.push_back(box->text());
                QMessageBox::StandardButton answer = answer_;
                if (!next.empty()) {
                    answer = next.front();
                    next.pop_front();
                }
                box->done(answer);
            }
        }
    }

    QMessageBox::StandardButton answer_;
    QTimer timer_;
};

// Runs `step` once on the first visible top-level T, as soon as there is one (typically the
// dialog that the code under test has just opened with exec()).
template <typename T> void whenShown(std::function<void(T&)> step) {
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, step = std::move(step)] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            auto* found = qobject_cast<T*>(widget);
            if (found && found->isVisible()) {
                timer->stop();
                timer->deleteLater();
                step(*found);
                return;
            }
        }
    });
    timer->start(5);
}

} // namespace av::test
