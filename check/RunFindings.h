#pragma once

#include "common/Diagnostics.h"

#include <QByteArray>
#include <QString>

struct GenerationProvenance;

// What the findings of a run are placed against.
struct RunFindingPlaces {
    QString templateFile;      // as the diagnostics name it
    QByteArray templateSource; // its text, for the places of what it holds
    QString workbookFile;      // as the diagnostics name it
    int typeColumn = 0;        // the signal type's column, from 1
    int disableColumn = 0;     // the disable column, from 1; 0 for none
    // Whether the workbook check read the signal rows itself; when not, the run's record
    // gives their findings: rows of a type the template lacks, cells a user input rejected.
    bool signalRowsChecked = true;
};

// What one run of the template over the workbook made wrongly, read from the run's
// provenance: placeholders left in the generated code, declarations whose fields split or
// lose their name, names declared twice in one variable group, every signal row disabled,
// function blocks whose names are no identifiers. Each finding stands at the template place
// that makes it, with the first workbook cells that trigger it and the number of rows; one
// template place gives one finding however many rows meet it. A place `templateFindings`
// already reports (at the same column, or of the same kind on the same line) is left to it.
// Unless the workbook check read the signal rows, the record's rows of unknown types and
// rejected cells are reported at their cells, as that check words them.
DiagnosticList FindingsOfRun(const GenerationProvenance &run, const RunFindingPlaces &places,
                             const DiagnosticList &templateFindings);
