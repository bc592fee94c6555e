#pragma once
// What the front end of a connection window asks of the view it shows. The views are handed
// out const (ConnectionViews, the application's signals): the refresh that the window's timer
// drives and the user's clicks and toggles come back through here, by the view's id. A call
// for a window that is gone changes nothing.

#include "client_monitor/connections/core/connection_view.h"
#include "client_monitor/connections/core/player_list_settings.h"

#include <cstdint>

namespace av {

class ConnectionWindowCommands {
public:
    virtual ~ConnectionWindowCommands() = default;

    // The list refresh at `now` (ConnectionView::refresh); false when the window is gone.
    virtual bool refreshConnectionWindow(ViewId id, std::int64_t now) = 0;
    // The rows the list holds selected, by aircraft slot (ConnectionView::rememberSelection).
    virtual void rememberSelection(ViewId id, std::uint32_t slotMask) = 0;
    // A click on a column header and the refresh it brings (ConnectionView::columnClick).
    virtual void columnClick(ViewId id, int column, std::int64_t now) = 0;
    // The sort kept in the list layout (ConnectionView::applySavedSortState).
    virtual void applySavedSortState(ViewId id, int state) = 0;
    // The view's own list settings as its menu toggles them (ConnectionView::setSettings).
    virtual void setViewSettings(ViewId id, const avclnt::PlayerListSettings& settings) = 0;
};

} // namespace av
