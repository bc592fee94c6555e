#include "sheet/qt/property_sheet.h"

#include "sheet/qt/sheet_message.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace av {

namespace {

CPropertyPage* propertyPage(QWidget* page) {
    return qobject_cast<CPropertyPage*>(page);
}

} // namespace

CPropertySheet::CPropertySheet(const QString& caption, QWidget* parent) : QDialog(parent) {
    setWindowTitle(caption);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setModal(true);
    tabs_ = new QTabWidget(this);
    // Every page's tab stays in sight: the sheet grows to fit them rather than scrolling them.
    tabs_->setUsesScrollButtons(false);
    auto* buttons = new QDialogButtonBox(this);
    ok_ = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    cancel_ = buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole);
    ok_->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &CPropertySheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CPropertySheet::reject);
    connect(tabs_, &QTabWidget::currentChanged, this, &CPropertySheet::onCurrentChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs_);
    layout->addWidget(buttons);
}

int CPropertySheet::AddPage(QWidget* page, const QString& caption) {
    const int index = tabs_->addTab(page, caption);
    if (current_ < 0)
        current_ = tabs_->currentIndex();
    return index;
}

int CPropertySheet::PageCount() const {
    return tabs_->count();
}

QWidget* CPropertySheet::Page(int index) const {
    return tabs_->widget(index);
}

int CPropertySheet::ActiveIndex() const {
    return tabs_->currentIndex();
}

bool CPropertySheet::SetActivePage(int index) {
    if (index < 0 || index >= tabs_->count())
        return false;
    tabs_->setCurrentIndex(index);
    return tabs_->currentIndex() == index;
}

void CPropertySheet::EnableOkCancel(bool enabled) {
    ok_->setEnabled(enabled);
    cancel_->setEnabled(enabled);
}

bool CPropertySheet::OkCancelEnabled() const {
    return ok_->isEnabled() && cancel_->isEnabled();
}

std::optional<FieldFailure> CPropertySheet::check(int index) const {
    CPropertyPage* page = propertyPage(tabs_->widget(index));
    if (!page || !page->WasOpened())
        return std::nullopt;
    return page->Validate();
}

void CPropertySheet::showFailure(const FieldFailure& failure) {
    SheetMessage(this, failure.message);
    if (!failure.field)
        return;
    failure.field->setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(failure.field))
        edit->selectAll();
}

void CPropertySheet::selectWithoutCheck(int index) {
    switching_ = true;
    tabs_->setCurrentIndex(index);
    switching_ = false;
    current_ = index;
}

void CPropertySheet::onCurrentChanged(int index) {
    if (switching_)
        return;
    const int left = current_;
    if (left >= 0 && left != index) {
        if (const auto failure = check(left)) {
            selectWithoutCheck(left);
            showFailure(*failure);
            return;
        }
    }
    current_ = index;
}

void CPropertySheet::accept() {
    if (!OkCancelEnabled())
        return;
    // The page shown first, as the user sees it, then the others in tab order.
    const int shown = tabs_->currentIndex();
    std::optional<FieldFailure> failure = check(shown);
    for (int i = 0; !failure && i < tabs_->count(); ++i) {
        if (i == shown)
            continue;
        failure = check(i);
        if (failure)
            selectWithoutCheck(i);
    }
    if (failure) {
        showFailure(*failure);
        return;
    }
    for (int i = 0; i < tabs_->count(); ++i) {
        CPropertyPage* page = propertyPage(tabs_->widget(i));
        if (page && page->WasOpened())
            page->OnOK();
    }
    QDialog::accept();
}

void CPropertySheet::reject() {
    // Escape and the close button come here too.
    if (!OkCancelEnabled())
        return;
    QDialog::reject();
}

} // namespace av
