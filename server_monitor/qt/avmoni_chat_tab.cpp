/*
 * Puts the chat page above a one-line broadcast field and turns the application's answers into
 * text for the user. The application decides whether a line can go: its readiness drives the
 * button, its tip and the reason label, and the outcome of a broadcast either clears the field or
 * fills a message box. Readiness is read afresh at construction, on the application's change
 * signal and after a failed send, so the tab keeps no copy of it.
 */
#include "server_monitor/qt/avmoni_chat_tab.h"

#include "chat/qt/chat_dlg.h"
#include "common/game_text.h"
#include "desktop/qt/ui_text.h"
#include "server_monitor/app/cavmoniapp.h"
#include "server_monitor/qt/avmoni_chat_tab_texts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace av {

namespace {

QString readinessReason(BroadcastReadiness readiness) {
    switch (readiness) {
    case BroadcastReadiness::NoLimiter:
        return text(avmoni_ui::kNoLimiterReason);
    case BroadcastReadiness::LimiterOff:
        return text(avmoni_ui::kLimiterOffReason);
    case BroadcastReadiness::NotConnected:
        return text(avmoni_ui::kNotConnectedReason);
    case BroadcastReadiness::Ready:
        break;
    }
    return {};
}

QString fromStd(const std::string& utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

// Readiness comes first, so the line's own problem is named only when the limiter could have
// carried it. Ready, no problem and still not sent means that the connection did not take the
// line.
QString broadcastRefusalMessage(BroadcastReadiness readiness, const BroadcastLine& line,
                                bool sent) {
    if (readiness != BroadcastReadiness::Ready)
        return readinessReason(readiness);
    switch (line.problem) {
    case BroadcastProblem::None:
        return sent ? QString() : text(avmoni_ui::kNotTakenMessage);
    case BroadcastProblem::Empty:
        return text(avmoni_ui::kEmptyMessage);
    case BroadcastProblem::NotUtf8:
        return text(avmoni_ui::kNotUtf8Message);
    case BroadcastProblem::ControlCharacter:
        return text(avmoni_ui::kControlCharacterMessage)
            .arg(fromStd(codePointText(line.codePoint)));
    case BroadcastProblem::NotInGameEncoding:
        // Both values go in one arg call, so a "%" in the first is not taken for a place marker
        // when the second is filled in.
        return text(avmoni_ui::kNotInGameEncodingMessage)
            .arg(fromStd(line.character), fromStd(codePointText(line.codePoint)));
    case BroadcastProblem::TooLong:
        return text(avmoni_ui::kTooLongMessage)
            .arg(line.length)
            .arg(kBroadcastLineMax)
            .arg(line.length - kBroadcastLineMax);
    }
    return {};
}

CAvmoniChatTab::CAvmoniChatTab(CAvmoniApp& app, QWidget* parent) : QWidget(parent), app_(app) {
    chatPage_ = new CChatDlg(app_.workingFolder(), this);
    message_ = new QLineEdit(this);
    message_->setPlaceholderText(text(avmoni_ui::kMessagePlaceholder));
    send_ = new QPushButton(text(avmoni_ui::kSendText), this);
    send_->setAutoDefault(false);
    reason_ = new QLabel(this);
    reason_->setWordWrap(true);

    auto* sendRow = new QHBoxLayout;
    sendRow->setContentsMargins(4, 2, 4, 4);
    sendRow->addWidget(message_, 1);
    sendRow->addWidget(send_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(chatPage_, 1);
    layout->addLayout(sendRow);
    layout->addWidget(reason_);

    connect(send_, &QPushButton::clicked, this, &CAvmoniChatTab::Send);
    // Enter is signalled even while the button is off, so the button's state is checked here too.
    connect(message_, &QLineEdit::returnPressed, this, [this] {
        if (send_->isEnabled())
            Send();
    });
    connect(&app_, &CAvmoniApp::broadcastReadinessChanged, this, &CAvmoniChatTab::updateReadiness);
    // The signal tells only of later changes; this call sets the state at the start.
    updateReadiness();
}

void CAvmoniChatTab::updateReadiness() {
    const BroadcastReadiness readiness = app_.broadcastReadiness();
    const bool ready = readiness == BroadcastReadiness::Ready;
    send_->setEnabled(ready);
    const QString reason = readinessReason(readiness);
    reason_->setText(reason);
    reason_->setVisible(!ready);
    send_->setToolTip(ready
                          ? text(avmoni_ui::kSendTip)
                                .arg(QString::fromStdString(gameText(
                                    app_.limiter() ? app_.limiter()->loginName() : std::string())))
                          : reason);
}

void CAvmoniChatTab::Send() {
    // The view passed to broadcast points into this array, so it needs a name that lives through
    // the call.
    const QByteArray utf8 = message_->text().toUtf8();
    const CAvmoniApp::BroadcastOutcome outcome =
        app_.broadcast(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    if (outcome.sent) {
        message_->clear();
        return;
    }
    // Whatever the reason, the text stays for the user to mend or send later.
    updateReadiness();
    QMessageBox::warning(this, text(avmoni_ui::kNotSentCaption),
                         broadcastRefusalMessage(outcome.readiness, outcome.line, outcome.sent));
}

} // namespace av
