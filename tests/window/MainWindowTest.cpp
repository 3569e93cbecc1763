/*
 * Tests MainWindow over a TK5DB and a scripted middleware, covering what a first start shows and
 * how options are read from and written to the settings store and the sheet history file. It also
 * covers the four workbook boxes with Browse, Delete and workbooks given at start, the options
 * dialog, the debug view and the log, and, in DemoWindowTest, whole generation runs of the example
 * substation workbook. Every window is made through open(), which syncs the shared store and
 * records message box texts in shown, so prompts are checked without a modal box waiting. Stored
 * options and history are checked only after the window that wrote them has been destroyed or
 * closed.
 */
#include "window/MainWindow.h"
#include "app/OptionStore.h"
#include "download/ScriptedMiddleware.h"
#include "project/TK5DB.h"
#include "run/RunState.h"
#include "support/LogTexts.h"
#include "support/QtPrinters.h"
#include "window/LogView.h"
#include "window/OptionsDialog.h"
#include "window/PlanDialog.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QSplitter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QUrl>
#include <ctime>
#include <gmock/gmock.h>
#include <limits>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// The examples folder lies two levels above the fixtures folder; the demo tests copy their
// workbook and template from there.
QString examplesFolder()
{
    return QDir(QStringLiteral(TESSILY_FIXTURES "/../../examples")).absolutePath();
}

// A window over a history file of the test's own, with an empty option store, message boxes
// recorded.
class WindowTest : public ::testing::Test {
protected:
    // All tests share one settings store, so it is emptied before each test.
    void SetUp() override { options().clear(); }

    static QSettings &options()
    {
        // Static, so every test and window in the program uses the same store; sync on each call
        // reloads what was written to it since the last call.
        static QSettings store(settingsOrganization(), settingsApplication());
        store.sync();
        return store;
    }

    QString historyPath() const { return dir.filePath("tessily.ini"); }

    void writeHistory(const QByteArray &text)
    {
        QFile file(historyPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    std::unique_ptr<MainWindow> open()
    {
        options().sync();
        // The history file lies in the test's own temporary folder, so no history carries over
        // between tests.
        auto window = std::make_unique<MainWindow>(db, middleware, historyPath());
        // Message boxes only append their text to shown, so no test stops on a modal box.
        window->prompts().setShow([this](const QString &, const QString &text) { shown << text; });
        return window;
    }

    // Adds a failure naming the object when no child of that type and name exists, and returns
    // whatever was found.
    template <typename T> static T *child(MainWindow &window, const char *name)
    {
        T *found = window.findChild<T *>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    // Indexes 0 to 3 pick the first to fourth workbook box by object name.
    static QComboBox *box(MainWindow &window, int i)
    {
        static const char *const names[] = {"cbExcelSheet", "cbExcelSheet2", "cbExcelSheet3",
                                            "cbExcelSheet4"};
        return child<QComboBox>(window, names[i]);
    }

    static QStringList entries(QComboBox *box)
    {
        QStringList texts;
        for (int i = 0; i < box->count(); ++i)
            texts << box->itemText(i);
        return texts;
    }

    // Sends the key straight to the box, as a key press arrives when the box has focus.
    static void pressDelete(QComboBox *box)
    {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
        QApplication::sendEvent(box, &press);
    }

    QTemporaryDir dir;
    TK5DB db;
    ScriptedMiddleware middleware;
    // Text of every message box the window would have shown, in order.
    QStringList shown;
};

TEST_F(WindowTest, FirstStartWithoutStoredSettings)
{
    auto window = open();
    EXPECT_EQ(window->windowTitle(), "Virerur Code generator V1.53B1 (2017/06/30) XE (Macros)");
    // An empty store makes the window log that it uses defaults, and nothing else.
    EXPECT_THAT(logTexts(window->log()), ElementsAre("Using default parameteres"));
    auto *log = child<LogView>(*window, "ListBox1");
    // The window's log view holds the same lines as its log.
    EXPECT_EQ(log->lines(), window->log().lines());
    // With no history, the first box offers only the active sheet and the others only "no file".
    EXPECT_THAT(entries(box(*window, 0)), ElementsAre("Use active sheet in Excel"));
    for (int i = 1; i < 4; ++i)
        EXPECT_THAT(entries(box(*window, i)), ElementsAre("<No Excel file>"));
    for (const char *item : {"Download1", "StartSTRATON1", "ForceGenerateDebugCode",
                             "ForceEmbedSymbolsOfAllVariables"})
        EXPECT_TRUE(child<QAction>(*window, item)->isChecked()) << item;
    EXPECT_FALSE(child<QAction>(*window, "ShowDebugInformation1")->isChecked());
    EXPECT_TRUE(child<QWidget>(*window, "PageControl1")->isHidden());
    EXPECT_TRUE(child<QWidget>(*window, "XtraSheets")->isHidden());
    EXPECT_FALSE(child<QWidget>(*window, "ImgPlus")->isHidden());
    EXPECT_TRUE(child<QWidget>(*window, "ImgMinus")->isHidden());
    EXPECT_TRUE(child<QWidget>(*window, "CompilerErrorList")->isHidden());
    // The window size used when no size is stored.
    EXPECT_EQ(window->size(), QSize(447, 604));
}

// A long run's log must not hold the window: each line costs the same however many came
// before. The lines come faster than a screen frame, as a run's do, so the view paints as it
// goes. Processor time, the least of two rounds, so that other load on the machine does not
// count; ten times the lines cost about 10 times as much when the cost is linear, 100 times
// when it grows with the square of the lines.
TEST_F(WindowTest, AddingLogLinesCostsInProportionToTheirNumber)
{
    auto window = open();
    window->show();
    // Each round clears the log, lets pending paints run, then times only the LogLine calls; the
    // smaller of two rounds is kept.
    const auto cost = [&window](int lines) {
        std::clock_t least = std::numeric_limits<std::clock_t>::max();
        for (int round = 0; round < 2; ++round) {
            window->log().clear();
            QApplication::processEvents();
            const std::clock_t begin = std::clock();
            for (int i = 0; i < lines; ++i)
                window->log().LogLine(QStringLiteral("Writing variable SIG_%1").arg(i));
            least = std::min(least, std::clock() - begin);
        }
        // At least one tick, so a measurement of zero cannot make the ratio below divide by zero.
        return double(std::max<std::clock_t>(least, 1));
    };
    const double few = cost(500);
    const double many = cost(5000);
    // For 500 against 5000 lines, 25 lies between the about tenfold growth of a linear cost and
    // the hundredfold of a quadratic one.
    EXPECT_LT(many / few, 25.0) << "500 lines: " << few << " ticks, 5000 lines: " << many;
    // The view holds exactly the last round's lines, so clearing the log also cleared the view.
    EXPECT_EQ(child<LogView>(*window, "ListBox1")->count(), 5000);
}

TEST_F(WindowTest, StoreWithOnlyTheTwoActionsAppliesThemAndDefaultsTheRest)
{
    // A store holding only these two keys still counts as lacking the options: the defaults line
    // is logged, these two are applied and every other option takes its default.
    options().setValue("StartStraton", 0);
    options().setValue("Download", 0);
    auto window = open();
    EXPECT_THAT(logTexts(window->log()), ElementsAre("Using default parameteres"));
    EXPECT_FALSE(child<QAction>(*window, "StartSTRATON1")->isChecked());
    EXPECT_FALSE(child<QAction>(*window, "Download1")->isChecked());
    EXPECT_TRUE(child<QAction>(*window, "ForceGenerateDebugCode")->isChecked());
    EXPECT_TRUE(window->settings().DeleteAppliXML);
    EXPECT_FALSE(window->settings().ShowDebug);
}

TEST_F(WindowTest, SavesTheOptionsWithTopAndLeftOnlyWhenThePositionIsKept)
{
    // Each pass starts from an empty store; the first checks that Top and Left are left out when
    // the position is not kept.
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "position kept" : "position not kept");
        options().clear();
        {
            auto window = open();
            window->settings().SaveWindowPosition = keep;
            window->resize(520, 610);
            child<QAction>(*window, "Download1")->setChecked(false);
            // Triggering turns ShowDebug on, from its default of off.
            child<QAction>(*window, "ShowDebugInformation1")->trigger();
        }
        // The window was destroyed at the end of the block, which is when it writes the options;
        // sync reads them back.
        options().sync();
        EXPECT_EQ(options().value("Width").toInt(), 520);
        EXPECT_EQ(options().value("Height").toInt(), 610);
        EXPECT_EQ(options().contains("Top"), keep);
        EXPECT_EQ(options().contains("Left"), keep);
        EXPECT_EQ(options().value("Download").toInt(), 0);
        EXPECT_EQ(options().value("ShowDebug").toInt(), 1);
        EXPECT_EQ(options().value("SaveWindowPosition").toInt(), keep ? 1 : 0);

        auto reopened = open();
        // A complete store gives no defaults line on reopening.
        EXPECT_TRUE(logTexts(reopened->log()).isEmpty());
        EXPECT_FALSE(child<QAction>(*reopened, "Download1")->isChecked());
        // ShowDebug stored as 1 shows the debug pages when the window opens.
        EXPECT_FALSE(child<QWidget>(*reopened, "PageControl1")->isHidden());
        // When the position is not kept, the reopened window does not take the stored 520 by 610.
        EXPECT_EQ(reopened->size(), keep ? QSize(520, 610) : QSize(460, 660));
    }
}

TEST_F(WindowTest, SettingsAndHistoryThatCannotBeWrittenAreReportedNamingTheFile)
{
    // A folder where each file should be: no user, root included, can replace it.
    const QString optionsPath = OptionsFile::defaultPath();
    QFile::remove(optionsPath);
    ASSERT_TRUE(QDir().mkpath(optionsPath));
    // Removes the folder however the test ends, so later tests can write the store again.
    const auto restore = qScopeGuard([&optionsPath] { QDir(optionsPath).removeRecursively(); });
    // A folder where the history file goes blocks that write as well.
    ASSERT_TRUE(QDir().mkpath(historyPath()));
    QStringList lines;
    {
        auto window = open();
        // Lines are gathered from the signal, because the window and its log are gone before the
        // checks run.
        QObject::connect(&window->log(), &RunLog::lineAdded,
                         [&lines](const QString &line) { lines << line; });
        // Changes an option, then the window closes at the end of the block and tries to write
        // both files.
        child<QAction>(*window, "Download1")->setChecked(false);
    }
    const QString joined = lines.join(u'\n');
    for (const QString &path : {optionsPath, historyPath()}) {
        SCOPED_TRACE(path.toStdString());
        // Each of the two failures is logged naming its own path.
        EXPECT_TRUE(
            joined.contains(QStringLiteral("Cannot write file \"%1\". Is a directory").arg(path)))
            << joined.toStdString();
    }
}

TEST_F(WindowTest, HistoryAndSelectionsComeFromTheFileAndGoBackToIt)
{
    // CB2=9 points past the three entries the boxes hold; Exp=1 opens the extra boxes.
    writeHistory("[SheetsHistory]\n1=/w/a.xlsx\n2=/w/b.xls\n"
                 "[LastUsed]\nCB0=2\nCB1=1\nCB2=9\nCB3=0\nExp=1\n");
    {
        auto window = open();
        EXPECT_THAT(entries(box(*window, 0)),
                    ElementsAre("Use active sheet in Excel", "/w/a.xlsx", "/w/b.xls"));
        EXPECT_THAT(entries(box(*window, 3)),
                    ElementsAre("<No Excel file>", "/w/a.xlsx", "/w/b.xls"));
        EXPECT_EQ(box(*window, 0)->currentIndex(), 2);
        EXPECT_EQ(box(*window, 1)->currentIndex(), 1);
        EXPECT_EQ(box(*window, 2)->currentIndex(), -1); // beyond the list: no selection
        EXPECT_FALSE(child<QWidget>(*window, "XtraSheets")->isHidden());
        EXPECT_TRUE(child<QWidget>(*window, "ImgPlus")->isHidden());
        EXPECT_FALSE(child<QWidget>(*window, "ImgMinus")->isHidden());
        // Choosing the first history entry in the fourth box and collapsing the extra boxes must
        // both reach the saved file.
        box(*window, 3)->setCurrentIndex(1);
        child<QToolButton>(*window, "ImgMinus")->click();
    }
    Settings saved;
    saved.loadHistory(historyPath());
    EXPECT_THAT(saved.SheetsHistory, ElementsAre("/w/a.xlsx", "/w/b.xls"));
    // The out-of-range selection is saved as -1 and the fourth box's new choice as 1, and Exp
    // turns false after ImgMinus.
    EXPECT_THAT(saved.LastUsed, ElementsAre(2, 1, -1, 1));
    EXPECT_FALSE(saved.Exp);
}

TEST_F(WindowTest, BrowseSelectsAKnownPathOrAddsANewOneToEveryBox)
{
    writeHistory("[SheetsHistory]\n1=/w/Plant.xlsx\n");
    auto window = open();
    QString picked;
    // Browse uses whatever this picker returns instead of a file dialog, here the value of picked.
    window->setFilePicker([&picked](QWidget *) { return picked; });

    picked = "/W/PLANT.XLSX"; // known, in another case
    child<QPushButton>(*window, "ButtonBrowse3")->click();
    // A path that matches a history entry apart from letter case selects that entry instead of
    // adding one, so the box keeps two entries.
    EXPECT_EQ(box(*window, 2)->currentIndex(), 1);
    EXPECT_EQ(box(*window, 2)->count(), 2);

    picked = "/w/new.ods";
    child<QPushButton>(*window, "ButtonBrowse2")->click();
    // A new path is added to the end of all four boxes but selected only in the box whose Browse
    // was pressed; the first box stays on entry 0.
    for (int i = 0; i < 4; ++i)
        EXPECT_THAT(entries(box(*window, i)).mid(1), ElementsAre("/w/Plant.xlsx", "/w/new.ods"));
    EXPECT_EQ(box(*window, 1)->currentIndex(), 2);
    EXPECT_EQ(box(*window, 0)->currentIndex(), 0);

    picked.clear(); // the dialog was cancelled
    child<QPushButton>(*window, "ButtonBrowse")->click();
    // An empty pick leaves both the entries and the selection as they were.
    EXPECT_EQ(box(*window, 0)->count(), 3);
    EXPECT_EQ(box(*window, 0)->currentIndex(), 0);
}

// Workbooks given to the program (a file manager opening them) are chosen as Browse would.
TEST_F(WindowTest, WorkbooksGivenToTheProgramAreChosenOnePerBox)
{
    writeHistory("[SheetsHistory]\n1=/w/Plant.xlsx\n");
    auto window = open();
    window->show();
    window->chooseWorkbooks({"/W/PLANT.XLSX", "relative.ods"});
    // A relative path is made absolute against the current folder before it is added.
    const QString relative = QDir::current().absoluteFilePath("relative.ods");
    for (int i = 0; i < 4; ++i)
        EXPECT_THAT(entries(box(*window, i)).mid(1), ElementsAre("/w/Plant.xlsx", relative));
    // One workbook per box in order: the first matches the history entry, the second is added; the
    // third box gets none and stays on entry 0.
    EXPECT_EQ(box(*window, 0)->currentIndex(), 1);
    EXPECT_EQ(box(*window, 1)->currentIndex(), 2);
    EXPECT_EQ(box(*window, 2)->currentIndex(), 0);
    EXPECT_TRUE(box(*window, 1)->isVisible()); // the further boxes are shown
    EXPECT_THAT(window->log().lines().join(u'|').toStdString(), Not(HasSubstr("Only the first")));

    auto crowded = open();
    // Five workbooks for four boxes: the fifth is neither chosen nor added to any box, and the log
    // says only the first four were taken.
    crowded->chooseWorkbooks({"/w/1.xlsx", "/w/2.xlsx", "/w/3.xlsx", "/w/4.xlsx", "/w/5.xlsx"});
    EXPECT_EQ(box(*crowded, 3)->currentText(), "/w/4.xlsx");
    EXPECT_THAT(entries(box(*crowded, 0)).join(u'|').toStdString(), Not(HasSubstr("5.xlsx")));
    EXPECT_THAT(crowded->log().lines().join(u'|').toStdString(),
                HasSubstr("Only the first 4 workbooks given are chosen"));
}

TEST_F(WindowTest, DeleteRemovesTheSelectedEntryFromEveryBox)
{
    writeHistory("[SheetsHistory]\n1=/w/a.xlsx\n2=/w/b.xlsx\n3=/w/c.xlsx\n"
                 "[LastUsed]\nCB0=2\nCB1=2\nCB2=3\nCB3=0\n");
    auto window = open();

    pressDelete(box(*window, 3)); // entry 0 cannot be removed
    EXPECT_EQ(box(*window, 3)->count(), 4);

    pressDelete(box(*window, 1)); // b.xlsx, selected in the first two boxes
    for (int i = 0; i < 4; ++i)
        EXPECT_THAT(entries(box(*window, i)).mid(1), ElementsAre("/w/a.xlsx", "/w/c.xlsx"));
    // Boxes that had b.xlsx selected fall back to entry 0; the third box had c.xlsx at index 3 and
    // keeps it at index 2.
    EXPECT_EQ(box(*window, 0)->currentIndex(), 0);
    EXPECT_EQ(box(*window, 1)->currentIndex(), 0);
    EXPECT_EQ(box(*window, 2)->itemText(box(*window, 2)->currentIndex()), "/w/c.xlsx");
    EXPECT_EQ(box(*window, 3)->currentIndex(), 0);
}

TEST_F(WindowTest, OptionsDialogOkCopiesBackCancelChangesNothing)
{
    auto window = open();
    struct Case {
        const char *button;
        bool applied;
    };
    // Cancel (Button2) runs first, so the window still holds its defaults when OK (Button1) gets
    // the same clicks.
    for (const Case c : {Case{"Button2", false}, Case{"Button1", true}}) {
        SCOPED_TRACE(c.button);
        bool deleteEnabledBefore = false, deleteEnabledAfter = true, deleteChecked = false;
        // S1Click does not return until the dialog closes, so the dialog is driven from a zero
        // timer that fires while it is open.
        QTimer::singleShot(0, window.get(), [&] {
            auto *dialog = window->findChild<OptionsDialog *>();
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->windowTitle(), "Options");
            auto *start = dialog->findChild<QCheckBox *>("cbStartWorkbench");
            auto *deleteXml = dialog->findChild<QCheckBox *>("cbDeleteAppliXML");
            // These two are shown checked and cannot be changed.
            for (const char *fixed : {"CheckBox1", "CheckBox2"}) {
                auto *box = dialog->findChild<QCheckBox *>(fixed);
                EXPECT_TRUE(box->isChecked() && !box->isEnabled()) << fixed;
            }
            deleteEnabledBefore = deleteXml->isEnabled();
            start->click(); // unchecks the workbench start
            // Turning off the workbench start disables DeleteAppliXML but leaves it checked.
            deleteEnabledAfter = deleteXml->isEnabled();
            deleteChecked = deleteXml->isChecked();
            dialog->findChild<QCheckBox *>("cbStratonAllocateStatusFlags_VSI")->click();
            dialog->findChild<QCheckBox *>("cbDownloadToRTU")->click();
            dialog->findChild<QPushButton *>(c.button)->click();
        });
        window->S1Click();
        EXPECT_TRUE(deleteEnabledBefore);
        EXPECT_FALSE(deleteEnabledAfter);
        EXPECT_TRUE(deleteChecked);
        // Cancel leaves StartStraton, ForceVSI and Download as they were; OK applies the three
        // clicks.
        EXPECT_EQ(window->settings().StartStraton, !c.applied);
        EXPECT_EQ(window->settings().ForceVSI, c.applied);
        EXPECT_EQ(child<QAction>(*window, "Download1")->isChecked(), !c.applied);
        // DeleteAppliXML stays true either way, because its box was only disabled.
        EXPECT_TRUE(window->settings().DeleteAppliXML);
    }
}

TEST_F(WindowTest, TheLibreOfficeChoiceIsStoredWithTheOptionsAndAStoreWithoutItReadsThemAll)
{
    options().clear();
    {
        auto window = open();
        EXPECT_FALSE(window->settings().UseLibreOffice);
        // Ticks the LibreOffice choice and presses OK once the dialog opened by S1Click is up.
        QTimer::singleShot(0, window.get(), [&] {
            auto *dialog = window->findChild<OptionsDialog *>();
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QCheckBox *>("cbUseLibreOffice")->click();
            dialog->findChild<QPushButton *>("Button1")->click();
        });
        window->S1Click();
        EXPECT_TRUE(window->settings().UseLibreOffice);
    }
    options().sync();
    EXPECT_EQ(options().value("UseLibreOffice").toInt(), 1);
    // Each open() makes a fresh window from the store; no defaults line means a store with the new
    // key is read as complete.
    EXPECT_TRUE(logTexts(open()->log()).isEmpty());
    EXPECT_TRUE(open()->settings().UseLibreOffice);

    // a store written before the choice existed reads every option and leaves it off
    options().remove("UseLibreOffice");
    options().sync();
    auto older = open();
    EXPECT_TRUE(logTexts(older->log()).isEmpty());
    EXPECT_FALSE(older->settings().UseLibreOffice);
}

TEST_F(WindowTest, EscapeClosesTheOptionsDialogAsCancel)
{
    auto window = open();
    // Escape on the dialog acts as Cancel, so the DebugGen click is dropped and the option stays
    // on.
    QTimer::singleShot(0, window.get(), [&] {
        auto *dialog = window->findChild<OptionsDialog *>();
        dialog->findChild<QCheckBox *>("cbStratonGenerateDebugCode")->click();
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(dialog, &escape);
    });
    window->S1Click();
    EXPECT_TRUE(window->settings().DebugGen);
}

TEST_F(WindowTest, DebugSwitchTwiceRestoresTheView)
{
    auto window = open();
    window->show();
    auto *view = child<QWidget>(*window, "PageControl1");
    auto *splitter = child<QSplitter>(*window, "Splitter1");
    // The checks are relative to the starting state, so the test holds whatever the default is.
    const bool before = view->isVisible();
    window->ShowDebugInformation1Click();
    EXPECT_NE(view->isVisible(), before);
    // The splitter handle beside the pages is shown and hidden along with them.
    EXPECT_NE(splitter->handle(1)->isVisible(), before);
    EXPECT_EQ(window->settings().ShowDebug, !before);
    window->ShowDebugInformation1Click();
    EXPECT_EQ(view->isVisible(), before);
    EXPECT_EQ(splitter->handle(1)->isVisible(), before);
    EXPECT_EQ(window->settings().ShowDebug, before);
}

TEST_F(WindowTest, OpenInNotepadWritesTheLogToTheTemporaryFolder)
{
    // TMPDIR and VISUAL are changed only while the action runs and are set back at once.
    const QByteArray oldTemp = qgetenv("TMPDIR"), oldVisual = qgetenv("VISUAL");
    qputenv("TMPDIR", dir.path().toLocal8Bit());
    qputenv("VISUAL", "true"); // an editor that starts and ends at once
    auto window = open();
    window->log().LogLine("second line");
    child<QAction>(*window, "OpeninNotepad1")->trigger();
    qputenv("TMPDIR", oldTemp);
    qputenv("VISUAL", oldVisual);

    QFile file(dir.filePath("LOG.TXT"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = window->log().lines();
    // The file holds every log line in local 8-bit encoding, each ended by CR LF; no message box
    // was shown.
    EXPECT_EQ(file.readAll(), (lines.join("\r\n") + "\r\n").toLocal8Bit());
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(WindowTest, HelpWithoutTheInstallationSaysSo)
{
    auto window = open();
    child<QAction>(*window, "PelagrinHelp1")->trigger();
    // Without help installed, the only reaction is this one message box.
    EXPECT_THAT(shown, ElementsAre("Not able to open help file"));
}

// The demo generated from the window: the command runs on its worker thread, the window
// shows each line, and the workbench start's message box is shown by the window.
class DemoWindowTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        // The example workbook and template are copied into the test's folder, so a test may
        // change them.
        for (const char *name : {"substation.xlsx", "substation.xml"})
            QFile::copy(examplesFolder() + u'/' + QLatin1String(name),
                        dir.filePath(QLatin1String(name)));
        // K5MAIN is unset during each demo test and restored afterwards when it had a value.
        m_oldK5main = qgetenv("K5MAIN");
        qunsetenv("K5MAIN");
    }
    void TearDown() override
    {
        if (!m_oldK5main.isEmpty())
            qputenv("K5MAIN", m_oldK5main);
    }

    // Generates the demo; false when the command did not end within a minute.
    bool generate(MainWindow &window, bool deviceRuns = true)
    {
        // Browse in the first box picks the copied workbook.
        window.setFilePicker([this](QWidget *) { return dir.filePath("substation.xlsx"); });
        child<QPushButton>(window, "ButtonBrowse")->click();
        if (deviceRuns)
            scriptDevice();
        // A local event loop waits for generateFinished, and the one-minute timer ends the wait if
        // the signal never comes.
        QEventLoop loop;
        bool finished = false;
        QObject::connect(&window, &MainWindow::generateFinished, &loop,
                         [&](const GenerationOutcome &result) {
                             outcome = result;
                             finished = true;
                             loop.quit();
                         });
        QTimer::singleShot(60000, &loop, &QEventLoop::quit);
        child<QPushButton>(window, "BtnGenerate")->click();
        // Read right after the click, while the command runs, so it shows whether Generate was
        // disabled during the run.
        generateDisabledWhileRunning = !child<QPushButton>(window, "BtnGenerate")->isEnabled();
        // Skips the loop when the signal already came during the click; otherwise the loop would
        // wait the full minute.
        if (!finished)
            loop.exec();
        return finished;
    }

    // A device that stops, receives and starts the application as asked.
    void scriptDevice()
    {
        middleware.status = 15;
        // Every command returns 0; the status moves only on AppStop and AppStart, and LoadCode
        // posts two messages.
        middleware.onExecute = [this](const QString &command) {
            if (command == "AppStop") {
                middleware.status = 16;
            } else if (command.startsWith("LoadCode:")) {
                middleware.post(4, 100);
                middleware.post(12, 0);
            } else if (command == "AppStart") {
                middleware.status = 15;
            }
            return 0;
        };
    }

    bool generateDisabledWhileRunning = false;
    GenerationOutcome outcome;
    QByteArray m_oldK5main;
};

TEST_F(DemoWindowTest, GenerateRunsToTheEndWithTheLogLinesInOrder)
{
    auto window = open();
    ASSERT_TRUE(generate(*window));
    EXPECT_TRUE(generateDisabledWhileRunning);
    EXPECT_TRUE(child<QPushButton>(*window, "BtnGenerate")->isEnabled());

    const QStringList lines = window->log().lines();
    auto *list = child<LogView>(*window, "ListBox1");
    // The view shows exactly the log's lines, with the last one current.
    EXPECT_EQ(list->lines(), lines);
    EXPECT_EQ(list->currentRow(), list->count() - 1);
    const QStringList texts = logTexts(window->log());
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_THAT(texts, Contains("Successful compilation"));
    const QString ip = window->state().IpAddress;
    EXPECT_THAT(texts, Contains("Project downloaded succesfully to :" + ip));
    const QString projectFolder = window->state().ProjectName;
    // The middleware receives exactly these three commands, loading APPLI.XTI from the run's
    // project folder.
    EXPECT_THAT(middleware.executed,
                ElementsAre("AppStop", "LoadCode:" + projectFolder + "/APPLI.XTI", "AppStart"));
    // The download dialog is hidden again once the download has ended.
    EXPECT_TRUE(window->findChild<QDialog *>("TDownloadForm")->isHidden());
    EXPECT_TRUE(outcome.generated && outcome.compiled);
    EXPECT_EQ(outcome.download, DownloadResult::Downloaded);
    EXPECT_THAT(texts, ::testing::Not(Contains("Using default parameteres")));
    // The workbench is not installed: its message box was shown by the window.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown.front().contains("W6Main.exe")) << shown.front().toStdString();
    // A positive extent shows that the window measured the run's lines.
    EXPECT_GT(window->horizontalExtent(), 0);

    // The README's picture of the window: TESSILY_WINDOW_PICTURE=path.png.
    if (const QString picture = qEnvironmentVariable("TESSILY_WINDOW_PICTURE");
        !picture.isEmpty()) {
        // Opens the debug pages on Main Code and enlarges the window before the picture is taken.
        window->ShowDebugInformation1Click();
        child<QTabWidget>(*window, "PageControl1")->setCurrentIndex(1);
        window->resize(760, 720);
        window->show();
        QApplication::processEvents();
        EXPECT_TRUE(window->grab().save(picture));
    }
}

TEST_F(DemoWindowTest, ClosingTheDownloadDialogEndsTheDownloadAndTheCommandGoesOn)
{
    auto window = open();
    auto *dialog = window->findChild<QDialog *>("TDownloadForm");
    ASSERT_NE(dialog, nullptr);
    middleware.onExecute = [](const QString &) { return 0; }; // the device never stops
    bool shownWhileWaiting = false;
    bool generateEnabled = true;
    QString lastShownLine;
    QTimer poll;
    // The poll acts once, at the first tick that sees the dialog visible while the command is
    // still running.
    QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
        if (dialog->isVisible() && !shownWhileWaiting) {
            shownWhileWaiting = true;
            // The command is still running, and the window already shows its lines.
            auto *list = child<LogView>(*window, "ListBox1");
            // value() gives an empty string for an empty list, so an empty view fails the check
            // below instead of crashing.
            lastShownLine = list->lines().value(list->count() - 1);
            generateEnabled = child<QPushButton>(*window, "BtnGenerate")->isEnabled();
            dialog->close();
        }
    });
    poll.start(50);
    ASSERT_TRUE(generate(*window, false));
    EXPECT_TRUE(shownWhileWaiting);
    EXPECT_TRUE(lastShownLine.endsWith("Downloading to :" + window->state().IpAddress))
        << lastShownLine.toStdString();
    EXPECT_FALSE(generateEnabled);
    // Compiling ended before the download; closing the dialog ends only the download, and the run
    // goes on to its last log line and the workbench prompt.
    EXPECT_TRUE(outcome.compiled);
    EXPECT_EQ(outcome.download, DownloadResult::ClosedByUser);
    EXPECT_EQ(logTexts(window->log()).back(), "Project probably not downloaded");
    ASSERT_EQ(shown.size(), 1); // the workbench start still follows
}

TEST_F(DemoWindowTest, ClosingTheWindowDuringACommandClosesItWhenTheCommandEnds)
{
    auto window = open();
    window->show();
    auto *dialog = window->findChild<QDialog *>("TDownloadForm");
    ASSERT_NE(dialog, nullptr);
    middleware.onExecute = [](const QString &) { return 0; }; // the device never stops
    QString statusWhileRunning;
    bool openWhileRunning = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, dialog, [&] {
        if (dialog->isVisible() && statusWhileRunning.isEmpty()) {
            // Closing while a command runs keeps the window open and says so in the status bar;
            // the window closes when the command ends.
            window->close();
            statusWhileRunning = window->statusBar()->currentMessage();
            openWhileRunning = window->isVisible();
            dialog->close(); // the command goes on to its end
        }
    });
    poll.start(50);
    ASSERT_TRUE(generate(*window, false));
    EXPECT_EQ(statusWhileRunning, "Generating: the window closes when it ends");
    EXPECT_TRUE(openWhileRunning);
    // By the time generate returns, the window has closed.
    EXPECT_FALSE(window->isVisible());
    // Closing saved the settings: the history names the workbook the command ran.
    QFile history(historyPath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_TRUE(history.readAll().contains("substation.xlsx"));
}

TEST_F(DemoWindowTest, TemplateViewShowsTheRunsDescriptors)
{
    auto window = open();
    window->show();
    window->ShowDebugInformation1Click();
    ASSERT_TRUE(generate(*window));
    const RunState &state = window->state();
    auto *view = child<QTabWidget>(*window, "PageControl1");
    // A program's page shows its text once the user turns to it.
    auto turnTo = [view](int page) {
        view->setCurrentIndex(page);
        QApplication::processEvents();
        // Each section page is itself a tab widget, and turnTo returns the first program's page
        // inside it.
        return qobject_cast<QTabWidget *>(view->widget(page))->widget(0);
    };
    QStringList pages;
    for (int i = 0; i < view->count(); ++i)
        pages << view->tabText(i);
    EXPECT_THAT(pages, ElementsAre("User Data", "Main Code", "Function Blocks", "Signal Types",
                                   "Macros", "Code Section", "Generated Code"));

    auto *userData = qobject_cast<QListWidget *>(view->widget(0));
    ASSERT_NE(userData, nullptr);
    // User Data holds one row per line of the signal sheet.
    EXPECT_EQ(userData->count(), state.SignalSheet.lines.size());

    struct Row {
        int page;
        std::vector<QString> names;
    };
    // Collects the tab names in order; the view must show them in the same order.
    auto names = [](const auto &tabs) {
        std::vector<QString> list;
        for (const auto &tab : tabs)
            list.push_back(tab->name);
        return list;
    };
    const Row rows[] = {
        {1, names(state.Template.MainCodePages)},
        {2, names(state.Template.FunctionBlocksPages)},
        {3, names(state.Template.SignalTypesPages)},
        {4, names(state.Template.MacrosPages)},
        {5, names(state.Template.CodeSectionsPages)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(pages[row.page].toStdString());
        auto *tabs = qobject_cast<QTabWidget *>(view->widget(row.page));
        ASSERT_NE(tabs, nullptr);
        std::vector<QString> captions;
        for (int i = 0; i < tabs->count(); ++i)
            captions.push_back(tabs->tabText(i));
        EXPECT_EQ(captions, row.names);
        // The program tabs of each section sit at the bottom.
        EXPECT_EQ(tabs->tabPosition(), QTabWidget::South);
    }
    ASSERT_FALSE(state.Template.MainCodePages.empty());
    QWidget *mainPage = turnTo(1);
    auto *code = mainPage->findChild<QPlainTextEdit *>("reCode");
    ASSERT_NE(code, nullptr);
    // The first main program page shows its code lines joined by newlines.
    EXPECT_EQ(code->toPlainText(), state.Template.MainCodePages.front()->reCode.join('\n'));

    ASSERT_FALSE(state.Template.SignalTypesPages.empty());
    const TSignalTypeTab &type = *state.Template.SignalTypesPages.front();
    auto *variants = turnTo(3)->findChild<QTabWidget *>("PC");
    ASSERT_NE(variants, nullptr);
    // A signal type's page holds one tab per entry of its PC list, in the same order.
    ASSERT_EQ(variants->count(), static_cast<int>(type.PC.size()));
    for (int i = 0; i < variants->count(); ++i)
        EXPECT_EQ(variants->tabText(i), type.PC[i]->name);

    // The last section shows the run's generated code.
    ASSERT_TRUE(state.GenTab);
    auto *generated = turnTo(6)->findChild<QPlainTextEdit *>("reCode");
    ASSERT_NE(generated, nullptr);
    EXPECT_EQ(generated->toPlainText(), state.GenTab->reCode.join('\n'));
}

// With "Show the changes before writing the project", Generate shows the plan first; Cancel
// ends the run with a log line and nothing written, "Write project" goes on as without it.
TEST_F(DemoWindowTest, ShowTheChangesAsksBeforeWritingAndCancelWritesNothing)
{
    options().setValue("ShowChanges", 1);
    auto window = open();
    struct Pass {
        const char *name;
        bool write;
        const char *mainAction; // of the main program in the plan
    } const passes[] = {
        {"cancel before the first build", false, "created"},
        {"write the first build", true, "created"},
        {"cancel after the template changed", false, "replaced"},
    };
    for (const Pass &pass : passes) {
        SCOPED_TRACE(pass.name);
        // Only the third pass edits the template, so Main, written by the second pass, is planned
        // as replaced.
        if (!pass.write && QString(pass.mainAction) == "replaced") {
            QFile xml(dir.filePath("substation.xml"));
            ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
            QByteArray text = xml.readAll();
            xml.close();
            // Three edits to the template text give the plan changes to show.
            text.replace("IF Init THEN", "IF Init AND Time_Sync_Enabled THEN");
            text.replace("#define MAX_PORTS 8", "#define MAX_PORTS 16");
            text.replace("Heartbeat of the application", "Heartbeat of the station");
            ASSERT_TRUE(xml.open(QIODevice::WriteOnly | QIODevice::Truncate));
            xml.write(text);
        }
        QString mainAction;
        QTimer poll;
        // Waits until the plan dialog is visible, then stops polling, reads the action planned for
        // Main and presses Write or Cancel.
        QObject::connect(&poll, &QTimer::timeout, window.get(), [&] {
            auto *dialog = window->findChild<PlanDialog *>();
            if (!dialog || !dialog->isVisible())
                return;
            poll.stop();
            const auto found =
                dialog->tree()->findItems("Main", Qt::MatchExactly | Qt::MatchRecursive);
            if (!found.isEmpty()) {
                mainAction = found.front()->text(1);
                dialog->tree()->setCurrentItem(found.front());
            }
            // The README's picture of the dialog: TESSILY_PLAN_PICTURE=path.png.
            if (const QString picture = qEnvironmentVariable("TESSILY_PLAN_PICTURE");
                !picture.isEmpty() && mainAction == "replaced") {
                QApplication::processEvents();
                EXPECT_TRUE(dialog->grab().save(picture));
            }
            (pass.write ? dialog->writeButton() : dialog->cancelButton())->click();
        });
        poll.start(20);
        ASSERT_TRUE(generate(*window));
        EXPECT_EQ(mainAction, pass.mainAction);
        const QStringList texts = logTexts(window->log());
        if (pass.write) {
            EXPECT_TRUE(outcome.generated && outcome.compiled);
            EXPECT_THAT(texts, Contains("Successful compilation"));
        } else {
            EXPECT_FALSE(outcome.generated);
            EXPECT_THAT(texts, Contains("Cancelled: the project was not written"));
        }
        // After a cancel before any build, the project folder does not exist at all.
        if (!pass.write && mainAction == "created") {
            EXPECT_FALSE(QFileInfo::exists(window->state().ProjectName));
        }
    }
}

} // namespace

TEST_F(DemoWindowTest, CheckTemplateLogsTheDiagnosticsAndMarksTheirLines)
{
    QFile xml(dir.filePath("substation.xml"));
    ASSERT_TRUE(xml.open(QIODevice::ReadWrite));
    QByteArray text = xml.readAll();
    // Misspells one macro call in the copied template.
    text.replace("%%Heartbeat(Life_Counter)%%", "%%Hearbeat(Life_Counter)%%");
    xml.resize(0);
    xml.write(text);
    xml.close();

    auto window = open();
    window->setFilePicker([this](QWidget *) { return dir.filePath("substation.xlsx"); });
    child<QPushButton>(*window, "ButtonBrowse")->click();
    QAction *check = child<QAction>(*window, "CheckTemplate");
    // The action is bound to Ctrl+K.
    EXPECT_EQ(check->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_K));
    check->trigger();

    const QString file = dir.filePath("substation.xml");
    EXPECT_THAT(
        logTexts(window->log()),
        Contains(
            file +
            R"(:63:9: error: macro call "Hearbeat" names no macro (did you mean "Heartbeat"?); the line stays as written [unknown-macro])"));
    // The macro meant is not reported as never called: that follows from the slip.
    EXPECT_THAT(logTexts(window->log()), Contains("1 error, 0 warnings"));
    auto *view = child<QPlainTextEdit>(*window, "CheckedTemplate");
    ASSERT_EQ(view->extraSelections().size(), 1);
    EXPECT_EQ(view->textCursor().blockNumber(), 63 - 1); // shown at the first
    EXPECT_EQ(view->extraSelections()[0].cursor.blockNumber(), 63 - 1);
    EXPECT_EQ(view->extraSelections()[0].cursor.positionInBlock(), 8);
}

TEST_F(DemoWindowTest, CheckTemplateWithUseActiveSheetAsksTheRunsWorkbookComponent)
{
    auto window = open();
    box(*window, 0)->setCurrentIndex(0); // "Use active sheet in Excel"
    child<QAction>(*window, "CheckTemplate")->trigger();
    // The file readers have no workbook open: the check says so instead of asking for a
    // workbook file.
    const QStringList log = logTexts(window->log());
    // The check must not ask for a workbook file, and must say that no workbook is open.
    EXPECT_FALSE(log.contains("Check: choose the workbook whose template to check"));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const QString &l) {
        return l.startsWith("Check: no active workbook to check");
    })) << log.join('\n').toStdString();
}

TEST_F(DemoWindowTest, ExportWritesTheLastGeneratedProjectAndSaysSoInTheLog)
{
    auto window = open();
    QAction *exportAction = child<QAction>(*window, "ExportProject");
    exportAction->trigger(); // nothing generated yet
    EXPECT_THAT(logTexts(window->log()), Contains("Export: generate a project first"));
    ASSERT_TRUE(generate(*window));
    const QString st = dir.filePath("exported.st");
    // The export picker gives the path to write to, instead of a save dialog.
    window->setExportPicker([&](QWidget *) { return st; });
    exportAction->trigger();
    EXPECT_THAT(logTexts(window->log()), Contains("Exported Structured Text: " + st));
    QFile file(st);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The exported file holds Structured Text with a Main program.
    EXPECT_TRUE(file.readAll().contains("PROGRAM Main\n"));
}

TEST_F(DemoWindowTest, OpenReportWritesTheLastRunsReportAndHandsItToTheBrowser)
{
    auto window = open();
    auto *openReport = window->findChild<QAction *>("OpenReport");
    ASSERT_NE(openReport, nullptr);
    EXPECT_FALSE(openReport->isEnabled()) << "no run yet";
    QList<QUrl> opened;
    // Opened URLs are recorded instead of reaching a browser.
    window->setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    // Removed first, so the file read below was written by this run's action.
    QFile::remove(MainWindow::reportPath());
    ASSERT_TRUE(generate(*window));
    ASSERT_TRUE(openReport->isEnabled());
    openReport->trigger();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0], QUrl::fromLocalFile(MainWindow::reportPath()));
    QFile page(MainWindow::reportPath());
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QString html = QString::fromUtf8(page.readAll());
    EXPECT_TRUE(html.contains("<h1>Generation report</h1>"));
    EXPECT_TRUE(html.contains("Nordhavn_RTU1"));
    EXPECT_TRUE(html.contains("END: the list ends here"));
    // The example sheet gives 44 rows, and the report shows each of them exactly once.
    EXPECT_EQ(html.count("id=ar"), 44) << "every row read, once";
}

TEST_F(DemoWindowTest, AReportThatCannotBeWrittenIsSaidAndNoBrowserOpens)
{
    auto window = open();
    QList<QUrl> opened;
    window->setUrlOpener([&opened](const QUrl &url) {
        opened << url;
        return true;
    });
    ASSERT_TRUE(generate(*window));
    const QByteArray oldTemp = qgetenv("TMPDIR");
    // An empty name makes the test's folder itself TMPDIR, where a folder is then made at the
    // report's path; "gone" names a folder that is never made.
    const struct {
        const char *what;
        const char *temp; // under the test's folder
        bool folderInPlace;
    } cases[] = {
        {"a folder has taken the report's place", "", true},
        {"the temporary folder does not exist", "gone", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        qputenv("TMPDIR", dir.filePath(QLatin1String(c.temp)).toLocal8Bit());
        const QString path = MainWindow::reportPath();
        if (c.folderInPlace) {
            ASSERT_TRUE(QDir().mkpath(path));
        }
        shown.clear();
        opened.clear();
        window->findChild<QAction *>("OpenReport")->trigger();
        EXPECT_TRUE(opened.isEmpty());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(path) && path.startsWith(dir.path()))
            << shown[0].toStdString();
        // A failed write must not fall back to writing the report in the working folder.
        EXPECT_FALSE(QFile::exists(QStringLiteral("tessily-report.html")))
            << "written in the folder the program was started from";
    }
    // TMPDIR is removed again when it was unset before, instead of being left set to an empty
    // value.
    if (oldTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", oldTemp);
}
