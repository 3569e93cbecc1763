/*
 * Extracts a zip archive into a destination folder, keeping either every entry or only those whose
 * first path component matches a case-insensitive wildcard. Every entry name is checked before
 * anything is written, so one bad name stops the whole extraction with nothing on disk. Each kept
 * file is then written with its parent folders created first. Failures throw Failure, so the
 * function returns only true.
 */
#include "project/UnzipFile.h"

#include "common/Failure.h"
#include "common/ProjectTextFile.h"
#include "workbook/ZipArchive.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

// No file of a project template comes near this; more is damage or a zip bomb.
constexpr qint64 kMaxEntryBytes = 256ll * 1024 * 1024;

// Backslashes count as separators and empty components are dropped; for example "a\\b//c.txt"
// gives ["a", "b", "c.txt"].
QStringList entryParts(const QString &name)
{
    return QString(name).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
}

// True for an absolute name, a name starting with a drive letter such as "C:", or any ".."
// component.
bool leavesDestination(const QString &name)
{
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (name.startsWith(u'/') || name.startsWith(u'\\') || drive.match(name).hasMatch())
        return true;
    return entryParts(name).contains(QStringLiteral(".."));
}

bool matchesFilter(const QString &name, const QString &filter)
{
    if (filter.isEmpty())
        return true;
    const QStringList parts = entryParts(name);
    const QRegularExpression pattern =
        QRegularExpression::fromWildcard(filter, Qt::CaseInsensitive);
    // Only the first component is tested, so the filter "Tpl*" keeps "tpl1/x.txt" and every other
    // entry under that top folder.
    return !parts.isEmpty() && pattern.match(parts.front()).hasMatch();
}

void makeFolder(const QString &path, const QString &zipFile)
{
    if (!QDir().mkpath(path))
        throw Failure(zipFile + QStringLiteral(": cannot create the folder ") + path);
}

} // namespace

bool UnzipFile(const QString &ZipFile, const QString &DestFolder, const QString &Filter)
{
    const ZipArchive archive(ZipFile);
    const QStringList names = archive.names();
    // This check covers all names, including names the filter would skip.
    for (const QString &name : names) {
        if (leavesDestination(name))
            throw Failure(ZipFile + QStringLiteral(": the entry \"") + name +
                          QStringLiteral("\" would be written outside ") + DestFolder);
    }
    const QDir destination(DestFolder);
    makeFolder(destination.path(), ZipFile);
    for (const QString &name : names) {
        if (!matchesFilter(name, Filter))
            continue;
        // The name is rebuilt from its cleaned components, so a backslash entry lands in a real
        // subfolder.
        const QString target = destination.filePath(entryParts(name).join(u'/'));
        if (name.endsWith(u'/') || name.endsWith(u'\\')) {
            makeFolder(target, ZipFile);
            continue;
        }
        makeFolder(QFileInfo(target).path(), ZipFile);
        // Reading stops at kMaxEntryBytes.
        writeFileAtomically(target, archive.read(name, kMaxEntryBytes));
    }
    return true;
}
