#pragma once
// Whole-file replacement that a crash cannot leave half-written: the new content goes to a
// fresh file beside the old one, which is then renamed over it.

#include <filesystem>
#include <functional>
#include <ostream>

namespace av {

// The file a replacement must write: the target of a symbolic link rather than the link,
// so that a settings file kept elsewhere through a link stays where it is.
std::filesystem::path replacementTarget(const std::filesystem::path& file);

// Writes `target` anew through `write`, which returns false when the content it produced is
// not to be trusted (the old file then stays untouched). The old file's access rights are
// kept. Returns true only when the new content is in place.
bool replaceFile(const std::filesystem::path& target,
                 const std::function<bool(std::ostream&)>& write);

} // namespace av
