/*
 * Builds the search dialog and keeps the result of its last search. Each click on the search
 * button calls the given function, stores the answer in found_ and enables or greys the
 * take-control button to match. The other two buttons only end the dialog with a result code;
 * found_ survives a cancel, so a caller has to look at that code before using Found().
 */
#include "server_monitor/supervision/qt/findwindow_dlg.h"

#include "server_monitor/supervision/core/server_control.h"
#include "server_monitor/supervision/qt/server_commands.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace av {

CFindwindowDlg::CFindwindowDlg(Search search, QWidget* parent)
    : QDialog(parent), search_(std::move(search)) {
    setWindowTitle(QString::fromUtf8(kFindwindowCaption));

    auto* text = new QLabel(QString::fromUtf8(kFindwindowText), this);
    searchButton_ = new QPushButton(QString::fromUtf8(kFindwindowSearch), this);
    okButton_ = new QPushButton(QString::fromUtf8(kFindwindowTakeControl), this);
    cancelButton_ = new QPushButton(QString::fromUtf8(kFindwindowCancel), this);
    okButton_->setEnabled(false);
    // Enter searches; taking control is always a deliberate click.
    searchButton_->setDefault(true);
    // Push buttons in a QDialog are auto-default, so with the focus on it this one would otherwise
    // take Enter over from the search button.
    okButton_->setAutoDefault(false);

    connect(searchButton_, &QPushButton::clicked, this, &CFindwindowDlg::OnSearch);
    connect(okButton_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton_, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(searchButton_);
    buttons->addStretch();
    buttons->addWidget(okButton_);
    buttons->addWidget(cancelButton_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
}

void CFindwindowDlg::OnSearch() {
    // An empty search function counts as finding nothing; calling it would throw
    // std::bad_function_call.
    found_ = search_ ? search_() : std::nullopt;
    // A search that finds nothing also withdraws "制御下に置く": taking control of no window
    // would leave a server "under control" that nothing can reach.
    okButton_->setEnabled(found_.has_value());
    if (!found_)
        ShowNotFound();
}

void CFindwindowDlg::ShowNotFound() {
    // The length is passed along with the data, so the text needs no terminating null.
    QMessageBox::information(
        this, QString::fromUtf8(avmoni_ui::kProgramName),
        QString::fromUtf8(kServerNotFoundMessage.data(),
                          static_cast<qsizetype>(kServerNotFoundMessage.size())));
}

} // namespace av
