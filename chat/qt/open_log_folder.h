#pragma once
// Opening the log folder in the desktop's file browser (the chat window's "Open log directory"
// and the server monitor's menu command).

#include <QUrl>

#include <filesystem>

namespace av {

// The file URL of <baseFolder>/Log.
QUrl LogFolderUrl(const std::filesystem::path& baseFolder);

// Asks the desktop to show <baseFolder>/Log; no shell is involved and nothing is waited for.
// A failure is not reported to the user: the result is only for callers that care.
bool OpenLogFolder(const std::filesystem::path& baseFolder);

} // namespace av
