#pragma once
// The pack list page of both programs' settings windows ("機体パックリスト"): the path of the
// pack list file, and a builder that appends to a chosen file every aircraft of the game's
// catalogue (<game folder>/aircraft/air*.lst) that the file does not hold yet.
//
// A build runs on a worker thread over the builder core; its log lines, progress, end caption
// and closing question reach the controls in order, as calls queued to the interface thread.
// While it runs the page says so through buildingChanged, so that a settings window can
// disable its OK and Cancel. A stop request takes effect between two list files. The page can
// also stand alone; destroying it stops a running build and waits for the worker, so nothing
// is written after it is gone.

#include "packlist/core/packlist.h"
#include "packlist/qt/ordered_ui_calls.h"

#include <QString>
#include <QWidget>

#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace av {

class PacklistDialogs;

class CPacklistPage : public QWidget {
    Q_OBJECT
public:
    // `baseFolder` is asked at the start of every scan: Avmoni passes a function that reads
    // the start-up page's game-folder field (edited, unsaved text); Avclnt one that returns
    // its copy of BaseDir.
    explicit CPacklistPage(std::function<QString()> baseFolder, QWidget* parent = nullptr);
    // With other dialogs than the real ones (tests).
    CPacklistPage(std::function<QString()> baseFolder, std::shared_ptr<PacklistDialogs> dialogs,
                  QWidget* parent = nullptr);
    ~CPacklistPage() override; // stops a running build and waits for the worker

    void setPackFile(const QString& path); // the path field (owner sets PackFile in)
    QString packFile() const;              // read back by the owner after OK
    bool isBuilding() const { return building_; }
    // Stop request and wait for the worker; the log and progress it left are shown, the page
    // is idle again and buildingChanged(false) has been sent. Nothing is written afterwards.
    // No question is asked: the owner calls this when its window goes away.
    void stopAndWait();

    // The browse button: an existing file becomes the pack list path.
    void OnBrowse();
    // The build button: starts a build, or asks a running one to stop. A press after a stop
    // request, while the worker finishes its list file, does nothing.
    void OnBuild();
    // Appends one line to the log box and shows it.
    void AppendLog(const QString& line);

    QLineEdit* pathField() const { return pathField_; }
    QPushButton* browseButton() const { return browseButton_; }
    QPushButton* buildButton() const { return buildButton_; }
    QProgressBar* progressBar() const { return progress_; }
    QPlainTextEdit* logBox() const { return log_; }

signals:
    void buildingChanged(bool building); // the sheet disables OK and Cancel while true

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // The scan of <base folder>/aircraft/air*.lst; tells the user when there is none.
    bool ScanListFiles();
    void BuildWorker();
    // The interface thread's end of a build, posted by the worker as its last call.
    void finishBuild();
    bool outputIsPackFile() const;
    void setBuilding(bool building);

    std::function<QString()> baseFolder_;
    std::shared_ptr<PacklistDialogs> dialogs_;

    QLineEdit* pathField_ = nullptr;
    QPushButton* browseButton_ = nullptr;
    QPushButton* buildButton_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPlainTextEdit* log_ = nullptr;

    // Written by the interface thread before the worker starts, then the worker's alone.
    std::filesystem::path gameFolder_;
    std::vector<std::filesystem::path> listFiles_;
    std::filesystem::path output_;
    QString outputText_; // the output as the user chose it, for the closing question
    CPacklist known_;    // loaded from the output before each build

    // Set by the interface thread when a build starts, cleared by it as a stop request.
    std::atomic<bool> running_{false};
    bool building_ = false;  // interface thread: from the start until finishBuild
    bool askAtEnd_ = false;  // the closing question is still wanted
    bool finishing_ = false; // the closing question is open
    QString buildCaption_;
    std::thread worker_;
    OrderedUiCalls uiCalls_{this};
};

} // namespace av
