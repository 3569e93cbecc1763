#pragma once

#include <QString>

// Names as IEC 61131-3 takes them.

// True for a reserved word of IEC 61131-3 (keywords and elementary type names, in any letter
// case), which the workbench lets a user take as a name: STEP, TASK, ON, ACTION, FROM, EN, ...
bool isIecKeyword(const QString &name);

// Why `name` cannot be an IEC 61131-3 identifier, or empty when it can: letters, digits and
// single underscores, not starting with a digit, not ending with an underscore, no keyword.
// `what` names the thing the name is given to ("variable", "program").
QString iecNameProblem(const QString &name, const QString &what);

// The standard's name of an elementary type of the workbench, upper case; other names (the
// function blocks) come back as they are.
QString standardTypeName(const QString &type);
