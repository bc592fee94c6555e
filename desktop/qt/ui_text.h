#pragma once
// The programs' own texts are UTF-8 literals in the source; this is how a window shows one.

#include <QString>

namespace av {

inline QString text(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace av
