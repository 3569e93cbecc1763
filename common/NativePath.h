#pragma once

#include <QByteArray>
#include <QString>

// A path is no text: it crosses the C interfaces of the project database, the compiler and the
// middleware in the file system's own encoding (UTF-8 on Linux), so that every folder name the
// file system allows works, while the texts inside a project stay Windows-1252.

// The path in the file system's encoding. Throws Failure naming the path when that encoding
// cannot hold it: a path turned into something else would name another folder.
QByteArray nativePath(const QString &path);

// True when the file system's encoding holds the path as it is.
bool fileSystemCanHold(const QString &path);

// A path a C interface gave back, in the file system's encoding.
QString fromNativePath(const char *path);

// "The file system cannot hold the name: <path>"
QString pathNotHeld(const QString &path);
