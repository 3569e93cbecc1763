/*
 * Tests the generate command's sequence over scripted steps: which workbooks it runs and with
 * which log flag, where it stops, and whether compiling, downloading and starting the workbench
 * follow. ScriptedCommand replaces every step with a lambda that appends to `calls` and returns a
 * result set per case, so each test compares the recorded call list. The last test wires a real
 * GenerationRun over fake workbooks into the run step to show that a start-up macro cancel ends
 * the whole command.
 */
#include "run/GenerationCommands.h"

#include "common/RunLog.h"
#include "run/GenerationRun.h"
#include "run/RunState.h"
#include "support/FakeWorkbook.h"
#include "support/LogTexts.h"
#include "support/RecordingPrompts.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using ::testing::ElementsAre;

namespace {

// The command over scripted steps: each step records itself; runs fail for the workbooks
// listed in `failing`.
struct ScriptedCommand {
    RunState state;
    QStringList calls;
    QStringList failing;
    bool compiles = true;
    // Declared after the members the step lambdas read, so they exist when `command` is built; the
    // lambdas capture `this`, so a copy of a ScriptedCommand would still write into the original's
    // members.
    GenerationCommands command{state, steps()};

    GenerationSteps steps()
    {
        return {
            [this](const WorkbookChooser &c, bool keepLog) {
                // Names the chooser by its selected entry, or "(none)" when the index is out of
                // range, so a chooser left at -1 would be recorded as "run (none)".
                const QString name = c.selectedIndex >= 0 && c.selectedIndex < c.entries.size()
                                         ? c.entries[c.selectedIndex]
                                         : QStringLiteral("(none)");
                calls << QStringLiteral("run %1%2").arg(name, keepLog ? " keep" : "");
                // A workbook listed in `failing` makes its run report failure; every other run
                // succeeds.
                return !failing.contains(name);
            },
            [this] {
                calls << "compile";
                return compiles;
            },
            [this] {
                calls << "download";
                return DownloadResult::Downloaded;
            },
            [this](const QString &project) {
                calls << "workbench " + project;
                return true;
            },
        };
    }
    ScriptedCommand()
    {
        state.bStartStraton = true;
        state.BenchoraProjectList = "/p/Plant";
        // Every chooser starts on the path entry from forPath; cases then move only the third one.
        command.cbExcelSheet = WorkbookChooser::forPath("main.xlsx");
        command.cbExcelSheet2 = WorkbookChooser::forPath("two.xlsx");
        command.cbExcelSheet3 = WorkbookChooser::forPath("three.xlsx");
        command.cbExcelSheet4 = WorkbookChooser::forPath("four.xlsx");
    }
};

} // namespace

TEST(GenerationCommands, RunsTheChosenWorkbooksThenCompilesDownloadsAndStarts)
{
    struct Case {
        const char *what;
        bool extraVisible;
        int thirdIndex;
        QStringList failing;
        bool compiles;
        bool download, start;
        QStringList calls;
    };
    // Read from the expected calls: extra choosers run only with the panel visible and always with
    // keepLog set, a third chooser on index 0 or -1 is passed over, a failed run stops later runs
    // and compilation but not the workbench start, and a failed compile skips only the download.
    const Case cases[] = {
        {"extra panel hidden",
         false,
         1,
         {},
         true,
         true,
         true,
         {"run main.xlsx", "compile", "download", "workbench /p/Plant"}},
        {"third chooser on the active-sheet entry is skipped",
         true,
         0,
         {},
         true,
         true,
         true,
         {"run main.xlsx", "run two.xlsx keep", "run four.xlsx keep", "compile", "download",
          "workbench /p/Plant"}},
        {"third chooser without selection is skipped",
         true,
         -1,
         {},
         true,
         false,
         false,
         {"run main.xlsx", "run two.xlsx keep", "run four.xlsx keep", "compile"}},
        {"second workbook fails",
         true,
         1,
         {"two.xlsx"},
         true,
         true,
         true,
         {"run main.xlsx", "run two.xlsx keep", "workbench /p/Plant"}},
        {"compilation fails",
         false,
         1,
         {},
         false,
         true,
         true,
         {"run main.xlsx", "compile", "workbench /p/Plant"}},
        {"both follow-ups off", false, 1, {}, true, false, false, {"run main.xlsx", "compile"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh command per case, so no calls or choices carry over.
        ScriptedCommand s;
        s.command.XtraSheetsVisible = c.extraVisible;
        s.command.cbExcelSheet3.selectedIndex = c.thirdIndex;
        s.failing = c.failing;
        s.compiles = c.compiles;
        s.command.Download = c.download;
        s.command.StartStraton = c.start;
        s.command.BtnGenerateClick();
        EXPECT_EQ(s.calls, c.calls);
        // the plan shown before a build runs the workbooks the build runs
        QStringList runs, chosen;
        for (const QString &call : s.calls) {
            // Keeps the second word only: "run two.xlsx keep" gives two.xlsx.
            if (call.startsWith("run "))
                runs << call.section(' ', 1, 1);
        }
        for (const WorkbookChooser &w : s.command.chosenWorkbooks())
            chosen << w.entries[w.selectedIndex];
        // Compared only when nothing fails, because a failure cuts the runs short of the plan.
        if (c.failing.isEmpty()) {
            EXPECT_EQ(chosen, runs);
        }
    }
}

TEST(GenerationCommands, ReportsHowFarItGot)
{
    ScriptedCommand s;
    // With the fixture's defaults every stage succeeds.
    GenerationOutcome outcome = s.command.BtnGenerateClick();
    EXPECT_TRUE(outcome.generated && outcome.compiled && outcome.workbenchStarted);
    EXPECT_EQ(outcome.download, DownloadResult::Downloaded);
    // The same command is run again with the main workbook failing, so neither generation nor
    // compilation is reported and no download is made.
    s.failing = QStringList{"main.xlsx"};
    outcome = s.command.BtnGenerateClick();
    EXPECT_FALSE(outcome.generated || outcome.compiled);
    EXPECT_EQ(outcome.download, DownloadResult::NotMade);
}

TEST(GenerationCommands, AStartUpMacroCancelStopsEverythingAndTheWorkbench)
{
    QTemporaryDir dir;
    FakeWorkbooks excel;
    auto &book = excel.addBook(dir.path(), "plant.xlsx");
    FakeWorkbooks::addSheet(book, "Settings")->set(2, 2, "plant.xml");
    // Returning 0 from the start-up macro is what cancels the run.
    book.macros["OnWorkbookInitiate"] = [](const QString &) { return QVariant(0); };
    excel.activate(book);
    RunState state;
    RunLog log;
    RecordingPrompts prompts;
    GenerationRun run(state, excel, log, prompts);
    QStringList calls;
    // Only the run step is real; the later steps just record, so an empty `calls` shows that none
    // of them was reached.
    GenerationCommands command(state, {[&](const WorkbookChooser &c, bool keep) {
                                           return run.GenerateFromWorkbook(c, keep);
                                       },
                                       [&] {
                                           calls << "compile";
                                           return true;
                                       },
                                       [&] {
                                           calls << "download";
                                           return DownloadResult::Downloaded;
                                       },
                                       [&](const QString &) {
                                           calls << "workbench";
                                           return true;
                                       }});
    command.XtraSheetsVisible = true;
    command.cbExcelSheet2 = WorkbookChooser::forPath(dir.filePath("other.xlsx"));
    command.BtnGenerateClick(); // the main chooser on "Use active sheet in Excel"
    EXPECT_TRUE(calls.isEmpty());
    EXPECT_EQ(logTexts(log).last(),
              "Code Generation canceled by VbScript Macro: OnWorkbookInitiate=0");
    // The second chooser's workbook is never opened, so the cancel also stops the extra workbooks.
    EXPECT_FALSE(excel.calls.contains("Open " + dir.filePath("other.xlsx")));
}
