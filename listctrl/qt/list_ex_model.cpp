#include "listctrl/qt/list_ex_model.h"

#include <QBrush>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace av {

Qt::Alignment toQtAlignment(ColumnAlign align) {
    switch (align) {
    case ColumnAlign::Right:
        return Qt::AlignRight;
    case ColumnAlign::Center:
        return Qt::AlignHCenter;
    case ColumnAlign::Left:
        break;
    }
    return Qt::AlignLeft;
}

QColor toQColor(Rgb colour) {
    return QColor(colour.r, colour.g, colour.b);
}

Rgb toRgb(const QColor& colour) {
    const QColor rgb = colour.toRgb();
    return {static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
            static_cast<std::uint8_t>(rgb.blue())};
}

namespace {

std::string utf8(const QString& text) {
    return text.toStdString();
}

QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

ListExModel::ListExModel(CListExCore& core, QObject* parent)
    : QAbstractTableModel(parent), core_(core) {}

int ListExModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : core_.GetItemCount();
}

int ListExModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : core_.GetColumnCount();
}

QVariant ListExModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return fromUtf8(core_.GetItemText(index.row(), index.column()));
    case Qt::TextAlignmentRole:
        if (const auto* c = core_.GetColumn(index.column()))
            return QVariant::fromValue(toQtAlignment(c->align) | Qt::AlignVCenter);
        return {};
    case Qt::ForegroundRole:
        if (const auto colour = core_.GetItemTextColor(index.row()))
            return QBrush(toQColor(*colour));
        return {};
    default:
        return {};
    }
}

QVariant ListExModel::headerData(int section, Qt::Orientation orientation, int role) const {
    const auto* c = orientation == Qt::Horizontal ? core_.GetColumn(section) : nullptr;
    if (!c)
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return fromUtf8(c->heading);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(toQtAlignment(c->align) | Qt::AlignVCenter);
    default:
        return {};
    }
}

Qt::ItemFlags ListExModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

int ListExModel::InsertColumn(int column, const QString& heading, ColumnAlign align, int width,
                              int order) {
    if (column < 0)
        return -1;
    const int at = std::min(column, core_.GetColumnCount());
    beginInsertColumns(QModelIndex(), at, at);
    const int inserted = core_.InsertColumn(at, utf8(heading), align, width, order);
    endInsertColumns();
    return inserted;
}

bool ListExModel::DeleteColumn(int column) {
    if (column < 0 || column >= core_.GetColumnCount())
        return false;
    beginRemoveColumns(QModelIndex(), column, column);
    core_.DeleteColumn(column);
    endRemoveColumns();
    return true;
}

bool ListExModel::SetColumn(int column, const QString& heading, ColumnAlign align) {
    if (!core_.SetColumn(column, utf8(heading), align))
        return false;
    emit headerDataChanged(Qt::Horizontal, column, column);
    if (core_.GetItemCount() > 0)
        emit dataChanged(index(0, column), index(core_.GetItemCount() - 1, column),
                         {Qt::TextAlignmentRole});
    return true;
}

int ListExModel::InsertItem(int row, const QString& text, std::intptr_t data) {
    if (row < 0)
        return -1;
    const int at = std::min(row, core_.GetItemCount());
    beginInsertRows(QModelIndex(), at, at);
    const int inserted = core_.InsertItem(at, utf8(text), data);
    endInsertRows();
    return inserted;
}

bool ListExModel::DeleteItem(int row) {
    if (row < 0 || row >= core_.GetItemCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row);
    core_.DeleteItem(row);
    endRemoveRows();
    return true;
}

void ListExModel::DeleteAllItems() {
    if (core_.GetItemCount() == 0)
        return;
    beginResetModel();
    core_.DeleteAllItems();
    endResetModel();
}

bool ListExModel::SetItemText(int row, int column, const QString& text) {
    return SetItemTextUtf8(row, column, utf8(text));
}

bool ListExModel::SetItemTextUtf8(int row, int column, std::string_view bytes) {
    // The owners rewrite every cell on each refresh; only a changed cell is drawn again.
    const bool inside =
        row >= 0 && row < core_.GetItemCount() && column >= 0 && column < core_.GetColumnCount();
    const bool same = inside && core_.GetItemText(row, column) == bytes;
    std::optional<std::string> before;
    if (inside && !same)
        before.emplace(core_.GetItemText(row, column));
    if (!core_.SetItemText(row, column, bytes))
        return false;
    if (same)
        return true;
    const QModelIndex cell = index(row, column);
    replaced_ = std::move(before);
    emit dataChanged(cell, cell, {Qt::DisplayRole});
    replaced_.reset();
    return true;
}

QString ListExModel::GetItemText(int row, int column) const {
    return fromUtf8(core_.GetItemText(row, column));
}

bool ListExModel::SetItemTextColor(int row, std::optional<Rgb> colour) {
    const bool same =
        row >= 0 && row < core_.GetItemCount() && core_.GetItemTextColor(row) == colour;
    if (!core_.SetItemTextColor(row, colour))
        return false;
    if (same)
        return true;
    if (core_.GetColumnCount() > 0)
        emit dataChanged(index(row, 0), index(row, core_.GetColumnCount() - 1),
                         {Qt::ForegroundRole});
    return true;
}

bool ListExModel::SortItems(CListExCore::CompareFunc compare, std::intptr_t param) {
    if (compare == nullptr)
        return false;
    const std::vector<int> oldRows = core_.SortedOrder(compare, param);
    // The owners sort at every refresh; rows that are already in order are not laid out and
    // drawn again.
    bool moved = false;
    for (std::size_t r = 0; r < oldRows.size() && !moved; ++r)
        moved = oldRows[r] != static_cast<int>(r);
    if (!moved)
        return true;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    core_.ApplyOrder(oldRows);
    // Persistent indices (the selection among them) move with their rows.
    std::vector<int> newRowOf(oldRows.size());
    for (std::size_t r = 0; r < oldRows.size(); ++r)
        newRowOf[static_cast<std::size_t>(oldRows[r])] = static_cast<int>(r);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& i : from) {
        const auto old = static_cast<std::size_t>(i.row());
        to.append(old < newRowOf.size() ? index(newRowOf[old], i.column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    return true;
}

} // namespace av
