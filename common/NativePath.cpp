/*
 * Converts paths to and from the file system's encoding with QFile's name codec, and refuses any
 * path that would not come back unchanged.
 */
#include "common/NativePath.h"

#include "common/Failure.h"

#include <QFile>

#include <cstring>

QByteArray nativePath(const QString &path)
{
    if (!fileSystemCanHold(path))
        throw Failure(pathNotHeld(path));
    return QFile::encodeName(path);
}

bool fileSystemCanHold(const QString &path)
{
    return QFile::decodeName(QFile::encodeName(path)) == path;
}

QString fromNativePath(const char *path)
{
    // A null pointer gives an empty string.
    return path ? QFile::decodeName(QByteArray(path, qsizetype(std::strlen(path)))) : QString();
}

QString pathNotHeld(const QString &path)
{
    return QStringLiteral("The file system cannot hold the name: ") + path;
}
