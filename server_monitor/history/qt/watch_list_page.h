#pragma once
// The settings sheet's page "監視リスト": the watch list, one entry per row, each a user name or
// an address or network (A.B.C.D/N). A text typed in the field is added as a row ("追加", or
// Enter); the selected rows are deleted ("削除"). A LOGIN that matches an entry is marked in
// the log list, written to the event log and sent to the webhook. The list is kept in the
// player history, so without one the page says so and edits nothing.

#include "sheet/qt/property_page.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace av {

class CWatchListPage : public CPropertyPage {
    Q_OBJECT
public:
    // `available`: a history is kept to hold the list.
    CWatchListPage(std::vector<std::string> entries, bool available, QWidget* parent = nullptr);

    // The list as filled, or as the rows stood at the last OnOK.
    const std::vector<std::string>& Entries() const { return entries_; }
    void OnOK() override;

    void OnAdd();
    void OnDelete();

    QLineEdit& Field() const { return *field_; }
    QListWidget& List() const { return *list_; }
    QPushButton& AddButton() const { return *add_; }
    QPushButton& DeleteButton() const { return *delete_; }

private:
    std::vector<std::string> entries_;
    QLineEdit* field_ = nullptr;
    QListWidget* list_ = nullptr;
    QPushButton* add_ = nullptr;
    QPushButton* delete_ = nullptr;
    QLabel* note_ = nullptr;
};

inline constexpr const char* kWatchListPageCaption = "監視リスト";

} // namespace av
