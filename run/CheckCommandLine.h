#pragma once

#include <QStringList>
#include <QTextStream>

// `tessily check [--json] [--werror] TEMPLATE [WORKBOOK]`: the diagnostics sorted by file and
// place, each with its source line, a caret and its notes, repeats of one finding grouped,
// then the counts (or one JSON document with --json). With a workbook the check follows a
// run of the template over it. --werror makes every warning an error. Exit status 1 when
// there is an error, 0 otherwise, 64 for a wrong command line (what is wrong on standard
// error, then the usage).
int runCheckCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
// Its usage text, as its usage errors print it.
const char *checkUsage();
