#pragma once
// The sortable list as the whole client area of a window (one per watched connection): the
// same control as CListCtrlEx, without a frame of its own, with a hook that runs once when the
// view is first shown, when it sits in its final window and on its final screen.

#include "listctrl/qt/list_ctrl_ex.h"

namespace av {

class CListViewEx : public CListCtrlEx {
    Q_OBJECT
public:
    explicit CListViewEx(QWidget* parent = nullptr);

protected:
    // Runs once, at the first showing. Views that derive from this one set up their columns
    // here and call this base first.
    virtual void OnInitialUpdate();

    void showEvent(QShowEvent* event) override;

private:
    bool initialUpdateDone_ = false;
};

} // namespace av
