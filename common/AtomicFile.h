#pragma once

#include "common/Failure.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <vector>

// A file that could not be written: the message is "path: reason".
class FileWriteFailure : public Failure {
public:
    FileWriteFailure(const QString &path, const QString &reason)
        : Failure(path + QStringLiteral(": ") + reason), m_reason(reason)
    {
    }
    const QString &reason() const { return m_reason; }

private:
    QString m_reason;
};

// Replaces the file at `path` with `bytes` so that a crash or a full disk leaves the old file
// whole: the bytes go to a new file beside it, every write, the file's sync and its close are
// checked, and only then is it renamed over the old one. On any failure the new file is
// removed, the old one is untouched, and FileWriteFailure names the file and the reason. A file
// that is new gets the usual permissions; one replaced keeps its own.
void writeFileAtomically(const QString &path, const QByteArray &bytes);

class QIODevice;

// A file to write and what writes its bytes into the device it is given; false when a write
// failed.
struct FileContents {
    QString path;
    std::function<bool(QIODevice &)> write;
};

// Writes several files as one: each is written and synced beside its target first, and only
// when all of them are does any replace its target. A rename that fails then puts back every
// file already replaced (the old file, or none where there was none), so the targets hold
// either all new files or all old ones. Each file is written as its bytes are made, so that
// no file's bytes need be held whole. Throws
// FileWriteFailure as writeFileAtomically does.
void writeFilesAtomically(const std::vector<FileContents> &files);
