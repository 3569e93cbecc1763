#pragma once

#include "common/Diagnostics.h"

#include <QString>

struct TemplateModel;
struct SignalSheetState;
class QDomElement;
class WorkbookComponent;

// Whether the workbook check reads the signal rows itself, or leaves them to a run that
// follows it: the run reads them anyway, and its record says which rows had a type the
// template lacks and which cells were rejected.
enum class SignalRowCheck { Read, LeftToRun };

// What a run would reject or generate wrongly in a workbook, read through the same code as a
// run: the version check, signal rows of types the template does not define, cells a user
// input rejects (with the message the run logs), and a main program type the template lacks.
// The workbook must be open and active in `excel`; `name` is how the diagnostics name it.
DiagnosticList CheckWorkbookAgainstTemplate(WorkbookComponent &excel, const QString &name,
                                            const QDomElement &versionInfo,
                                            const TemplateModel &model,
                                            const SignalSheetState &sheet,
                                            SignalRowCheck rows = SignalRowCheck::Read);

// The template the workbook names in B2, resolved as a run resolves it (relative to the
// workbook's folder, backslashes as separators); empty when B2 is empty.
QString templateNamedInB2(WorkbookComponent &excel, const QString &workbookPath,
                          QString *asWritten = nullptr);
