#pragma once

#include "common/Diagnostics.h"

#include <QString>
#include <QStringList>
#include <QTextStream>

class WorkbookComponent;

// The template check of a template and, when given, a workbook: everything both checks find.
// The files are named in the diagnostics as they are given here.
DiagnosticList CheckTemplateAndWorkbook(const QString &templatePath, const QString &workbookPath);

// The same with the workbook active in `excel` (attached and chosen by the caller, as a run
// does with "Use active sheet"), read through that component; `workbookPath` names it.
DiagnosticList CheckTemplateAndActiveWorkbook(WorkbookComponent &excel, const QString &workbookPath,
                                              const QString &templatePath);

// `tessily check [--json] [--werror] TEMPLATE [WORKBOOK]`: the diagnostics sorted by file and
// place, each with its source line, a caret and its notes, repeats of one finding grouped,
// then the counts (or one JSON document with --json). --werror makes every warning an error.
// Exit status 1 when there is an error, 0 otherwise, 64 for a wrong command line (what is
// wrong on standard error, then the usage).
int runCheckCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
// Its usage text, as its usage errors print it.
const char *checkUsage();
