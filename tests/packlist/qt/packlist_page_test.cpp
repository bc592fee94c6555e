#include "packlist/qt/packlist_page.h"

#include "packlist/core/packlist_builder.h"
#include "tests/packlist/game_folder.h"
#include "tests/packlist/linux/held_list_file.h"
#include "tests/packlist/qt/scripted_dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace av {
namespace {

namespace fs = std::filesystem;
using test::GameFolder;
using test::HeldListFile;
using test::readBytes;
using test::ScriptedDialogs;

QString qtext(const fs::path& path) {
    return QString::fromStdString(path.string());
}

std::string dataFile(std::string_view identity) {
    return "REM aircraft\r\nIDENTIFY \"" + std::string(identity) + "\"\r\n";
}

// Threads of this process that are the page's build worker, by the name it gives them.
int workerThreads() {
    int count = 0;
    for (const auto& task : fs::directory_iterator("/proc/self/task")) {
        std::ifstream comm(task.path() / "comm");
        std::string name;
        std::getline(comm, name);
        count += name == "packlist-build" ? 1 : 0;
    }
    return count;
}

// The packs that a full build of the fixture's game appends to a new file.
const std::string kJetsPack = "\r\nPack=air_jets\r\nF-16C\r\nF/A-18C\r\n";
const std::string kHeldPack = "\r\nPack=air_mid\r\nA-10A\r\n";
const std::string kPropsPack = "\r\nPack=air_props\r\nP-51D\r\n";
const std::string kHeldLines = "aircraft/a10.dat x\r\n";

// A game with two list files, a page over it and the dialogs' answers. Tests that need a build
// held in the middle add air_mid.lst as a named pipe between the two.
class PacklistPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        game_.add("aircraft/jets/f16.dat", dataFile("F-16C"));
        game_.add("aircraft/jets/f18.dat", dataFile("F/A-18C"));
        game_.add("aircraft/a10.dat", dataFile("A-10A"));
        game_.add("aircraft/p51.dat", dataFile("P-51D"));
        jets_ = game_.add("aircraft/air_jets.lst",
                          "aircraft/jets/f16.dat x\r\naircraft\\jets\\F18.DAT\tx\r\n");
        props_ = game_.add("aircraft/air_props.lst", "aircraft/p51.dat x\r\n");
        fs::create_directories(game_ / "out");
        output_ = game_ / "out" / "Packlist.txt";
        dialogs_->outputFile = qtext(output_);
        page_ = std::make_unique<CPacklistPage>(
            [this] {
                ++baseFolderAsked_;
                return qtext(base_.empty() ? game_.path() : base_);
            },
            dialogs_);
    }

    void TearDown() override {
        if (!held_)
            return;
        // A failed test may leave the worker waiting in the pipe; let it read to the end.
        std::atomic<bool> done{false};
        std::thread unblock([&] {
            while (!done) {
                held_->release();
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
        });
        page_.reset();
        done = true;
        unblock.join();
    }

    HeldListFile& holdBuildInTheMiddle() {
        held_ = std::make_unique<HeldListFile>(game_ / "aircraft" / "air_mid.lst");
        EXPECT_TRUE(held_->created());
        return *held_;
    }

    // Presses the build button and waits for the page to be idle again.
    bool build() {
        page_->buildButton()->click();
        return QTest::qWaitFor([this] { return !page_->isBuilding(); }, 10000);
    }

    QStringList logLines() const {
        QStringList lines = page_->logBox()->toPlainText().split(QLatin1Char('\n'));
        if (!lines.isEmpty() && lines.back().isEmpty())
            lines.pop_back(); // every line ends with its break
        return lines;
    }

    GameFolder game_;
    fs::path jets_;
    fs::path props_;
    fs::path output_;
    fs::path base_; // the game folder the page is given; empty: game_
    int baseFolderAsked_ = 0;
    std::shared_ptr<ScriptedDialogs> dialogs_ = std::make_shared<ScriptedDialogs>();
    std::unique_ptr<HeldListFile> held_;
    std::unique_ptr<CPacklistPage> page_;
};

TEST_F(PacklistPageTest, NewOutputGetsEveryPackWithItsAircraftInListOrder) {
    QSignalSpy building(page_.get(), &CPacklistPage::buildingChanged);
    ASSERT_TRUE(build());

    EXPECT_EQ(readBytes(output_), kJetsPack + kPropsPack);
    EXPECT_EQ(logLines(), (QStringList{QString::fromUtf8(kBuildStartLog.data()), qtext(jets_),
                                       qtext(props_), "Done"}));
    EXPECT_EQ(page_->progressBar()->maximum(), 2);
    EXPECT_EQ(page_->progressBar()->value(), 2);
    EXPECT_EQ(page_->buildButton()->text(), QString::fromUtf8("リスト作成"));
    ASSERT_EQ(building.size(), 2);
    EXPECT_TRUE(building[0][0].toBool());
    EXPECT_FALSE(building[1][0].toBool());
    EXPECT_EQ(dialogs_->outputAsked, 1);
    // The path field was empty, so the user was asked and said OK.
    EXPECT_EQ(dialogs_->questionsAsked, 1);
    EXPECT_EQ(page_->packFile(), qtext(output_));
}

TEST_F(PacklistPageTest, SecondBuildWritesNothingAndAsksNothing) {
    ASSERT_TRUE(build());
    const std::string first = readBytes(output_);
    page_->logBox()->clear();

    ASSERT_TRUE(build());
    EXPECT_EQ(readBytes(output_), first);
    EXPECT_EQ(logLines(), (QStringList{QString::fromUtf8(kBuildStartLog.data()), qtext(jets_),
                                       qtext(props_), "Done"}));
    EXPECT_EQ(dialogs_->questionsAsked, 1); // the field names the output since the first
    EXPECT_EQ(baseFolderAsked_, 2);         // the game folder is asked at every scan
}

TEST_F(PacklistPageTest, QuestionOnlyWhenTheOutputIsNotThePackListFile) {
    std::ofstream(game_ / "out" / "Other.txt").put('\n');
    struct Case {
        const char* name;
        QString field;
        bool answer;
        bool asked;
        QString fieldAfter;
    };
    const QString output = qtext(output_);
    const QString other = qtext(game_ / "out" / "Other.txt");
    const Case cases[] = {
        {"empty field, OK", "", true, true, output},
        {"another file, OK", other, true, true, output},
        {"another file, Cancel", other, false, true, other},
        {"the output itself", output, true, false, output},
        {"the output by a relative name", QDir::current().relativeFilePath(output), true, false,
         QDir::current().relativeFilePath(output)},
    };
    for (const auto& c : cases) {
        page_->setPackFile(c.field);
        dialogs_->setAsPackFile = c.answer;
        dialogs_->questionsAsked = 0;
        ASSERT_TRUE(build()) << c.name;
        EXPECT_EQ(dialogs_->questionsAsked, c.asked ? 1 : 0) << c.name;
        EXPECT_EQ(page_->packFile(), c.fieldAfter) << c.name;
    }
}

TEST_F(PacklistPageTest, WithoutListFilesTheErrorIsShownAndNothingStarts) {
    GameFolder empty;
    empty.add("aircraft/f16.dat", dataFile("F-16C"));
    QSignalSpy building(page_.get(), &CPacklistPage::buildingChanged);
    for (const fs::path& folder : {empty.path(), empty / "missing"}) {
        base_ = folder;
        page_->buildButton()->click();
    }
    EXPECT_EQ(dialogs_->errorsShown, 2);
    EXPECT_EQ(dialogs_->outputAsked, 0);
    EXPECT_FALSE(page_->isBuilding());
    EXPECT_TRUE(building.isEmpty());
    EXPECT_FALSE(fs::exists(output_));
}

TEST_F(PacklistPageTest, CancelledSaveDialogStartsNothing) {
    dialogs_->outputFile.clear();
    QSignalSpy building(page_.get(), &CPacklistPage::buildingChanged);
    page_->buildButton()->click();
    EXPECT_EQ(dialogs_->outputAsked, 1);
    EXPECT_FALSE(page_->isBuilding());
    EXPECT_TRUE(building.isEmpty());
    EXPECT_EQ(page_->buildButton()->text(), QString::fromUtf8("リスト作成"));
}

TEST_F(PacklistPageTest, BrowseTakesTheChosenFileAndCancelKeepsThePath) {
    page_->setPackFile("Packlist.txt");
    page_->browseButton()->click();
    EXPECT_EQ(page_->packFile(), "Packlist.txt");
    dialogs_->packFile = "/data/packs/mine.txt";
    page_->browseButton()->click();
    EXPECT_EQ(page_->packFile(), "/data/packs/mine.txt");
    EXPECT_EQ(dialogs_->packFileAsked, 2);
}

TEST_F(PacklistPageTest, GameFolderIsReadAtTheStartOfEveryScan) {
    ASSERT_TRUE(build());
    GameFolder second;
    second.add("AIRCRAFT/heli/uh1.dat", dataFile("UH-1H"));
    second.add("AIRCRAFT/Air_Heli.Lst", "aircraft/heli/UH1.DAT x\r\n");
    base_ = second.path();
    ASSERT_TRUE(build());
    EXPECT_EQ(readBytes(output_), kJetsPack + kPropsPack + "\r\nPack=Air_Heli\r\nUH-1H\r\n");
}

TEST_F(PacklistPageTest, MoreThanThreeHundredListFilesKeepsTheFirstAndLogsTheRest) {
    GameFolder many;
    for (int i = 0; i < 302; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "aircraft/air%03d.lst", i);
        many.add(name, "");
    }
    base_ = many.path();
    ASSERT_TRUE(build());
    const QStringList log = logLines();
    ASSERT_GE(log.size(), 2);
    EXPECT_TRUE(log[0].contains("air300.lst"));
    EXPECT_TRUE(log[1].contains("air301.lst"));
    EXPECT_EQ(page_->progressBar()->maximum(), 300);
    EXPECT_EQ(page_->progressBar()->value(), 300);
    EXPECT_EQ(log.back(), "Done");
}

// A settings window around the page: its OK and Cancel follow buildingChanged. The build is
// held inside its second list file while the test looks, so what it sees is mid-build.
TEST_F(PacklistPageTest, StopMidBuildFinishesTheListFileAndEndsWithDone) {
    HeldListFile& held = holdBuildInTheMiddle();
    QDialog sheet;
    auto* layout = new QVBoxLayout(&sheet);
    layout->addWidget(page_.get());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &sheet);
    layout->addWidget(buttons);
    QObject::connect(page_.get(), &CPacklistPage::buildingChanged, buttons,
                     [buttons](bool building) {
                         for (auto* button : buttons->buttons())
                             button->setEnabled(!building);
                     });
    // The fixture owns the page; it leaves the window before the window goes.
    const auto giveBack = qScopeGuard([this] { page_->setParent(nullptr); });
    sheet.show();
    int ticks = 0;
    QTimer watchdog;
    QObject::connect(&watchdog, &QTimer::timeout, [&ticks] { ++ticks; });
    watchdog.start(10);

    page_->buildButton()->click();
    ASSERT_TRUE(held.waitForWorker());
    // The interface keeps turning and shows the worker's progress while it is held.
    const int before = ticks;
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= before + 5; }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([this] { return page_->progressBar()->value() == 1; }, 5000));
    EXPECT_TRUE(page_->isBuilding());
    EXPECT_EQ(page_->buildButton()->text(), QString::fromUtf8("中止"));
    EXPECT_EQ(page_->progressBar()->maximum(), 3);
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_FALSE(buttons->button(QDialogButtonBox::Cancel)->isEnabled());

    page_->buildButton()->click(); // stop
    page_->OnBuild();              // a second press while the stop is pending does nothing
    EXPECT_FALSE(page_->buildButton()->isEnabled());
    EXPECT_TRUE(page_->isBuilding());
    held.feed(kHeldLines);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !page_->isBuilding(); }, 10000));

    EXPECT_EQ(readBytes(output_), kJetsPack + kHeldPack); // the held file whole, nothing after
    EXPECT_EQ(logLines(), (QStringList{QString::fromUtf8(kBuildStartLog.data()), qtext(jets_),
                                       qtext(held.path()), "Done"}));
    EXPECT_EQ(page_->progressBar()->value(), 2);
    EXPECT_EQ(dialogs_->questionsAsked, 1); // the question follows a stop too
    EXPECT_EQ(page_->buildButton()->text(), QString::fromUtf8("リスト作成"));
    EXPECT_TRUE(page_->buildButton()->isEnabled());
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_TRUE(buttons->button(QDialogButtonBox::Cancel)->isEnabled());
}

TEST_F(PacklistPageTest, ClosingThePageAloneStopsAndWaitsWithoutTheQuestion) {
    HeldListFile& held = holdBuildInTheMiddle();
    QSignalSpy building(page_.get(), &CPacklistPage::buildingChanged);
    page_->show();
    page_->buildButton()->click();
    ASSERT_TRUE(held.waitForWorker());

    std::thread feeder([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.feed(kHeldLines);
    });
    page_->close(); // returns once the worker has ended
    feeder.join();

    EXPECT_FALSE(page_->isBuilding());
    EXPECT_EQ(workerThreads(), 0);
    ASSERT_EQ(building.size(), 2);
    EXPECT_FALSE(building[1][0].toBool());
    EXPECT_EQ(logLines().back(), "Done");
    EXPECT_EQ(dialogs_->questionsAsked, 0);
    EXPECT_EQ(page_->buildButton()->text(), QString::fromUtf8("リスト作成"));
    const std::string written = readBytes(output_);
    EXPECT_TRUE(written == kJetsPack + kHeldPack || written == kJetsPack + kHeldPack + kPropsPack)
        << written;
}

TEST_F(PacklistPageTest, DestroyedMidBuildLeavesNoWorkerAndNoWriteAfter) {
    HeldListFile& held = holdBuildInTheMiddle();
    page_->buildButton()->click();
    ASSERT_TRUE(held.waitForWorker());
    EXPECT_EQ(workerThreads(), 1);

    std::thread feeder([&held] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held.feed(kHeldLines);
    });
    page_.reset(); // stops the build and waits for the worker
    feeder.join();

    EXPECT_EQ(workerThreads(), 0);
    const std::string written = readBytes(output_);
    // Stopped during the held file: that pack is whole and the next is not begun (unless the
    // worker was faster than the stop request, which then ends the build after the next).
    EXPECT_TRUE(written == kJetsPack + kHeldPack || written == kJetsPack + kHeldPack + kPropsPack)
        << written;
    QTest::qWait(100); // calls the worker posted must not reach the gone page
    EXPECT_EQ(readBytes(output_), written);
    EXPECT_EQ(dialogs_->questionsAsked, 0);
}

} // namespace
} // namespace av
