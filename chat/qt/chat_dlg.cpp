#include "chat/qt/chat_dlg.h"

#include "chat/core/chat_log.h"
#include "chat/qt/open_log_folder.h"
#include "common/game_text.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPalette>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QVBoxLayout>

#include <utility>

namespace av {

CChatDlg::CChatDlg(std::filesystem::path baseFolder, QWidget* parent)
    : QWidget(parent), baseFolder_(std::move(baseFolder)) {
    build();
    // A read-only box would take the window's grey; the page shows its chat on white.
    QPalette palette = box_->palette();
    palette.setColor(QPalette::Base, Qt::white);
    palette.setColor(QPalette::Text, Qt::black);
    box_->setPalette(palette);
}

CChatDlg::CChatDlg(std::filesystem::path baseFolder, const Clock& clock, bool logFolderReady,
                   QWidget* owner)
    : QWidget(owner, Qt::Window), baseFolder_(std::move(baseFolder)), clock_(&clock),
      logFolderReady_(logFolderReady) {
    build();
    setWindowTitle(QString::fromUtf8(kWindowCaption));
    box_->setMaximumBlockCount(kWindowLineLimit);
    // The desktop's colour for read-only boxes: the face of the window, not the white of a box
    // one types into.
    QPalette palette = box_->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    box_->setPalette(palette);
}

void CChatDlg::build() {
    box_ = new QPlainTextEdit(this);
    box_->setReadOnly(true);
    box_->setLineWrapMode(QPlainTextEdit::NoWrap);
    box_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    box_->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(box_, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showPopupMenu(box_->viewport()->mapToGlobal(pos)); });
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { showPopupMenu(mapToGlobal(pos)); });

    menu_ = new QMenu(this);
    QAction* open = menu_->addAction(QString::fromUtf8(kOpenLogDirectoryText));
    connect(open, &QAction::triggered, this, [this] { OpenLogFolder(baseFolder_); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(box_);
}

CChatDlg::~CChatDlg() = default;

void CChatDlg::AddLine(const QString& text) {
    // Length in UTF-16 units, the same measure as the limit. The window form keeps its lines
    // (the oldest go past its line limit).
    if (!IsWindowForm() && box_->document()->characterCount() - 1 > kTextLimit - kTextLimitMargin)
        box_->clear();
    // appendPlainText starts a new block, so only the first line has no break before it; the
    // text is taken as it is, with no markup.
    QScrollBar* bar = box_->verticalScrollBar();
    box_->appendPlainText(text);
    QTextCursor end = box_->textCursor();
    end.movePosition(QTextCursor::End);
    box_->setTextCursor(end);
    box_->ensureCursorVisible();
    bar->setValue(bar->maximum());
}

void CChatDlg::AddGameLine(std::string_view line) {
    AddLine(QString::fromStdString(gameText(line)));
    if (IsWindowForm() && chatLog_ && logFolderReady_)
        AppendChatLogLine(baseFolder_, *clock_, line);
}

QString CChatDlg::Text() const {
    return box_->toPlainText();
}

void CChatDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        event->accept(); // the window that holds the page must not see it
        return;
    }
    QWidget::keyPressEvent(event);
}

void CChatDlg::showPopupMenu(const QPoint& globalPos) {
    menu_->popup(globalPos);
}

} // namespace av
