#pragma once
// CChildFrame: the window of one watched connection inside the main frame, holding its
// CAvclntView. Shown maximised; its caption is only what the view sets (the connection's name,
// then the refresh's "<title> - N Player(s)"). Closing it, by the user or because the
// connection ended, destroys the frame and its view.

#include "client_monitor/connections/core/connection_view.h"

#include <QMdiSubWindow>

namespace av {

class CAvclntView;

class CChildFrame : public QMdiSubWindow {
    Q_OBJECT
public:
    // Takes the view as its client area.
    explicit CChildFrame(CAvclntView* view, QWidget* parent = nullptr);

    CAvclntView& View() const { return *view_; }
    ViewId Id() const { return id_; }
    // From the moment a close has been accepted.
    bool IsClosing() const { return closing_; }

    // The view's caption: game text, shown converted.
    void SetCaption(std::string_view gameText);

signals:
    // The user (or the program) closes the window; the connection's view is to go.
    void closing(ViewId id);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    CAvclntView* view_;
    ViewId id_;
    bool closing_ = false;
};

} // namespace av
