/*
 * Builds the start-up page and moves its values between the widgets and values_. The constructor
 * creates the widgets, lays them out and then calls fill() to show the values. While the page is
 * open edits live in the widgets alone; Validate() checks the number fields, and OnOK(), which
 * relies on that check having passed, reads everything back. The check boxes, their texts and the
 * members behind them are tied together by index.
 */
#include "server_monitor/settings/qt/bootconf_page.h"

#include "desktop/qt/ui_text.h"
#include "server_monitor/settings/qt/folder_dialog.h"
#include "sheet/core/field_check.h"
#include "sheet/qt/field_checks.h"
#include "sheet/qt/interface_address_combo.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace av {

namespace {

// The position is the exeType value: it becomes the button's id and is read back by OnOK(), so
// reordering these changes the meaning of stored settings.
constexpr std::array<const char*, 4> kExeTypeTexts{"OpenGL", "Non-OpenGL", "DirectX", "Console"};
// Must keep the same order as kCheckValues and the page's check box indices; a swapped pair would
// show one option and change another. The size is fixed, so an omitted last text would compile and
// leave a null pointer.
constexpr std::array<const char*, CBootconfPage::kCheckCount> kCheckTexts{
    "ホスト名を解決する",
    "エラーダイアログを自動で閉じる",
    "Monitor起動時にAvioraを起動する",
    "Avioraを最小化",
    "ダウンした場合再起動する",
    "チェックサムを計算",
    "Login ログを表示",
    "Join ログを表示",
    "ログファイルを作成",
    "チャットログを作成",
    "チート警告を表示",
};
// The value behind each check box, in the boxes' order.
constexpr std::array<bool avmoni::BootconfValues::*, CBootconfPage::kCheckCount> kCheckValues{
    &avmoni::BootconfValues::resolveName,   &avmoni::BootconfValues::closeErrorDialog,
    &avmoni::BootconfValues::startUp,       &avmoni::BootconfValues::minimizeAV,
    &avmoni::BootconfValues::checkRunning,  &avmoni::BootconfValues::checksum,
    &avmoni::BootconfValues::displayLogin,  &avmoni::BootconfValues::displayJoin,
    &avmoni::BootconfValues::createLogfile, &avmoni::BootconfValues::chatLog,
    &avmoni::BootconfValues::cheatCheck,
};
constexpr const char* kBrowseTitle = "起動するAVフォルダを選択";

} // namespace

CBootconfPage::CBootconfPage(const avmoni::BootconfValues& values,
                             std::span<const std::uint32_t> interfaceAddresses, QWidget* parent)
    : CPropertyPage(parent), values_(values) {
    folder_ = new QLineEdit(this);
    browse_ = new QPushButton(QStringLiteral("..."), this);
    browse_->setFixedWidth(browse_->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 20);
    connect(browse_, &QPushButton::clicked, this, &CBootconfPage::OnBrowse);
    handle_ = new QLineEdit(this);

    auto* exeBox = new QGroupBox(this);
    auto* exeLayout = new QHBoxLayout(exeBox);
    exeTypes_ = new QButtonGroup(this);
    for (std::size_t i = 0; i < kExeTypeTexts.size(); ++i) {
        auto* button = new QRadioButton(text(kExeTypeTexts[i]), exeBox);
        // An explicit id makes button(exeType) and checkedId() work directly in exeType values.
        exeTypes_->addButton(button, static_cast<int>(i));
        exeLayout->addWidget(button);
    }

    addresses_ = new CInterfaceAddressCombo(kAddressCount, this);
    port_ = new QLineEdit(this);
    AcceptDigitsOnly(*port_);
    seconds_ = new QLineEdit(this);
    seconds_->setMaximumWidth(
        seconds_->fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 12);
    for (std::size_t i = 0; i < checks_.size(); ++i)
        checks_[i] = new QCheckBox(text(kCheckTexts[i]), this);
    // Hidden but still created, filled and read, so cheatCheck passes through the page unchanged.
    // An explicit hide() also holds when the page itself is shown.
    CheckBox(kCheatCheck).hide();
    connect(&CheckBox(kCloseErrorDialog), &QCheckBox::toggled, this,
            &CBootconfPage::updateSecondsEnabled);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(text("AV フォルダパス"), this), 0, 0);
    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(folder_, 1);
    folderRow->addWidget(browse_);
    grid->addLayout(folderRow, 0, 1, 1, 3);
    grid->addWidget(new QLabel(text("ユーザーネーム"), this), 1, 0);
    grid->addWidget(handle_, 1, 1, 1, 3);
    grid->addWidget(exeBox, 2, 0, 1, 4);
    grid->addWidget(new QLabel(text("IPアドレス"), this), 3, 0);
    grid->addWidget(addresses_, 3, 1);
    grid->addWidget(new QLabel(text("ポート"), this), 3, 2, Qt::AlignRight);
    grid->addWidget(port_, 3, 3);
    grid->setColumnStretch(1, 1);

    auto* closeRow = new QHBoxLayout;
    closeRow->addWidget(&CheckBox(kCloseErrorDialog));
    closeRow->addWidget(seconds_);
    closeRow->addWidget(new QLabel(text("秒毎にダイアログを監視"), this));
    closeRow->addStretch(1);

    auto* options = new QGridLayout;
    options->addWidget(&CheckBox(kStartUp), 0, 0);
    options->addWidget(&CheckBox(kMinimizeAV), 0, 1);
    options->addWidget(&CheckBox(kCheckRunning), 1, 0);
    options->addWidget(&CheckBox(kChecksum), 1, 1);
    options->addWidget(&CheckBox(kDisplayLogin), 2, 0);
    options->addWidget(&CheckBox(kDisplayJoin), 2, 1);
    options->addWidget(&CheckBox(kCreateLogfile), 3, 0);
    options->addWidget(&CheckBox(kChatLog), 3, 1);
    options->addWidget(&CheckBox(kCheatCheck), 4, 0);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(&CheckBox(kResolveName));
    layout->addLayout(closeRow);
    layout->addLayout(options);
    layout->addStretch(1);

    // Comes last because it writes to every input widget, all of which must exist by now.
    fill(interfaceAddresses);
}

void CBootconfPage::fill(std::span<const std::uint32_t> interfaceAddresses) {
    const avmoni::BootconfValues& v = values_;
    folder_->setText(QString::fromStdString(v.folderPath));
    handle_->setText(QString::fromStdString(v.handleName));
    // button() returns null for an id it does not know. A stored exeType of 7 thus leaves no
    // button checked, checkedId() stays -1, and OnOK() keeps the 7.
    if (QAbstractButton* button = exeTypes_->button(v.exeType))
        button->setChecked(true);
    addresses_->Fill(interfaceAddresses, v.interfaceNumber);
    port_->setText(QString::number(v.port));
    seconds_->setText(QString::fromStdString(sheet::formatFieldNumber(v.closeIntervalSeconds)));
    for (std::size_t i = 0; i < checks_.size(); ++i)
        checks_[i]->setChecked(v.*kCheckValues[i]);
    // Needed besides the toggled connection: a new box is unchecked, so setChecked(false) changes
    // nothing and emits no signal, and the seconds field would stay enabled.
    updateSecondsEnabled();
}

// The type must be 0 to 3, since button() gives null for others and the result is dereferenced.
// The cast holds because only QRadioButtons are added to the group.
QRadioButton& CBootconfPage::ExeTypeButton(int exeType) const {
    return *static_cast<QRadioButton*>(exeTypes_->button(exeType));
}

QString CBootconfPage::FolderText() const {
    return folder_->text();
}

// The interval matters only while error dialogs are closed automatically, so the field follows
// that box.
void CBootconfPage::updateSecondsEnabled() {
    seconds_->setEnabled(CheckBox(kCloseErrorDialog).isChecked());
}

// Reports one failure at a time, the port before the seconds; the seconds are not looked at until
// the port passes.
std::optional<FieldFailure> CBootconfPage::Validate() const {
    if (auto failure = CheckInteger(*port_, avmoni::kPortFieldMin, avmoni::kPortFieldMax))
        return failure;
    return CheckNumber(*seconds_, avmoni::kCloseSecondsMin, avmoni::kCloseSecondsMax);
}

// Updates values_ in place, so anything that cannot be read from the widgets keeps its former
// value. The port's bounds are exactly the range of uint16_t, so the narrowing cast loses nothing.
void CBootconfPage::OnOK() {
    avmoni::BootconfValues& v = values_;
    v.folderPath = folder_->text().toStdString();
    v.handleName = handle_->text().toStdString();
    // checkedId() is -1 when no button is checked, which must not be stored as a type.
    if (exeTypes_->checkedId() >= 0)
        v.exeType = exeTypes_->checkedId();
    v.interfaceNumber = addresses_->Chosen();
    // Validate() has turned away every enabled field that fails; a field that fails here is
    // disabled, and its value stays as it was.
    if (const auto port = sheet::checkIntegerField(port_->text().toStdString(),
                                                   avmoni::kPortFieldMin, avmoni::kPortFieldMax))
        v.port = static_cast<std::uint16_t>(*port.value);
    // The text is checked whether or not the field is enabled: a valid number in a disabled field
    // is still taken, and only text that fails leaves the old interval.
    if (const auto seconds = sheet::checkNumberField(
            seconds_->text().toStdString(), avmoni::kCloseSecondsMin, avmoni::kCloseSecondsMax))
        v.closeIntervalSeconds = *seconds.value;
    for (std::size_t i = 0; i < checks_.size(); ++i)
        v.*kCheckValues[i] = checks_[i]->isChecked();
}

// Opens at the folder now in the field. A choice changes the field's text only and reaches values_
// in OnOK(); any other result leaves the text alone.
void CBootconfPage::OnBrowse() {
    CFolderDialog dialog(text(kBrowseTitle), folder_->text(), this,
                         CFolderDialog::kReturnOnlyFileSystemFolders);
    if (dialog.DoModal() == CFolderDialog::kChosen)
        folder_->setText(dialog.FolderPath());
}

} // namespace av
