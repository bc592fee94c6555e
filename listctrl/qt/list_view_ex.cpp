#include "listctrl/qt/list_view_ex.h"

#include <QShowEvent>

namespace av {

CListViewEx::CListViewEx(QWidget* parent) : CListCtrlEx(parent) {
    setFrameShape(QFrame::NoFrame);
}

void CListViewEx::OnInitialUpdate() {
    // Only now does the view know the window and screen it lives on.
    TakeDisplaySettings();
}

void CListViewEx::showEvent(QShowEvent* event) {
    CListCtrlEx::showEvent(event);
    if (!initialUpdateDone_) {
        initialUpdateDone_ = true;
        OnInitialUpdate();
    }
}

} // namespace av
