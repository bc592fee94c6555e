#pragma once
// One logical column of the list as its owner described it, plus what the user did to it.

#include <string>

namespace av {

enum class ColumnAlign { Left, Right, Center };

struct ListColumn {
    std::string heading; // UTF-8
    ColumnAlign align = ColumnAlign::Left;
    // The current width while the column is shown; while it is hidden, the width it had when
    // it was hidden or a width set for it since, so that it comes back at that width.
    int width = 0;
    int position = 0; // left-to-right place in the header, counted over all columns
    bool hideable = false;
    bool visible = true;
};

} // namespace av
