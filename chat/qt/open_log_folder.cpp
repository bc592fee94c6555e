#include "chat/qt/open_log_folder.h"

#include "chat/core/log_folder.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>

#include <string>
#include <system_error>

namespace av {

namespace {

// File names are bytes on Linux, which the file-name codec turns into text, and UTF-16 on
// Windows; one overload fits each platform's native path string.
[[maybe_unused]] QString pathText(const std::string& native) {
    return QFile::decodeName(QByteArray::fromStdString(native));
}

[[maybe_unused]] QString pathText(const std::wstring& native) {
    return QString::fromStdWString(native);
}

} // namespace

QUrl LogFolderUrl(const std::filesystem::path& baseFolder) {
    std::error_code ec;
    auto folder = std::filesystem::absolute(LogFolderPath(baseFolder), ec);
    if (ec)
        folder = LogFolderPath(baseFolder);
    folder = folder.lexically_normal();
    return QUrl::fromLocalFile(pathText(folder.native()));
}

bool OpenLogFolder(const std::filesystem::path& baseFolder) {
    return QDesktopServices::openUrl(LogFolderUrl(baseFolder));
}

} // namespace av
