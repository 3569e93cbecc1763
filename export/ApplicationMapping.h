#pragma once

#include "export/IecProject.h"
#include "export/StandardApplication.h"

#include <QStringList>

// Maps a STRATON application to the standard's terms. Every problem that leaves no standard
// form is one line "Program(line): message" in `problems` (line 0: the program or group as a
// whole); the application is then not to be written. What the export changes on the way, or
// keeps only as additional data, goes into the application's warnings. Takes the application
// by value so that a caller that moves it in has each part freed as soon as it is mapped.
StandardApplication mapApplication(StratonApplication in, QStringList &problems);
