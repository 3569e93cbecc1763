#pragma once

#include <QString>
#include <vector>

// One problem a check found, placed as compilers place theirs: a file and a line and column
// in it (from 1), or, for a workbook, a sheet and a cell.
enum class Severity { Note, Warning, Error };

struct Finding {
    Severity severity = Severity::Error;
    QString message;
    QString id; // the stable name of the kind of problem, e.g. "unknown-element"
};

// A note that goes with a diagnostic: where something it speaks of was defined or opened.
struct DiagnosticNote {
    QString file;
    int line = 0;
    int column = 0;
    QString message;
};

// A workbook cell that makes a template place go wrong: a finding at a template place may
// name the cells (sheet, row, column) that trigger it beside that place.
struct TriggerCell {
    QString file;
    QString sheet;
    int row = 0;    // from 1
    int column = 0; // from 1
};

struct Diagnostic {
    QString file;
    int line = 0;   // from 1; 0 when only the file is known. For a workbook: the row
    int column = 0; // from 1; 0 when only the line is known. For a workbook: the column
    QString sheet;  // a workbook's sheet name; empty for a text file
    Severity severity = Severity::Error;
    QString message;
    QString id{};      // the kind of problem; empty for a file that cannot be read
    int endLine = 0;   // the end of the text at fault (exclusive column); 0 when unknown
    int endColumn = 0; //
    std::vector<DiagnosticNote> notes{};
    std::vector<TriggerCell> cells{}; // workbook cells that trigger it
    // The lines (rows for a workbook) of the same finding repeated, when grouped.
    std::vector<int> repeats{};

    // "file:line:column: severity: message [id]", or "file:Sheet!C17: severity: message [id]".
    QString text() const;
    // The place alone: "file:line:column" or "file:Sheet!C17".
    QString place() const;
};

// Collects what a check finds, in any order; reads it back sorted by file and position.
class DiagnosticList {
public:
    void add(Diagnostic d) { m_items.push_back(std::move(d)); }
    void append(const DiagnosticList &other);

    std::vector<Diagnostic> sorted() const;
    // Sorted, each finding repeated word for word in one file (same kind, same message) kept
    // once at its first place, with the lines or rows of the others in `repeats`.
    std::vector<Diagnostic> grouped() const;
    const std::vector<Diagnostic> &items() const { return m_items; }
    int count(Severity severity) const;
    bool hasErrors() const { return count(Severity::Error) > 0; }
    // Every warning becomes an error (`--werror`).
    void warningsAsErrors();

    // The closing line: "2 errors, 1 warning", counting grouped findings once.
    QString summary() const;
    // One JSON document for tools: {"diagnostics": [...], "errors": n, "warnings": n}, the
    // findings grouped as in grouped().
    QByteArray json() const;

private:
    std::vector<Diagnostic> m_items;
};

QString severityWord(Severity severity);
// A cell as a spreadsheet names it: column letters, then the row (column 28, row 17: AB17).
QString cellAddressText(int row, int column);
