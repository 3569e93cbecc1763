#include "run/ReportView.h"

#include "common/CommaText.h"

#include <limits>

namespace {

ReportVariable variableOf(const ProgramRecord &program, int programIndex, LineList list, int line)
{
    const QStringList fields = splitCommaText(program.list(list)[line]);
    ReportVariable v;
    v.name = fields.value(0);
    v.type = fields.value(1);
    v.group = RunView::groupOf(program, list);
    v.program = programIndex;
    v.list = list;
    v.line = line;
    return v;
}

void addCodeLine(std::vector<CodeRange> &ranges, int program, int line)
{
    if (!ranges.empty() && ranges.back().program == program && ranges.back().last + 1 == line) {
        ranges.back().last = line;
        return;
    }
    ranges.push_back({program, line, line});
}

} // namespace

QString RunView::groupOf(const ProgramRecord &program, LineList list)
{
    switch (list) {
    case LineList::Global:
        return QStringLiteral("(Global)");
    case LineList::Retain:
        return QStringLiteral("(Retain)");
    default:
        return program.name;
    }
}

RunView::RunView(const GenerationProvenance &provenance) : p(provenance)
{
    rows.resize(p.rows.size());
    const std::vector<std::vector<LineRef>> byRow = p.linesByRow();
    for (std::size_t r = 0; r < p.rows.size(); ++r) {
        const SignalRowRecord &row = p.rows[r];
        ++rowsPerOutcome[row.outcome];
        if (row.outcome == RowOutcome::Expanded)
            ++signalsPerType[row.type];
        rejectedValues += int(row.rejected.size());
        for (const LineRef &ref : byRow[r]) {
            const ProgramRecord &program = p.programs[std::size_t(ref.program)];
            if (ref.list == LineList::Code)
                addCodeLine(rows[r].code, ref.program, ref.line + 1);
            else
                rows[r].variables.push_back(variableOf(program, ref.program, ref.list, ref.line));
        }
    }
    for (std::size_t i = 0; i < p.programs.size(); ++i) {
        const ProgramRecord &program = p.programs[i];
        if (!program.written)
            continue;
        ++programsWritten;
        blocksWritten += program.mainProgram ? 0 : 1;
        codeLines += program.list(LineList::Code).size();
        for (const LineList list : {LineList::Global, LineList::Retain, LineList::Local}) {
            const QStringList &lines = program.list(list);
            for (int line = 0; line < lines.size(); ++line) {
                Variable v{variableOf(program, int(i), list, line), -1};
                if (v.v.name.isEmpty())
                    continue;
                v.row = p.origin(program.originsOf(list)[std::size_t(line)]).row;
                ++variablesPerGroup[v.v.group];
                variables.push_back(std::move(v));
            }
        }
    }
    QMap<QString, int> fillIndex;
    for (const BlockRecord &b : p.blocks) {
        const QString key = b.option + u' ' + b.variant;
        auto found = fillIndex.constFind(key);
        if (found == fillIndex.cend()) {
            found = fillIndex.insert(key, int(fills.size()));
            fills.push_back({key, 0, 0, 0});
        }
        OptionFill &f = fills[std::size_t(*found)];
        ++f.blocks;
        f.signalCount += b.signalCount;
        // A block without MaxIO takes every signal: it has no places to fill.
        if (b.maxIO > 0 && b.maxIO < std::numeric_limits<std::int32_t>::max() && f.places >= 0)
            f.places += b.maxIO;
        else
            f.places = -1;
    }
}

QString sheetColumn(int column)
{
    QString letters;
    for (int n = column; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}
