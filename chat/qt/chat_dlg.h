#pragma once
// The chat window: a read-only text box that fills the window and collects chat lines, one per
// line, the newest at the end. Esc inside it is swallowed, and a right click offers
// "Open log directory". It comes in two forms:
//
// - the server monitor's page, the borderless "チャット" tab of the main window: the box is
//   painted white, logging is the callers' (WriteChatLog), and the box is emptied before a
//   line that would take it near its text limit, so a monitor that runs for weeks keeps a
//   bounded text;
// - the client monitor's window "チャットログ": a resizable top-level window owned by the main
//   window, the box in the desktop's colour for read-only boxes, closing it only hides it,
//   and it writes every line it shows to the daily chat log itself while its chat-log switch
//   is on and the Log folder was made. Its box is never emptied; past kWindowLineLimit lines
//   the oldest go.

#include "common/clock.h"

#include <QString>
#include <QWidget>

#include <filesystem>
#include <string_view>

class QMenu;
class QPlainTextEdit;

namespace av {

class CChatDlg : public QWidget {
    Q_OBJECT
public:
    // The most characters (UTF-16 units) the page's box holds. A line arriving while the box
    // holds more than kTextLimit - kTextLimitMargin characters empties it first.
    static constexpr int kTextLimit = 32767;
    static constexpr int kTextLimitMargin = 200;
    // The window form keeps at most this many lines.
    static constexpr int kWindowLineLimit = 10000;

    static constexpr const char* kOpenLogDirectoryText = "Open log directory";
    static constexpr const char* kWindowCaption = "チャットログ";

    // The page form. baseFolder: the working folder of the program's start, below which "Log"
    // lies.
    explicit CChatDlg(std::filesystem::path baseFolder, QWidget* parent = nullptr);

    // The window form, owned by `owner` (shown above it, destroyed with it). `logFolderReady`
    // is what making the Log folder gave when the window was created; the clock stamps and
    // names the log lines and must outlive the window.
    CChatDlg(std::filesystem::path baseFolder, const Clock& clock, bool logFolderReady,
             QWidget* owner);
    ~CChatDlg() override;

    bool IsWindowForm() const { return clock_ != nullptr; }

    // Appends one line (already converted for display). Not logged.
    void AddLine(const QString& text);

    // The window form: appends a line of game text (shown converted) and writes its bytes to
    // the chat log while the switch is on and the Log folder is ready.
    void AddGameLine(std::string_view gameText);
    // The window form's copy of the chat-log setting.
    void SetChatLog(bool on) { chatLog_ = on; }
    bool ChatLog() const { return chatLog_; }
    bool LogFolderReady() const { return logFolderReady_; }

    QString Text() const;
    QPlainTextEdit* TextBox() const { return box_; }
    // The right-click menu with its one item.
    QMenu* PopupMenu() const { return menu_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void build();
    void showPopupMenu(const QPoint& globalPos);

    std::filesystem::path baseFolder_;
    const Clock* clock_ = nullptr; // set in the window form only
    bool logFolderReady_ = false;
    bool chatLog_ = false;
    QPlainTextEdit* box_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace av
