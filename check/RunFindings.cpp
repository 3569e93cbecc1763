#include "check/RunFindings.h"

#include "check/WorkbookFindings.h"
#include "common/CommaText.h"
#include "common/PlaceholderScan.h"
#include "common/TextTrim.h"
#include "expand/Provenance.h"
#include "template/TemplateDiagnostics.h"

#include <QHash>
#include <QSet>
#include <deque>
#include <functional>
#include <tuple>
#include <unordered_map>

namespace {

// The cells a finding names beside its template place; the count of rows says the rest.
constexpr std::size_t kCellsShown = 3;

using Position = TemplateDiagnostics::Position;
using MakeFinding = std::function<Finding(int rows)>;

// One finding being gathered: its template place, the rows that meet it and their cells.
struct Group {
    Position at;
    MakeFinding make;
    std::vector<DiagnosticNote> notes;
    QSet<int> rows;
    std::vector<TriggerCell> cells;
};

bool isSplitting(QChar c)
{
    return c.unicode() <= 32 || c == u',' || c == u'"';
}

bool holdsSplitting(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isSplitting);
}

// An IEC 61131-3 identifier: a letter or underscore, then letters, digits and single
// underscores.
bool isIdentifier(const QString &name)
{
    if (name.isEmpty() || name[0].isDigit())
        return false;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t c = name[i].unicode();
        const bool word = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                          (c >= u'0' && c <= u'9') || c == u'_';
        if (!word || (c == u'_' && i > 0 && name[i - 1] == u'_'))
            return false;
    }
    return true;
}

// The first field of a comma text, as splitCommaText reads it: a view into the line, or, for
// a quoted field (rare in a declaration), into its reading kept in `kept`.
QStringView firstField(const QString &line, std::deque<QString> &kept)
{
    qsizetype start = 0;
    while (start < line.size() && line[start].unicode() <= 32)
        ++start;
    if (start < line.size() && line[start] == u'"') {
        kept.push_back(splitCommaText(line).value(0));
        return kept.back();
    }
    qsizetype end = start;
    while (end < line.size() && line[end].unicode() > 32 && line[end] != u',')
        ++end;
    return QStringView(line).mid(start, end - start);
}

// Variable names as the project database compares them: ASCII letters without regard to case.
char16_t folded(QChar c)
{
    const char16_t u = c.unicode();
    return u >= u'a' && u <= u'z' ? char16_t(u - u'a' + u'A') : u;
}

struct FoldedHash {
    std::size_t operator()(QStringView name) const
    {
        std::size_t h = 1469598103934665603ull;
        for (const QChar c : name)
            h = (h ^ folded(c)) * 1099511628211ull;
        return h;
    }
};

struct FoldedEqual {
    bool operator()(QStringView a, QStringView b) const
    {
        return a.size() == b.size() &&
               std::equal(a.begin(), a.end(), b.begin(),
                          [](QChar x, QChar y) { return folded(x) == folded(y); });
    }
};

// The first declaration of each name in one variable group; the names view the record's lines.
using NameMap = std::unordered_map<QStringView, Origin, FoldedHash, FoldedEqual>;

class RunReader {
public:
    RunReader(const GenerationProvenance &run, const RunFindingPlaces &places,
              const DiagnosticList &templateFindings)
        : m_run(run), m_places(places), m_source(places.templateFile, places.templateSource)
    {
        for (const Diagnostic &d : templateFindings.items()) {
            if (d.file != places.templateFile || !d.sheet.isEmpty())
                continue;
            m_reported.insert(QStringLiteral("%1:%2").arg(d.line).arg(d.column));
            m_reported.insert(QStringLiteral("%1:%2").arg(d.line).arg(d.id));
            m_reportedIds.insert(d.id);
            if (const qsizetype at = m_source.offsetOf({d.line, d.column}); at >= 0)
                m_reportedOffsets.push_back(at);
        }
        std::sort(m_reportedOffsets.begin(), m_reportedOffsets.end());
        m_sheet = run.signalSheetName.isEmpty() ? QStringLiteral("Sheet%1").arg(run.signalSheet)
                                                : run.signalSheetName;
    }

    DiagnosticList read()
    {
        placeholders();
        declarations();
        disabledRows();
        blockNames();
        DiagnosticList list = finished();
        if (!m_places.signalRowsChecked)
            rowFindings(list);
        return list;
    }

private:
    void placeholders();
    void placeholdersOf(const ProgramRecord &program, LineList list);
    void declarations();
    void declarationOf(const QString &line, QStringView name, const Origin &origin);
    void declaredOnce(QStringView name, const Origin &o, const QString &groupName, NameMap &names);
    const SignalRowRecord *rowOf(int row);
    const std::vector<const CellRead *> &splittingCells(const SignalRowRecord &r);
    void disabledRows();
    void blockNames();
    void rowFindings(DiagnosticList &list) const;
    DiagnosticList finished();

    void add(const QString &key, Position at, const MakeFinding &make, int row,
             const TriggerCell &cell, std::vector<DiagnosticNote> notes = {});
    Position elementStart(int element) const;
    // The element's source as offsets into the text: its start tag and content up to its end
    // tag; -1 for both when its place is not known.
    std::pair<qsizetype, qsizetype> elementRange(int element) const;
    Position textIn(int element, const QString &text) const;
    bool templateSaysIn(int element) const;
    const CellRead *cellBringing(const Origin &o, const QString &text) const;
    bool runLeaves(const Origin &o) const;
    TriggerCell cell(int row, int column) const
    {
        return {m_places.workbookFile, m_sheet, row, column};
    }
    // The cell of the row whose value `text` holds; the row's type cell when none does.
    TriggerCell cellIn(int row, const QString &text) const;

    const GenerationProvenance &m_run;
    const RunFindingPlaces &m_places;
    TemplateDiagnostics m_source;
    QString m_sheet;
    QSet<QString> m_reported; // "line:column" and "line:id" of the template check's findings
    QSet<QString> m_reportedIds;
    std::vector<qsizetype> m_reportedOffsets; // the same findings' places, ascending
    QHash<QString, std::size_t> m_groupIndex;
    std::vector<Group> m_groups;
    // A row's declarations come one after another: its record and the cells whose values
    // can split a declaration are found once for all of them.
    int m_lastRow = -1;
    const SignalRowRecord *m_lastRecord = nullptr;
    const SignalRowRecord *m_splitRow = nullptr;
    std::vector<const CellRead *> m_splitCells;
};

void RunReader::add(const QString &key, Position at, const MakeFinding &make, int row,
                    const TriggerCell &trigger, std::vector<DiagnosticNote> notes)
{
    auto found = m_groupIndex.constFind(key);
    if (found == m_groupIndex.cend()) {
        found = m_groupIndex.insert(key, m_groups.size());
        m_groups.push_back({at, make, std::move(notes), {}, {}});
    }
    Group &g = m_groups[*found];
    if (row < 0 || g.rows.contains(row))
        return;
    g.rows.insert(row);
    if (g.cells.size() < kCellsShown && trigger.column > 0)
        g.cells.push_back(trigger);
}

Position RunReader::elementStart(int element) const
{
    if (element < 0 || std::size_t(element) >= m_run.elements.size())
        return {};
    const ProvenanceElement &e = m_run.elements[std::size_t(element)];
    return {e.line, e.column};
}

std::pair<qsizetype, qsizetype> RunReader::elementRange(int element) const
{
    const qsizetype from = m_source.offsetOf(elementStart(element));
    if (from < 0)
        return {-1, -1};
    const QString &source = m_source.text();
    const QString name = m_run.elements[std::size_t(element)].path.section(u'/', -1);
    qsizetype end = source.indexOf(QStringLiteral("</") + name, from);
    const qsizetype next = source.indexOf(u'<' + name, from + 1);
    if (end < 0 || (next >= 0 && next < end))
        end = next;
    return {from, end < 0 ? source.size() : end};
}

// Where `text` stands in the element's own source; the element's start when it is not there,
// as for a value a cell brought in.
Position RunReader::textIn(int element, const QString &text) const
{
    const auto [from, end] = elementRange(element);
    if (from < 0)
        return elementStart(element);
    const qsizetype found = m_source.text().indexOf(text, from);
    return found >= 0 && found < end ? m_source.positionOf(found) : elementStart(element);
}

// Whether the template check found something in the element: what a run then leaves there
// has that finding as its cause.
bool RunReader::templateSaysIn(int element) const
{
    const auto [from, end] = elementRange(element);
    const auto first = std::lower_bound(m_reportedOffsets.begin(), m_reportedOffsets.end(), from);
    return from >= 0 && first != m_reportedOffsets.end() && *first < end;
}

TriggerCell RunReader::cellIn(int row, const QString &text) const
{
    if (const SignalRowRecord *r = m_run.row(row)) {
        for (const CellRead &c : r->cells)
            if (!c.value.isEmpty() && text.contains(c.value))
                return cell(row, c.column);
    }
    return cell(row, m_places.typeColumn);
}

void RunReader::placeholders()
{
    for (const ProgramRecord &program : m_run.programs) {
        if (!program.written)
            continue;
        for (const LineList list :
             {LineList::Code, LineList::Global, LineList::Retain, LineList::Local})
            placeholdersOf(program, list);
    }
}

// The cell of the line's row whose value brought `text` into it; null when none did.
const CellRead *RunReader::cellBringing(const Origin &o, const QString &text) const
{
    const SignalRowRecord *r = o.row >= 0 ? m_run.row(o.row) : nullptr;
    if (!r)
        return nullptr;
    const auto found = std::find_if(r->cells.begin(), r->cells.end(),
                                    [&](const CellRead &c) { return c.value.contains(text); });
    return found == r->cells.end() ? nullptr : &*found;
}

// Whether a placeholder on a line of this origin that no cell brought is the run's doing: a
// line made for a signal row from a signal type's code or variables, where the template check
// found nothing. Other lines are the template's own text, where a placeholder left is a marker
// or the template check's finding.
bool RunReader::runLeaves(const Origin &o) const
{
    const bool signalLine = o.kind == OriginKind::SignalCode || o.kind == OriginKind::BlockCode ||
                            o.kind == OriginKind::SignalVariable;
    return o.row >= 0 && signalLine && !templateSaysIn(o.element);
}

void RunReader::placeholdersOf(const ProgramRecord &program, LineList list)
{
    const QStringList &lines = program.list(list);
    const std::vector<std::int32_t> &origins = program.originsOf(list);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString &line = lines[i];
        // A search for one character is the fast one; most lines hold no '%' at all.
        const qsizetype percent = line.indexOf(u'%');
        if (percent < 0 || line.indexOf(QStringLiteral("%%"), percent) < 0)
            continue;
        const Origin &o =
            m_run.origin(std::size_t(i) < origins.size() ? origins[std::size_t(i)] : -1);
        qsizetype at = 0;
        // Each pass moves past the placeholder it found, so the loop ends with the line.
        while (at < line.size()) {
            qsizetype length = 0;
            QString name, argument;
            NextPlaceholder(line, at, length, name, argument);
            if (length == 0)
                break;
            const QString text = line.mid(at, length);
            at += length;
            // A value a cell brought in is one cause wherever the row puts it.
            const CellRead *brought = cellBringing(o, text);
            if (!brought && !runLeaves(o))
                continue;
            const QString key = brought
                                    ? QStringLiteral("placeholder\x1fcell %1").arg(brought->column)
                                    : QString::number(o.element);
            add(
                QStringLiteral("placeholder\x1f%1\x1f%2").arg(key, text), textIn(o.element, text),
                [text, name = program.name](int rows) {
                    return WorkbookFinding::placeholderLeftByRun(text, name, rows);
                },
                o.row, brought ? cell(o.row, brought->column) : cellIn(o.row, text));
        }
    }
}

void RunReader::declarations()
{
    std::deque<QString> kept; // quoted first fields, read whole; the names below view them
    NameMap global, retain;
    for (const ProgramRecord &program : m_run.programs) {
        if (!program.written)
            continue;
        NameMap local;
        const std::tuple<LineList, QString, NameMap *> lists[] = {
            {LineList::Global, QStringLiteral("(Global)"), &global},
            {LineList::Retain, QStringLiteral("(Retain)"), &retain},
            {LineList::Local, program.name, &local},
        };
        for (const auto &[list, groupName, names] : lists) {
            const QStringList &lines = program.list(list);
            const std::vector<std::int32_t> &origins = program.originsOf(list);
            for (qsizetype i = 0; i < lines.size() && std::size_t(i) < origins.size(); ++i) {
                const Origin &o = m_run.origin(origins[std::size_t(i)]);
                const QStringView name = firstField(lines[i], kept);
                declarationOf(lines[i], name, o);
                if (!name.trimmed().isEmpty())
                    declaredOnce(name, o, groupName, *names);
            }
        }
    }
}

// A declaration a signal row filled: its name emptied by an empty cell, or its fields split
// by a cell's value that no field reads back whole.
void RunReader::declarationOf(const QString &line, QStringView name, const Origin &origin)
{
    const SignalRowRecord *r = rowOf(origin.row);
    if (!r)
        return;
    if (name.trimmed().isEmpty()) {
        const auto empty = std::find_if(r->cells.begin(), r->cells.end(), [](const CellRead &c) {
            return trimText(c.value).isEmpty();
        });
        const QString cellName = empty == r->cells.end() ? QStringLiteral("the row") : empty->name;
        add(
            QStringLiteral("empty\x1f%1").arg(origin.element), elementStart(origin.element),
            [cellName](int rows) { return WorkbookFinding::declarationNameEmpty(cellName, rows); },
            r->row, cell(r->row, empty == r->cells.end() ? m_places.typeColumn : empty->column));
        return;
    }
    for (const CellRead *splitting : splittingCells(*r)) {
        const CellRead &c = *splitting;
        if (!line.contains(c.value))
            continue;
        const QStringList fields = splitCommaText(line);
        const bool whole = std::any_of(fields.begin(), fields.end(),
                                       [&](const QString &f) { return f.contains(c.value); });
        if (whole)
            continue;
        add(
            QStringLiteral("split\x1f%1").arg(origin.element), elementStart(origin.element),
            [value = c.value, cellName = c.name](int rows) {
                return WorkbookFinding::declarationSplit(value, cellName, rows);
            },
            r->row, cell(r->row, c.column));
        return;
    }
}

const SignalRowRecord *RunReader::rowOf(int row)
{
    if (row < 0)
        return nullptr;
    if (row != m_lastRow) {
        m_lastRow = row;
        m_lastRecord = m_run.row(row);
    }
    return m_lastRecord;
}

// The row's cells, in column order, whose values hold what splits a declaration's fields.
const std::vector<const CellRead *> &RunReader::splittingCells(const SignalRowRecord &r)
{
    if (m_splitRow != &r) {
        m_splitRow = &r;
        m_splitCells.clear();
        for (const CellRead &c : r.cells)
            if (!c.value.isEmpty() && holdsSplitting(c.value))
                m_splitCells.push_back(&c);
    }
    return m_splitCells;
}

// A name declared a second time in its group, when a signal row made either declaration (the
// template's own twins are the template check's).
void RunReader::declaredOnce(QStringView name, const Origin &o, const QString &groupName,
                             NameMap &names)
{
    const auto [first, isNew] = names.try_emplace(name, o);
    if (isNew || (o.row < 0 && first->second.row < 0))
        return;
    // What the template check found in the declaration (a placeholder that stays, a fixed
    // name) is the cause of its twins.
    if (templateSaysIn(o.element))
        return;
    const Origin &was = first->second;
    const Position wasAt = elementStart(was.element);
    std::vector<DiagnosticNote> notes;
    if (wasAt.line > 0)
        notes.push_back({m_places.templateFile, wasAt.line, wasAt.column,
                         QStringLiteral("first declared here")});
    const int row = o.row >= 0 ? o.row : was.row;
    add(
        QStringLiteral("twice\x1f%1\x1f%2\x1f%3").arg(o.element).arg(was.element).arg(groupName),
        elementStart(o.element),
        [variable = name.toString(), groupName](int rows) {
            return WorkbookFinding::declaredTwice(variable, groupName, rows);
        },
        row, cellIn(row, name.toString()), std::move(notes));
}

void RunReader::disabledRows()
{
    if (m_places.disableColumn <= 0 || m_reportedIds.contains(QStringLiteral("all-rows-disabled")))
        return;
    std::vector<int> disabled;
    for (const SignalRowRecord &r : m_run.rows) {
        if (r.outcome == RowOutcome::Expanded || r.outcome == RowOutcome::UnknownType)
            return;
        if (r.outcome == RowOutcome::Disabled)
            disabled.push_back(r.row);
    }
    if (disabled.empty())
        return;
    const QString &source = m_source.text();
    qsizetype at = source.indexOf(QStringLiteral("<RowDisableColon"));
    if (at < 0)
        at = source.indexOf(QStringLiteral("<SignalTypes"));
    const Position place = at >= 0 ? m_source.positionOf(at) : Position{};
    const int column = m_places.disableColumn;
    const int count = int(disabled.size());
    for (const int row : disabled)
        add(
            QStringLiteral("disabled"), place,
            [column, count](int) { return WorkbookFinding::rowsAllDisabled(column, count); }, row,
            cell(row, column));
}

void RunReader::blockNames()
{
    for (const BlockRecord &b : m_run.blocks) {
        if (isIdentifier(b.name))
            continue;
        add(
            QStringLiteral("block\x1f%1\x1f%2").arg(b.element).arg(b.option),
            elementStart(b.element),
            [name = b.name](int rows) {
                return WorkbookFinding::blockNameNotIdentifier(name, rows);
            },
            b.row, cellIn(b.row, b.option));
    }
}

void RunReader::rowFindings(DiagnosticList &list) const
{
    const auto atCell = [&](int row, int column, const Finding &f) {
        Diagnostic d{m_places.workbookFile, row, column, m_sheet, f.severity, f.message};
        d.id = f.id;
        list.add(std::move(d));
    };
    for (const SignalRowRecord &r : m_run.rows) {
        if (r.outcome != RowOutcome::Expanded && r.outcome != RowOutcome::UnknownType)
            continue;
        if (r.outcome == RowOutcome::UnknownType)
            atCell(r.row, m_places.typeColumn, WorkbookFinding::undefinedSignalType(r.type));
        for (const RejectedValue &v : r.rejected)
            atCell(r.row, v.column,
                   WorkbookFinding::valueRejected(v.value, v.reason, v.replacement));
    }
}

DiagnosticList RunReader::finished()
{
    DiagnosticList list;
    for (const Group &g : m_groups) {
        const Finding f = g.make(int(g.rows.size()));
        if (g.at.line > 0 &&
            (m_reported.contains(QStringLiteral("%1:%2").arg(g.at.line).arg(g.at.column)) ||
             m_reported.contains(QStringLiteral("%1:%2").arg(g.at.line).arg(f.id))))
            continue; // the template check reports this place already
        Diagnostic d{
            m_places.templateFile, g.at.line, g.at.column, QString(), f.severity, f.message};
        if (g.at.line > 0) {
            // Placed as the template check places its own: the caret runs under the tag's
            // name or the placeholder.
            m_source.add(g.at, f);
            d = m_source.list().items().back();
        }
        d.id = f.id;
        d.notes = g.notes;
        d.cells = g.cells;
        list.add(std::move(d));
    }
    return list;
}

} // namespace

DiagnosticList FindingsOfRun(const GenerationProvenance &run, const RunFindingPlaces &places,
                             const DiagnosticList &templateFindings)
{
    return RunReader(run, places, templateFindings).read();
}
