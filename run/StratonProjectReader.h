#pragma once

#include "export/IecProject.h"

#include <QString>

class TK5DB;

// Reads a STRATON project, or a multi-task workspace with its task projects and library, as
// written: through the project database (programs, variable groups, comments, properties),
// the program sources, appli.EQV and appli.CPO. Nothing is written into the project. Throws
// Failure naming the folder and the problem: no project there, a store that cannot be
// opened, a program or group another client holds locked, a file that cannot be read.
StratonApplication readStratonApplication(TK5DB &db, const QString &folder);
