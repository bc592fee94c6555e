#include "client_monitor/game_launch/qt/server_select_dlg.h"

#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace av::avclnt {

namespace {

constexpr int kHighestPort = 65535;
constexpr int kPortDigits = 5;
// Wide enough to show a usual game path whole.
constexpr int kPathEditChars = 40;

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Settings texts are bytes in the system's encoding, as file names and command lines are.
QString fromLocal(const std::string& bytes) {
    return QString::fromLocal8Bit(bytes);
}

std::string toLocal(const QString& text) {
    return text.toLocal8Bit().toStdString();
}

QLineEdit* addEdit(QGridLayout& grid, int row, std::string_view label, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    auto* caption = new QLabel(text(label), parent);
    caption->setBuddy(edit);
    grid.addWidget(caption, row, 0);
    grid.addWidget(edit, row, 1);
    return edit;
}

} // namespace

CConnectDlg::CConnectDlg(SettingsSection servers, QString baseDir, QString baseExe, QWidget* parent)
    : QDialog(parent), servers_(std::move(servers)), baseDir_(std::move(baseDir)),
      baseExe_(std::move(baseExe)) {
    setWindowTitle(text(kServerSelectCaption));

    list_ = new QListWidget(this);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->viewport()->installEventFilter(this);

    auto* edits = new QGridLayout;
    name_ = addEdit(*edits, 0, "サーバー名", this);
    user_ = addEdit(*edits, 1, "ユーザー名", this);
    address_ = addEdit(*edits, 2, "サーバーアドレス", this);
    port_ = addEdit(*edits, 3, "ポート", this);
    port_->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), port_));
    port_->setMaxLength(kPortDigits);
    path_ = addEdit(*edits, 4, "SIMCOREパス", this);
    path_->setMinimumWidth(path_->fontMetrics().averageCharWidth() * kPathEditChars);
    auto* browse = new QPushButton("...", this);
    browse->setAutoDefault(false);
    browse->setMaximumWidth(browse->fontMetrics().horizontalAdvance("...") * 3);
    edits->addWidget(browse, 4, 2);

    auto* add = new QPushButton(text("追加"), this);
    auto* remove = new QPushButton(text("削除"), this);
    connect_ = new QPushButton(text("接続"), this);
    auto* cancel = new QPushButton(text("キャンセル"), this);
    for (QPushButton* b : {add, remove, cancel})
        b->setAutoDefault(false);
    connect_->setDefault(true);

    auto* listButtons = new QHBoxLayout;
    listButtons->addWidget(add);
    listButtons->addWidget(remove);
    listButtons->addStretch();
    auto* dialogButtons = new QHBoxLayout;
    dialogButtons->addStretch();
    dialogButtons->addWidget(connect_);
    dialogButtons->addWidget(cancel);

    auto* right = new QVBoxLayout;
    right->addLayout(edits);
    right->addLayout(listButtons);
    right->addStretch();
    right->addLayout(dialogButtons);
    auto* top = new QHBoxLayout(this);
    top->addWidget(list_, 2);
    top->addLayout(right, 3);

    connect(add, &QPushButton::clicked, this, &CConnectDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CConnectDlg::OnDelete);
    connect(browse, &QPushButton::clicked, this, &CConnectDlg::OnBrowse);
    connect(connect_, &QPushButton::clicked, this, &CConnectDlg::OnConnect);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(list_, &QListWidget::itemClicked, this, &CConnectDlg::onRowClicked);
    connect(list_, &QListWidget::itemDoubleClicked, this, &CConnectDlg::onRowDoubleClicked);
    // The selection, not the current row: the list makes its first row current when it takes
    // the focus, and that must not overwrite the edits.
    connect(list_, &QListWidget::itemSelectionChanged, this, &CConnectDlg::onSelectionChanged);

    entries_ = loadServerList(servers_);
    {
        const QSignalBlocker quiet(list_);
        for (const ServerEntry& e : entries_)
            list_->addItem(fromLocal(e.name));
        list_->setCurrentRow(-1);
    }
    ClearEdits();
}

CConnectDlg::~CConnectDlg() = default;

ServerEntry CConnectDlg::ReadEdits() const {
    ServerEntry e;
    e.name = toLocal(name_->text());
    e.user = toLocal(user_->text());
    e.address = toLocal(address_->text());
    e.path = toLocal(path_->text());
    e.port = port_->text().isEmpty() ? 0 : port_->text().toInt();
    return e;
}

void CConnectDlg::WriteEdits(const ServerEntry& e) {
    name_->setText(fromLocal(e.name));
    user_->setText(fromLocal(e.user));
    address_->setText(fromLocal(e.address));
    path_->setText(fromLocal(e.path));
    port_->setText(e.port > 0 ? QString::number(e.port) : QString());
}

void CConnectDlg::ClearEdits() {
    ServerEntry cleared;
    cleared.path = toLocal(baseDir_ + baseExe_);
    WriteEdits(cleared);
}

void CConnectDlg::OnAdd() {
    const ServerEntry e = ReadEdits();
    if (e.name.empty()) {
        showMessage(kNameMissingMessage);
        return;
    }
    if (e.port > kHighestPort) {
        port_->setFocus();
        port_->selectAll();
        return;
    }
    std::size_t row = 0;
    switch (addServer(entries_, e, &row)) {
    case AddServerResult::Added:
        list_->addItem(fromLocal(e.name));
        break;
    case AddServerResult::Updated:
        list_->item(static_cast<int>(row))->setText(fromLocal(e.name));
        break;
    case AddServerResult::ListFull:
        showMessage(kListFullMessage);
        return;
    case AddServerResult::NameMissing:
        return;
    }
    ClearEdits();
}

void CConnectDlg::OnDelete() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty()) {
        const int row = list_->row(selected.front());
        const QSignalBlocker quiet(list_);
        delete list_->takeItem(row);
        entries_.erase(entries_.begin() + row);
        list_->setCurrentRow(-1);
        list_->clearSelection();
    }
    ClearEdits();
}

void CConnectDlg::OnBrowse() {
    const QString chosen = chooseGamePath();
    if (!chosen.isEmpty())
        path_->setText(chosen);
}

QString CConnectDlg::chooseGamePath() {
    QFileDialog dialog(this, text(kBrowseTitle), baseDir_);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // The filters show their own texts; the patterns behind them are this platform's.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilters({text(kExeFilterText) + " (" + text(kExeFilterPattern) + ")",
                           text(kAllFilterText) + " (" + text(kAllFilterPattern) + ")"});
    dialog.setDefaultSuffix(text(kBrowseDefaultSuffix));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // The file as the system writes names (backslashes on Windows).
    return QDir::toNativeSeparators(dialog.selectedFiles().front());
}

void CConnectDlg::OnConnect() {
    const ServerEntry e = ReadEdits();
    // The first empty field of user name, address and game path takes the focus.
    for (const auto& [value, edit] :
         {std::pair{&e.user, user_}, std::pair{&e.address, address_}, std::pair{&e.path, path_}}) {
        if (value->empty()) {
            edit->setFocus();
            return;
        }
    }
    if (e.port > kHighestPort) {
        port_->setFocus();
        port_->selectAll();
        return;
    }
    selection_ = e;
    accept();
}

void CConnectDlg::done(int result) {
    saveServerList(servers_, entries_);
    QDialog::done(result);
}

bool CConnectDlg::eventFilter(QObject* watched, QEvent* event) {
    // A click beside the rows selects nothing and clears the edits.
    if (watched == list_->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (!list_->itemAt(mouse->position().toPoint())) {
            const QSignalBlocker quiet(list_);
            list_->clearSelection();
            list_->setCurrentRow(-1);
            ClearEdits();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CConnectDlg::showMessage(std::string_view message) {
    QMessageBox box(QMessageBox::NoIcon, text("Avclnt"), text(message), QMessageBox::Ok, this);
    box.exec();
}

void CConnectDlg::onRowClicked(QListWidgetItem* item) {
    const int row = list_->row(item);
    if (row >= 0 && static_cast<std::size_t>(row) < entries_.size())
        WriteEdits(entries_[static_cast<std::size_t>(row)]);
}

void CConnectDlg::onRowDoubleClicked(QListWidgetItem* item) {
    list_->setCurrentItem(item);
    onRowClicked(item);
    OnConnect();
}

void CConnectDlg::onSelectionChanged() {
    const QList<QListWidgetItem*> selected = list_->selectedItems();
    if (!selected.isEmpty())
        onRowClicked(selected.front());
}

} // namespace av::avclnt
