#include "server_monitor/traffic/qt/page_list.h"

#include "listctrl/qt/list_ctrl_ex.h"

namespace av {

void setUpPageList(CListCtrlEx& list, std::span<const std::string_view> headings,
                   const std::function<PageColumn(int)>& columnAt, int fixedColumn) {
    list.SetExtendedStyle(CListExCore::kFullRowSelect | CListExCore::kHeaderDragDrop |
                          CListExCore::kLabelTip);
    const QFontMetrics metrics(list.font());
    for (int k = 0; k < static_cast<int>(headings.size()); ++k) {
        const PageColumn column = columnAt(k);
        list.InsertColumn(k, utf8(headings[static_cast<std::size_t>(k)]), column.align,
                          fontScaledColumnWidth(metrics, column.width));
        if (k != fixedColumn)
            list.SetColumnHideable(k, true);
    }
}

} // namespace av
