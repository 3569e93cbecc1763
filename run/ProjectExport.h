#pragma once

#include <QString>
#include <QStringList>
#include <QTextStream>

// Where an export writes: either file name may be empty, not both.
struct ExportTargets {
    QString tc6Path; // PLCopen TC6 XML
    QString stPath;  // plain Structured Text
};

struct ExportOutcome {
    bool written = false;
    QStringList problems; // "Program(line): message": why nothing was written
    QStringList warnings; // what the export could not keep in the standard's own terms
    QString error;        // a project that cannot be read, a file that cannot be written
};

// Reads the project (or multi-task workspace) at `folder` and writes it as standard IEC
// 61131-3. Nothing is written when the project cannot be read or holds what has no standard
// form; each file is written whole or not at all.
ExportOutcome exportProject(const QString &folder, const ExportTargets &targets);

// The outcome's lines as the command line and the window show them.
QStringList exportMessages(const ExportOutcome &outcome, const ExportTargets &targets);

class RunLog;

// Exports the project a build just wrote (the workspace, when it is a task of one) and logs
// the outcome's lines; true when written.
bool exportBuiltProject(const QString &projectFolder, const ExportTargets &targets, RunLog &log);

// `tessily export [--tc6 FILE] [--st FILE] PROJECT_FOLDER`: 0 when written, 1 when refused or
// failed, 64 for a usage error.
int runExportCommand(const QStringList &arguments, QTextStream &out, QTextStream &err);
// Its usage text, as its usage errors print it.
const char *exportUsage();
