#pragma once
// The main window's "チャット" tab: the chat page (CChatDlg) above a line to send a message to
// every player. The message goes through the G limiter's connection as "(login name)message"
// in the game's Shift-JIS (CAvmoniApp::broadcast); the button "送信" or Enter in the field sends
// it. While the G limiter cannot carry it (switched off, not connected) the button is off and
// the reason stands beside it and in its tip. A message the game cannot take (too long for one
// chat frame, a character Shift-JIS lacks, a control character) is refused in a message box
// that says why, and stays in the field to be mended; a message sent leaves the field empty.

#include "server_monitor/glimiter/core/broadcast_line.h"

#include <QWidget>

#include <filesystem>

class QLabel;
class QLineEdit;
class QPushButton;

namespace av {

class CAvmoniApp;
class CChatDlg;

class CAvmoniChatTab : public QWidget {
    Q_OBJECT
public:
    // The application must outlive the tab.
    explicit CAvmoniChatTab(CAvmoniApp& app, QWidget* parent = nullptr);

    CChatDlg& ChatPage() const { return *chatPage_; }
    QLineEdit& MessageEdit() const { return *message_; }
    QPushButton& SendButton() const { return *send_; }
    // Why the button is off; empty while it is on.
    QLabel& ReasonLabel() const { return *reason_; }

    // The button's work: sends the field's text, or says why it cannot go.
    void Send();

private:
    void updateReadiness();

    CAvmoniApp& app_;
    CChatDlg* chatPage_ = nullptr;
    QLineEdit* message_ = nullptr;
    QPushButton* send_ = nullptr;
    QLabel* reason_ = nullptr;
};

// The message box's text for a line that was not sent ("" when it was).
QString broadcastRefusalMessage(BroadcastReadiness readiness, const BroadcastLine& line, bool sent);

} // namespace av
