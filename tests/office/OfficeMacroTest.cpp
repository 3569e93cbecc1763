/*
 * Tests how a generation run drives a workbook's macros in LibreOffice. The start-up macro's
 * result decides whether the run goes on and what is logged, and the completion macro receives the
 * task argument. Missing, failing, locked and killed cases end in set messages. MacroRun writes a
 * temporary .ods with Settings and Signals sheets and a template, then wires a GenerationRun to an
 * OfficeWorkbooks bridge, a RunLog and silent prompts, counting project writes instead of writing
 * projects. Tests call generate(), read the log through texts(), and reopen the book through d1()
 * to see what a macro wrote.
 */
#include "office/OfficeTestSupport.h"

#include "common/Failure.h"
#include "common/RunLog.h"
#include "common/UserPrompts.h"
#include "office/VbaProject.h"
#include "run/GenerationRun.h"
#include "run/RunState.h"
#include "run/WorkbookChooser.h"
#include "support/LogTexts.h"
#include "support/QtPrinters.h"
#include "support/XlsxTestBook.h"

#include <QFile>
#include <QTemporaryDir>
#include <csignal>
#include <gmock/gmock.h>
#include <thread>

using ::testing::Contains;
using ::testing::Not;

namespace {

// Smallest plant template the run accepts; its SignalTypes variables point at sheet 2 from row 2,
// where the Signals table holds only a header and END, so no signals are generated.
const char *const kTemplate = R"(<Plant>
  <MainCode><Main><CODE FileName="Main">start;</CODE></Main></MainCode>
  <SignalTypes>
    <Variables>
      <SignalTypeSheet>2</SignalTypeSheet>
      <SignalTypeStartRow>2</SignalTypeStartRow>
      <SignalTypeColon>1</SignalTypeColon>
      <Tag>2</Tag>
    </Variables>
  </SignalTypes>
</Plant>
)";

// Writes Sheet1.D1 and marks the document modified, as an engineer's macro would.
const char *const kNoteMacro = R"(
Sub Note(text)
    ThisComponent.Sheets(0).getCellRangeByName("D1").String = text
End Sub
)";

// Drops every message, so a run never blocks waiting on a user.
struct Prompts final : UserPrompts {
    void message(const QString &, const QString &) override {}
};

// A generation run through LibreOffice on an .ods whose Basic module the test writes. The
// project writer is left out: the run's completion macros still run.
struct MacroRun {
    QTemporaryDir dir;
    OfficeWorkbooks excel;
    // Counts calls of the project updater, so a test sees whether the run got as far as writing a
    // project.
    int projectsWritten = 0;
    RunState state;
    RunLog log;
    Prompts prompts;
    // Members are built in declaration order, so run gets state, excel, log and prompts already
    // constructed; declaring run above them would hand it references to unbuilt objects.
    GenerationRun run{state, excel, log, prompts};
    // The workbook generate() opens; the .xlsm test points it at another book.
    QString path;

    // Options default to the shared LibreOffice; a test that kills LibreOffice passes
    // ownOfficeOptions to get a process of its own.
    explicit MacroRun(const QString &basic,
                      OfficeBridgeOptions options = OfficeWorkbooks::defaultOptions())
        : excel(options)
    {
        QFile t(dir.filePath("template.xml"));
        EXPECT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(kTemplate);
        t.close();
        // The Settings rows name template.xml, written just above into the same directory as the
        // workbook.
        const QByteArray tables = odsTable("Settings", {{"Settings"},
                                                        {"Template", "template.xml"},
                                                        {"Project", "Plant"},
                                                        {"Address", "127.0.0.1"},
                                                        {"Main type", "Main"},
                                                        {"Main name", "Main"}}) +
                                  odsTable("Signals", {{"Type", "Tag"}, {"END"}});
        // kNoteMacro is appended to every module, so any test macro can call Note.
        path = writeMacroOds(dir.filePath("plant.ods"), tables, basic + kNoteMacro);
        // Stands in for the project writer; returning true reports success, so the completion
        // macros still run.
        run.setProjectUpdater([this](TCodeTab &, TCodeTab &) {
            ++projectsWritten;
            return true;
        });
    }
    bool generate() { return run.GenerateFromWorkbook(WorkbookChooser::forPath(path), false); }
    QStringList texts() const { return logTexts(log); }
    // Reopens the book and reads sheet 1, row 1, column 4, which is D1, where Note writes.
    QString d1()
    {
        excel.Open(path);
        return cellText(excel.Sheet(1)->Cell(1, 4));
    }
};

} // namespace

TEST(OfficeMacros, TheStartupMacroCancelsOrLogsItsResult)
{
    // Each case gives the start-up macro's body, whether the run goes on, and the log line
    // expected.
    const struct {
        const char *body;
        bool generated;
        const char *line;
    } cases[] = {
        {"OnWorkbookInitiate = 0", false,
         "Code Generation canceled by VbScript Macro: OnWorkbookInitiate=0"},
        {"", false, "Code Generation canceled by VbScript Macro: OnWorkbookInitiate=0"},
        {"OnWorkbookInitiate = 5", true, "Run Macro : OnWorkbookInitiate=5"},
        {"OnWorkbookInitiate = True", true, "Run Macro : OnWorkbookInitiate=4294967295"},
        {"OnWorkbookInitiate = \"7\"", true, "Run Macro : OnWorkbookInitiate=7"},
    };
    // Worked values: an empty body returns nothing and counts as 0, which cancels; Basic's True is
    // -1, which read as an unsigned 32-bit number logs as 4294967295; the string "7" is taken as
    // 7.
    for (const auto &c : cases) {
        MacroRun r(
            QStringLiteral("Function OnWorkbookInitiate()\n    %1\nEnd Function\n").arg(c.body));
        EXPECT_EQ(r.generate(), c.generated) << c.body;
        EXPECT_THAT(r.texts(), Contains(QString(c.line))) << c.body;
        // bStartStraton follows the run's outcome.
        EXPECT_EQ(r.state.bStartStraton, c.generated) << c.body;
    }
}

TEST(OfficeMacros, OnGeneratedExReceivesTheTaskArgumentAndOnGeneratedIsTheFallback)
{
    // When both completion macros exist, only OnGeneratedEx runs and gets "MTASK=0;", which Note
    // leaves in D1.
    MacroRun withEx("Sub OnGeneratedEx(argument As String)\n    Note argument\nEnd Sub\n"
                    "Sub OnGenerated()\n    Note \"old\"\nEnd Sub\n");
    ASSERT_TRUE(withEx.generate()) << withEx.texts().join('\n').toStdString();
    EXPECT_THAT(withEx.texts(), Contains(QString("Run Macro : OnGeneratedEx(MTASK=0;)")));
    EXPECT_THAT(withEx.texts(), Not(Contains(QString("Run Macro : OnGenerated"))));
    EXPECT_EQ(withEx.d1(), "MTASK=0;");

    // Without OnGeneratedEx the run falls back to OnGenerated.
    MacroRun old("Sub OnGenerated()\n    Note \"old\"\nEnd Sub\n");
    ASSERT_TRUE(old.generate()) << old.texts().join('\n').toStdString();
    EXPECT_THAT(old.texts(), Contains(QString("Run Macro : OnGenerated")));
    EXPECT_EQ(old.d1(), "old");
}

TEST(OfficeMacros, CellsTheStartupMacroChangesAreReadAsChanged)
{
    // B3 is row 3 of Settings, the Project row holding "Plant"; ProjectName reading "Renamed"
    // shows the cells are read after the start-up macro has run.
    MacroRun r("Function OnWorkbookInitiate()\n"
               "    ThisComponent.Sheets(0).getCellRangeByName(\"B3\").String = \"Renamed\"\n"
               "    OnWorkbookInitiate = 1\nEnd Function\n");
    ASSERT_TRUE(r.generate()) << r.texts().join('\n').toStdString();
    EXPECT_EQ(r.state.ProjectName, "Renamed");
}

TEST(OfficeMacros, AMissingMacroFailsAndAQualifiedNameLooksInItsModuleOnly)
{
    MacroRun r("Function Answer()\n    Answer = 42\nEnd Function\n");
    // With no OnWorkbookInitiate the run still generates and logs nothing about it.
    EXPECT_TRUE(r.generate()) << r.texts().join('\n').toStdString();
    for (const QString &line : r.texts())
        EXPECT_FALSE(line.contains("OnWorkbookInitiate")) << line.toStdString();
    EXPECT_EQ(failureOf([&] { r.excel.Run("Nowhere"); }), "The workbook has no macro Nowhere");
    // Results come back as qint64; names match regardless of case, and a qualified name is looked
    // up only in its own module.
    EXPECT_EQ(r.excel.Run("Module1.Answer"), QVariant(qint64(42)));
    EXPECT_EQ(r.excel.Run("answer"), QVariant(qint64(42)));
    EXPECT_EQ(failureOf([&] { r.excel.Run("Module2.Answer"); }),
              "The workbook has no macro Module2.Answer");
}

// LibreOffice ends a Basic macro at its first runtime error and hands back what the macro
// had set by then; a module that does not compile runs none of its macros. Neither reports an
// error to the caller: a start-up macro that fails before setting its result counts as
// returning nothing, so the run is cancelled rather than going on unchecked.
TEST(OfficeMacros, AFailingMacroReturnsWhatItHadSetAndABrokenModuleReturnsNothing)
{
    // Worked cases: 3 is set and then Error 5 stops the macro, so 3 comes back; Error 5 before any
    // assignment returns empty, which cancels; the unclosed "Broken(" keeps the module from
    // compiling, so even the valid function returns nothing.
    const struct {
        const char *source;
        QVariant result;
        const char *line;
    } cases[] = {
        {"Function OnWorkbookInitiate()\n    OnWorkbookInitiate = 3\n    Error 5\n"
         "    OnWorkbookInitiate = 4\nEnd Function\n",
         qint64(3), "Run Macro : OnWorkbookInitiate=3"},
        {"Function OnWorkbookInitiate()\n    Error 5\nEnd Function\n", QVariant(),
         "Code Generation canceled by VbScript Macro: OnWorkbookInitiate=0"},
        {"Function OnWorkbookInitiate()\n    OnWorkbookInitiate = 3\nEnd Function\nFunction "
         "Broken(\n",
         QVariant(), "Code Generation canceled by VbScript Macro: OnWorkbookInitiate=0"},
    };
    for (const auto &c : cases) {
        MacroRun r(c.source);
        // The result of generate() is not checked here; only the log line and the macro's direct
        // result are.
        r.generate();
        EXPECT_THAT(r.texts(), Contains(QString(c.line))) << c.source;
        EXPECT_EQ(r.excel.Run("OnWorkbookInitiate"), c.result) << c.source;
    }
}

TEST(OfficeMacros, APasswordProtectedWorkbookFailsToOpenWithItsName)
{
    // SaveLocked stores a password-protected copy of the book at the path passed as its argument.
    MacroRun r(R"(
Sub SaveLocked(target As String)
    Dim p(0) As New com.sun.star.beans.PropertyValue
    p(0).Name = "Password"
    p(0).Value = "secret"
    ThisComponent.storeToURL(ConvertToURL(target), p())
End Sub
)");
    r.excel.Open(r.path);
    const QString locked = r.dir.filePath("locked.ods");
    r.excel.Run("SaveLocked", locked);
    ASSERT_TRUE(QFile::exists(locked));
    // The failure message starts with the locked file's path.
    const QString failure = failureOf([&] { r.excel.Open(locked); });
    EXPECT_TRUE(failure.startsWith(locked + ": LibreOffice cannot open it"))
        << failure.toStdString();
}

TEST(OfficeMacros, LibreOfficeKilledDuringARunFailsTheRunAndTheNextRunStartsAnother)
{
    // the macro leaves a file when it starts: LibreOffice is killed while it runs, however
    // long opening the workbook took
    QTemporaryDir marks;
    // The macro creates this file as it starts, so the kill lands during its 4000 ms Wait however
    // long opening took.
    const QString running = marks.filePath("running");
    MacroRun r(QStringLiteral("Function OnWorkbookInitiate()\n"
                              "    Dim f As Integer\n"
                              "    f = FreeFile\n"
                              "    Open \"%1\" For Output As #f\n"
                              "    Close #f\n"
                              "    Wait 4000\n"
                              "    OnWorkbookInitiate = 1\n"
                              "End Function\n")
                   .arg(running),
               ownOfficeOptions("killed"));
    // Attach starts this test's own LibreOffice, so its pid can be looked up before the run.
    r.excel.Attach();
    const qint64 pid = officeListeningOn(ownOfficePipe("killed"));
    ASSERT_NE(pid, 0);
    // Polls every 20 ms for up to 120000 ms for the mark, then kills LibreOffice whether or not
    // the mark appeared.
    std::thread killer([pid, running] {
        for (int waited = 0; !QFile::exists(running) && waited < 120000; waited += 20)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        ::kill(pid_t(pid), SIGKILL);
    });
    EXPECT_FALSE(r.generate());
    killer.join();
    // The run stopped before writing any project.
    EXPECT_EQ(r.projectsWritten, 0);
    EXPECT_TRUE(
        r.texts().last().startsWith("Exel Sheet parsing error:The macro OnWorkbookInitiate: "
                                    "LibreOffice ended or the connection to it was lost"))
        << r.texts().join('\n').toStdString();

    // The same MacroRun generates again; the bridge must start a fresh LibreOffice in place of the
    // killed one.
    EXPECT_TRUE(r.generate()) << r.texts().join('\n').toStdString();
    EXPECT_EQ(r.projectsWritten, 1);
    EXPECT_THAT(r.texts(), Contains(QString("Run Macro : OnWorkbookInitiate=1")));
}

TEST(OfficeMacros, AnXlsmWorkbooksVbaModuleRunsItsMacros)
{
    // An empty module leaves only Note in the .ods; the macros under test come from the VBA
    // project of the .xlsm built below.
    MacroRun r("");
    const QString project = r.dir.filePath("vbaProject.bin");
    writeVbaProject(project,
                    "Function OnWorkbookInitiate()\n    OnWorkbookInitiate = 5\nEnd Function\n"
                    "Sub OnGeneratedEx(argument As String)\n"
                    "    Worksheets(1).Range(\"D1\").Value = argument\nEnd Sub\n");
    {
        // The block ends the test book once it is saved, before generate() opens the file.
        XlsxTestBook book(r.dir.filePath("plant.xlsm"));
        lxw_worksheet *settings = book.addSheet("Settings");
        const char *const cells[][2] = {{"Settings", ""},      {"Template", "template.xml"},
                                        {"Project", "Plant"},  {"Address", "127.0.0.1"},
                                        {"Main type", "Main"}, {"Main name", "Main"}};
        // Writes the same six Settings rows as the .ods version, two columns each.
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 2; ++column)
                worksheet_write_string(settings, lxw_row_t(row), lxw_col_t(column),
                                       cells[row][column], nullptr);
        lxw_worksheet *signalSheet = book.addSheet("Signals");
        worksheet_write_string(signalSheet, 0, 0, "Type", nullptr);
        worksheet_write_string(signalSheet, 1, 0, "END", nullptr);
        ASSERT_EQ(workbook_add_vba_project(book.workbook(), qPrintable(project)), LXW_NO_ERROR);
        r.path = book.save();
    }
    ASSERT_TRUE(r.generate()) << r.texts().join('\n').toStdString();
    EXPECT_THAT(r.texts(), Contains(QString("Run Macro : OnWorkbookInitiate=5")));
    EXPECT_THAT(r.texts(), Contains(QString("Run Macro : OnGeneratedEx(MTASK=0;)")));
    EXPECT_EQ(r.d1(), "MTASK=0;");
    // The VBA module is reachable as Module1 through LibreOffice.
    EXPECT_EQ(r.excel.Run("Module1.OnWorkbookInitiate"), QVariant(qint64(5)));
}
