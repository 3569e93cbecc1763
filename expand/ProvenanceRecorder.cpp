/*
 * Records, for each run, where every generated line came from by keeping beside each followed
 * QStringList a vector of origin indices, one per line, keyed by the list's address. beginRun
 * clears the previous run's state. linesAdded, headerLines, linesCopied, merging and removing each
 * keep one list's vector in step with its lines. rowRead, cellRead, valueRejected, rowTarget,
 * blockMade and signalIntoBlock fill in the row and block records. finishRun moves each program's
 * vectors into its record, attaches rejected values to their rows and appends the finished record
 * to m_runs. A list must keep its address for as long as it is followed.
 */
#include "expand/ProvenanceRecorder.h"

#include "template/MergeCodeTab.h"
#include "template/TCodeTab.h"
#include "template/TemplateDiagnostics.h"
#include "template/TemplateModel.h"

#include <QDomNode>
#include <algorithm>
#include <iterator>

namespace {

// The element's path from below the document element: "SignalTypes/SPI/Scan".
QString elementPath(QDomNode node)
{
    // Every ancestor below the document element is prepended, and the document element itself is
    // left out. For SignalTypes/SPI/Scan under the root element, parts ends as SignalTypes, SPI,
    // Scan. A null node gives an empty path.
    QStringList parts;
    // The depth of a template is bounded when it is read; the walk ends at the document.
    for (; !node.isNull() && !node.parentNode().isNull() && !node.parentNode().isDocument();
         node = node.parentNode())
        parts.prepend(node.nodeName());
    return parts.join(u'/');
}

} // namespace

ProvenanceRecorder::ProvenanceRecorder() = default;
ProvenanceRecorder::ProvenanceRecorder(Detail detail) : m_detail(detail) {}
ProvenanceRecorder::~ProvenanceRecorder() = default;

void ProvenanceRecorder::beginRun(const QString &templateFile, const QByteArray &source,
                                  const QDomElement &body)
{
    // Origin and element indices restart at 0 in the fresh record. m_places is built from the
    // template text so that element() can resolve the positions of its elements.
    m_running = true;
    m_blockRow = -1;
    m_current = GenerationProvenance();
    m_current.templateFile = templateFile;
    m_places = std::make_unique<TemplateDiagnostics>(templateFile, source);
    m_body = body;
    m_mirrors.clear();
    m_listElements.clear();
    m_elementIndex.clear();
    m_blockIndex.clear();
    m_lastOriginIndex = -1;
    m_rejected.clear();
    m_cells.clear();
    m_cellsRow = -1;
}

// operator[] creates an empty vector for a list seen for the first time. References into an
// unordered_map survive later insertions, so callers may hold two of them at once.
std::vector<std::int32_t> &ProvenanceRecorder::mirror(const QStringList &lines)
{
    // Lines added by no recorded step have no origin; lines removed so are forgotten.
    std::vector<std::int32_t> &m = m_mirrors[&lines];
    m.resize(std::size_t(lines.size()), -1);
    return m;
}

// The list's origins, taken from the lists followed: a finished program's list is followed no
// further, and moving its origins spares a copy of four bytes a line and the freeing of both.
std::vector<std::int32_t> ProvenanceRecorder::takeMirror(const QStringList &lines)
{
    std::vector<std::int32_t> m;
    // When the list was never followed, m stays empty and the resize below gives every line -1.
    if (auto node = m_mirrors.extract(&lines); !node.empty())
        m = std::move(node.mapped());
    m.resize(std::size_t(lines.size()), -1);
    return m;
}

// A node seen again returns its first index, because the key combines its line, column and name.
// Outside a run (no m_places) the node's own position is used. Negative positions are stored as 0.
int ProvenanceRecorder::element(const QDomNode &node)
{
    if (node.isNull())
        return -1;
    const QString key = QStringLiteral("%1:%2:%3")
                            .arg(node.lineNumber())
                            .arg(node.columnNumber())
                            .arg(node.nodeName());
    if (const auto found = m_elementIndex.constFind(key); found != m_elementIndex.cend())
        return *found;
    ProvenanceElement e;
    e.path = elementPath(node);
    const TemplateDiagnostics::Position at =
        m_places ? m_places->start(node)
                 : TemplateDiagnostics::Position{node.lineNumber(), node.columnNumber()};
    e.line = std::max(at.line, 0);
    e.column = std::max(at.column, 0);
    m_current.elements.push_back(std::move(e));
    const int index = int(m_current.elements.size()) - 1;
    m_elementIndex.insert(key, index);
    return index;
}

// Only the most recent origin is reused. An identical origin asked for after a different one gets
// a new entry. A value of -1 in m_lastOriginIndex forces the push.
std::int32_t ProvenanceRecorder::origin(int row, int element, OriginKind kind)
{
    // Lines come in runs of one origin (a variant's code for one row), so the last one is
    // nearly always the one asked for.
    if (m_lastOriginIndex >= 0 && m_lastOrigin.row == row && m_lastOrigin.element == element &&
        m_lastOrigin.kind == kind)
        return m_lastOriginIndex;
    m_lastOrigin = {row, element, kind};
    m_current.origins.push_back(m_lastOrigin);
    m_lastOriginIndex = std::int32_t(m_current.origins.size()) - 1;
    return m_lastOriginIndex;
}

void ProvenanceRecorder::linesAdded(const QStringList &lines, qsizetype from, const QDomNode &node)
{
    if (!m_running)
        return;
    const int e = element(node);
    m_listElements[&lines] = e;
    std::vector<std::int32_t> &m = m_mirrors[&lines];
    m.resize(std::size_t(std::min(from, lines.size())), -1);
    const OriginKind kind = m_blockRow >= 0 ? OriginKind::BlockTemplate : OriginKind::TemplateText;
    m.resize(std::size_t(lines.size()), origin(m_blockRow, e, kind));
}

// The lines from `from` on get a single Header origin that has no row and no element.
void ProvenanceRecorder::headerLines(const QStringList &code, qsizetype from)
{
    std::vector<std::int32_t> &m = m_mirrors[&code];
    m.resize(std::size_t(std::min(from, code.size())), -1);
    m.resize(std::size_t(code.size()), origin(-1, -1, OriginKind::Header));
}

void ProvenanceRecorder::linesCopied(const QStringList &source,
                                     const std::vector<qsizetype> &sourceIndex,
                                     const QStringList &dest, qsizetype destFrom, int row,
                                     OriginKind kind)
{
    const std::vector<std::int32_t> &from = mirror(source);
    std::vector<std::int32_t> &to = m_mirrors[&dest];
    to.resize(std::size_t(std::min(destFrom, dest.size())), -1);
    for (const qsizetype s : sourceIndex) {
        const std::int32_t sourceOrigin =
            s >= 0 && std::size_t(s) < from.size() ? from[std::size_t(s)] : -1;
        const int e = sourceOrigin >= 0 ? m_current.origins[std::size_t(sourceOrigin)].element : -1;
        to.push_back(origin(row, e, kind));
    }
    to.resize(std::size_t(dest.size()), -1);
}

// Runs before the merge, so both vectors still match the unmerged lists. Code origins are spliced
// in at the position mergedCodePosition gives, and the three variable lists' origins are appended.
void ProvenanceRecorder::merging(const TCodeTab &source, const TCodeTab &target,
                                 qsizetype lineIndex)
{
    const std::vector<std::int32_t> code = mirror(source.reCode);
    std::vector<std::int32_t> &into = mirror(target.reCode);
    const qsizetype at = mergedCodePosition(lineIndex, target.reCode.size());
    into.insert(into.begin() + at, code.begin(), code.end());
    const std::pair<const QStringList *, const QStringList *> lists[] = {
        {&source.reGloVar, &target.reGloVar},
        {&source.reRetainVar, &target.reRetainVar},
        {&source.reLocVar, &target.reLocVar},
    };
    for (const auto &[s, t] : lists) {
        const std::vector<std::int32_t> added = mirror(*s);
        std::vector<std::int32_t> &m = mirror(*t);
        m.insert(m.end(), added.begin(), added.end());
    }
}

// An index outside the vector is ignored.
void ProvenanceRecorder::removing(const QStringList &lines, qsizetype index)
{
    std::vector<std::int32_t> &m = mirror(lines);
    if (index >= 0 && std::size_t(index) < m.size())
        m.erase(m.begin() + index);
}

void ProvenanceRecorder::signalSheet(int sheet, int firstRow, const QString &nameVariable)
{
    m_current.signalSheet = sheet;
    m_current.firstRow = firstRow;
    m_current.nameVariable = nameVariable;
}

// The previous row's cells are flushed first. Once this record is pushed, rowRecord can no longer
// reach the earlier row.
void ProvenanceRecorder::rowRead(int row, RowOutcome outcome, const QString &type,
                                 const QString &name)
{
    flushCells();
    SignalRowRecord r;
    r.row = row;
    r.outcome = outcome;
    r.type = type;
    r.name = name;
    m_current.rows.push_back(std::move(r));
}

// Only the last row read can be found. Calls for any earlier row get nullptr and are dropped.
SignalRowRecord *ProvenanceRecorder::rowRecord(int row)
{
    if (m_current.rows.empty() || m_current.rows.back().row != row)
        return nullptr;
    return &m_current.rows.back();
}

// The record gets the gathered cells in one assign of exactly their count.
void ProvenanceRecorder::flushCells()
{
    if (m_cellsRow < 0)
        return;
    if (SignalRowRecord *r = rowRecord(m_cellsRow))
        r->cells.assign(std::make_move_iterator(m_cells.begin()),
                        std::make_move_iterator(m_cells.end()));
    m_cells.clear();
    m_cellsRow = -1;
}

// Cells for a row that is not the last one read are ignored.
void ProvenanceRecorder::cellRead(int row, int column, const QString &name, const QString &value)
{
    SignalRowRecord *r = rowRecord(row);
    if (!r)
        return;
    if (m_cellsRow != row) {
        flushCells();
        // Cells the record already holds (handed out by current() meanwhile) come back here.
        m_cells.assign(std::make_move_iterator(r->cells.begin()),
                       std::make_move_iterator(r->cells.end()));
        r->cells = {};
        m_cellsRow = row;
    }
    // Kept in column order; a row reads a handful of cells.
    auto at = std::lower_bound(m_cells.begin(), m_cells.end(), column,
                               [](const CellRead &c, int n) { return c.column < n; });
    // A second read of the same column keeps the first name and value.
    if (at == m_cells.end() || at->column != column)
        m_cells.insert(at, {column, name, value});
}

// Rejected values are held aside and attached to their rows in finishRun.
void ProvenanceRecorder::valueRejected(int row, RejectedValue rejected)
{
    m_rejected.emplace_back(row, std::move(rejected));
}

void ProvenanceRecorder::rowTarget(int row, const QString &section, const QString &block,
                                   const QStringList &variantCode)
{
    // In Findings detail nothing is recorded. The element comes from the last linesAdded for this
    // exact list object, or is -1 if there was none.
    SignalRowRecord *r = m_detail == Detail::Full ? rowRecord(row) : nullptr;
    if (!r)
        return;
    const auto e = m_listElements.find(&variantCode);
    r->targets.push_back({section, block, e == m_listElements.end() ? -1 : e->second});
}

void ProvenanceRecorder::blockMade(const QString &name, const QString &templateName,
                                   const QString &variant, const QString &option, int row,
                                   std::int32_t maxIO)
{
    BlockRecord b;
    b.name = name;
    b.templateName = templateName;
    b.variant = variant;
    b.option = option;
    b.row = row;
    b.maxIO = maxIO;
    // A missing FunctionBlocks child or template element gives a null node and so element -1.
    b.element = element(
        m_body.firstChildElement(QStringLiteral("FunctionBlocks")).firstChildElement(templateName));
    // The name is case-folded so that signalIntoBlock matches it regardless of case. A repeated
    // name points at the latest block.
    m_blockIndex.insert(name.toCaseFolded(), int(m_current.blocks.size()));
    m_current.blocks.push_back(std::move(b));
}

void ProvenanceRecorder::signalIntoBlock(const QString &block)
{
    if (m_detail != Detail::Full)
        return;
    const auto found = m_blockIndex.constFind(block.toCaseFolded());
    if (found != m_blockIndex.cend())
        ++m_current.blocks[std::size_t(*found)].signalCount;
}

ProgramRecord ProvenanceRecorder::programRecord(const TCodeTab &tab, bool mainProgram, bool written)
{
    ProgramRecord p;
    // The record is named by FileName, or by the tab's name when FileName is empty.
    p.name = tab.StratonInfo.FileName.isEmpty() ? tab.name : tab.StratonInfo.FileName;
    p.folder = tab.StratonInfo.FolderName;
    p.mainProgram = mainProgram;
    p.written = written;
    const QStringList *lists[] = {&tab.reCode, &tab.reGloVar, &tab.reRetainVar, &tab.reLocVar};
    for (int i = 0; i < 4; ++i) {
        p.lines[i] = *lists[i];
        // Taking removes the vector, so a second record of the same list would get only -1
        // origins.
        p.origins[i] = takeMirror(*lists[i]);
    }
    return p;
}

void ProvenanceRecorder::finishRun(const TCodeTab *genTab, const TemplateModel &model,
                                   const std::function<bool(const TCodeTab &)> &included)
{
    // Outside a run nothing is recorded and the state is left as it is.
    if (!m_running)
        return;
    flushCells();
    if (genTab)
        m_current.programs.push_back(programRecord(*genTab, true, true));
    for (const auto &entry : model.FuncBlocks)
        m_current.programs.push_back(
            programRecord(*entry.value, false, genTab && included(*entry.value)));
    // The stable sort keeps values for the same row in the order they were rejected. One forward
    // walk then matches them to rows, which relies on m_current.rows ascending by row. A value
    // whose row has no record is dropped.
    std::stable_sort(m_rejected.begin(), m_rejected.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    auto rowIt = m_current.rows.begin();
    for (auto &[row, rejected] : m_rejected) {
        while (rowIt != m_current.rows.end() && rowIt->row < row)
            ++rowIt;
        if (rowIt != m_current.rows.end() && rowIt->row == row)
            rowIt->rejected.push_back(std::move(rejected));
    }
    m_runs.push_back(std::move(m_current));
    m_current = GenerationProvenance();
    m_mirrors.clear();
    m_listElements.clear();
    m_elementIndex.clear();
    m_blockIndex.clear();
    m_rejected.clear();
    m_lastOriginIndex = -1;
    m_places.reset();
    m_body = QDomElement();
    m_running = false;
}

std::vector<GenerationProvenance> ProvenanceRecorder::takeRuns()
{
    // m_runs is left empty.
    return std::exchange(m_runs, {});
}
