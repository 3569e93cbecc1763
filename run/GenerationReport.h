#pragma once

#include "expand/Provenance.h"

#include <QByteArray>
#include <QDateTime>
#include <QStringList>
#include <vector>

struct ChangePlan;

// What the generation report shows: the provenance of each run of one command, its log and
// what it decided, and with a plan the changes the build would make.
struct ReportInput {
    std::vector<GenerationProvenance> runs;
    bool ok = false;
    QString mode;                // "build", "dry run" or "plan"
    QStringList logLines;        // as the run log holds them, with their time stamps
    QList<qsizetype> errorLines; // indexes of the error lines in logLines
    QStringList messageBoxes;
    QDateTime started;
    qint64 elapsedMs = 0;
    const ChangePlan *plan = nullptr; // with --plan
};

// One self-contained HTML page (no script, nothing fetched; figures as inline SVG) that reads
// on screen and prints on A4, a page per section.
QByteArray generationReportHtml(const ReportInput &input);
// The same cross-reference as one JSON document for other tools (UTF-8, keys in a fixed
// order), described in docs/report.md.
QByteArray generationReportJson(const ReportInput &input);

// Checks before a run that a report can be written to `path`: its folder exists and takes a
// new file. Returns the problem, or empty.
QString reportPathProblem(const QString &path);
