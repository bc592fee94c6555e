#pragma once
// CPropertySheet: a modal settings sheet. Its pages are tabs in the order they are added, all
// in sight (the sheet is as wide as they need), and below them are OK and Cancel; there is no
// Apply, since the owner applies the pages' values only after OK.
//
// A page that is a CPropertyPage is checked when the user leaves its tab and when OK is
// pressed; a failed check shows the framework's message and keeps the sheet open on that page
// with the field focused. Accepting calls OnOK on every page that was shown, then closes.
//
// While a page has the buttons disabled (a long job of its own runs), nothing closes the
// sheet: not the buttons, not Escape, not the window's close button.

#include "sheet/qt/property_page.h"

#include <QDialog>
#include <QString>

class QPushButton;
class QTabWidget;

namespace av {

class CPropertySheet : public QDialog {
    Q_OBJECT
public:
    explicit CPropertySheet(const QString& caption, QWidget* parent = nullptr);

    // Adds the page as the next tab; the sheet owns it. Returns its index.
    int AddPage(QWidget* page, const QString& caption);
    int PageCount() const;
    QWidget* Page(int index) const;

    int ActiveIndex() const;
    // Shows the page, when the page shown now passes its check; false otherwise.
    bool SetActivePage(int index);

    // OK and Cancel together; a page's job disables them while it runs. Escape and the
    // window's close button act as Cancel, so they are refused too.
    void EnableOkCancel(bool enabled);
    bool OkCancelEnabled() const;

    QPushButton& OkButton() const { return *ok_; }
    QPushButton& CancelButton() const { return *cancel_; }
    QTabWidget& Tabs() const { return *tabs_; }

public slots:
    void accept() override;
    void reject() override;

private:
    void onCurrentChanged(int index);
    std::optional<FieldFailure> check(int index) const;
    void showFailure(const FieldFailure& failure);
    void selectWithoutCheck(int index);

    QTabWidget* tabs_ = nullptr;
    QPushButton* ok_ = nullptr;
    QPushButton* cancel_ = nullptr;
    int current_ = -1;
    bool switching_ = false;
};

} // namespace av
