#include "common/error_log.h"

#include "common/text_file.h"
#include "common/time_format.h"

#include <string>
#include <utility>

namespace av {

ErrorLog::ErrorLog(std::filesystem::path file, const Clock& clock)
    : file_(std::move(file)), clock_(clock) {}

void ErrorLog::write(std::string_view message) const {
    std::string line = formatLocalTime(kStampPattern, clock_.nowSeconds());
    line += ' ';
    line += message;
    (void)appendLine(file_, line);
}

} // namespace av
