#include "run/ChangePlan.h"
#include "run/GenerationReport.h"
#include "run/ReportFigures.h"
#include "run/ReportView.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <limits>

namespace {

// Rows per table: each table is laid out on its own and only when it comes into view, so a
// list of 40,000 signals opens as fast as a short one.
constexpr int kRowsPerTable = 400;

const char *const kStyle = R"(
body{font:13px/1.35 system-ui,sans-serif;color:#1d1d1d;margin:0 auto;max-width:1180px;padding:8px 16px}
h1{font-size:21px;margin:8px 0}h2{font-size:17px;border-bottom:2px solid #4a6b8a;margin:18px 0 8px}
h3{font-size:14px;margin:14px 0 4px}
table{border-collapse:collapse;width:100%;table-layout:fixed;margin:2px 0}
th,td{text-align:left;vertical-align:top;padding:1px 5px;border-bottom:1px solid #e2e2e2;overflow-wrap:anywhere}
th{background:#eef2f6}
.facts td:first-child,.counts td:first-child{width:220px;color:#555}
.chunk{content-visibility:auto;contain-intrinsic-size:auto 9000px}
.sig td{white-space:pre-line}.sig col.n{width:52px}.sig col.t{width:70px}.sig col.m{width:140px}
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

QString esc(const QString &text)
{
    return text.toHtmlEscaped();
}

class Page {
public:
    explicit Page(const ReportInput &input) : m_input(input)
    {
        for (const GenerationProvenance &p : input.runs)
            m_views.emplace_back(p);
    }
    QString build();

private:
    QString prefix(std::size_t run) const
    {
        return m_views.size() > 1 ? QStringLiteral("a%1").arg(run) : QStringLiteral("a");
    }
    QString runTitle(std::size_t run) const;
    void summary();
    void runSummary(std::size_t run);
    void messages();
    void figures();
    void planFigures();
    void signalTable(std::size_t run);
    void reverseIndex(std::size_t run);
    void sources(std::size_t run);
    QString rowLink(std::size_t run, int row) const;
    QString codeLinks(std::size_t run, const std::vector<CodeRange> &code);
    QString elementText(const GenerationProvenance &p, int element) const;

    const ReportInput &m_input;
    std::vector<RunView> m_views;
    // Per run and program, the lines a link points at: only they get an anchor.
    std::vector<std::vector<QSet<int>>> m_anchors;
    QString m_out;
};

QString Page::runTitle(std::size_t run) const
{
    const GenerationProvenance &p = m_views[run].p;
    return QFileInfo(p.workbook).fileName() +
           (p.projectName.isEmpty() ? QString() : QStringLiteral(" → ") + p.projectName);
}

QString Page::build()
{
    m_out.reserve(1 << 20);
    QString project = m_views.empty() ? QString() : m_views.front().p.projectName;
    m_out += QStringLiteral("<!DOCTYPE html><html lang=en><head><meta charset=utf-8>"
                            "<meta name=viewport content=\"width=device-width\">"
                            "<title>Generation report %1</title><style>%2</style></head><body>")
                 .arg(esc(project), QString::fromLatin1(kStyle));
    m_out += QStringLiteral("<header><h1>Generation report</h1><nav><a href=#summary>Summary</a>"
                            "<a href=#figures>Figures</a><a href=#signals>Signals</a>"
                            "<a href=#index>Variables and blocks</a><a href=#sources>Sources</a>"
                            "</nav></header>");
    m_anchors.resize(m_views.size());
    for (std::size_t r = 0; r < m_views.size(); ++r)
        m_anchors[r].resize(m_views[r].p.programs.size());
    summary();
    figures();
    m_out += QStringLiteral("<section id=signals><h2>Signals</h2>");
    for (std::size_t r = 0; r < m_views.size(); ++r)
        signalTable(r);
    m_out += QStringLiteral("</section><section id=index><h2>Generated variables and blocks</h2>");
    for (std::size_t r = 0; r < m_views.size(); ++r)
        reverseIndex(r);
    m_out += QStringLiteral("</section><section id=sources><h2>Sources</h2>");
    for (std::size_t r = 0; r < m_views.size(); ++r)
        sources(r);
    m_out += QStringLiteral("</section></body></html>\n");
    return m_out;
}

void Page::summary()
{
    m_out += QStringLiteral("<section id=summary><h2>Summary</h2><table class=facts>");
    const auto fact = [this](const QString &name, const QString &value) {
        m_out += QStringLiteral("<tr><td>%1<td>%2").arg(name, value);
    };
    fact(QStringLiteral("Result"),
         m_input.ok ? QStringLiteral("succeeded") : QStringLiteral("<b class=err>failed</b>"));
    fact(QStringLiteral("Command"), esc(m_input.mode));
    fact(QStringLiteral("Started"), esc(m_input.started.toString(Qt::ISODate)));
    fact(QStringLiteral("Took"),
         QStringLiteral("%1 s").arg(double(m_input.elapsedMs) / 1000.0, 0, 'f', 2));
    m_out += QStringLiteral("</table>");
    for (std::size_t r = 0; r < m_views.size(); ++r)
        runSummary(r);
    messages();
    m_out += QStringLiteral("</section>");
}

void Page::runSummary(std::size_t run)
{
    const RunView &v = m_views[run];
    const GenerationProvenance &p = v.p;
    m_out += QStringLiteral("<h3>%1</h3><table class=counts>").arg(esc(runTitle(run)));
    const auto count = [this](const QString &name, const QString &value) {
        m_out += QStringLiteral("<tr><td>%1<td>%2").arg(name, value);
    };
    count(QStringLiteral("Workbook"), esc(p.workbook));
    count(QStringLiteral("Template"), esc(p.templateFile));
    count(QStringLiteral("Project"), esc(p.projectName));
    count(QStringLiteral("Main program type"), esc(p.mainType));
    count(QStringLiteral("Signal sheet"),
          QStringLiteral("%1 (sheet %2), from row %3")
              .arg(esc(p.signalSheetName), QString::number(p.signalSheet),
                   QString::number(p.firstRow)));
    count(QStringLiteral("Rows read"), QString::number(p.rows.size()));
    QStringList perType;
    for (auto it = v.signalsPerType.cbegin(); it != v.signalsPerType.cend(); ++it)
        perType << QStringLiteral("%1 %2").arg(esc(it.key()), QString::number(it.value()));
    count(QStringLiteral("Signals per type"), perType.join(QStringLiteral(", ")));
    QStringList skipped;
    for (auto it = v.rowsPerOutcome.cbegin(); it != v.rowsPerOutcome.cend(); ++it)
        if (it.key() != RowOutcome::Expanded)
            skipped << QStringLiteral("%1: %2").arg(QString::number(it.value()),
                                                    esc(rowOutcomeText(it.key())));
    count(QStringLiteral("Rows that made nothing"),
          skipped.isEmpty() ? QStringLiteral("none") : skipped.join(QStringLiteral("<br>")));
    count(QStringLiteral("Values rejected"), QString::number(v.rejectedValues));
    count(QStringLiteral("Programs written"),
          QStringLiteral("%1 (the main program and %2 function blocks)")
              .arg(v.programsWritten)
              .arg(v.blocksWritten));
    count(QStringLiteral("Blocks made from templates"), QString::number(p.blocks.size()));
    QStringList groups;
    for (auto it = v.variablesPerGroup.cbegin(); it != v.variablesPerGroup.cend(); ++it)
        groups << QStringLiteral("%1 %2").arg(esc(it.key()), QString::number(it.value()));
    count(QStringLiteral("Variables per group"), groups.join(QStringLiteral(", ")));
    count(QStringLiteral("Lines of code"), QString::number(v.codeLines));
    m_out += QStringLiteral("</table>");
}

void Page::messages()
{
    m_out += QStringLiteral("<h3>Errors</h3>");
    int errors = 0;
    for (const qsizetype i : m_input.errorLines) {
        if (i < 0 || i >= m_input.logLines.size())
            continue;
        m_out += (errors++ ? QStringLiteral("<br>") : QStringLiteral("<p class=err>")) +
                 esc(m_input.logLines[i]);
    }
    for (const QString &box : m_input.messageBoxes)
        m_out += (errors++ ? QStringLiteral("<br>") : QStringLiteral("<p class=err>")) +
                 QStringLiteral("message box: ") + esc(box);
    m_out += errors ? QStringLiteral("</p>") : QStringLiteral("<p>none</p>");
    m_out += QStringLiteral("<h3>Warnings</h3>");
    int warnings = 0;
    for (std::size_t r = 0; r < m_views.size(); ++r) {
        for (const SignalRowRecord &row : m_views[r].p.rows) {
            for (const RejectedValue &x : row.rejected)
                m_out +=
                    (warnings++ ? QStringLiteral("<br>") : QStringLiteral("<p class=warn>")) +
                    QStringLiteral("%1 row %2, column %3: value (%4) not accepted, %5; "
                                   "default (%6) used")
                        .arg(rowLink(r, row.row), QString::number(row.row), sheetColumn(x.column),
                             esc(x.value), esc(x.reason), esc(x.replacement));
        }
    }
    m_out += warnings ? QStringLiteral("</p>") : QStringLiteral("<p>none</p>");
}

void Page::figures()
{
    m_out += QStringLiteral("<section id=figures><h2>Figures</h2>");
    for (std::size_t r = 0; r < m_views.size(); ++r) {
        const RunView &v = m_views[r];
        if (m_views.size() > 1)
            m_out += QStringLiteral("<h3>%1</h3>").arg(esc(runTitle(r)));
        std::vector<Bar> types;
        for (auto it = v.signalsPerType.cbegin(); it != v.signalsPerType.cend(); ++it)
            types.push_back({it.key(), double(it.value()), -1, {}});
        m_out += barChart(QStringLiteral("Signals per type"), types);
        std::vector<Bar> fills;
        for (const OptionFill &f : v.fills) {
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
        if (!fills.empty())
            m_out += barChart(QStringLiteral("Blocks per option, filled against MaxIO"), fills);
        std::vector<Bar> groups;
        for (auto it = v.variablesPerGroup.cbegin(); it != v.variablesPerGroup.cend(); ++it)
            groups.push_back({it.key(), double(it.value()), -1, {}});
        m_out += barChart(QStringLiteral("Variables per group"), groups);
    }
    planFigures();
    m_out += QStringLiteral("</section>");
}

void Page::planFigures()
{
    if (!m_input.plan)
        return;
    std::vector<Bar> programs;
    std::vector<Bar> groups;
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
            groups.push_back(
                {group.name, double(group.variables.size()), -1, note.join(QStringLiteral(", "))});
        }
    }
    m_out += barChart(QStringLiteral("Programs the build would change, by action"), programs);
    if (!groups.empty())
        m_out +=
            barChart(QStringLiteral("Variable changes the build would make, per group"), groups);
}

QString Page::rowLink(std::size_t run, int row) const
{
    return QStringLiteral("<a href=#%1r%2>%2</a>").arg(prefix(run)).arg(row);
}

QString Page::codeLinks(std::size_t run, const std::vector<CodeRange> &code)
{
    QString links;
    int lastProgram = -1;
    for (const CodeRange &c : code) {
        const ProgramRecord &program = m_views[run].p.programs[std::size_t(c.program)];
        if (!program.written)
            continue;
        m_anchors[run][std::size_t(c.program)].insert(c.first);
        if (c.program != lastProgram)
            links +=
                (links.isEmpty() ? QString() : QStringLiteral("\n")) + esc(program.name) + u' ';
        else
            links += QStringLiteral(", ");
        lastProgram = c.program;
        const QString range = c.first == c.last ? QString::number(c.first)
                                                : QStringLiteral("%1–%2").arg(c.first).arg(c.last);
        links += QStringLiteral("<a href=#%1p%2-%3>%4</a>")
                     .arg(prefix(run))
                     .arg(c.program)
                     .arg(c.first)
                     .arg(range);
    }
    return links;
}

QString Page::elementText(const GenerationProvenance &p, int element) const
{
    if (element < 0 || std::size_t(element) >= p.elements.size())
        return {};
    const ProvenanceElement &e = p.elements[std::size_t(element)];
    return QStringLiteral("%1 (%2:%3)").arg(esc(e.path)).arg(e.line).arg(e.column);
}

void Page::signalTable(std::size_t run)
{
    const RunView &v = m_views[run];
    const GenerationProvenance &p = v.p;
    if (m_views.size() > 1)
        m_out += QStringLiteral("<h3>%1</h3>").arg(esc(runTitle(run)));
    const QString head =
        QStringLiteral("<div class=chunk><table class=sig><col class=n><col class=t><col "
                       "class=m><col><col><col><col><tr><th>Row<th>Type<th>%1<th>Cells read"
                       "<th>Variables made<th>Handled by<th>Code lines")
            .arg(p.nameVariable.isEmpty() ? QStringLiteral("Name") : esc(p.nameVariable));
    for (std::size_t i = 0; i < p.rows.size(); ++i) {
        if (i % kRowsPerTable == 0)
            m_out += (i ? QStringLiteral("</table></div>") : QString()) + head;
        const SignalRowRecord &row = p.rows[i];
        if (row.outcome != RowOutcome::Expanded) {
            m_out += QStringLiteral("<tr class=s id=%1r%2><td>%2<td>%3<td>%4<td colspan=4>%5")
                         .arg(prefix(run))
                         .arg(row.row)
                         .arg(esc(row.type), esc(row.name), esc(rowOutcomeText(row.outcome)));
            continue;
        }
        QString cells;
        for (const CellRead &c : row.cells)
            cells += QStringLiteral("%1%2 %3=%4")
                         .arg(cells.isEmpty() ? QString() : QStringLiteral("\n"),
                              sheetColumn(c.column), esc(c.name), esc(c.value));
        for (const RejectedValue &x : row.rejected)
            cells += QStringLiteral("\n<span class=warn>%1 rejected (%2), %3 used</span>")
                         .arg(sheetColumn(x.column), esc(x.value), esc(x.replacement));
        QString variables;
        for (const ReportVariable &var : v.rows[i].variables)
            variables += QStringLiteral("%1%2 %3 %4")
                             .arg(variables.isEmpty() ? QString() : QStringLiteral("\n"),
                                  esc(var.name), esc(var.group), esc(var.type));
        QString handled;
        for (const RowTarget &t : row.targets)
            handled += QStringLiteral("%1%2 <small>%3</small>")
                           .arg(handled.isEmpty() ? QString() : QStringLiteral("\n"),
                                esc(t.block.isEmpty()
                                        ? p.programs.empty() ? QString() : p.programs.front().name
                                        : t.block),
                                esc(t.section));
        m_out += QStringLiteral("<tr id=%1r%2><td>%2<td>%3<td>%4<td>%5<td>%6<td>%7<td>%8")
                     .arg(prefix(run))
                     .arg(row.row)
                     .arg(esc(row.type), esc(row.name), cells, variables, handled,
                          codeLinks(run, v.rows[i].code));
    }
    m_out += p.rows.empty() ? QStringLiteral("<p>No signal rows were read.</p>")
                            : QStringLiteral("</table></div>");
}

void Page::reverseIndex(std::size_t run)
{
    const RunView &v = m_views[run];
    const GenerationProvenance &p = v.p;
    if (m_views.size() > 1)
        m_out += QStringLiteral("<h3>%1</h3>").arg(esc(runTitle(run)));
    m_out += QStringLiteral("<h3>Function blocks made for signals</h3>");
    if (p.blocks.empty())
        m_out += QStringLiteral("<p>none</p>");
    std::vector<std::vector<int>> blockRows(p.blocks.size());
    QHash<QString, std::size_t> blockIndex;
    for (std::size_t b = 0; b < p.blocks.size(); ++b)
        blockIndex.insert(p.blocks[b].name, b);
    for (const SignalRowRecord &row : p.rows)
        for (const RowTarget &t : row.targets)
            if (const auto found = blockIndex.constFind(t.block); found != blockIndex.cend())
                blockRows[*found].push_back(row.row);
    for (std::size_t b = 0; b < p.blocks.size(); ++b) {
        if (b % kRowsPerTable == 0)
            m_out += (b ? QStringLiteral("</table></div>") : QString()) +
                     QStringLiteral("<div class=chunk><table><col style=width:120px><col><col "
                                    "style=width:110px><col><tr><th>Block<th>Made from<th>Signals"
                                    "<th>Rows");
        const BlockRecord &block = p.blocks[b];
        QString rows;
        for (const int r : blockRows[b])
            rows += (rows.isEmpty() ? QString() : QStringLiteral(" ")) + rowLink(run, r);
        const bool limited = block.maxIO > 0 && block.maxIO < std::numeric_limits<int>::max();
        m_out +=
            QStringLiteral("<tr><td>%1<td>%2, option %3, variant %4<td>%5<td>%6")
                .arg(esc(block.name), elementText(p, block.element), esc(block.option),
                     esc(block.variant),
                     limited ? QStringLiteral("%1 of %2").arg(block.signalCount).arg(block.maxIO)
                             : QString::number(block.signalCount),
                     rows);
    }
    if (!p.blocks.empty())
        m_out += QStringLiteral("</table></div>");

    // One line of text per variable, without markup of its own: the list is as long as the
    // signal table and costs the browser next to nothing.
    m_out += QStringLiteral("<h3>Variables</h3>");
    if (v.variables.empty())
        m_out += QStringLiteral("<p>none</p>");
    int nameWidth = 8, typeWidth = 4, groupWidth = 5;
    for (const RunView::Variable &var : v.variables) {
        nameWidth = std::max(nameWidth, int(var.v.name.size()));
        typeWidth = std::max(typeWidth, int(var.v.type.size()));
        groupWidth = std::max(groupWidth, int(var.v.group.size()));
    }
    for (std::size_t i = 0; i < v.variables.size(); ++i) {
        if (i % kRowsPerTable == 0)
            m_out += (i ? QStringLiteral("</pre></div>") : QString()) +
                     QStringLiteral("<div class=chunk><pre><b>") +
                     QStringLiteral("Variable").leftJustified(nameWidth) + u' ' +
                     QStringLiteral("Type").leftJustified(typeWidth) + u' ' +
                     QStringLiteral("Group").leftJustified(groupWidth) +
                     QStringLiteral(" Row</b>\n");
        const RunView::Variable &var = v.variables[i];
        m_out +=
            esc(var.v.name.leftJustified(nameWidth) + u' ' + var.v.type.leftJustified(typeWidth) +
                u' ' + var.v.group.leftJustified(groupWidth) + u' ') +
            (var.row >= 0 ? QString::number(var.row) : QStringLiteral("template")) + u'\n';
    }
    if (!v.variables.empty())
        m_out += QStringLiteral("</pre></div>");
}

void Page::sources(std::size_t run)
{
    const GenerationProvenance &p = m_views[run].p;
    for (std::size_t i = 0; i < p.programs.size(); ++i) {
        const ProgramRecord &program = p.programs[i];
        if (!program.written)
            continue;
        m_out += QStringLiteral("<h3 id=%1p%2>%3 <small>%4</small></h3>")
                     .arg(prefix(run))
                     .arg(i)
                     .arg(esc(program.name), esc(program.folder));
        const QStringList &code = program.list(LineList::Code);
        const QSet<int> &anchors = m_anchors[run][i];
        const int width = int(QString::number(code.size()).size());
        for (int start = 0; start < code.size(); start += kRowsPerTable) {
            m_out += QStringLiteral("<div class=chunk><pre>");
            for (int l = start; l < std::min<int>(start + kRowsPerTable, int(code.size())); ++l) {
                const QString number = QStringLiteral("%1").arg(l + 1, width);
                if (anchors.contains(l + 1))
                    m_out += QStringLiteral("<a id=%1p%2-%3>%4</a>")
                                 .arg(prefix(run))
                                 .arg(i)
                                 .arg(l + 1)
                                 .arg(number);
                else
                    m_out += number;
                m_out += QStringLiteral("  ") + esc(code[l]) + u'\n';
            }
            m_out += QStringLiteral("</pre></div>");
        }
    }
}

} // namespace

QByteArray generationReportHtml(const ReportInput &input)
{
    return Page(input).build().toUtf8();
}
