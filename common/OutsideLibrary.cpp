/*
 * Builds an ordered list of places where a shared library may lie and loads it from the first
 * place that works, keeping it mapped for the rest of the program.
 */
#include "common/OutsideLibrary.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>

QStringList outsideLibraryCandidates(const QString &programFolder, const QString &libraryName)
{
    QStringList candidates;
    if (!programFolder.isEmpty()) {
        const QDir folder(programFolder);
        candidates.append(folder.filePath(libraryName));
        // cleanPath folds the leading ".." of the private folder, so a program folder /opt/app/bin
        // gives a candidate under /opt/app/lib.
        candidates.append(QDir::cleanPath(folder.filePath(kPrivateLibraryFolder + libraryName)));
    }
    candidates.append(libraryName);
    return candidates;
}

std::unique_ptr<QLibrary> loadOutsideLibrary(const QString &libraryName)
{
    // Without an application object there is no program folder, so only the bare name is tried.
    return loadOutsideLibrary(libraryName, QCoreApplication::instance()
                                               ? QCoreApplication::applicationDirPath()
                                               : QString());
}

std::unique_ptr<QLibrary> loadOutsideLibrary(const QString &libraryName,
                                             const QString &programFolder)
{
    for (const QString &candidate : outsideLibraryCandidates(programFolder, libraryName)) {
        auto library = std::make_unique<QLibrary>(candidate);
        library->setLoadHints(QLibrary::PreventUnloadHint);
        // A failed load falls through to the next candidate.
        if (library->load())
            return library;
    }
    return nullptr;
}
