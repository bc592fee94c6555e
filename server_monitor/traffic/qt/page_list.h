#pragma once
// The lists of the main window's pages, set up alike: full-row selection, header drag and drop
// and label tips, every column hideable but the one that names a row, widths scaled to the
// list's font (listctrl/qt/font_scaled_width.h).

#include "listctrl/core/list_column.h"
#include "listctrl/qt/font_scaled_width.h"

#include <QKeyEvent>
#include <QString>

#include <functional>
#include <span>
#include <string_view>

namespace av {

class CListCtrlEx;

struct PageColumn {
    ColumnAlign align;
    int width; // in the design font's pixels
};

// Inserts the columns with their headings (UTF-8) and marks all but fixedColumn hideable.
void setUpPageList(CListCtrlEx& list, std::span<const std::string_view> headings,
                   const std::function<PageColumn(int)>& columnAt, int fixedColumn);

// Enter and Escape are ordinary keys on the pages, never a reason to close the window: true
// (and the event accepted) for those keys.
inline bool swallowDialogKeys(QKeyEvent* event) {
    const int key = event->key();
    if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Escape)
        return false;
    event->accept();
    return true;
}

// UTF-8 text (our own texts, or game text after conversion) as a QString.
inline QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace av
