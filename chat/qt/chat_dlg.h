#pragma once
// The chat window: a read-only text box that fills the window and collects chat lines, one per
// line, the newest at the end. Esc inside it is swallowed, and a right click offers
// "Open log directory".
//
// This is the server monitor's form, the borderless "チャット" page of the main window: the box
// is painted white, logging is the callers' (WriteChatLog), and the box is emptied before a
// line that would take it near its text limit, so a monitor that runs for weeks keeps a bounded
// text.

#include <QString>
#include <QWidget>

#include <filesystem>

class QMenu;
class QPlainTextEdit;

namespace av {

class CChatDlg : public QWidget {
    Q_OBJECT
public:
    // The most characters (UTF-16 units) the box holds. A line arriving while the box holds
    // more than kTextLimit - kTextLimitMargin characters empties it first.
    static constexpr int kTextLimit = 32767;
    static constexpr int kTextLimitMargin = 200;

    static constexpr const char* kOpenLogDirectoryText = "Open log directory";

    // baseFolder: the working folder of the program's start, below which "Log" lies.
    explicit CChatDlg(std::filesystem::path baseFolder, QWidget* parent = nullptr);
    ~CChatDlg() override;

    // Appends one line (already converted for display).
    void AddLine(const QString& text);

    QString Text() const;
    QPlainTextEdit* TextBox() const { return box_; }
    // The right-click menu with its one item.
    QMenu* PopupMenu() const { return menu_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void showPopupMenu(const QPoint& globalPos);

    std::filesystem::path baseFolder_;
    QPlainTextEdit* box_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace av
