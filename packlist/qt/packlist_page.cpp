#include "packlist/qt/packlist_page.h"

#include "desktop/qt/ui_text.h"
#include "packlist/core/packlist_builder.h"
#include "packlist/qt/packlist_dialogs.h"
#include "packlist/qt/packlist_page_texts.h"

#include <QByteArray>
#include <QCloseEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTextCursor>

#include <pthread.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace av {

namespace fs = std::filesystem;

namespace {

// The name the worker shows in the process's thread list.
constexpr const char* kWorkerThreadName = "packlist-build";

// Paths travel as the file system's bytes; the log shows them decoded as file names are.
fs::path toPath(const QString& name) {
    return fs::path(QFile::encodeName(name).toStdString());
}

QString toText(std::string_view bytes) {
    return QFile::decodeName(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace

CPacklistPage::CPacklistPage(std::function<QString()> baseFolder, QWidget* parent)
    : CPacklistPage(std::move(baseFolder), std::make_shared<QtPacklistDialogs>(), parent) {}

CPacklistPage::CPacklistPage(std::function<QString()> baseFolder,
                             std::shared_ptr<PacklistDialogs> dialogs, QWidget* parent)
    : QWidget(parent), baseFolder_(std::move(baseFolder)), dialogs_(std::move(dialogs)) {
    setWindowTitle(text(packlist_ui::kPageCaption));

    auto* label = new QLabel(text(packlist_ui::kPackListLabel), this);
    pathField_ = new QLineEdit(this);
    label->setBuddy(pathField_);
    browseButton_ = new QPushButton(text(packlist_ui::kBrowseText), this);
    browseButton_->setAutoDefault(false);
    // As narrow as its three dots, the path field takes the width.
    browseButton_->setFixedWidth(browseButton_->fontMetrics().horizontalAdvance(
                                     QString::fromUtf8(packlist_ui::kBrowseText)) +
                                 4 * browseButton_->fontMetrics().averageCharWidth());
    buildButton_ = new QPushButton(text(packlist_ui::kBuildText), this);
    buildButton_->setAutoDefault(false);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 100);
    progress_->setValue(0);
    progress_->setTextVisible(false);

    log_ = new QPlainTextEdit(this);
    log_->setReadOnly(true);
    log_->setLineWrapMode(QPlainTextEdit::NoWrap);
    log_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    log_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // A read-only box would take the window's grey; the log is always shown on white.
    QPalette palette = log_->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, Qt::white);
        palette.setColor(group, QPalette::Text, Qt::black);
    }
    log_->setPalette(palette);

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(pathField_, 0, 1);
    layout->addWidget(browseButton_, 0, 2);
    layout->addWidget(buildButton_, 1, 0);
    layout->addWidget(progress_, 1, 1, 1, 2);
    layout->addWidget(log_, 2, 0, 1, 3);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(1, 1);

    connect(browseButton_, &QPushButton::clicked, this, &CPacklistPage::OnBrowse);
    connect(buildButton_, &QPushButton::clicked, this, &CPacklistPage::OnBuild);
}

CPacklistPage::~CPacklistPage() {
    // The owner may be half destroyed already; it hears nothing more from the page.
    blockSignals(true);
    stopAndWait();
}

void CPacklistPage::setPackFile(const QString& path) {
    pathField_->setText(path);
}

QString CPacklistPage::packFile() const {
    return pathField_->text();
}

void CPacklistPage::stopAndWait() {
    running_ = false;
    if (worker_.joinable())
        worker_.join();
    if (finishing_)
        return; // the closing question is open; the page turns idle when it is answered
    askAtEnd_ = false;
    uiCalls_.runPending(); // the worker's last calls, its end among them
}

void CPacklistPage::OnBrowse() {
    const QPointer<CPacklistPage> self(this);
    const auto dialogs = dialogs_; // stays alive even if the page goes while the dialog is open
    const QString chosen = dialogs->choosePackFile(this);
    if (!self || chosen.isEmpty())
        return;
    pathField_->setText(chosen);
}

void CPacklistPage::OnBuild() {
    if (building_) {
        // A stop request; once given, further presses wait for the worker to end.
        if (running_.exchange(false))
            buildButton_->setEnabled(false);
        return;
    }
    if (!ScanListFiles())
        return;

    const QPointer<CPacklistPage> self(this);
    const auto dialogs = dialogs_;
    const QString chosen = dialogs->chooseOutputFile(this);
    if (!self || chosen.isEmpty())
        return;
    outputText_ = chosen;
    output_ = toPath(chosen);
    setBuilding(true);
    known_.Load(output_); // a new or empty file gives an empty table

    buildCaption_ = buildButton_->text();
    buildButton_->setText(text(packlist_ui::kStopText));
    progress_->setRange(0, static_cast<int>(listFiles_.size()));
    progress_->setValue(0);
    askAtEnd_ = true;
    running_ = true;
    worker_ = std::thread([this] { BuildWorker(); });
    pthread_setname_np(worker_.native_handle(), kWorkerThreadName);
}

bool CPacklistPage::ScanListFiles() {
    gameFolder_ = toPath(baseFolder_ ? baseFolder_() : QString());
    listFiles_ =
        av::ScanListFiles(gameFolder_, [this](std::string_view line) { AppendLog(toText(line)); });
    if (!listFiles_.empty())
        return true;
    const auto dialogs = dialogs_;
    dialogs->showNoAircraftFolder(this);
    return false;
}

void CPacklistPage::BuildWorker() {
    const auto log = [this](std::string_view line) {
        uiCalls_.post([this, text = toText(line)] { AppendLog(text); });
    };
    const auto progress = [this](std::size_t position) {
        uiCalls_.post([this, position] { progress_->setValue(static_cast<int>(position)); });
    };
    try {
        BuildPacklist(listFiles_, gameFolder_, output_, known_, running_, log, progress);
    } catch (const std::exception& e) {
        // Only an allocation or a library failure gets here; the page must still end the build.
        log(e.what());
    }
    uiCalls_.post([this] { finishBuild(); });
}

void CPacklistPage::finishBuild() {
    if (worker_.joinable())
        worker_.join(); // it has posted this call as its last act
    if (askAtEnd_ && !outputIsPackFile()) {
        finishing_ = true;
        const QPointer<CPacklistPage> self(this);
        const auto dialogs = dialogs_;
        const bool take = dialogs->askSetAsPackFile(this);
        if (!self)
            return;
        finishing_ = false;
        if (take)
            pathField_->setText(outputText_);
    }
    buildButton_->setText(buildCaption_);
    buildButton_->setEnabled(true);
    running_ = false;
    setBuilding(false);
}

bool CPacklistPage::outputIsPackFile() const {
    const QString field = pathField_->text();
    if (field == outputText_)
        return true;
    // The same file named another way, such as the default "Packlist.txt" relative to the
    // working folder and the full path the save dialog gives for it.
    const QFileInfo current(field);
    const QFileInfo output(outputText_);
    return !field.isEmpty() && current.exists() && output.exists() &&
           current.canonicalFilePath() == output.canonicalFilePath();
}

void CPacklistPage::setBuilding(bool building) {
    building_ = building;
    emit buildingChanged(building);
}

void CPacklistPage::AppendLog(const QString& line) {
    log_->setUpdatesEnabled(false);
    QTextCursor end(log_->document());
    end.movePosition(QTextCursor::End);
    end.insertText(line + QLatin1Char('\n'));
    log_->setTextCursor(end);
    log_->setUpdatesEnabled(true);
    log_->ensureCursorVisible();
    log_->horizontalScrollBar()->setValue(0);
    log_->setFocus();
}

void CPacklistPage::closeEvent(QCloseEvent* event) {
    // Alone in a window of its own, closing the window ends a running build first.
    if (isWindow())
        stopAndWait();
    QWidget::closeEvent(event);
}

} // namespace av
