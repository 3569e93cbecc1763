#pragma once

#include "common/Diagnostics.h"

#include <QString>

// The problems the workbook check reports, each worded in one place.
namespace WorkbookFinding {

Finding templateMissing(const QString &asWritten, const QString &resolved);
Finding otherTemplate(const QString &asWritten);
Finding versionMismatch(const QString &cell, const QString &version);
Finding undefinedSignalType(const QString &type);
Finding valueRejected(const QString &value, const QString &reason, const QString &fallback);
Finding undefinedMainProgram(const QString &type);
Finding signalSheetUnreadable(const QString &message);

// What a run of the template over the workbook would make wrongly, said at the template place
// that makes it; `rows` is how many signal rows make it there (1: no count is added).
Finding placeholderLeftByRun(const QString &placeholder, const QString &program, int rows);
Finding declarationSplit(const QString &value, const QString &name, int rows);
Finding declarationNameEmpty(const QString &name, int rows);
Finding declaredTwice(const QString &variable, const QString &group, int rows);
Finding rowsAllDisabled(int column, int rows);
Finding blockNameNotIdentifier(const QString &block, int rows);

} // namespace WorkbookFinding
