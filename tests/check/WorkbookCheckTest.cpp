/*
 * Checks the template and workbook checks on a workbook that suits the generation run's template.
 * WorkbookCase writes that template with a version entry and an int type on one default, then
 * builds the workbook from its settings and signal rows. check() runs CheckTemplateAndWorkbook and
 * CheckTemplateFollowingRun and requires both to give the same lines. Each test spoils one cell or
 * row and expects the finding at that cell. The last test reads the workbook that is active in the
 * run's component.
 */
#include "check/CheckCommand.h"
#include "run/TemplateRunCheck.h"
#include "support/GenerationFixture.h"
#include "support/PlantTemplate.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

// The generation run's template and a workbook that suits it; each case spoils one thing.
struct WorkbookCase : GenerationFixture {
    // VersionInfo points at sheet 1, row 8, column 2. That is the cell moreSettings[1] fills, so a
    // version mismatch is reported at Settings!B8, and moreSettings[0] lands at B7.
    WorkbookCase()
    {
        QByteArray xml = kTemplate;
        xml.replace("<MainCode>",
                    R"(<VersionInfo version="2.1" sheet="1" row="8" col="2"/><MainCode>)");
        // Giving the input with default 7 the type int is what makes "abc" at B7 rejected, with
        // the default "7" used instead.
        xml.replace(R"(default="7"/>)", R"(default="7" type="int"/>)");
        writeTemplate(xml);
        // signalRows starts with a header row, so index 2 is sheet row 3. For example,
        // signalRows[2][3] = 12 is reported at Signals!D3.
        moreSettings = {{"Base", 20}, {"Version", "2.1"}};
        signalRows = {{"Type", "Off", "Tag", "Port"},
                      {"DI", QVariant(), "Door", 1},
                      {"Meas", QVariant(), "Volts", 2}};
    }
    QStringList check()
    {
        const QString book = writeWorkbook();
        const auto texts = [&](const DiagnosticList &list) {
            QStringList lines;
            for (const Diagnostic &d : list.sorted())
                lines.append(d.text().mid(book.size())); // without the workbook's path
            return lines;
        };
        const QStringList lines =
            texts(CheckTemplateAndWorkbook(dir.filePath("template.xml"), book));
        // The check that follows the run leaves the signal rows to the run's record, and says
        // the same of them.
        EXPECT_EQ(texts(CheckTemplateFollowingRun(dir.filePath("template.xml"), book)), lines);
        return lines;
    }
};

} // namespace

TEST(WorkbookCheck, ASuitingWorkbookChecksClean)
{
    WorkbookCase c;
    EXPECT_EQ(c.check(), QStringList());
}

TEST(WorkbookCheck, ReportsWhatARunWouldRejectAtItsCell)
{
    const struct {
        const char *name;
        std::function<void(WorkbookCase &)> spoil;
        QString expected;
    } cases[] = {
        {"version", [](WorkbookCase &c) { c.moreSettings[1][1] = "2.0"; },
         R"(:Settings!B8: error: version "2.0" does not match the template's version "2.1"; a run stops here [version-mismatch])"},
        {"main program", [](WorkbookCase &c) { c.mainType = "Other"; },
         R"(:Settings!B5: error: main program type "Other" is not defined in the template's MainCode; a run stops here [undefined-main-program])"},
        {"settings value", [](WorkbookCase &c) { c.moreSettings[0][1] = "abc"; },
         R"(:Settings!B7: error: value "abc" is not accepted: Value of type (int) expected; a run uses the default "7" [value-rejected])"},
        {"signal value", [](WorkbookCase &c) { c.signalRows[2][3] = 12; },
         R"(:Signals!D3: error: value "12" is not accepted: Value in range (1..9) expected; a run uses the default "1" [value-rejected])"},
        {"signal type",
         [](WorkbookCase &c) {
             c.signalRows.push_back({"AI", QVariant(), "Amps", 1});
         },
         R"(:Signals!A4: error: signal type "AI" is not defined in the template; a run skips this row [undefined-signal-type])"},
    };
    for (const auto &c : cases) {
        // A fresh case for each entry, so spoiled cells do not carry over from one entry to the
        // next.
        WorkbookCase w;
        c.spoil(w);
        EXPECT_EQ(w.check(), QStringList{c.expected}) << c.name;
    }
}

TEST(WorkbookCheck, RowsARunSkipsAreNotChecked)
{
    WorkbookCase c;
    // Column B is "Off". Both the disabled row and the row after END carry the undefined type AI
    // and a Port of 99, outside 1..9, yet neither may be reported.
    c.signalRows.push_back({"AI", "x", "Spare", 99}); // disabled
    c.signalRows.push_back({"END"});
    c.signalRows.push_back({"AI", QVariant(), "After", 99}); // below the end
    EXPECT_EQ(c.check(), QStringList());
}

// A finding the run stops at hides none of the rows' findings: both checks read the rows then.
TEST(WorkbookCheck, RowsAreCheckedWhenTheRunWouldStopBeforeThem)
{
    // The version mismatch alone would stop a run. The added AI row must still be reported, in
    // sorted order after the settings finding.
    WorkbookCase c;
    c.moreSettings[1][1] = "2.0";
    c.signalRows.push_back({"AI", QVariant(), "Amps", 1});
    const QStringList lines = c.check(); // both checks say the same
    ASSERT_EQ(lines.size(), 2);
    EXPECT_THAT(lines[0].toStdString(), ::testing::StartsWith(":Settings!B8: error: version"));
    EXPECT_THAT(lines[1].toStdString(), ::testing::StartsWith(":Signals!A4: error: signal type"));
}

TEST(WorkbookCheck, ATemplatePathInB2ThatDoesNotResolve)
{
    WorkbookCase c;
    // A relative path with a backslash in B2; only the start of the message is fixed, since the
    // paths looked at depend on the machine.
    c.templateCell = "templates\\plant.xml";
    const QStringList lines = c.check();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_THAT(
        lines[0].toStdString(),
        ::testing::StartsWith(
            R"(:Settings!B2: error: the template "templates\plant.xml" named in B2 does not exist (looked for )"));
}

TEST(WorkbookCheck, TheActiveWorkbookIsReadThroughTheRunsComponent)
{
    // The window's "Use active sheet": the workbook active in the component the run uses.
    const QString examples = QStringLiteral(TESSILY_FIXTURES "/../../examples");
    FileWorkbooks excel;
    excel.Attach();
    excel.Open(examples + "/substation.xlsx");
    const QString workbook = excel.ActiveWorkbookPath() + u'/' + excel.ActiveWorkbookName();
    const DiagnosticList active =
        CheckTemplateAndActiveWorkbook(excel, workbook, examples + "/substation.xml");
    // The streamed text is evaluated only when the expectation fails, so front() is called only
    // when there is a finding.
    EXPECT_TRUE(active.items().empty()) << active.items().front().text().toStdString();

    // A template the workbook's signal types do not match is found through it too.
    QTemporaryDir dir;
    const QString other = dir.filePath("other.xml");
    QFile f(other);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A template with a single main program and no signal types. The workbook's B2 names
    // substation.xml, and that mismatch must be found through the active workbook too.
    f.write("<T><MainCode><IEC104Main><CODE>x;</CODE></IEC104Main></MainCode></T>");
    f.close();
    std::vector<std::string> texts;
    for (const Diagnostic &d : CheckTemplateAndActiveWorkbook(excel, workbook, other).sorted())
        texts.push_back(d.text().toStdString());
    EXPECT_THAT(texts, ::testing::Contains(
                           ::testing::HasSubstr("B2 names another template, \"substation.xml\"")));
}
