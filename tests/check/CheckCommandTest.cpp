/*
 * Runs the "check" subcommand through runCommandLine and pins down its exit status, its text and
 * JSON reports and its usage errors. CheckRun keeps a temporary directory for input files and
 * captures standard output and standard error into two strings on each run. Most tests write one
 * or more templates with it, run the command and compare the captured text, or the parsed JSON,
 * with the exact report expected. One test builds a template and workbooks through
 * GenerationFixture and checks the two together.
 */
#include "app/CommandLine.h"
#include "common/ExitStatus.h"
#include "support/GenerationFixture.h"
#include "support/PlantTemplate.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

// The directory lives as long as the struct, so paths returned by write stay valid across every
// run of one test.
struct CheckRun {
    QTemporaryDir dir;
    QString out;
    QString err;

    QString write(const QString &name, const QByteArray &xml)
    {
        QFile f(dir.filePath(name));
        // A failed open is recorded as a test failure, but write still returns the path and the
        // test goes on.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(xml);
        return f.fileName();
    }
    int run(const QStringList &arguments)
    {
        // Clearing both strings first keeps successive runs in one test from seeing each other's
        // output; the streams are local, so what they buffer reaches the strings by the time run
        // returns.
        out.clear();
        err.clear();
        QTextStream o(&out);
        QTextStream e(&err);
        // "check" is prepended, so callers pass only the arguments that follow the subcommand.
        return runCommandLine(QStringList{"check"} + arguments, o, e);
    }
};

// The misspelt element on the second line gives only a warning, so this template exits 0 unless
// --werror turns the warning into an error.
const QByteArray kWarningOnly = "<T><MainCode><Main><CODE>x := 1;</CODE></Main></MainCode>\n"
                                "<MainCdoe/></T>";
// The "%%" with no closing "%%" on its line is an error, so checking this template exits 1.
const QByteArray kError = "<T><MainCode><Main><CODE>x := %%Open;</CODE></Main></MainCode></T>";

} // namespace

// The table maps argument lists to statuses: 0 for a clean or warning-only template, 1 for an
// error or a path that does not exist, and kUsageStatus for no arguments, three paths or an
// unknown option.
TEST(CheckCommand, ExitStatusSaysWhetherThereIsAnError)
{
    CheckRun r;
    const QString clean =
        r.write("clean.xml", "<T><MainCode><Main><CODE>x;</CODE></Main></MainCode></T>");
    const QString warned = r.write("warned.xml", kWarningOnly);
    const QString broken = r.write("broken.xml", kError);
    const struct {
        QStringList arguments;
        int status;
    } cases[] = {
        {{clean}, 0},
        {{warned}, 0},
        {{broken}, 1},
        {{r.dir.filePath("missing.xml")}, 1},
        {{}, kUsageStatus},
        {{clean, clean, clean}, kUsageStatus},
        {{"--strict", clean}, kUsageStatus},
        {{"--werror", warned}, 1}, // a warning counts as an error
        {{"--werror", clean}, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(r.run(c.arguments), c.status) << c.arguments.join(' ').toStdString();
}

// Column 31 is traced as follows: "<T><MainCode><Main><CODE>" is 25 characters and "x := " is 5
// more, so "%%" starts at column 31. The warning's caret "^~~~~~~~~" spans the 9 characters of
// "<MainCdoe".
TEST(CheckCommand, PrintsEachProblemWithItsSourceLineAndACaretThenTheCounts)
{
    CheckRun r;
    const QString path = r.write("t.xml", "<T><MainCode><Main><CODE>x := %%Open;</CODE></Main>"
                                          "</MainCode>\n<MainCdoe/></T>");
    EXPECT_EQ(r.run({path}), 1);
    EXPECT_EQ(r.out,
              path +
                  R"(:1:31: error: "%%" without its closing "%%" on this line [unclosed-placeholder]
 1 | <T><MainCode><Main><CODE>x := %%Open;</CODE></Main></MainCode>
   |                               ^
)" + path + R"(:2:1: warning: unknown element "MainCdoe" in the template (did you mean "MainCode"?); it is ignored [unknown-element]
 2 | <MainCdoe/></T>
   | ^~~~~~~~~
1 error, 1 warning
)");
}

TEST(CheckCommand, JsonHoldsEachDiagnosticWithItsPlace)
{
    CheckRun r;
    const QString path = r.write("t.xml", kError);
    EXPECT_EQ(r.run({"--json", path}), 1);
    QJsonParseError error;
    // The parse error is checked before any field, so output that is not JSON shows up in the
    // failure message.
    const QJsonObject root = QJsonDocument::fromJson(r.out.toUtf8(), &error).object();
    ASSERT_EQ(error.error, QJsonParseError::NoError) << r.out.toStdString();
    EXPECT_EQ(root["errors"].toInt(), 1);
    EXPECT_EQ(root["warnings"].toInt(), 0);
    const QJsonObject d = root["diagnostics"].toArray().at(0).toObject();
    EXPECT_EQ(d["file"].toString(), path);
    EXPECT_EQ(d["line"].toInt(), 1);
    EXPECT_EQ(d["column"].toInt(), 31);
    EXPECT_EQ(d["severity"].toString(), "error");
    EXPECT_EQ(d["message"].toString(), R"("%%" without its closing "%%" on this line)");
}

// TEMPLATE WORKBOOK: the workbook is checked against the template, its findings printed at
// their cells.
TEST(CheckCommand, ChecksAWorkbookAgainstItsTemplate)
{
    // The rows are a header, one DI row and an END row; setting the type to "AI" gives a type the
    // template does not define, reported at cell A2 because the header sits in row 1.
    GenerationFixture g;
    g.writeTemplate(kTemplate);
    g.moreSettings = {{"Base", 20}};
    g.signalRows = {{"Type", "Off", "Tag", "Port"}, {"DI", QVariant(), "Door", 1}, {"END"}};
    const QString clean = g.writeWorkbook("clean.xlsx");
    g.signalRows[1][0] = "AI";
    const QString unknown = g.writeWorkbook("unknown.xlsx");
    // The command takes the template file that writeTemplate put into the fixture's directory,
    // followed by each workbook.
    const QString templatePath = g.dir.filePath("template.xml");
    CheckRun r;
    EXPECT_EQ(r.run({templatePath, clean}), 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "0 errors, 0 warnings\n");
    EXPECT_EQ(r.run({templatePath, unknown}), 1) << r.err.toStdString();
    EXPECT_EQ(r.out,
              unknown +
                  ":Signals!A2: error: signal type \"AI\" is not defined in the "
                  "template; a run skips this row [undefined-signal-type]\n1 error, 0 warnings\n");
}

// For every usage error, the first line of standard error names the problem, a usage text follows
// it and standard output stays empty; "--json" alone still lacks TEMPLATE.
TEST(CheckCommand, UsageErrorsSayWhatIsWrong)
{
    CheckRun r;
    const struct {
        QStringList arguments;
        QString first; // the first line on standard error
    } cases[] = {
        {{}, "tessily check: missing argument TEMPLATE"},
        {{"--json"}, "tessily check: missing argument TEMPLATE"},
        {{"--strict", "t.xml"}, R"(tessily check: unknown option "--strict")"},
        {{"a.xml", "b.xlsx", "c"},
         R"(tessily check: too many arguments: "c" after TEMPLATE and WORKBOOK)"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(r.run(c.arguments), kUsageStatus);
        EXPECT_EQ(r.err.split('\n').value(0), c.first) << c.arguments.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains("usage: tessily check")) << r.err.toStdString();
        EXPECT_EQ(r.out, QString());
    }
}

TEST(CheckCommand, RepeatsOfOneFindingAreOneLineWithTheirOtherLines)
{
    CheckRun r;
    const QString path = r.write("t.xml", "<T><MainCode><Main><CODE>a := %%Gone%%;\n"
                                          "b := 1;\nc := %%Gone%%;\nd := %%Gone%%;</CODE></Main>"
                                          "</MainCode></T>");
    EXPECT_EQ(r.run({path}), 0);
    // SkipEmptyParts drops the empty piece after the final newline, so the report is exactly five
    // lines.
    const QStringList lines = r.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 5) << r.out.toStdString();
    EXPECT_TRUE(
        lines[0].startsWith(path + ":1:31: warning: no code section fills marker %%Gone%%"));
    EXPECT_EQ(lines[1], " 1 | <T><MainCode><Main><CODE>a := %%Gone%%;");
    EXPECT_EQ(lines[2], "   |                               ^~~~~~~~");
    EXPECT_EQ(lines[3], path + ":1:31: note: the same on lines 3 and 4");
    EXPECT_EQ(lines[4], "0 errors, 1 warning");
}

TEST(CheckCommand, NotesShowTheOtherPlaceWithItsLine)
{
    CheckRun r;
    const QString path = r.write("t.xml", "<T>\n  <MainCode>\n</T>");
    EXPECT_EQ(r.run({path}), 1);
    EXPECT_EQ(
        r.out,
        path +
            R"(:3:1: error: closing tag </T> does not match <MainCode>, the element still open here; is </MainCode> missing before it? [tag-mismatch]
 3 | </T>
   | ^~~
)" + path + R"(:2:3: note: <MainCode> opened here
 2 |   <MainCode>
   |   ^
1 error, 0 warnings
)");
}

// endColumn 4 is column 1 plus the three characters of "</T", the same span the text report's
// "^~~" marks, so the end is one past the last character.
TEST(CheckCommand, JsonGivesEndsNotesAndIdentifiers)
{
    CheckRun r;
    const QString path = r.write("t.xml", "<T>\n  <MainCode>\n</T>");
    EXPECT_EQ(r.run({"--json", path}), 1);
    const QJsonObject d =
        QJsonDocument::fromJson(r.out.toUtf8()).object()["diagnostics"].toArray().at(0).toObject();
    EXPECT_EQ(d["id"].toString(), "tag-mismatch");
    EXPECT_EQ(d["line"].toInt(), 3);
    EXPECT_EQ(d["column"].toInt(), 1);
    EXPECT_EQ(d["endLine"].toInt(), 3);
    EXPECT_EQ(d["endColumn"].toInt(), 4);
    const QJsonObject note = d["notes"].toArray().at(0).toObject();
    EXPECT_EQ(note["line"].toInt(), 2);
    EXPECT_EQ(note["column"].toInt(), 3);
    EXPECT_EQ(note["message"].toString(), "<MainCode> opened here");
}
