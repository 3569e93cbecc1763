#pragma once

#include "expand/Provenance.h"
#include "template/TemplateLineObserver.h"

#include <QDomElement>
#include <QHash>
#include <functional>
#include <memory>
#include <unordered_map>

class TCodeTab;
class TemplateDiagnostics;
struct TemplateModel;

// Records, while one run reads its template and expands its signal lines, where each line
// comes from, and hands the finished record over. It follows every line list that output
// passes through (a signal type's variables, a variant's code, a code section, a program)
// with one origin index per line, so each step only says what it added, copied, merged or
// removed. Only a run that is asked for the record makes one; a plain run has none and pays
// nothing.
//
// Memory: four bytes per line of every list followed, one origin per (row, element) that
// made lines, and the rows' cells; all of it in proportion to what the run generates.
class ProvenanceRecorder final : public TemplateLineObserver {
public:
    // How much a run records. `Findings` keeps what the template check reads (the rows with
    // their cells and rejected values, the blocks made, the programs with their lines'
    // origins) and leaves out what only the report shows: where each row's variants put their
    // code, how many signals went into each block.
    enum class Detail : std::uint8_t { Full, Findings };

    ProvenanceRecorder();
    explicit ProvenanceRecorder(Detail detail);
    ~ProvenanceRecorder() override;

    // A new run: forgets the previous one's lists. `source` is the template's text (for the
    // places of its elements), `body` its document element.
    void beginRun(const QString &templateFile, const QByteArray &source, const QDomElement &body);
    bool running() const { return m_running; }
    // The record of the run under way.
    GenerationProvenance &current()
    {
        flushCells();
        return m_current;
    }

    // From the template parsers.
    void linesAdded(const QStringList &lines, qsizetype from, const QDomNode &element) override;

    // The signal row whose block is being made from its template (-1 when none): lines the
    // template's parse adds meanwhile belong to it.
    void setBlockRow(int row) { m_blockRow = row; }
    // The generated main program's own first lines.
    void headerLines(const QStringList &code, qsizetype from);
    // `dest` got one line from source line sourceIndex[k] for each k, from `destFrom` on,
    // filled for signal row `row`.
    void linesCopied(const QStringList &source, const std::vector<qsizetype> &sourceIndex,
                     const QStringList &dest, qsizetype destFrom, int row, OriginKind kind);
    // Called just before MergeCodeTab(source, target, lineIndex).
    void merging(const TCodeTab &source, const TCodeTab &target, qsizetype lineIndex);
    // Line `index` of `lines` is about to be removed.
    void removing(const QStringList &lines, qsizetype index);

    void signalSheet(int sheet, int firstRow, const QString &nameVariable);
    void rowRead(int row, RowOutcome outcome, const QString &type, const QString &name);
    void cellRead(int row, int column, const QString &name, const QString &value);
    void valueRejected(int row, RejectedValue rejected);
    void rowTarget(int row, const QString &section, const QString &block,
                   const QStringList &variantCode);
    void blockMade(const QString &name, const QString &templateName, const QString &variant,
                   const QString &option, int row, std::int32_t maxIO);
    void signalIntoBlock(const QString &block);

    // Ends the run: the programs as they stand now, with the origins of their lines.
    // `included` says whether the project gets a function block.
    void finishRun(const TCodeTab *genTab, const TemplateModel &model,
                   const std::function<bool(const TCodeTab &)> &included);
    // The records of the runs finished so far, in order; taken away.
    std::vector<GenerationProvenance> takeRuns();
    const std::vector<GenerationProvenance> &runs() const { return m_runs; }

private:
    std::vector<std::int32_t> &mirror(const QStringList &lines);
    std::vector<std::int32_t> takeMirror(const QStringList &lines);
    int element(const QDomNode &node);
    std::int32_t origin(int row, int element, OriginKind kind);
    SignalRowRecord *rowRecord(int row);
    void flushCells();
    ProgramRecord programRecord(const TCodeTab &tab, bool mainProgram, bool written);

    Detail m_detail = Detail::Full;
    bool m_running = false;
    int m_blockRow = -1;
    GenerationProvenance m_current;
    std::unique_ptr<TemplateDiagnostics> m_places;
    QDomElement m_body;
    std::unordered_map<const QStringList *, std::vector<std::int32_t>> m_mirrors;
    std::unordered_map<const QStringList *, int> m_listElements; // the element a list came from
    QHash<QString, int> m_elementIndex;                          // "line:column:name" -> index
    QHash<QString, int> m_blockIndex;                            // block name (folded) -> index
    Origin m_lastOrigin;
    std::int32_t m_lastOriginIndex = -1;
    std::vector<std::pair<int, RejectedValue>> m_rejected;
    // The cells read so far of the row being expanded (m_cellsRow, -1: none), gathered here
    // and given to its record in one piece of their own size when the row is done: grown in
    // the record, each row's list took several allocations and a third more memory.
    std::vector<CellRead> m_cells;
    int m_cellsRow = -1;
    std::vector<GenerationProvenance> m_runs;
};
