#pragma once

#include <QLibrary>
#include <QString>
#include <QStringList>
#include <memory>

// The private library folder of an installed Tessily, relative to the folder of its programs
// (bin/ beside lib/tessily/), so that an installed tree works wherever it is put.
inline const QString kPrivateLibraryFolder = QStringLiteral("../lib/tessily/");

// Where an outside component's library is looked for, in order: the program's own folder
// (the build tree), the private library folder relative to it (an installed tree), then the
// bare name for the system's search path. No program folder: the bare name only.
QStringList outsideLibraryCandidates(const QString &programFolder, const QString &libraryName);

// Loads an outside component's shared library by its bare name from the places above. Null
// when none has it. The library stays mapped for the rest of the program: another binding of
// it may unload it while this one still calls it, and its own threads may still be ending
// when the program lets go of it.
std::unique_ptr<QLibrary> loadOutsideLibrary(const QString &libraryName);
// The same for a program in `programFolder`.
std::unique_ptr<QLibrary> loadOutsideLibrary(const QString &libraryName,
                                             const QString &programFolder);
