#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <vector>

// Where a run's output came from: for every line of code and every variable line of the
// generated programs, the signal row and the template element that produced it; for every
// signal row, what became of it. One run records it while it expands (when asked to), and
// the generation report, the dump and the template check read it here rather than work it
// out again.

// A template element: its path from the document element ("SignalTypes/SPI/Scan") and where
// its start tag begins (line and column from 1; 0 when not known).
struct ProvenanceElement {
    QString path;
    int line = 0;
    int column = 0;
};

enum class OriginKind : std::uint8_t {
    Unknown,        // a line no recorded step produced
    Header,         // the generated main program's first lines
    TemplateText,   // a program's, block's or code section's own text in the template
    SignalCode,     // a variant's code filled for one signal row (a code section)
    BlockCode,      // a variant with an option: its code in the block made for such rows
    BlockTemplate,  // the text of a block's template, for the row whose signal made the block
    SignalVariable, // a signal type's variable filled for one signal row
};

// Who made one line: a signal row (-1: none) and an element (-1: none) of `elements`.
struct Origin {
    std::int32_t row = -1;
    std::int32_t element = -1;
    OriginKind kind = OriginKind::Unknown;
};

// What became of one signal row.
enum class RowOutcome : std::uint8_t {
    Expanded,    // its signal type made code and variables
    EmptyType,   // the type cell is empty: no signal
    Disabled,    // the disable cell holds text
    UnknownType, // the template has no signal type of that name
    EndOfList,   // the END row: the rows below it are not read
};

struct CellRead {
    int column = 0; // from 1, as on the sheet
    QString name;   // the signal variable or user input that read it
    QString value;  // what it read (a user input's default when the cell was empty)
};

// A cell value the template's user input rejected; the row carries the replacement.
struct RejectedValue {
    int column = 0; // from 1
    QString value;
    QString replacement;
    QString reason;
};

// Where one variant of the row's signal type put its code.
struct RowTarget {
    QString section;  // the code section ("Measurements", "A_SPI1.Scan")
    QString block;    // the function block made for it; empty for the main program
    int element = -1; // the variant's element
};

struct SignalRowRecord {
    int row = 0; // the sheet row, from 1
    RowOutcome outcome = RowOutcome::Expanded;
    QString type; // the type cell as read
    QString name; // the cell of the signal variable that names a signal
    std::vector<CellRead> cells;
    std::vector<RejectedValue> rejected;
    std::vector<RowTarget> targets;
};

// A function block made from a block template for signal rows of one option.
struct BlockRecord {
    QString name;         // the block's name in the template model ("A_SPI1")
    QString templateName; // the FunctionBlocks child it was made from
    QString variant;
    QString option; // the option value, without the letters
    int row = 0;    // the row whose signal made it
    int element = -1;
    std::int32_t maxIO = 0;
    int signalCount = 0; // signal rows put into it
};

enum class LineList : std::uint8_t { Code, Global, Retain, Local };

// A generated program as the run left it, with the origin of each of its lines (an index into
// `origins`, -1 for none). The generated main program comes first, then every function block.
struct ProgramRecord {
    QString name;   // the program's name in the project (its file name)
    QString folder; // the project folder it is written into
    bool mainProgram = false;
    bool written = false; // the project gets it: the main program, or a block it includes
    QStringList lines[4]; // by LineList
    std::vector<std::int32_t> origins[4]; // one per line

    const QStringList &list(LineList l) const { return lines[int(l)]; }
    const std::vector<std::int32_t> &originsOf(LineList l) const { return origins[int(l)]; }
};

// One line of one program.
struct LineRef {
    int program = 0;
    LineList list = LineList::Code;
    int line = 0; // from 0
};

struct GenerationProvenance {
    QString workbook;    // the workbook's path
    QString projectName; // B3
    QString mainType;    // the main program type of B5
    QString templateFile;
    int signalSheet = 0;     // from 1
    QString signalSheetName; // its tab name, when known
    int firstRow = 0;        // the first signal row
    QString nameVariable;    // the signal variable that names a signal (the first one)
    std::vector<ProvenanceElement> elements;
    std::vector<Origin> origins;
    std::vector<SignalRowRecord> rows; // sheet order
    std::vector<BlockRecord> blocks;   // the order they were made
    std::vector<ProgramRecord> programs;

    const Origin &origin(std::int32_t index) const;
    // The record of a sheet row, or null when the row was not read.
    const SignalRowRecord *row(int sheetRow) const;
    // Every line made for each row: index i holds the lines of rows[i].
    std::vector<std::vector<LineRef>> linesByRow() const;
    // The rows (sheet rows, ascending, no repeats) that made any line of a program.
    std::vector<int> rowsOfProgram(int program) const;
};

// The text of an outcome, as the report shows it.
QString rowOutcomeText(RowOutcome outcome);
// Its one-word code for other tools: "expanded", "empty", "disabled", "unknown", "end".
QString rowOutcomeCode(RowOutcome outcome);
QString originKindText(OriginKind kind);
QString lineListText(LineList list);
