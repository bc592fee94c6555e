#include "chat/qt/open_log_folder.h"

#include "chat/core/log_folder.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QFile>

#include <system_error>

namespace av {

QUrl LogFolderUrl(const std::filesystem::path& baseFolder) {
    std::error_code ec;
    auto folder = std::filesystem::absolute(LogFolderPath(baseFolder), ec);
    if (ec)
        folder = LogFolderPath(baseFolder);
    folder = folder.lexically_normal();
    // File names are bytes on this platform; the file-name codec turns them into text.
    return QUrl::fromLocalFile(QFile::decodeName(QByteArray::fromStdString(folder.native())));
}

bool OpenLogFolder(const std::filesystem::path& baseFolder) {
    return QDesktopServices::openUrl(LogFolderUrl(baseFolder));
}

} // namespace av
