/*
 * Puts a CAvclntView in a subwindow that Qt deletes on close; the first accepted close detaches
 * the view, then announces its id.
 */
#include "client_monitor/qt/child_frame.h"

#include "client_monitor/qt/avclnt_icon.h"
#include "client_monitor/qt/avclnt_view.h"
#include "common/game_text.h"

#include <QCloseEvent>

namespace av {

CChildFrame::CChildFrame(CAvclntView* view, QWidget* parent)
    : QMdiSubWindow(parent), view_(view), id_(view->Id()) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowIcon(AvclntIcon());
    setWidget(view);
}

void CChildFrame::SetCaption(std::string_view text) {
    setWindowTitle(QString::fromStdString(gameText(text)));
}

void CChildFrame::closeEvent(QCloseEvent* event) {
    QMdiSubWindow::closeEvent(event);
    if (!event->isAccepted() || closing_)
        return;
    // Set before the signal, so that CMainFrame::windowClosing, reached from it, does not close
    // again.
    closing_ = true;
    view_->Detach();
    emit closing(id_);
}

} // namespace av
