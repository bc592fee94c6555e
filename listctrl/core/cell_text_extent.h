#pragma once
// Where a cell's text lies inside its cell, which decides whether the pointer is on the text
// and whether the text is cut off (and so needs a label tip showing it whole).

#include "listctrl/core/list_column.h"

namespace av {

// Blank space on each side of a cell's text: the first logical column sits closer to the
// row's edge than the others.
constexpr int cellTextMargin(int logicalColumn) {
    return logicalColumn == 0 ? 2 : 6;
}

struct TextExtent {
    int left = 0;
    int width = 0;
    bool cutOff = false; // the text with its margins is wider than the cell
};

// The horizontal extent of a text of textWidth pixels (in the list's font) drawn in a cell that
// starts at cellLeft and is cellWidth wide. A text that fits is placed by the column's
// alignment; one that does not starts at the cell's left edge, where the drawn text starts.
constexpr TextExtent cellTextExtent(int cellLeft, int cellWidth, int textWidth, ColumnAlign align,
                                    int logicalColumn) {
    const int width = textWidth + 2 * cellTextMargin(logicalColumn);
    if (width > cellWidth)
        return {cellLeft, width, true};
    switch (align) {
    case ColumnAlign::Right:
        return {cellLeft + cellWidth - width, width, false};
    case ColumnAlign::Center:
        return {cellLeft + (cellWidth - width) / 2, width, false};
    case ColumnAlign::Left:
        break;
    }
    return {cellLeft, width, false};
}

// The top of a label tip laid over a cell: at the cell's top, raised when the tip is taller
// than the cell by more than a pixel so that its text still covers the cell's text.
constexpr int labelTipTop(int cellTop, int cellHeight, int tipHeight) {
    const int raise = tipHeight - cellHeight - 1;
    return raise > 0 ? cellTop - raise : cellTop;
}

} // namespace av
