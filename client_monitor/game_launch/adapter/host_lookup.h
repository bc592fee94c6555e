#pragma once
// The server address of a game start, resolved the way the platform resolves host names (a
// dotted address is taken as it is) without holding up the interface thread: the lookup runs
// on Qt's lookup threads and its answer comes back as an event.

#include <QObject>

#include <functional>
#include <string>

namespace av {

// `done` runs later on `context`'s thread with the first IPv4 address of `host` in dotted form,
// or an empty text when the name does not resolve to one. It never runs once `context` is gone.
void lookUpFirstIPv4(const std::string& host, QObject* context,
                     std::function<void(std::string address)> done);

} // namespace av
