/*
 * Tests the check that follows a run over a workbook: each finding stands at its template place
 * and names the cells that trigger it. Pair writes a template and a workbook, runs
 * GenerateFromWorkbook on them, and check() runs CheckTemplateFollowingRun over the same two
 * files. Each FollowCase spoils the rows or the template; the test then needs exactly one finding
 * with the case's id, at placeOf of the case's text, with the expected cells and caret width, and
 * needs the run predicate to hold. Further tests cover many rows grouped into one finding, causes
 * the template check already reports, and the active workbook read through FileWorkbooks.
 */
#include "common/CommaText.h"
#include "run/TemplateRunCheck.h"
#include "support/GenerationFixture.h"

#include <QRegularExpression>
#include <cstring>
#include <functional>
#include <gmock/gmock.h>

// With a workbook the check follows the run: each case spoils one cell (or the template) of a
// sound pair, expects one finding at its template place naming the cell that triggers it, and
// finds the same fault in what a dry run of the same pair assembled.

namespace {

// Tag, Desc and the Port input read columns 3, 4 and 5, and the Port value goes into the Scan
// option, so a row with Port 1 lands in block A_P1.
const QByteArray kSound = R"(<T>
<MainCode><Main>
<var name="X" type="INT"/>
<CODE FileName="Main">X := 1;
(* %%Inputs%% *)
(* %%Calls%% *)</CODE>
</Main></MainCode>
<FunctionBlocks><Port><Calls TemplateCreate="yes">%%option%%();</Calls><CODE MaxIO="1">(* %%Scan%% *)</CODE></Port></FunctionBlocks>
<SignalTypes><Variables><SignalTypeSheet>2</SignalTypeSheet><SignalTypeStartRow>2</SignalTypeStartRow><SignalTypeColon>1</SignalTypeColon><RowDisableColon>2</RowDisableColon><Tag>3</Tag><Desc>4</Desc>
<UserInput name="Port" sheet="2" row="2" col="5" default="1"/></Variables>
<DI><globalvar name="%%Tag%%" type="BOOL"><varinfo type="desc" data="%%Desc%%"/></globalvar>
<Inputs>%%Tag%% := TRUE;</Inputs><Scan option="_P%%Port%%" template="Port">%%Tag%%;</Scan></DI>
</SignalTypes>
</T>
)";

using Rows = std::vector<std::vector<QVariant>>;

// The template path assumes writeTemplate wrote template.xml into the fixture's directory; ok
// holds what GenerateFromWorkbook returned.
struct Pair : GenerationFixture {
    QString templatePath;
    QString workbook;
    bool ok = false;

    Pair(const QByteArray &xml, const Rows &rows)
    {
        writeTemplate(xml);
        signalRows = rows;
        templatePath = dir.filePath("template.xml");
        workbook = writeWorkbook();
        ok = run.GenerateFromWorkbook(WorkbookChooser::forPath(workbook), false);
    }
    // The check reads the same files again, so it follows the very pair the run used.
    DiagnosticList check() const { return CheckTemplateFollowingRun(templatePath, workbook); }
    QString code() const { return state.GenTab ? state.GenTab->reCode.join(u'\n') : QString(); }
    QStringList globals() const { return state.GenTab ? state.GenTab->reGloVar : QStringList(); }
};

// The header is sheet row 1, so rows[r][c] is cell (column c+1, row r+1): rows[1][2] is C2, and
// rows[2][1] is B3.
Rows soundRows()
{
    return {{"Type", "Off", "Tag", "Desc", "Port"},
            {"DI", QVariant(), "S1", "first", 1},
            {"DI", QVariant(), "S2", "second", 2},
            {"END"}};
}

// "line:column" of the first occurrence of `text` in the template.
QString placeOf(const QByteArray &xml, const char *text)
{
    // Traced on kSound, "<globalvar" follows "<DI>" on the eleventh line, giving "11:5". lineStart
    // is one past the last newline before the match, or 0 on the first line.
    const qsizetype at = xml.indexOf(text);
    const QByteArray before = xml.left(at);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    return QStringLiteral("%1:%2").arg(before.count('\n') + 1).arg(at - lineStart + 1);
}

// Each trigger cell becomes "sheet!address" through cellAddressText, in the order the finding
// stores them.
QStringList cellsOf(const Diagnostic &d)
{
    QStringList cells;
    for (const TriggerCell &c : d.cells)
        cells.append(c.sheet + u'!' + cellAddressText(c.row, c.column));
    return cells;
}

// spoil edits the template bytes or the rows in place before the Pair is built; cells is empty
// when the fault lies in the template alone.
struct FollowCase {
    const char *name;
    std::function<void(QByteArray &, Rows &)> spoil;
    const char *id;
    const char *at; // the template text the finding stands at
    QStringList cells;
    std::function<bool(const Pair &)> runDoesIt;
};

// Splits each declaration line into fields with splitCommaText; true when any line's fields
// satisfy the predicate.
bool hasLine(const QStringList &lines, const std::function<bool(const QStringList &)> &fields)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString &l) { return fields(splitCommaText(l)); });
}

const FollowCase kCases[] = {
    {"TagWithABlankSplitsTheDeclaration",
     [](QByteArray &, Rows &r) { r[1][2] = "S 1"; },
     "declaration-fields-split",
     "<globalvar",
     {"Signals!C2"},
     [](const Pair &p) {
         // The blank in "S 1" splits the name, so the declaration's first two fields are "S" and
         // "1".
         return hasLine(p.globals(), [](const QStringList &f) {
             return f.value(0) == u"S" && f.value(1) == u"1";
         });
     }},
    {"EmptyTagLeavesTheDeclarationWithoutAName",
     [](QByteArray &, Rows &r) { r[2][2] = QVariant(); },
     "declaration-name-empty",
     "<globalvar",
     {"Signals!C3"},
     [](const Pair &p) { return p.globals().filter(QRegularExpression("^,BOOL")).size() == 1; }},
    {"DescriptionWithAQuoteEndsItsField",
     [](QByteArray &, Rows &r) { r[1][3] = "say \"hi\""; },
     "declaration-fields-split",
     "<globalvar",
     {"Signals!D2"},
     [](const Pair &p) {
         return hasLine(p.globals(), [](const QStringList &f) {
             return f.value(0) == u"S1" && !f.contains(QStringLiteral("say \"hi\""));
         });
     }},
    {"SameTagInAnotherCaseIsDeclaredTwice",
     [](QByteArray &, Rows &r) { r[2][2] = "s1"; },
     "duplicate-generated-variable",
     "<globalvar",
     {"Signals!C3"},
     [](const Pair &p) { return p.globals().filter(QRegularExpression("^[sS]1,")).size() == 2; }},
    {"EveryRowDisabledGeneratesNothing",
     [](QByteArray &, Rows &r) {
         // Marking the Off cell of both data rows disables every row, so the finding names both B2
         // and B3.
         r[1][1] = "x";
         r[2][1] = "x";
     },
     "all-rows-disabled",
     "<RowDisableColon",
     {"Signals!B2", "Signals!B3"},
     [](const Pair &p) { return p.ok && !p.code().contains("S1 := TRUE;"); }},
    {"PlaceholderInACellStaysInTheCode",
     [](QByteArray &, Rows &r) { r[1][2] = "%%Oops%%"; },
     "placeholder-left-in-code",
     "<Inputs",
     {"Signals!C2"},
     [](const Pair &p) { return p.code().contains("%%Oops%% := TRUE;"); }},
    {"OptionCellMakesABlockNameNoIdentifier",
     [](QByteArray &, Rows &r) { r[1][4] = "1-2"; },
     "block-name-not-identifier",
     "<Port>",
     {"Signals!E2"},
     [](const Pair &p) { return p.block("A_P1-2") != nullptr; }},
    {"SignalVariableNamedInTheBlockTemplateStays",
     [](QByteArray &x, Rows &) { x.replace("(* %%Scan%% *)", "(* %%Scan%% *) %%Tag%%;"); },
     "placeholder-left-in-code",
     "%%Tag%%;</CODE>",
     {},
     [](const Pair &p) {
         // The fault lies in the block template, so no cell is named, and %%Tag%% stays in block
         // A_P1's code.
         return p.block("A_P1") && p.block("A_P1")->reCode.join(u'\n').contains("%%Tag%%;");
     }},
};

class RunFollowing : public ::testing::TestWithParam<FollowCase> {};

} // namespace

// Baseline: the unspoilt pair generates and checks without findings, so each case's finding comes
// from its spoiling alone.
TEST(RunFollowing, TheSoundPairChecksCleanAndGenerates)
{
    const Pair p(kSound, soundRows());
    ASSERT_TRUE(p.ok) << p.texts().join('\n').toStdString();
    EXPECT_TRUE(p.code().contains("S2 := TRUE;")) << p.code().toStdString();
    QStringList found;
    for (const Diagnostic &d : p.check().sorted())
        found.append(d.text());
    EXPECT_EQ(found, QStringList());
}

TEST_P(RunFollowing, TheCheckSaysWhatTheRunDoesAtItsPlaceAndCell)
{
    const FollowCase &c = GetParam();
    QByteArray xml = kSound;
    Rows rows = soundRows();
    c.spoil(xml, rows);
    const Pair p(xml, rows);
    // The grouped list is searched, the form in which rows meeting one place give one finding.
    const std::vector<Diagnostic> found = p.check().grouped();
    const auto d =
        std::find_if(found.begin(), found.end(), [&](const Diagnostic &x) { return x.id == c.id; });
    QStringList texts;
    for (const Diagnostic &x : found)
        texts.append(x.text());
    // Asserting here stops the test before d, possibly end(), is dereferenced below.
    ASSERT_NE(d, found.end()) << texts.join('\n').toStdString();
    EXPECT_EQ(QStringLiteral("%1:%2").arg(d->line).arg(d->column), placeOf(xml, c.at))
        << d->text().toStdString();
    EXPECT_EQ(cellsOf(*d), c.cells) << d->text().toStdString();
    // The caret runs under the tag's name or the placeholder, as under the template's findings.
    const QByteArray atText(c.at);
    // For "%%Tag%%;</CODE>", the second "%%" is at index 5, giving extent 7, the width of %%Tag%%.
    // For "<Port>", counting stops at '>', giving 5; for "<globalvar", it runs to the text's end,
    // giving 10.
    qsizetype extent = atText.startsWith("%%") ? atText.indexOf("%%", 2) + 2 : 1;
    while (atText.startsWith('<') && extent < atText.size() && !strchr(" >/", atText[extent]))
        ++extent;
    // endColumn is one past the last marked column, so the difference equals the width.
    EXPECT_EQ(d->endColumn - d->column, extent) << d->text().toStdString();
    // Exactly one finding carries the id: the spoilt rows must not give separate findings for one
    // place.
    EXPECT_EQ(std::count_if(found.begin(), found.end(),
                            [&](const Diagnostic &x) { return x.id == c.id; }),
              1)
        << texts.join('\n').toStdString();
    EXPECT_TRUE(c.runDoesIt(p)) << p.code().toStdString() << "\n--- globals:\n"
                                << p.globals().join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, RunFollowing, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

// One template place that many rows meet is one finding: its first cells and the count.
TEST(RunFollowing, RowsMeetingOnePlaceGiveOneFindingWithTheirCount)
{
    Rows rows = soundRows();
    // The four new rows land in sheet rows 4 to 7, and each tag holds a blank; the one grouped
    // finding counts all 4 rows but lists only C4, C5 and C6.
    rows.insert(rows.end() - 1, {{"DI", QVariant(), "S 3", "", 3},
                                 {"DI", QVariant(), "S 4", "", 4},
                                 {"DI", QVariant(), "S 5", "", 5},
                                 {"DI", QVariant(), "S 6", "", 6}});
    const Pair p(kSound, rows);
    std::vector<Diagnostic> split;
    for (const Diagnostic &d : p.check().grouped())
        if (d.id == u"declaration-fields-split")
            split.push_back(d);
    ASSERT_EQ(split.size(), 1u);
    EXPECT_THAT(split[0].message.toStdString(), ::testing::EndsWith("(on 4 signal rows)"));
    EXPECT_EQ(cellsOf(split[0]), QStringList({"Signals!C4", "Signals!C5", "Signals!C6"}));
}

// A cause the template check reports is not reported again for every row it spoils.
TEST(RunFollowing, ACauseTheTemplateCheckReportsIsNotRepeatedPerRow)
{
    QByteArray xml = kSound;
    // Twice() without its argument in Inputs is a template fault; the run keeps "%%Twice()%%" in
    // the code for each DI row.
    xml.replace("<T>", "<T><Macros><Twice><CODE>%%0%% := %%0%% * 2;</CODE></Twice></Macros>");
    xml.replace("<Inputs>%%Tag%% := TRUE;</Inputs>", "<Inputs>%%Twice()%%</Inputs>");
    Rows rows = soundRows();
    // Retyping two rows to "AI" gives one undefined-signal-type finding, and S3 keeps one DI row
    // in the run.
    rows[1][0] = "AI";
    rows[2][0] = "AI";
    rows.insert(rows.end() - 1, {"DI", QVariant(), "S3", "third", 3});
    const Pair p(xml, rows);
    // Requiring the placeholder in the code makes the zero count below meaningful: the run did
    // leave it, yet no per-row finding repeats it.
    ASSERT_TRUE(p.code().contains("%%Twice()%%")) << p.code().toStdString();
    QStringList ids;
    for (const Diagnostic &d : p.check().grouped())
        ids.append(d.id);
    EXPECT_EQ(ids.count("macro-outside-code"), 1) << ids.join(' ').toStdString();
    EXPECT_EQ(ids.count("placeholder-left-in-code"), 0) << ids.join(' ').toStdString();
    EXPECT_EQ(ids.count("undefined-signal-type"), 1) << ids.join(' ').toStdString();
}

// A placeholder the template check finds in a signal type's variable stays in every
// declaration the run makes of it: the template's finding says it once.
TEST(RunFollowing, APlaceholderTheTemplateCheckFindsInAVariableIsNotRepeated)
{
    QByteArray xml = kSound;
    // "%%Tagg%%" is not filled, so each declaration keeps "Sig_%%Tagg%%", and the only finding is
    // the template's.
    xml.replace("<globalvar name=\"%%Tag%%\"", "<globalvar name=\"Sig_%%Tagg%%\"");
    const Pair p(xml, soundRows());
    ASSERT_TRUE(p.globals().join('\n').contains("Sig_%%Tagg%%"))
        << p.globals().join('\n').toStdString();
    QStringList texts;
    for (const Diagnostic &d : p.check().grouped())
        texts.append(d.text());
    EXPECT_EQ(texts.filter("Tagg").size(), 1) << texts.join('\n').toStdString();
}

// The window's "Use active sheet": the run the check follows reads the workbook active in the
// component the run uses, and the substation example stays clean.
TEST(RunFollowing, TheActiveWorkbookIsFollowedThroughTheRunsComponent)
{
    // The first block follows the substation example through an opened FileWorkbooks and expects
    // no findings; the second spoils C2 with a blank and expects only declaration-fields-split.
    const QString examples = QStringLiteral(TESSILY_FIXTURES "/../../examples");
    {
        FileWorkbooks excel;
        excel.Open(examples + "/substation.xlsx");
        // The workbook name is built from the active workbook's path and name as FileWorkbooks
        // reports them.
        const QString workbook = excel.ActiveWorkbookPath() + u'/' + excel.ActiveWorkbookName();
        const DiagnosticList clean =
            CheckTemplateFollowingActiveRun(excel, workbook, examples + "/substation.xml");
        EXPECT_TRUE(clean.items().empty()) << clean.items().front().text().toStdString();
    }
    Rows rows = soundRows();
    rows[1][2] = "S 1";
    const Pair p(kSound, rows);
    FileWorkbooks excel;
    excel.Open(p.workbook);
    QStringList ids;
    for (const Diagnostic &d :
         CheckTemplateFollowingActiveRun(excel, p.workbook, p.templatePath).grouped())
        ids.append(d.id);
    EXPECT_EQ(ids, QStringList{"declaration-fields-split"});
}
