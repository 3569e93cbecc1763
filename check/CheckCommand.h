#pragma once

#include "check/WorkbookCheck.h"
#include "common/Diagnostics.h"

#include <QString>

class WorkbookComponent;

// The template check of a template and, when given, a workbook: everything both checks find.
// The files are named in the diagnostics as they are given here.
DiagnosticList CheckTemplateAndWorkbook(const QString &templatePath, const QString &workbookPath);

// The same with the workbook active in `excel` (attached and chosen by the caller, as a run
// does with "Use active sheet"), read through that component; `workbookPath` names it.
DiagnosticList CheckTemplateAndActiveWorkbook(WorkbookComponent &excel, const QString &workbookPath,
                                              const QString &templatePath,
                                              SignalRowCheck rows = SignalRowCheck::Read);
