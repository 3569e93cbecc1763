#pragma once

#include "common/Diagnostics.h"

#include <QHash>
#include <QStringList>
#include <QTextStream>
#include <vector>

// The lines of the text files the diagnostics name, by the name they use for the file.
using SourceLines = QHash<QString, QStringList>;

// The lines of a template's source as the diagnostics count them.
QStringList templateSourceLines(const QByteArray &source);

// Writes diagnostics as compilers do: "file:line:column: severity: message [id]", then the
// source line and a caret under the column (a tilde under the rest of what is at fault), then
// the notes, each with its own source line, and the other lines or rows of a grouped finding.
void printDiagnostics(const std::vector<Diagnostic> &diagnostics, const SourceLines &sources,
                      QTextStream &out);
