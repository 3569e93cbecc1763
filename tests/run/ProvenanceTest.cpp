/*
 * Tests the provenance record a generation run keeps: for every generated line, the sheet row and
 * template element that made it and of what kind; for every signal row, what became of it and
 * which cells it read; for every function block, the row that made it and how many signals it
 * holds. Templates come from plantTemplate and runs from ProvenanceRun, a GenerationFixture with a
 * ProvenanceRecorder attached that hands back the single recorded run. Later tests check that the
 * lighter Findings detail keeps what findings read, that a run without a recorder generates the
 * same code, and how the recorder gathers cells per row.
 */
#include "expand/Provenance.h"
#include "expand/ProvenanceRecorder.h"
#include "support/GenerationFixture.h"
#include "template/TemplateModel.h"

#include <gtest/gtest.h>

namespace {

// A template of one main program and a signal sheet laid out as: type in A, disable cell in
// B, the tag in C, the port (a user input, 1 to 8) in D; signals from row 2.
QByteArray plantTemplate(const char *mainCode, const char *blocks, const char *types,
                         const char *macros = "")
{
    // The template is assembled from raw strings around the caller's pieces; its layout fixes the
    // element lines and columns, so the origin test runs placeOf on this same text.
    return QByteArray(R"(<?xml version="1.0"?>
<Plant>
  <Macros>)") +
           macros + R"(</Macros>
  <MainCode>
    <Main>
      <CODE FileName="Main"><![CDATA[)" +
           mainCode + R"(]]></CODE>
    </Main>
  </MainCode>
  <FunctionBlocks>)" +
           blocks + R"(</FunctionBlocks>
  <SignalTypes>
    <Variables>
      <SignalTypeSheet>2</SignalTypeSheet>
      <SignalTypeStartRow>2</SignalTypeStartRow>
      <SignalTypeColon>1</SignalTypeColon>
      <RowDisableColon>2</RowDisableColon>
      <Tag>3</Tag>
      <UserInput name="Port" sheet="2" row="2" col="4" default="1" type="int" range="1..8"/>
    </Variables>)" +
           types + R"(</SignalTypes>
</Plant>
)";
}

// A block template allowing two signals per instance (MaxIO=2), whose Calls text is filled with
// each block's name in the main program and whose code expands the Pulse macro and the Scan
// section.
const char *const kScanBlock = R"(
    <Scan>
      <Calls TemplateCreate="yes"><![CDATA[
        %%option%%();
      ]]></Calls>
      <CODE MaxIO="2" Folder="Ports"><![CDATA[
        %%Pulse(Ok)%%
        (* %%Scan%% *)
      ]]></CODE>
    </Scan>)";
// A macro of one argument: %%Pulse(Ok)%% becomes "Ok := NOT Ok;".
const char *const kPulseMacro = R"(
    <Pulse><CODE><![CDATA[
        %%0%% := NOT %%0%%;
    ]]></CODE></Pulse>)";

// One expectation per kind of generated line; an empty `element` means the origin names no
// template element.
struct OriginCase {
    const char *what;
    const char *mainCode;
    const char *blocks;
    const char *types;
    const char *line;    // the generated line, as written
    const char *program; // where it is: the main program or a block
    LineList list;
    int row;             // the sheet row that made it, -1 for none
    const char *element; // the template element that made it
    OriginKind kind;
};

// Every case generates from the same signal row, row 2 with tag T1 and port 3, so a Scan variant
// with option _P%%Port%% lands in block A_P3 and its call "A_P3();" lands in Main.
const OriginCase kOriginCases[] = {
    {"signal type code into a section of the main program", "(* %%Values%% *)", "",
     R"(<AI><Values><![CDATA[%%Tag%% := AI_Read();]]></Values></AI>)", "T1 := AI_Read();", "Main",
     LineList::Code, 2, "SignalTypes/AI/Values", OriginKind::SignalCode},
    {"a signal type's variable", "", "", R"(<AI><globalvar name="%%Tag%%" type="REAL"/></AI>)",
     "T1,REAL", "Main", LineList::Global, 2, "SignalTypes/AI/globalvar",
     OriginKind::SignalVariable},
    {"a variant with an option into the block made for it", "(* %%Calls%% *)", kScanBlock,
     R"(<AI><Scan option="_P%%Port%%" template="Scan"><![CDATA[%%Tag%% := DI(%%Port%%);]]></Scan></AI>)",
     "T1 := DI(3);", "A_P3", LineList::Code, 2, "SignalTypes/AI/Scan", OriginKind::BlockCode},
    {"a block's template text, for the row that made the block", "(* %%Calls%% *)", kScanBlock,
     R"(<AI><Scan option="_P%%Port%%" template="Scan"><![CDATA[%%Tag%% := DI(%%Port%%);]]></Scan></AI>)",
     "(* %%Scan%% *)", "A_P3", LineList::Code, 2, "FunctionBlocks/Scan/CODE",
     OriginKind::BlockTemplate},
    {"a macro expanded inside a block's template", "(* %%Calls%% *)", kScanBlock,
     R"(<AI><Scan option="_P%%Port%%" template="Scan"><![CDATA[%%Tag%% := DI(%%Port%%);]]></Scan></AI>)",
     "Ok := NOT Ok;", "A_P3", LineList::Code, 2, "FunctionBlocks/Scan/CODE",
     OriginKind::BlockTemplate},
    {"a template-created element filled with the block's name", "(* %%Calls%% *)", kScanBlock,
     R"(<AI><Scan option="_P%%Port%%" template="Scan"><![CDATA[%%Tag%% := DI(%%Port%%);]]></Scan></AI>)",
     "A_P3();", "Main", LineList::Code, 2, "FunctionBlocks/Scan/Calls", OriginKind::BlockTemplate},
    {"a user input read from the signal row", "(* %%Values%% *)", "",
     R"(<AI><Values><![CDATA[Port_%%Tag%% := %%Port%%;]]></Values></AI>)", "Port_T1 := 3;", "Main",
     LineList::Code, 2, "SignalTypes/AI/Values", OriginKind::SignalCode},
    {"the main program's own text before the signals", "Start := TRUE;\n(* %%Values%% *)", "",
     R"(<AI><Values><![CDATA[%%Tag%% := 0;]]></Values></AI>)", "Start := TRUE;", "Main",
     LineList::Code, -1, "MainCode/Main/CODE", OriginKind::TemplateText},
    {"the generated program's header", "", "", "<AI/>", "// Main : Main", "Main", LineList::Code,
     -1, "", OriginKind::Header},
};

// The line and column of the first '<' + `tag` in `xml` whose path ends in `path`'s last
// element, found the simple way: the n-th occurrence of the tag after its parent's.
std::pair<int, int> placeOf(const QByteArray &xml, const QString &path)
{
    // Each path part is searched for as "<part" from where the previous one was found: for
    // "SignalTypes/AI/Values" that is the first "<Values" after the first "<AI" after
    // "<SignalTypes". A part not found gives {0, 0}.
    qsizetype at = 0;
    for (const QString &part : path.split(u'/')) {
        at = xml.indexOf("<" + part.toUtf8(), at);
        if (at < 0)
            return {0, 0};
    }
    const QByteArray before = xml.left(at);
    // Both are 1-based: the line counts newlines before the match, the column counts bytes from
    // the start of that line.
    const int line = int(before.count('\n')) + 1;
    return {line, int(at - (before.lastIndexOf('\n') + 1)) + 1};
}

struct ProvenanceRun : GenerationFixture {
    ProvenanceRecorder recorder;
    // Full is the default detail; passing Findings gives the lighter record.
    explicit ProvenanceRun(ProvenanceRecorder::Detail detail = ProvenanceRecorder::Detail::Full)
        : recorder(detail)
    {
        run.setProvenance(&recorder);
    }

    GenerationProvenance generateWith(const QByteArray &xml)
    {
        writeTemplate(xml);
        // On failure the run's log texts are printed with the assertion.
        EXPECT_TRUE(generate()) << texts().join('\n').toStdString();
        std::vector<GenerationProvenance> runs = recorder.takeRuns();
        EXPECT_EQ(runs.size(), 1u);
        // An empty record is returned when no run was recorded, so the caller's checks fail
        // instead of reading an empty vector.
        return runs.empty() ? GenerationProvenance() : std::move(runs.front());
    }
};

const ProgramRecord *programNamed(const GenerationProvenance &p, const QString &name)
{
    // The pointer points into `p.programs`, so it is valid only while `p` lives; nullptr when no
    // program has the name.
    for (const ProgramRecord &program : p.programs)
        if (program.name == name)
            return &program;
    return nullptr;
}

TEST(Provenance, EachKindOfOutputIsTracedToItsRowAndElement)
{
    for (const OriginCase &c : kOriginCases) {
        SCOPED_TRACE(c.what);
        ProvenanceRun f;
        // A header row, then one AI row; signals start at sheet row 2, which is the row the
        // origins report.
        f.signalRows = {{"Type", "Off", "Tag", "Port"}, {"AI", "", "T1", 3}};
        const QByteArray xml = plantTemplate(c.mainCode, c.blocks, c.types, kPulseMacro);
        const GenerationProvenance p = f.generateWith(xml);
        const ProgramRecord *program = programNamed(p, c.program);
        ASSERT_TRUE(program);
        const QStringList &lines = program->list(c.list);
        qsizetype at = -1;
        // Takes the first line whose trimmed text starts with the expected one, so indentation and
        // trailing text are ignored.
        for (qsizetype i = 0; i < lines.size() && at < 0; ++i)
            if (lines[i].trimmed().startsWith(QString::fromUtf8(c.line)))
                at = i;
        ASSERT_GE(at, 0) << lines.join('\n').toStdString();
        // Origins run parallel to lines, one index per line, so the line's position picks its
        // origin.
        ASSERT_EQ(program->originsOf(c.list).size(), std::size_t(lines.size()));
        const Origin &o = p.origin(program->originsOf(c.list)[std::size_t(at)]);
        EXPECT_EQ(o.row, c.row);
        EXPECT_EQ(o.kind, c.kind);
        // An empty element string marks the header case, whose origin has no element.
        if (*c.element == 0) {
            EXPECT_EQ(o.element, -1);
            continue;
        }
        ASSERT_GE(o.element, 0);
        const ProvenanceElement &e = p.elements[std::size_t(o.element)];
        EXPECT_EQ(e.path, QString::fromUtf8(c.element));
        // The element's recorded place must be where placeOf finds its path in the same template
        // text.
        const auto [line, column] = placeOf(xml, e.path);
        EXPECT_EQ(e.line, line);
        EXPECT_EQ(e.column, column);
    }
}

TEST(Provenance, RowsThatMadeNothingSayWhy)
{
    ProvenanceRun f;
    // Rows 2 to 7: expanded, disabled by a mark in the Off column, an unknown type, an empty type,
    // the END marker, and a row after it.
    f.signalRows = {{"Type", "Off", "Tag", "Port"},
                    {"AI", "", "T1", 1},
                    {"AI", "x", "T2", 1},
                    {"XX", "", "T3", 1},
                    {"", "", "", ""},
                    {"end", "", "", ""},
                    {"AI", "", "T4", 1}};
    const GenerationProvenance p = f.generateWith(plantTemplate(
        "(* %%Values%% *)", "", R"(<AI><Values><![CDATA[%%Tag%% := 0;]]></Values></AI>)"));
    const std::pair<int, RowOutcome> expected[] = {
        {2, RowOutcome::Expanded},  {3, RowOutcome::Disabled},  {4, RowOutcome::UnknownType},
        {5, RowOutcome::EmptyType}, {6, RowOutcome::EndOfList},
    };
    // Five records, because the row after END gets none.
    ASSERT_EQ(p.rows.size(), std::size(expected));
    for (const auto &[row, outcome] : expected) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(p.row(row));
        EXPECT_EQ(p.row(row)->outcome, outcome);
    }
    EXPECT_FALSE(p.row(7)) << "rows below END are not read";
    // Only the expanded row made lines.
    const auto byRow = p.linesByRow();
    // One line, since the Values text is a single statement.
    EXPECT_EQ(byRow[0].size(), 1u);
    for (std::size_t i = 1; i < byRow.size(); ++i)
        EXPECT_TRUE(byRow[i].empty());
}

TEST(Provenance, RowsKeepTheCellsTheTemplateReadAndTheValuesItRejected)
{
    ProvenanceRun f;
    // Port 99 lies outside the range 1..8, so the default 1 is used and the rejection recorded
    // with the old and new values.
    f.signalRows = {{"Type", "Off", "Tag", "Port"}, {"AI", "", "T1", 99}};
    const GenerationProvenance p = f.generateWith(plantTemplate(
        "(* %%Values%% *)", "", R"(<AI><Values><![CDATA[%%Tag%% := %%Port%%;]]></Values></AI>)"));
    const SignalRowRecord *row = p.row(2);
    ASSERT_TRUE(row);
    // Only the cells the template read are kept: Tag in column 3 and Port in column 4, not the
    // type or Off columns.
    ASSERT_EQ(row->cells.size(), 2u);
    EXPECT_EQ(row->cells[0].column, 3);
    EXPECT_EQ(row->cells[0].name, "Tag");
    EXPECT_EQ(row->cells[1].column, 4);
    EXPECT_EQ(row->cells[1].name, "Port");
    ASSERT_EQ(row->rejected.size(), 1u);
    EXPECT_EQ(row->rejected[0].column, 4);
    EXPECT_EQ(row->rejected[0].value, "99");
    EXPECT_EQ(row->rejected[0].replacement, "1");
    EXPECT_EQ(row->rejected[0].reason, "Value in range (1..8) expected");
}

TEST(Provenance, BlocksKnowTheRowThatMadeThemAndHowFullTheyAre)
{
    ProvenanceRun f;
    f.signalRows = {{"Type", "Off", "Tag", "Port"},
                    {"AI", "", "T1", 3},
                    {"AI", "", "T2", 3},
                    {"AI", "", "T3", 3},
                    {"AI", "", "T4", 5}};
    const GenerationProvenance p = f.generateWith(plantTemplate(
        "(* %%Calls%% *)", kScanBlock,
        R"(<AI><Scan option="_P%%Port%%" template="Scan"><![CDATA[%%Tag%% := 1;]]></Scan></AI>)",
        kPulseMacro));
    // With MaxIO 2, rows 2 and 3 fill A_P3, row 4 opens B_P3 for the same option _P3, and row 5's
    // port 5 opens A_P5: three blocks, in the order they were made, each with the row that made
    // it.
    ASSERT_EQ(p.blocks.size(), 3u);
    const struct {
        const char *name;
        int row;
        int signalCount;
    } expected[] = {{"A_P3", 2, 2}, {"B_P3", 4, 1}, {"A_P5", 5, 1}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(p.blocks[i].name, expected[i].name);
        EXPECT_EQ(p.blocks[i].row, expected[i].row);
        EXPECT_EQ(p.blocks[i].signalCount, expected[i].signalCount);
        EXPECT_EQ(p.blocks[i].maxIO, 2);
        ASSERT_GE(p.blocks[i].element, 0);
        EXPECT_EQ(p.elements[std::size_t(p.blocks[i].element)].path, "FunctionBlocks/Scan");
    }
    // Row 4's signal went to block B_P3, into its Scan section.
    ASSERT_TRUE(p.row(4));
    ASSERT_EQ(p.row(4)->targets.size(), 1u);
    EXPECT_EQ(p.row(4)->targets[0].block, "B_P3");
    EXPECT_EQ(p.row(4)->targets[0].section, "B_P3.Scan");
    // The program's index is its offset in `p.programs`, taken from the pointer programNamed
    // returns.
    const int blockB = int(programNamed(p, "B_P3") - p.programs.data());
    EXPECT_EQ(p.rowsOfProgram(blockB), (std::vector<int>{4}));
}

// A line's origin as the template check reads it: its row, its element's path, its kind.
std::tuple<int, QString, OriginKind> originRead(const GenerationProvenance &p, std::int32_t index)
{
    // Uses the element's path rather than its index, so origins from two separate records can be
    // compared.
    const Origin &o = p.origin(index);
    const QString path = o.element >= 0 ? p.elements[std::size_t(o.element)].path : QString();
    return {o.row, path, o.kind};
}

TEST(Provenance, TheCheckRecordKeepsWhatFindingsReadAndLeavesTheReportsPart)
{
    const QByteArray xml = plantTemplate(
        "(* %%Calls%% *)\n(* %%Values%% *)", kScanBlock,
        R"(<AI><Values><![CDATA[%%Tag%% := %%Port%%;]]></Values><globalvar name="%%Tag%%" type="REAL"/>)"
        R"(<Scan option="_P%%Port%%" template="Scan"><![CDATA[%%Tag%% := 1;]]></Scan></AI>)",
        kPulseMacro);
    // Row 3 is disabled, row 4 has a type the template does not define, and row 5 has a tag with a
    // space and port 5, next to a plain AI row.
    const std::vector<std::vector<QVariant>> rows = {{"Type", "Off", "Tag", "Port"},
                                                     {"AI", "", "T1", 3},
                                                     {"AI", "x", "T2", 3},
                                                     {"DO", "", "T3", 4},
                                                     {"AI", "", "T 4", 5}};
    ProvenanceRun full;
    full.signalRows = rows;
    const GenerationProvenance all = full.generateWith(xml);
    // The same rows and template, recorded at Findings detail.
    ProvenanceRun light(ProvenanceRecorder::Detail::Findings);
    light.signalRows = rows;
    const GenerationProvenance p = light.generateWith(xml);

    ASSERT_EQ(p.programs.size(), all.programs.size());
    for (std::size_t i = 0; i < p.programs.size(); ++i) {
        SCOPED_TRACE(p.programs[i].name.toStdString());
        EXPECT_EQ(p.programs[i].name, all.programs[i].name);
        EXPECT_EQ(p.programs[i].written, all.programs[i].written);
        // All four line lists of each program are compared past their first line, and their
        // origins must agree by row, element path and kind.
        for (int l = 0; l < 4; ++l) {
            EXPECT_EQ(p.programs[i].lines[l].mid(1), all.programs[i].lines[l].mid(1));
            ASSERT_EQ(p.programs[i].origins[l].size(), all.programs[i].origins[l].size());
            for (std::size_t k = 0; k < p.programs[i].origins[l].size(); ++k)
                EXPECT_EQ(originRead(p, p.programs[i].origins[l][k]),
                          originRead(all, all.programs[i].origins[l][k]));
        }
    }
    ASSERT_EQ(p.rows.size(), all.rows.size());
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        SCOPED_TRACE(p.rows[i].row);
        EXPECT_EQ(p.rows[i].row, all.rows[i].row);
        EXPECT_EQ(p.rows[i].outcome, all.rows[i].outcome);
        EXPECT_EQ(p.rows[i].type, all.rows[i].type);
        ASSERT_EQ(p.rows[i].cells.size(), all.rows[i].cells.size());
        for (std::size_t c = 0; c < p.rows[i].cells.size(); ++c)
            EXPECT_EQ(p.rows[i].cells[c].value, all.rows[i].cells[c].value);
        // Findings detail leaves each row's targets empty.
        EXPECT_TRUE(p.rows[i].targets.empty());
    }
    ASSERT_EQ(p.blocks.size(), all.blocks.size());
    ASSERT_EQ(p.blocks.size(), 2u);
    for (std::size_t i = 0; i < p.blocks.size(); ++i) {
        EXPECT_EQ(p.blocks[i].name, all.blocks[i].name);
        EXPECT_EQ(p.blocks[i].row, all.blocks[i].row);
        EXPECT_EQ(p.blocks[i].option, all.blocks[i].option);
        EXPECT_EQ(p.blocks[i].element, all.blocks[i].element);
        // It keeps no signal counts either, while every other block field matches.
        EXPECT_EQ(p.blocks[i].signalCount, 0);
    }
    // The full record is the report's: it keeps where each row went and how full blocks are.
    ASSERT_TRUE(all.row(2));
    EXPECT_FALSE(all.row(2)->targets.empty());
    // One signal, since row 3 is disabled and row 2 alone reaches A_P3.
    EXPECT_EQ(all.blocks[0].signalCount, 1);
}

TEST(Provenance, ARunWithoutRecorderRecordsNothingAndGeneratesTheSame)
{
    const QByteArray xml = plantTemplate(
        "(* %%Calls%% *)", kScanBlock,
        R"(<AI><Scan option="_P%%Port%%" template="Scan"><![CDATA[%%Tag%% := 1;]]></Scan></AI>)",
        kPulseMacro);
    const std::vector<std::vector<QVariant>> rows = {{"Type", "Off", "Tag", "Port"},
                                                     {"AI", "", "T1", 3}};
    ProvenanceRun recorded;
    recorded.signalRows = rows;
    const GenerationProvenance p = recorded.generateWith(xml);
    GenerationFixture plain;
    plain.signalRows = rows;
    plain.writeTemplate(xml);
    ASSERT_TRUE(plain.generate());
    // Code is compared past its first line; the globals and the block's code must match exactly.
    EXPECT_EQ(plain.state.GenTab->reCode.mid(1), recorded.state.GenTab->reCode.mid(1));
    EXPECT_EQ(plain.state.GenTab->reGloVar, recorded.state.GenTab->reGloVar);
    EXPECT_EQ(plain.block("A_P3")->reCode, recorded.block("A_P3")->reCode);
    // The recorded code list is the generated code itself, again past the first line.
    EXPECT_EQ(p.programs.front().list(LineList::Code).mid(1), recorded.state.GenTab->reCode.mid(1));
}

// A row's cells are gathered apart and handed to its record when the row is done: whether the
// run ends, the next row starts or the record is looked at meanwhile, every cell is kept once,
// in column order.
TEST(Provenance, EveryCellReadReachesItsRowWhenTheRowEndsOrTheRecordIsRead)
{
    // Driven by hand, without a generation run, to control the order of calls.
    ProvenanceRecorder recorder;
    recorder.beginRun(QStringLiteral("t.xml"), QByteArray(), QDomElement());
    recorder.rowRead(2, RowOutcome::Expanded, QStringLiteral("SPI"), QStringLiteral("A"));
    recorder.cellRead(2, 4, QStringLiteral("Port"), QStringLiteral("1"));
    recorder.cellRead(2, 3, QStringLiteral("Tag"), QStringLiteral("A"));
    // A repeat of a cell already read for the row is not kept twice.
    recorder.cellRead(2, 4, QStringLiteral("Port"), QStringLiteral("1"));
    // Mid-row, the two distinct cells read so far are already visible in the record.
    EXPECT_EQ(recorder.current().rows.back().cells.size(), 2u) << "looked at mid-row";
    recorder.cellRead(2, 1, QStringLiteral("Type"), QStringLiteral("SPI"));
    recorder.cellRead(2, 3, QStringLiteral("Tag"), QStringLiteral("A"));
    // A new row closes row 2, whose cells are handed over in column order: 1, 3, 4.
    recorder.rowRead(3, RowOutcome::Expanded, QStringLiteral("SPI"), QStringLiteral("B"));
    // Dropped: column 5 never appears in row 2's cells.
    recorder.cellRead(2, 5, QStringLiteral("Late"), QStringLiteral("x")); // its row is done
    recorder.cellRead(3, 3, QStringLiteral("Tag"), QStringLiteral("B"));
    // finishRun, here with no table, an empty model and a predicate that returns false, hands the
    // last row its pending cell.
    recorder.finishRun(nullptr, TemplateModel(), [](const TCodeTab &) { return false; });
    const std::vector<GenerationProvenance> runs = recorder.takeRuns();
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].rows.size(), 2u);
    std::vector<int> columns;
    for (const CellRead &c : runs[0].rows[0].cells)
        columns.push_back(c.column);
    EXPECT_EQ(columns, (std::vector<int>{1, 3, 4}));
    ASSERT_EQ(runs[0].rows[1].cells.size(), 1u) << "the last row's cells, with no row after it";
    EXPECT_EQ(runs[0].rows[1].cells[0].value, QStringLiteral("B"));
}

} // namespace
