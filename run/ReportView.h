#pragma once

#include "expand/Provenance.h"

#include <QMap>
#include <QString>
#include <QStringView>
#include <span>
#include <utility>
#include <vector>

// What the report's parts (page, JSON) read from one run's provenance, worked out once: the
// variables and code lines of each row, and the counts of the summary and the figures.

struct ReportVariable {
    QString name;
    QString type;
    QString group; // "(Global)", "(Retain)" or the program's own group, named like it
    int program = 0;
    LineList list = LineList::Global;
    int line = 0; // from 0, in its list
};

// Lines first..last (from 1) of a program's source.
struct CodeRange {
    int program = 0;
    int first = 0;
    int last = 0;
};

// Ranges of the arrays their RunView holds: valid while it lives (moving it keeps them).
struct RowView {
    std::span<const ReportVariable> variables;
    std::span<const CodeRange> code;
};

struct OptionFill {
    QString option; // option value and variant: "_SPI1 Scan"
    int blocks = 0;
    long long signalCount = 0;
    long long places = 0; // blocks times MaxIO; -1 when a block has no limit
};

struct RunView {
    explicit RunView(const GenerationProvenance &provenance);

    const GenerationProvenance &p;
    std::vector<RowView> rows; // parallel to p.rows
    // Every generated variable, program by program, list by list, with the row that made it
    // (-1: the template itself).
    struct Variable {
        ReportVariable v;
        int row = -1;
    };
    std::vector<Variable> variables;

    QMap<QString, int> signalsPerType; // expanded rows
    QMap<RowOutcome, int> rowsPerOutcome;
    QMap<QString, int> variablesPerGroup;
    std::vector<OptionFill> fills;
    int rejectedValues = 0;
    int programsWritten = 0; // the main program and the blocks it includes
    int blocksWritten = 0;
    long long codeLines = 0; // of the programs written

    static QString groupOf(const ProgramRecord &program, LineList list);

private:
    std::vector<ReportVariable> m_rowVariables; // grouped by row, in rows' order
    std::vector<CodeRange> m_rowCode;           // likewise; unused places at each row's end
};

// The first two items of a variable line, its name and type, read as splitCommaText reads
// them but without splitting the rest: splitting every item of every line took most of the
// time a view was built in.
std::pair<QString, QString> variableNameAndType(QStringView line);

// Column letters as on the sheet: 1 is A, 27 is AA.
QString sheetColumn(int column);
