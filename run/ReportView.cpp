#include "run/ReportView.h"

#include <QHash>
#include <array>
#include <deque>
#include <iterator>
#include <limits>
#include <tuple>
#include <utility>

namespace {

bool isSeparatingBlank(QChar c)
{
    return c.unicode() <= 32;
}

// Reads the item at `pos` (not a blank) as splitCommaText does and leaves `pos` after it: a
// quoted item runs to its closing quote, two quotes in it standing for one.
QString readItem(QStringView line, qsizetype &pos)
{
    const qsizetype size = line.size();
    if (line[pos] != u'"') {
        const qsizetype start = pos;
        while (pos < size && !isSeparatingBlank(line[pos]) && line[pos] != u',')
            ++pos;
        return line.mid(start, pos - start).toString();
    }
    QString item;
    for (++pos; pos < size;) {
        const QChar c = line[pos++];
        if (c != u'"') {
            item += c;
        } else if (pos < size && line[pos] == u'"') {
            item += c;
            ++pos;
        } else {
            break;
        }
    }
    return item;
}

ReportVariable variableOf(const ProgramRecord &program, int programIndex, LineList list, int line)
{
    ReportVariable v;
    std::tie(v.name, v.type) = variableNameAndType(program.list(list)[line]);
    v.group = RunView::groupOf(program, list);
    v.program = programIndex;
    v.list = list;
    v.line = line;
    return v;
}

// The variable lines of a run's programs, each split once though both the rows and the index
// list it: splitting took most of the time the view was built in.
class VariableLines {
public:
    explicit VariableLines(const GenerationProvenance &p) : m_p(p), m_index(p.programs.size()) {}

    const ReportVariable &at(int program, LineList list, int line)
    {
        std::vector<std::int32_t> &index = m_index[std::size_t(program)][std::size_t(list)];
        if (index.empty())
            index.assign(std::size_t(m_p.programs[std::size_t(program)].list(list).size()), -1);
        std::int32_t &slot = index[std::size_t(line)];
        if (slot < 0) {
            slot = std::int32_t(m_parsed.size());
            m_parsed.push_back(variableOf(m_p.programs[std::size_t(program)], program, list, line));
        }
        return m_parsed[std::size_t(slot)];
    }

private:
    const GenerationProvenance &m_p;
    std::vector<std::array<std::vector<std::int32_t>, 4>> m_index; // per program and list
    std::deque<ReportVariable> m_parsed; // a deque: references handed out stay valid
};

constexpr LineList kLineLists[] = {LineList::Code, LineList::Global, LineList::Retain,
                                   LineList::Local};

// For each origin, the index in `rows` of the row that made it; -1 for none. Rows are read in
// sheet order, mostly one after another, so a row is nearly always found at its distance from
// the first one, and looked for otherwise.
std::vector<std::int32_t> rowIndexOfOrigins(const GenerationProvenance &p)
{
    std::vector<std::int32_t> result(p.origins.size(), -1);
    if (p.rows.empty())
        return result;
    const long long first = p.rows.front().row;
    for (std::size_t i = 0; i < p.origins.size(); ++i) {
        const int sheetRow = p.origins[i].row;
        if (sheetRow < 0)
            continue;
        const long long guess = sheetRow - first;
        if (guess >= 0 && std::size_t(guess) < p.rows.size() &&
            p.rows[std::size_t(guess)].row == sheetRow)
            result[i] = std::int32_t(guess);
        else if (const SignalRowRecord *r = p.row(sheetRow))
            result[i] = std::int32_t(r - p.rows.data());
    }
    return result;
}

// Calls fn(row index, program, list, line from 0) for every line a row made, program by
// program, list by list, line by line.
template <typename Fn>
void forEachRowLine(const GenerationProvenance &p, const std::vector<std::int32_t> &rowOfOrigin,
                    Fn fn)
{
    for (std::size_t program = 0; program < p.programs.size(); ++program) {
        for (const LineList list : kLineLists) {
            const std::vector<std::int32_t> &origins = p.programs[program].originsOf(list);
            for (std::size_t line = 0; line < origins.size(); ++line) {
                const std::int32_t o = origins[line];
                const std::int32_t r = o >= 0 ? rowOfOrigin[std::size_t(o)] : -1;
                if (r >= 0)
                    fn(std::size_t(r), int(program), list, int(line));
            }
        }
    }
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
    VariableLines parsed(p);
    // Counted in hashes, sorted into the maps once: a map's lookup compares texts.
    QHash<QString, int> perType, perGroup;
    for (const SignalRowRecord &row : p.rows) {
        ++rowsPerOutcome[row.outcome];
        if (row.outcome == RowOutcome::Expanded)
            ++perType[row.type];
        rejectedValues += int(row.rejected.size());
    }
    // The rows' variables and code ranges are kept in two arrays grouped by row, each row's
    // view a range of them: two vectors per row, made and freed, took a good part of the
    // view's time. The lines are gone through twice, to count and to fill, in the order
    // linesByRow gives them (program, list, line).
    const std::vector<std::int32_t> rowOfOrigin = rowIndexOfOrigins(p);
    std::vector<std::size_t> variableStart(rows.size() + 1, 0), codeStart(rows.size() + 1, 0);
    forEachRowLine(p, rowOfOrigin, [&](std::size_t r, int, LineList list, int) {
        ++(list == LineList::Code ? codeStart : variableStart)[r + 1];
    });
    for (std::size_t r = 0; r < rows.size(); ++r) {
        variableStart[r + 1] += variableStart[r];
        codeStart[r + 1] += codeStart[r];
    }
    m_rowVariables.resize(variableStart.back());
    m_rowCode.resize(codeStart.back()); // one per line at most: adjacent lines share a range
    std::vector<std::size_t> variableEnd(variableStart.begin(), variableStart.end() - 1);
    std::vector<std::size_t> codeEnd(codeStart.begin(), codeStart.end() - 1);
    forEachRowLine(p, rowOfOrigin, [&](std::size_t r, int program, LineList list, int line) {
        if (list != LineList::Code) {
            m_rowVariables[variableEnd[r]++] = parsed.at(program, list, line);
            return;
        }
        CodeRange *const last = codeEnd[r] > codeStart[r] ? &m_rowCode[codeEnd[r] - 1] : nullptr;
        if (last && last->program == program && last->last + 1 == line + 1)
            last->last = line + 1;
        else
            m_rowCode[codeEnd[r]++] = {program, line + 1, line + 1};
    });
    for (std::size_t r = 0; r < rows.size(); ++r) {
        rows[r].variables = {m_rowVariables.data() + variableStart[r],
                             variableEnd[r] - variableStart[r]};
        rows[r].code = {m_rowCode.data() + codeStart[r], codeEnd[r] - codeStart[r]};
    }
    std::size_t variableLines = 0;
    for (const ProgramRecord &program : p.programs)
        if (program.written)
            for (const LineList list : {LineList::Global, LineList::Retain, LineList::Local})
                variableLines += std::size_t(program.list(list).size());
    variables.reserve(variableLines);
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
                Variable v{parsed.at(int(i), list, line), -1};
                if (v.v.name.isEmpty())
                    continue;
                v.row = p.origin(program.originsOf(list)[std::size_t(line)]).row;
                ++perGroup[v.v.group];
                variables.push_back(std::move(v));
            }
        }
    }
    for (auto it = perType.cbegin(); it != perType.cend(); ++it)
        signalsPerType.insert(it.key(), it.value());
    for (auto it = perGroup.cbegin(); it != perGroup.cend(); ++it)
        variablesPerGroup.insert(it.key(), it.value());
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
    // Written from the last letter back into a buffer that holds any int's letters (seven),
    // then made a text once: a report asks for the letters of every cell it shows.
    char16_t letters[8];
    char16_t *first = std::end(letters);
    for (int n = column; n > 0; n = (n - 1) / 26)
        *--first = char16_t(u'A' + (n - 1) % 26);
    return QString(reinterpret_cast<const QChar *>(first), std::end(letters) - first);
}

std::pair<QString, QString> variableNameAndType(QStringView line)
{
    QString items[2];
    qsizetype pos = 0;
    const qsizetype size = line.size();
    while (pos < size && isSeparatingBlank(line[pos]))
        ++pos;
    for (QString &item : items) {
        if (pos >= size)
            break;
        item = readItem(line, pos);
        while (pos < size && isSeparatingBlank(line[pos]))
            ++pos;
        if (pos < size && line[pos] == u',') {
            ++pos;
            while (pos < size && isSeparatingBlank(line[pos]))
                ++pos;
        }
    }
    return {items[0], items[1]};
}
