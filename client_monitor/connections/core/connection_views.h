#pragma once
// The open connection windows of the program and their naming. Every connection window is
// named "Server%d" with a counter that counts the windows named so far: the window opened at
// start-up is Server0, the first connection reuses it as Server1 while it is still open, and
// every later connection opens a new window.

#include "client_monitor/connections/core/connection_view.h"
#include "client_monitor/connections/core/player_list_settings.h"

#include <memory>
#include <vector>

namespace av {

// Told when windows come and go, so a front end can show them.
class ConnectionViewsListener {
public:
    virtual ~ConnectionViewsListener() = default;
    // A view was made (not yet named).
    virtual void viewOpened(const ConnectionView& view) = 0;
    // A view is about to be destroyed.
    virtual void viewClosing(const ConnectionView& view) = 0;
};

class ConnectionViews {
public:
    // New views copy the list settings in force when they are made, and use `host`.
    ConnectionViews(avclnt::PlayerListSettings settings, ConnectionViewHost& host);

    // The list settings the views made from now on copy; open views keep their own.
    void setPlayerListSettings(const avclnt::PlayerListSettings& settings) { settings_ = settings; }
    const avclnt::PlayerListSettings& playerListSettings() const { return settings_; }

    void setListener(ConnectionViewsListener* listener) { listener_ = listener; }

    // A window for a new connection: a new view unless the counter is 1 and the current view
    // still exists (the start-up window is reused), named "Server%d" with the counter, which
    // then counts up. The view becomes the current view; returns its id.
    ViewId newConnectionWindow();

    // nullptr when the window no longer exists.
    ConnectionView* find(ViewId id);
    const ConnectionView* find(ViewId id) const;

    // Destroys the window; false when it did not exist.
    bool close(ViewId id);

    ViewId currentView() const { return current_; }
    int windowCounter() const { return counter_; }

    // The open views, oldest first.
    const std::vector<std::unique_ptr<ConnectionView>>& views() const { return views_; }

private:
    avclnt::PlayerListSettings settings_;
    ConnectionViewHost& host_;
    ConnectionViewsListener* listener_ = nullptr;
    std::vector<std::unique_ptr<ConnectionView>> views_;
    ViewId nextId_ = 1;
    ViewId current_ = 0;
    int counter_ = 0;
};

} // namespace av
