/*
 * Owns the open views and hands them out by id. newConnectionWindow makes or reuses a view, tells
 * the listener, then names it, and the naming reaches the host as a caption change. Ids count up
 * and are not reused, so an id kept after close, current_ included, simply finds nothing.
 */
#include "client_monitor/connections/core/connection_views.h"

#include <algorithm>
#include <string>
#include <utility>

namespace av {

namespace {

constexpr std::string_view kWindowNamePrefix = "Server";
// The counter value at which the start-up window is taken over by the first connection.
constexpr int kReuseAtCounter = 1;

} // namespace

ConnectionViews::ConnectionViews(avclnt::PlayerListSettings settings, ConnectionViewHost& host)
    : settings_(std::move(settings)), host_(host) {}

ViewId ConnectionViews::newConnectionWindow() {
    // Counter 0 opens a view as Server0; at 1 that view, if still open, is renamed Server1; from 2
    // on each call opens another. If the start-up view was closed, find fails and a new view
    // becomes Server1.
    if (counter_ != kReuseAtCounter || !find(current_)) {
        views_.push_back(std::make_unique<ConnectionView>(nextId_++, settings_, host_));
        ConnectionView& view = *views_.back();
        current_ = view.id();
        if (listener_)
            listener_->viewOpened(view);
    }
    std::string name(kWindowNamePrefix);
    name += std::to_string(counter_);
    find(current_)->setName(name);
    ++counter_;
    return current_;
}

ConnectionView* ConnectionViews::find(ViewId id) {
    if (id == 0)
        return nullptr;
    const auto it = std::find_if(views_.begin(), views_.end(),
                                 [id](const auto& view) { return view->id() == id; });
    return it == views_.end() ? nullptr : it->get();
}

const ConnectionView* ConnectionViews::find(ViewId id) const {
    return const_cast<ConnectionViews*>(this)->find(id);
}

bool ConnectionViews::close(ViewId id) {
    const auto it = std::find_if(views_.begin(), views_.end(),
                                 [id](const auto& view) { return view->id() == id; });
    if (it == views_.end())
        return false;
    // Keep the view alive while the listener looks at it, then remove it.
    std::unique_ptr<ConnectionView> view = std::move(*it);
    // Erased before the listener is called, so find and views() no longer show the view during
    // viewClosing.
    views_.erase(it);
    if (listener_)
        listener_->viewClosing(*view);
    return true;
}

} // namespace av
