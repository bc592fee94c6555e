/*
 * Lets the user edit the watch list as lines of text. The list widget is the working copy: adding
 * and deleting change only that, and OnOK copies it to entries_, so leaving without OK keeps the
 * entries as they were given.
 */
#include "server_monitor/history/qt/watch_list_page.h"

#include "desktop/qt/ui_text.h"
#include "server_monitor/history/core/watch_list.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace av {

CWatchListPage::CWatchListPage(std::vector<std::string> entries, bool available, QWidget* parent)
    : CPropertyPage(parent), entries_(std::move(entries)) {
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(text("ユーザー名、IPアドレスまたはネットワーク (A.B.C.D/N)"));
    field_->setMaxLength(static_cast<int>(kWatchTextMax));
    add_ = new QPushButton(text("追加"), this);
    delete_ = new QPushButton(text("削除"), this);
    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    note_ = new QLabel(text("ログインすると、ログに印を付け、イベントログに書き、Webhook に知らせます。"),
                       this);
    note_->setWordWrap(true);
    connect(add_, &QPushButton::clicked, this, &CWatchListPage::OnAdd);
    connect(field_, &QLineEdit::returnPressed, this, &CWatchListPage::OnAdd);
    connect(delete_, &QPushButton::clicked, this, &CWatchListPage::OnDelete);

    auto* row = new QHBoxLayout;
    row->addWidget(field_, 1);
    row->addWidget(add_);
    row->addWidget(delete_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(list_, 1);
    layout->addWidget(note_);

    for (const std::string& entry : entries_)
        list_->addItem(QString::fromStdString(entry));
    // The entries stay visible when the list can't be used, but nothing can be changed. OnOK
    // relies on the list being disabled here.
    if (!available) {
        for (QWidget* w : std::initializer_list<QWidget*>{field_, add_, delete_, list_})
            w->setEnabled(false);
        note_->setText(text("履歴ファイルを開けないため、監視リストは使えません。"));
    }
}

void CWatchListPage::OnAdd() {
    const QString typed = field_->text().trimmed();
    // At the limit the typed text stays in the field and nothing is added.
    if (typed.isEmpty() || list_->count() >= static_cast<int>(kWatchEntriesMax))
        return;
    for (int i = 0; i < list_->count(); ++i) {
        // The comparison is exact, so names that differ only in case count as two entries.
        if (list_->item(i)->text() == typed)
            return; // listed already
    }
    list_->addItem(typed);
    field_->clear();
}

void CWatchListPage::OnDelete() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    // Deleting an item also takes it out of its list widget. The loop runs over a separate list of
    // pointers, so the removal doesn't disturb it.
    for (QListWidgetItem* item : selected)
        delete item;
}

void CWatchListPage::OnOK() {
    if (!list_->isEnabled())
        return;
    // Rebuilt from the top down, which keeps the order that decides the first match.
    entries_.clear();
    for (int i = 0; i < list_->count(); ++i)
        entries_.push_back(list_->item(i)->text().toStdString());
}

} // namespace av
