// Draws a sample of the sortable list to a PNG file, as a user would see it: a connection list
// with one column hidden, sorted by the port column (arrow and tint), one selected row, the
// own row in blue, and the label tip of a cut-off cell under the pointer.
//
//   listctrl_sample OUTPUT.png
//
// Runs on the offscreen platform when no display is set.

#include "listctrl/qt/label_tip_ctrl.h"
#include "listctrl/qt/list_ctrl_ex.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

namespace {

struct SampleColumn {
    const char* heading;
    av::ColumnAlign align;
    int width;
};

constexpr SampleColumn kColumns[] = {
    {"接続時間", av::ColumnAlign::Left, 60},    {"ユーザー名", av::ColumnAlign::Left, 78},
    {"IPアドレス", av::ColumnAlign::Left, 102}, {"ホスト名", av::ColumnAlign::Left, 131},
    {"ポート", av::ColumnAlign::Right, 56},     {"状態", av::ColumnAlign::Left, 55},
    {"IFF", av::ColumnAlign::Center, 28},       {"機体", av::ColumnAlign::Left, 80},
    {"収録パック", av::ColumnAlign::Left, 120},
};

constexpr const char* kRows[][9] = {
    {"01:02:03", "falcon", "10.0.0.9", "host9.example", "3000", "FLYING", "1",
     "F-16C Fighting Falcon", "Standard pack"},
    {"00:12:40", "隼", "10.0.0.10", "host10.example", "900", "FLYING", "2", "零式艦上戦闘機",
     "日本機パック"},
    {"00:00:05", "unknown", "192.168.1.20", "", "10000", "ON LINE", "", "", ""},
    {"02:30:00", "eagle", "10.0.0.11", "host11.example", "4100", "FLYING", "1", "F-15J",
     "航空自衛隊パック"},
};

int compareByPort(std::intptr_t a, std::intptr_t b, std::intptr_t) {
    const int pa = std::atoi(kRows[a][4]);
    const int pb = std::atoi(kRows[b][4]);
    return pa < pb ? -1 : (pa > pb ? 1 : 0);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: listctrl_sample OUTPUT.png\n");
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);

    av::CListCtrlEx list;
    list.SetExtendedStyle(av::CListExCore::kFullRowSelect | av::CListExCore::kHeaderDragDrop |
                          av::CListExCore::kLabelTip);
    list.SetShowSelectionAlways(true);
    int k = 0;
    for (const auto& c : kColumns) {
        list.InsertColumn(k, QString::fromUtf8(c.heading), c.align, c.width);
        if (k != 1)
            list.SetColumnHideable(k, true);
        ++k;
    }
    list.SetSortIcon(true);
    list.SetSortColumnTint(true, 5); // "ポート" ascending
    list.SetColumnVisible(3, false); // "ホスト名" hidden

    for (int r = 0; r < 4; ++r) {
        list.InsertItem(r, QString::fromUtf8(kRows[r][0]), r);
        for (int c = 1; c < 9; ++c)
            list.SetItemText(r, c, QString::fromUtf8(kRows[r][c]));
    }
    list.SetItemTextColor(3, QColor(0, 0, 255));
    list.SortItems(&compareByPort, 0);
    list.SetItemSelected(list.FindItemByData(0), true);

    list.resize(640, 170);
    list.show();
    QCoreApplication::processEvents();

    // The pointer rests on the cut-off aircraft name of the first row.
    const QRect cell = list.visualRect(list.model()->index(0, 7));
    const QPoint at(cell.left() + 20, cell.center().y());
    QMouseEvent move(QEvent::MouseMove, at, list.viewport()->mapToGlobal(at), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(list.viewport(), &move);
    QCoreApplication::processEvents();

    QImage image = list.grab().toImage();
    auto* tip = list.findChild<av::CLabelTipCtrl*>();
    if (tip && tip->IsTipShown()) {
        QPainter painter(&image);
        painter.drawPixmap(tip->pos() - list.mapToGlobal(QPoint(0, 0)), tip->grab());
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
