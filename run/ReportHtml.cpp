/*
 * Renders a generation report as one HTML page with inline style and SVG figures. Page writes into
 * one byte buffer in a fixed order: the summary with messages, the figures, one signal table per
 * run, the block and variable indexes, then the program sources. The order matters. Row links need
 * the prefixes set up first, and the signal tables record through codeLinks which source lines are
 * linked, so that sources, written last, gives only those lines an id. Long tables and listings
 * are cut into chunks of kRowsPerTable that the browser lays out only as they come into view.
 */
#include "run/ChangePlan.h"
#include "run/GenerationReport.h"
#include "run/HtmlBuffer.h"
#include "run/ReportFigures.h"
#include "run/ReportView.h"

#include <QFileInfo>
#include <QHash>
#include <iterator>
#include <limits>

namespace {

// Rows per table: each table is laid out on its own and only when it comes into view, so a
// list of 40,000 signals opens as fast as a short one.
constexpr int kRowsPerTable = 400;

// The .chunk rule lets the browser skip laying out a chunk until it nears the view, reserving
// 9000px for it meanwhile. Print turns this off, starts each section on a new page and hides the
// navigation.
const char *const kStyle = R"(
body{font:13px/1.35 system-ui,sans-serif;color:#1d1d1d;margin:0 auto;max-width:1180px;padding:8px 16px}
h1{font-size:21px;margin:8px 0}h2{font-size:17px;border-bottom:2px solid #4a6b8a;margin:18px 0 8px}
h3{font-size:14px;margin:14px 0 4px}
table{border-collapse:collapse;width:100%;table-layout:fixed;margin:2px 0}
th,td{text-align:left;vertical-align:top;padding:1px 5px;border-bottom:1px solid #e2e2e2;overflow-wrap:anywhere}
th{background:#eef2f6}
.facts td:first-child,.counts td:first-child{width:220px;color:#555}
.chunk{content-visibility:auto;contain-intrinsic-size:auto 9000px}
.sig td{white-space:pre-line}.sig col.n{width:52px}.sig col.t{width:150px}
tr.s td{color:#8a4b00}tr.s td:first-child{color:inherit}
.err{color:#a00000}.warn{color:#8a4b00}
pre{font:12px/1.3 ui-monospace,monospace;margin:0 0 8px;white-space:pre-wrap}
pre a{color:inherit;text-decoration:none}
.fig{display:block;margin:6px 0 12px;max-width:100%;height:auto}
.fig .ft{font:bold 13px sans-serif}.fig .fl{font:11px sans-serif}
.fig .fb{fill:#4a6b8a}.fig .fe{fill:#c9d6e3}
a{color:#1f4f7a}nav a{margin-right:12px}
@page{size:A4;margin:14mm 12mm}
@media print{body{max-width:none;padding:0;font-size:10px}section{break-before:page}nav{display:none}
.chunk{content-visibility:visible}a{color:inherit;text-decoration:none}tr{break-inside:avoid}}
)";

// Holds only a reference to the input, which must outlive the page. The constructor makes one
// RunView per run in the order of input.runs, and every run index below is a position in that
// list.
class Page {
public:
    explicit Page(const ReportInput &input) : m_input(input)
    {
        for (const GenerationProvenance &p : input.runs)
            m_views.emplace_back(p);
    }
    QByteArray build();

private:
    // The prefix of the run's anchors: "a", or "a0", "a1"... when the command made several.
    const QByteArray &prefix(std::size_t run) const { return m_prefixes[run]; }
    void column(int column);
    QString runTitle(std::size_t run) const;
    void summary();
    void runSummary(std::size_t run);
    void fact(const char *name, const QString &value);
    void messages();
    void figures();
    void planFigures();
    void signalTable(std::size_t run);
    void signalRow(std::size_t run, std::size_t i);
    void blockIndex(std::size_t run);
    void variableIndex(std::size_t run);
    void sources(std::size_t run);
    void rowLink(std::size_t run, int row);
    void codeLinks(std::size_t run, std::span<const CodeRange> code);
    void elementText(const GenerationProvenance &p, int element);

    const ReportInput &m_input;
    std::vector<RunView> m_views;
    std::vector<QByteArray> m_prefixes;
    // Per run and program, the lines a link points at: only they get an anchor.
    std::vector<std::vector<std::vector<bool>>> m_anchors;
    HtmlBuffer m_out;
};

// The workbook's file name, followed by " → project" only when the run has a project name.
QString Page::runTitle(std::size_t run) const
{
    const GenerationProvenance &p = m_views[run].p;
    return QFileInfo(p.workbook).fileName() +
           (p.projectName.isEmpty() ? QString() : QStringLiteral(" → ") + p.projectName);
}

// Writes the whole page into m_out, section after section, and hands the buffer over.
QByteArray Page::build()
{
    // About what a page needs (300 bytes a signal row, 60 a variable or line of code), so that
    // the buffer is seldom copied to grow.
    qsizetype estimate = 1 << 16;
    // With 1,000 rows, 5,000 variables and 20,000 code lines the estimate is 65,536 + 300,000 +
    // 300,000 + 1,200,000 = 1,865,536 bytes.
    for (const RunView &v : m_views)
        estimate += qsizetype(v.p.rows.size()) * 300 + qsizetype(v.variables.size()) * 60 +
                    qsizetype(v.codeLines) * 60;
    m_out.reserve(estimate);
    // The title names only the first run's project, and nothing when there are no runs.
    QString project = m_views.empty() ? QString() : m_views.front().p.projectName;
    m_out << "<!DOCTYPE html><html lang=en><head><meta charset=utf-8>"
             "<meta name=viewport content=\"width=device-width\"><title>Generation report "
          << project << "</title><style>" << kStyle << "</style></head><body>"
          << "<header><h1>Generation report</h1><nav><a href=#summary>Summary</a>"
             "<a href=#figures>Figures</a><a href=#signals>Signals</a>"
             "<a href=#index>Variables and blocks</a><a href=#sources>Sources</a>"
             "</nav></header>";
    // Prefixes and anchor flags must exist before summary, because its warnings already link to
    // rows through prefix. Each program gets code size + 1 flags, so they can be indexed by the
    // 1-based line numbers that CodeRange.first holds.
    m_anchors.resize(m_views.size());
    for (std::size_t r = 0; r < m_views.size(); ++r) {
        // Two runs give "a0" and "a1", so row 12 is "a0r12" in one and "a1r12" in the other. A
        // single run keeps "a".
        m_prefixes.push_back(m_views.size() > 1 ? "a" + QByteArray::number(qulonglong(r)) : "a");
        const std::vector<ProgramRecord> &programs = m_views[r].p.programs;
        m_anchors[r].resize(programs.size());
        for (std::size_t i = 0; i < programs.size(); ++i)
            m_anchors[r][i].resize(std::size_t(programs[i].list(LineList::Code).size()) + 1);
    }
    summary();
    figures();
    // The signal tables must come before sources, since they mark the anchors that sources reads.
    m_out << "<section id=signals><h2>Signals</h2>";
    for (std::size_t r = 0; r < m_views.size(); ++r)
        signalTable(r);
    m_out << "</section><section id=index><h2>Generated variables and blocks</h2>";
    for (std::size_t r = 0; r < m_views.size(); ++r) {
        // Run headings appear only when there are several runs, here as in figures and
        // signalTable.
        if (m_views.size() > 1)
            m_out << "<h3>" << runTitle(r) << "</h3>";
        blockIndex(r);
        variableIndex(r);
    }
    m_out << "</section><section id=sources><h2>Sources</h2>";
    for (std::size_t r = 0; r < m_views.size(); ++r)
        sources(r);
    m_out << "</section></body></html>\n";
    return m_out.take();
}

// One line of a facts table; `value` is markup.
void Page::fact(const char *name, const QString &value)
{
    // The name is written as is and the value as markup, so callers escape plain text themselves,
    // as summary and runSummary do. The row is left unclosed, which HTML allows.
    m_out << "<tr><td>" << name << "<td>";
    m_out.markup(value);
}

void Page::summary()
{
    m_out << "<section id=summary><h2>Summary</h2><table class=facts>";
    fact("Result",
         m_input.ok ? QStringLiteral("succeeded") : QStringLiteral("<b class=err>failed</b>"));
    fact("Command", m_input.mode.toHtmlEscaped());
    fact("Started", m_input.started.toString(Qt::ISODate).toHtmlEscaped());
    // Milliseconds shown as seconds with two decimals: 1234 gives "1.23 s".
    fact("Took", QStringLiteral("%1 s").arg(double(m_input.elapsedMs) / 1000.0, 0, 'f', 2));
    m_out << "</table>";
    for (std::size_t r = 0; r < m_views.size(); ++r)
        runSummary(r);
    messages();
    m_out << "</section>";
}

void Page::runSummary(std::size_t run)
{
    const RunView &v = m_views[run];
    const GenerationProvenance &p = v.p;
    m_out << "<h3>" << runTitle(run) << "</h3><table class=counts>";
    fact("Workbook", p.workbook.toHtmlEscaped());
    fact("Template", p.templateFile.toHtmlEscaped());
    fact("Project", p.projectName.toHtmlEscaped());
    fact("Main program type", p.mainType.toHtmlEscaped());
    fact("Signal sheet", QStringLiteral("%1 (sheet %2), from row %3")
                             .arg(p.signalSheetName.toHtmlEscaped(), QString::number(p.signalSheet),
                                  QString::number(p.firstRow)));
    fact("Rows read", QString::number(p.rows.size()));
    QStringList perType;
    // The counts per type are joined on one line, like "A 12, B 3".
    for (auto it = v.signalsPerType.cbegin(); it != v.signalsPerType.cend(); ++it)
        perType << QStringLiteral("%1 %2").arg(it.key().toHtmlEscaped(),
                                               QString::number(it.value()));
    fact("Signals per type", perType.join(QStringLiteral(", ")));
    // Every outcome except Expanded counts as rows that made nothing. Each is listed as "count:
    // text" on its own line, and the fact reads "none" when no such row exists.
    QStringList skipped;
    for (auto it = v.rowsPerOutcome.cbegin(); it != v.rowsPerOutcome.cend(); ++it)
        if (it.key() != RowOutcome::Expanded)
            skipped << QStringLiteral("%1: %2").arg(QString::number(it.value()),
                                                    rowOutcomeText(it.key()).toHtmlEscaped());
    fact("Rows that made nothing",
         skipped.isEmpty() ? QStringLiteral("none") : skipped.join(QStringLiteral("<br>")));
    fact("Values rejected", QString::number(v.rejectedValues));
    fact("Programs written", QStringLiteral("%1 (the main program and %2 function blocks)")
                                 .arg(v.programsWritten)
                                 .arg(v.blocksWritten));
    fact("Blocks made from templates", QString::number(p.blocks.size()));
    QStringList groups;
    for (auto it = v.variablesPerGroup.cbegin(); it != v.variablesPerGroup.cend(); ++it)
        groups << QStringLiteral("%1 %2").arg(it.key().toHtmlEscaped(),
                                              QString::number(it.value()));
    fact("Variables per group", groups.join(QStringLiteral(", ")));
    fact("Lines of code", QString::number(v.codeLines));
    m_out << "</table>";
}

void Page::messages()
{
    m_out << "<h3>Errors</h3>";
    int errors = 0;
    // errorLines are indexes into logLines; those outside it are skipped, as in the JSON report.
    for (const qsizetype i : m_input.errorLines) {
        if (i < 0 || i >= m_input.logLines.size())
            continue;
        // errors++ yields zero only for the first message, so the first one opens the red
        // paragraph and each later one is preceded by a line break. Message boxes continue the
        // same paragraph.
        m_out << (errors++ ? "<br>" : "<p class=err>") << m_input.logLines[i];
    }
    for (const QString &box : m_input.messageBoxes)
        m_out << (errors++ ? "<br>" : "<p class=err>") << "message box: " << box;
    // With no error and no message box, the paragraph says "none".
    m_out << (errors ? "</p>" : "<p>none</p>");
    m_out << "<h3>Warnings</h3>";
    int warnings = 0;
    // Warnings are the rejected values of every run, each linked to its row in the signal table,
    // as in "12 row 12, column C: value (x) not accepted, reason; default (0) used".
    for (std::size_t r = 0; r < m_views.size(); ++r) {
        for (const SignalRowRecord &row : m_views[r].p.rows) {
            for (const RejectedValue &x : row.rejected) {
                m_out << (warnings++ ? "<br>" : "<p class=warn>");
                rowLink(r, row.row);
                m_out << " row " << row.row << ", column ";
                column(x.column);
                m_out << ": value (" << x.value << ") not accepted, " << x.reason << "; default ("
                      << x.replacement << ") used";
            }
        }
    }
    m_out << (warnings ? "</p>" : "<p>none</p>");
}

void Page::figures()
{
    m_out << "<section id=figures><h2>Figures</h2>";
    for (std::size_t r = 0; r < m_views.size(); ++r) {
        const RunView &v = m_views[r];
        if (m_views.size() > 1)
            m_out << "<h3>" << runTitle(r) << "</h3>";
        std::vector<Bar> types;
        for (auto it = v.signalsPerType.cbegin(); it != v.signalsPerType.cend(); ++it)
            types.push_back({it.key(), double(it.value()), -1, {}});
        m_out.markup(barChart(QStringLiteral("Signals per type"), types));
        std::vector<Bar> fills;
        for (const OptionFill &f : v.fills) {
            // An option with a place limit draws its block count as the length and signals over
            // places as the dark share. For example, 3 blocks with 18 signals and 24 places draw
            // length 3, 0.75 dark, noted "3 blocks, 18 of 24 places". Without a limit the bar is
            // drawn whole.
            const bool limited = f.places > 0;
            const QString note = limited ? QStringLiteral("%1 blocks, %2 of %3 places")
                                               .arg(f.blocks)
                                               .arg(f.signalCount)
                                               .arg(f.places)
                                         : QStringLiteral("%1 blocks, %2 signals, no limit")
                                               .arg(f.blocks)
                                               .arg(f.signalCount);
            fills.push_back({f.option, double(f.blocks),
                             limited ? double(f.signalCount) / double(f.places) : -1, note});
        }
        // The option chart is left out when the run has no fills; the other two charts are drawn
        // even when empty, as a title alone.
        if (!fills.empty())
            m_out.markup(
                barChart(QStringLiteral("Blocks per option, filled against MaxIO"), fills));
        std::vector<Bar> groups;
        for (auto it = v.variablesPerGroup.cbegin(); it != v.variablesPerGroup.cend(); ++it)
            groups.push_back({it.key(), double(it.value()), -1, {}});
        m_out.markup(barChart(QStringLiteral("Variables per group"), groups));
    }
    // Plan figures come once, after all runs.
    planFigures();
    m_out << "</section>";
}

void Page::planFigures()
{
    // Without a change plan no plan figures are drawn.
    if (!m_input.plan)
        return;
    std::vector<Bar> programs;
    std::vector<Bar> groups;
    // Program bars are counted per project and then appended, so an action word gets one bar for
    // each project that has it. Within a project the QMap orders the bars by word.
    for (const ProjectPlan &project : m_input.plan->projects) {
        QMap<QString, int> actions;
        for (const ProgramChange &program : project.programs)
            ++actions[planActionWord(program.action)];
        for (auto it = actions.cbegin(); it != actions.cend(); ++it)
            programs.push_back(
                {QStringLiteral("programs ") + it.key(), double(it.value()), -1, {}});
        for (const GroupPlan &group : project.groups) {
            QMap<QString, int> changes;
            for (const VariableChange &c : group.variables)
                ++changes[planActionWord(c.action)];
            QStringList note;
            for (auto it = changes.cbegin(); it != changes.cend(); ++it)
                note << QStringLiteral("%1 %2").arg(QString::number(it.value()), it.key());
            if (group.skipped)
                note << QStringLiteral("skipped");
            // A group's bar length is its number of variable changes. Its note gives the count per
            // action word, comma-separated, and ends with "skipped" when the group is skipped.
            groups.push_back(
                {group.name, double(group.variables.size()), -1, note.join(QStringLiteral(", "))});
        }
    }
    // The program chart is drawn even when there are no programs; the group chart only when there
    // is at least one group.
    m_out.markup(barChart(QStringLiteral("Programs the build would change, by action"), programs));
    if (!groups.empty())
        m_out.markup(
            barChart(QStringLiteral("Variable changes the build would make, per group"), groups));
}

// A column's letters as on the sheet, as sheetColumn gives them, without a text of their own.
void Page::column(int column)
{
    // Bijective base 26, filled from the end of the buffer backwards. 28 gives 'B' and then 'A',
    // read as "AB"; 26 gives "Z"; 0 or less writes nothing. A positive int needs at most 7
    // letters, so 8 are enough.
    char letters[8];
    char *first = std::end(letters);
    for (int n = column; n > 0; n = (n - 1) / 26)
        *--first = char('A' + (n - 1) % 26);
    for (; first != std::end(letters); ++first)
        m_out << *first;
}

void Page::rowLink(std::size_t run, int row)
{
    // The href matches the id signalRow gives the row, such as "#a0r12".
    m_out << "<a href=#" << prefix(run) << 'r' << row << '>' << row << "</a>";
}

void Page::codeLinks(std::size_t run, std::span<const CodeRange> code)
{
    const QByteArray anchor = prefix(run);
    bool first = true;
    int lastProgram = -1;
    for (const CodeRange &c : code) {
        const ProgramRecord &program = m_views[run].p.programs[std::size_t(c.program)];
        // Ranges in programs that were not written are left out, since sources writes no listing
        // for them.
        if (!program.written)
            continue;
        std::vector<bool> &anchors = m_anchors[run][std::size_t(c.program)];
        // The first line of each range is flagged so that sources gives it an id. A first line
        // beyond the program's code is not flagged, but its link is still written.
        if (std::size_t(c.first) < anchors.size())
            anchors[std::size_t(c.first)] = true;
        // Consecutive ranges of one program share its name: (P,3,5), (P,9,9), (Q,2,4) become "P
        // 3–5, 9" and, on the next line, "Q 2–4". The newline shows because the signal table keeps
        // line breaks. A program that comes back after another is named again.
        if (c.program != lastProgram)
            m_out << (first ? "" : "\n") << program.name << ' ';
        else
            m_out << ", ";
        first = false;
        lastProgram = c.program;
        // The link text is the first line, or "first–last" when the range spans more lines. The
        // target is the line id that sources writes.
        m_out << "<a href=#" << anchor << 'p' << c.program << '-' << c.first << '>' << c.first;
        if (c.last != c.first)
            m_out << "–" << c.last;
        m_out << "</a>";
    }
}

void Page::elementText(const GenerationProvenance &p, int element)
{
    // An element index outside the list, such as -1, writes nothing.
    if (element < 0 || std::size_t(element) >= p.elements.size())
        return;
    const ProvenanceElement &e = p.elements[std::size_t(element)];
    // Written as "path (line:column)".
    m_out << e.path << " (" << e.line << ':' << e.column << ')';
}

void Page::signalTable(std::size_t run)
{
    const GenerationProvenance &p = m_views[run].p;
    if (m_views.size() > 1)
        m_out << "<h3>" << runTitle(run) << "</h3>";
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        // Every 400 rows the table is closed and a new chunk opens with its own header: 1,000 rows
        // give tables starting at rows 0, 400 and 800.
        if (i % kRowsPerTable == 0) {
            m_out << (i ? "</table></div>" : "")
                  << "<div class=chunk><table class=sig><col class=n><col class=t><col><col><col>"
                     "<tr><th>Row<th>Type, ";
            // The second header names the run's name variable when there is one, and "name"
            // otherwise.
            if (p.nameVariable.isEmpty())
                m_out << "name";
            else
                m_out << p.nameVariable;
            m_out << "<th>Cells read<th>Variables made<th>Handled by, code lines";
        }
        signalRow(run, i);
    }
    // With no rows no table was opened, so only the notice is written.
    m_out << (p.rows.empty() ? "<p>No signal rows were read.</p>" : "</table></div>");
}

// One row of the signal table. Its cells hold lines of plain text (the table keeps their line
// breaks) rather than an element per item, and few columns: the browser builds the page in
// time proportional to its elements.
void Page::signalRow(std::size_t run, std::size_t i)
{
    const RunView &v = m_views[run];
    const GenerationProvenance &p = v.p;
    const SignalRowRecord &row = p.rows[i];
    // The id matches rowLink's href. Rows that did not expand get class s, which the style colours
    // everywhere except the row number.
    m_out << (row.outcome == RowOutcome::Expanded ? "<tr id=" : "<tr class=s id=") << prefix(run)
          << 'r' << row.row << "><td>" << row.row << "<td>" << row.type << '\n'
          << row.name;
    // Such a row fills its remaining three columns with the outcome text and ends there.
    if (row.outcome != RowOutcome::Expanded) {
        m_out << "<td colspan=3>" << rowOutcomeText(row.outcome);
        return;
    }
    m_out << "<td>";
    const char *separator = "";
    // Each cell read is one line, "C name=value", with the column in sheet letters. Rejected
    // values follow in the warning colour.
    for (const CellRead &c : row.cells) {
        m_out << separator;
        column(c.column);
        m_out << ' ' << c.name << '=' << c.value;
        separator = "\n";
    }
    for (const RejectedValue &x : row.rejected) {
        m_out << "\n<span class=warn>";
        column(x.column);
        m_out << " rejected (" << x.value << "), " << x.replacement << " used</span>";
    }
    m_out << "<td>";
    separator = "";
    // v.rows runs parallel to p.rows, so index i gives the same row's variables and code.
    for (const ReportVariable &var : v.rows[i].variables) {
        m_out << separator << var.name << ' ' << var.group << ' ' << var.type;
        separator = "\n";
    }
    m_out << "<td>";
    separator = "";
    for (const RowTarget &t : row.targets) {
        m_out << separator;
        // A target without a block is shown under the first program's name. With no programs, only
        // the section follows.
        if (!t.block.isEmpty())
            m_out << t.block;
        else if (!p.programs.empty())
            m_out << p.programs.front().name;
        m_out << " · " << t.section;
        separator = "\n";
    }
    // The code links start on a new line only when targets were written before them.
    if (!row.targets.empty())
        m_out << '\n';
    codeLinks(run, v.rows[i].code);
}

void Page::blockIndex(std::size_t run)
{
    const GenerationProvenance &p = m_views[run].p;
    m_out << "<h3>Function blocks made for signals</h3>";
    if (p.blocks.empty())
        m_out << "<p>none</p>";
    // Row numbers are gathered per block by name: each row target naming a block adds that row,
    // once per target. When two blocks share a name, QHash::insert keeps the later index, so all
    // their rows go to it.
    std::vector<std::vector<int>> blockRows(p.blocks.size());
    QHash<QString, std::size_t> blockIndex;
    for (std::size_t b = 0; b < p.blocks.size(); ++b)
        blockIndex.insert(p.blocks[b].name, b);
    for (const SignalRowRecord &row : p.rows)
        for (const RowTarget &t : row.targets)
            if (const auto found = blockIndex.constFind(t.block); found != blockIndex.cend())
                blockRows[*found].push_back(row.row);
    for (std::size_t b = 0; b < p.blocks.size(); ++b) {
        // Chunked like the signal table, 400 blocks per table.
        if (b % kRowsPerTable == 0)
            m_out << (b ? "</table></div>" : "")
                  << "<div class=chunk><table><col style=width:120px><col><col "
                     "style=width:110px><col><tr><th>Block<th>Made from<th>Signals<th>Rows";
        const BlockRecord &block = p.blocks[b];
        m_out << "<tr><td>" << block.name << "<td>";
        elementText(p, block.element);
        m_out << ", option " << block.option << ", variant " << block.variant << "<td>"
              << block.signalCount;
        // "of N" is shown only for a maxIO above zero and below the int maximum.
        if (block.maxIO > 0 && block.maxIO < std::numeric_limits<int>::max())
            m_out << " of " << block.maxIO;
        // The rows as plain numbers: a link each made as many elements as the signal table
        // has rows.
        m_out << "<td>";
        const char *separator = "";
        for (const int r : blockRows[b]) {
            m_out << separator << r;
            separator = " ";
        }
    }
    // Closes the last chunk; with no blocks, none was opened.
    if (!p.blocks.empty())
        m_out << "</table></div>";
}

// One line of text per variable, without markup of its own: the list is as long as the signal
// table and costs the browser next to nothing.
void Page::variableIndex(std::size_t run)
{
    const RunView &v = m_views[run];
    m_out << "<h3>Variables</h3>";
    if (v.variables.empty())
        m_out << "<p>none</p>";
    // Column widths start at the header lengths (8, 4 and 5) and grow to the longest entry among
    // all variables, so every chunk lines up the same.
    qsizetype nameWidth = 8, typeWidth = 4, groupWidth = 5;
    for (const RunView::Variable &var : v.variables) {
        nameWidth = std::max(nameWidth, var.v.name.size());
        typeWidth = std::max(typeWidth, var.v.type.size());
        groupWidth = std::max(groupWidth, var.v.group.size());
    }
    for (std::size_t i = 0; i < v.variables.size(); ++i) {
        // Every 400 lines a new pre block opens and repeats the bold header.
        if (i % kRowsPerTable == 0) {
            m_out << (i ? "</pre></div>" : "") << "<div class=chunk><pre><b>";
            m_out.leftJustified(u"Variable", nameWidth) << ' ';
            m_out.leftJustified(u"Type", typeWidth) << ' ';
            m_out.leftJustified(u"Group", groupWidth) << " Row</b>\n";
        }
        const RunView::Variable &var = v.variables[i];
        m_out.leftJustified(var.v.name, nameWidth) << ' ';
        m_out.leftJustified(var.v.type, typeWidth) << ' ';
        m_out.leftJustified(var.v.group, groupWidth) << ' ';
        // A negative row prints "template" instead of a number.
        if (var.row >= 0)
            m_out << var.row;
        else
            m_out << "template";
        m_out << '\n';
    }
    if (!v.variables.empty())
        m_out << "</pre></div>";
}

void Page::sources(std::size_t run)
{
    const GenerationProvenance &p = m_views[run].p;
    const QByteArray anchor = prefix(run);
    for (std::size_t i = 0; i < p.programs.size(); ++i) {
        const ProgramRecord &program = p.programs[i];
        // Programs that were not written get no listing, which matches codeLinks leaving them
        // unlinked.
        if (!program.written)
            continue;
        // The heading id is the prefix, 'p' and the program index, such as "a0p2".
        m_out << "<h3 id=" << anchor << 'p' << i << '>' << program.name << " <small>"
              << program.folder << "</small></h3>";
        const QStringList &code = program.list(LineList::Code);
        const std::vector<bool> &anchors = m_anchors[run][i];
        // Line numbers are padded to the digit count of the line total: 1,234 lines pad to 4
        // digits.
        const int width = int(QString::number(code.size()).size());
        // Listings are split into chunks of 400 lines, like the tables.
        for (int start = 0; start < code.size(); start += kRowsPerTable) {
            m_out << "<div class=chunk><pre>";
            for (int l = start; l < std::min<int>(start + kRowsPerTable, int(code.size())); ++l) {
                // Line l is number l + 1 in the flags, which have one slot more than there are
                // lines. Only lines that some link points at get an anchor such as "a0p2-15".
                if (anchors[std::size_t(l) + 1]) {
                    m_out << "<a id=" << anchor << 'p' << i << '-' << (l + 1) << '>';
                    m_out.padded(l + 1, width) << "</a>";
                } else {
                    m_out.padded(l + 1, width);
                }
                m_out << "  " << code[l] << '\n';
            }
            m_out << "</pre></div>";
        }
    }
}

} // namespace

// The page is a temporary, so the input is only borrowed for the call.
QByteArray generationReportHtml(const ReportInput &input)
{
    return Page(input).build();
}
