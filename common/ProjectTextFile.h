#pragma once

#include "common/AtomicFile.h" // writeFileAtomically

#include <QByteArray>
#include <QString>
#include <QStringList>

// Files of a STRATON project that the workbench reads: 8-bit Windows-1252, CR LF after every
// line, no byte-order mark.
QByteArray projectFileBytes(const QStringList &lines);

// Text file bytes as lines: a byte-order mark selects UTF-8 or UTF-16, without one the bytes
// are Windows-1252. CR LF, LF and CR all end a line; a last line without an end counts.
QStringList projectTextLines(const QByteArray &bytes);
