#pragma once

#include "common/ExitStatus.h"

#include <QStringList>
#include <QTextStream>

// `tessily generate ... WORKBOOK...`: the Generate command run from the command line (the
// window's button runs the same GenerationCommands). The log goes to `out` as it is written,
// message boxes to `err`, the plan after the log. Returns 0 only when every run succeeded, 2 for a
// plan with changes.
int runGenerateCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err);
// Its usage text, as its usage errors print it.
const char *generateUsage();
