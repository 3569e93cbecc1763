#pragma once

#include "common/Failure.h"

#include <QByteArray>
#include <QString>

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
