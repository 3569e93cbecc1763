#pragma once

#include "common/Diagnostics.h"

#include <QString>

class WorkbookComponent;

// The template check of a template with a workbook, following the run: everything the
// template's and the workbook's own checks find, then what a run of this template over the
// workbook would make wrongly (the run's own expansion, in memory, with its provenance
// recorded; nothing is written). Without a workbook: the template's check alone. The files
// are named in the diagnostics as they are given here.
DiagnosticList CheckTemplateFollowingRun(const QString &templatePath, const QString &workbookPath);

// The same with the workbook active in `excel` (attached and chosen by the caller, as a run
// does with "Use active sheet"), read through that component; `workbookPath` names it.
DiagnosticList CheckTemplateFollowingActiveRun(WorkbookComponent &excel,
                                               const QString &workbookPath,
                                               const QString &templatePath);
