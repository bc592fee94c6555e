#pragma once
// The item model that shows a CListExCore's rows and logical columns to a Qt view. The core
// holds the data; this class changes it on the view's behalf and tells the view what changed,
// so that selections and other persistent indices follow their rows.

#include "listctrl/core/list_ex_core.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace av {

Qt::Alignment toQtAlignment(ColumnAlign align);
QColor toQColor(Rgb colour);
Rgb toRgb(const QColor& colour);

class ListExModel : public QAbstractTableModel {
    Q_OBJECT
public:
    ListExModel(CListExCore& core, QObject* parent);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int InsertColumn(int column, const QString& heading, ColumnAlign align, int width, int order);
    bool DeleteColumn(int column);
    bool SetColumn(int column, const QString& heading, ColumnAlign align);

    int InsertItem(int row, const QString& text, std::intptr_t data);
    bool DeleteItem(int row);
    void DeleteAllItems();
    bool SetItemText(int row, int column, const QString& text);
    bool SetItemTextUtf8(int row, int column, std::string_view text);
    QString GetItemText(int row, int column) const;
    // While SetItemText tells the views of a changed cell: the text the cell showed before.
    const std::string* ReplacedText() const { return replaced_ ? &*replaced_ : nullptr; }
    bool SetItemTextColor(int row, std::optional<Rgb> colour);
    bool SortItems(CListExCore::CompareFunc compare, std::intptr_t param);

private:
    CListExCore& core_;
    std::optional<std::string> replaced_;
};

} // namespace av
