/*
 * Writes a STRATON project folder as PLCopen TC6 XML, plain Structured Text or both. exportProject
 * reads the project, translates it, and writes the files only when the translation reports no
 * problems; exportMessages turns its outcome into lines. exportBuiltProject logs those lines after
 * a build, and runExportCommand prints them for the command line.
 */
#include "run/ProjectExport.h"

#include "common/ExitStatus.h"
#include "common/Failure.h"
#include "common/ProjectTextFile.h"
#include "common/RunLog.h"
#include "export/ApplicationMapping.h"
#include "export/PlainStWriter.h"
#include "export/Tc6Writer.h"
#include "project/TK5DB.h"
#include "run/StratonProjectReader.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <optional>

namespace {

const char *const kUsage =
    "usage: tessily export [--tc6 FILE] [--st FILE] PROJECT_FOLDER\n"
    "  Writes the STRATON project (or multi-task workspace) in PROJECT_FOLDER as standard\n"
    "  IEC 61131-3: --tc6 as a PLCopen TC6 XML document, --st as plain Structured Text; at\n"
    "  least one of the two. Exit status 0: written, 1: refused or failed.\n";

} // namespace

const char *exportUsage()
{
    return kUsage;
}

ExportOutcome exportProject(const QString &folder, const ExportTargets &targets)
{
    ExportOutcome outcome;
    // Two targets that resolve to one absolute path are refused before anything is read.
    if (!targets.tc6Path.isEmpty() && !targets.stPath.isEmpty() &&
        QFileInfo(targets.tc6Path).absoluteFilePath() ==
            QFileInfo(targets.stPath).absoluteFilePath()) {
        outcome.error = targets.stPath + QStringLiteral(": the TC6 document and the Structured "
                                                        "Text cannot be one file");
        return outcome;
    }
    try {
        // Held in an optional so the database can live in the inner scope and be destroyed before
        // the files are written.
        std::optional<StandardApplication> app;
        {
            // The project as read is dropped part by part as it is translated: only the
            // translation is written.
            TK5DB db;
            app = mapApplication(readStratonApplication(db, folder), outcome.problems);
        }
        outcome.warnings = app->warnings;
        // Any problem refuses the export: written stays false and no file is made, while the
        // warnings are still returned.
        if (!outcome.problems.isEmpty())
            return outcome;
        // A refusal comes from the translation, before either file is made; the two files are
        // then written as one, so that a second file that cannot be written leaves neither,
        // and each document goes to its file as it is made rather than whole in memory.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        // The writers capture app and now by reference; both outlive writeFilesAtomically, which
        // is called in this scope. TC6 comes first when both are asked for.
        std::vector<FileContents> files;
        if (!targets.tc6Path.isEmpty())
            files.push_back({targets.tc6Path,
                             [&](QIODevice &out) { return writeTc6Document(*app, now, out); }});
        if (!targets.stPath.isEmpty())
            files.push_back({targets.stPath,
                             [&](QIODevice &out) { return writePlainStructuredText(*app, out); }});
        writeFilesAtomically(files);
        outcome.written = true;
    } catch (const Failure &e) {
        // Only Failure is turned into an error; any other exception leaves this function.
        outcome.error = e.message();
    }
    return outcome;
}

// Lines come in a fixed order: notes, the problems as they are, the error, the refusal count (two
// problems give "Export refused: 2 problem(s), nothing written"), then each written file.
QStringList exportMessages(const ExportOutcome &outcome, const ExportTargets &targets)
{
    QStringList lines;
    for (const QString &w : outcome.warnings)
        lines << QStringLiteral("Export note: ") + w;
    lines << outcome.problems;
    if (!outcome.error.isEmpty())
        lines << QStringLiteral("Export error: ") + outcome.error;
    if (!outcome.problems.isEmpty())
        lines << QStringLiteral("Export refused: %1 problem(s), nothing written")
                     .arg(outcome.problems.size());
    if (outcome.written) {
        if (!targets.tc6Path.isEmpty())
            lines << QStringLiteral("Exported PLCopen TC6 XML: ") + targets.tc6Path;
        if (!targets.stPath.isEmpty())
            lines << QStringLiteral("Exported Structured Text: ") + targets.stPath;
    }
    return lines;
}

bool exportBuiltProject(const QString &projectFolder, const ExportTargets &targets, RunLog &log)
{
    // The main task of a multi-task workspace is exported with its workspace.
    const QFileInfo folder(projectFolder);
    const QDir parent = folder.absoluteDir();
    // A folder whose parent holds any .w5l file is taken for a task: for /ws/main beside
    // /ws/app.w5l, /ws is exported.
    const bool task = !parent.entryList({QStringLiteral("*.w5l")}, QDir::Files).isEmpty();
    const ExportOutcome outcome =
        exportProject(task ? parent.absolutePath() : folder.absoluteFilePath(), targets);
    for (const QString &line : exportMessages(outcome, targets)) {
        // When nothing was written, every line, notes included, goes to the log as an error.
        if (outcome.written)
            log.LogLine(line);
        else
            log.LogError(line);
    }
    return outcome.written;
}

int runExportCommand(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    ExportTargets targets;
    QStringList folders;
    // An option consumes the argument after it, and a repeated option keeps its last value; any
    // other argument starting with -- is refused.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        QString *target = a == u"--tc6"  ? &targets.tc6Path
                          : a == u"--st" ? &targets.stPath
                                         : nullptr;
        if (target) {
            if (++i >= arguments.size()) {
                err << "tessily: " << a << " needs a file name\n" << kUsage;
                return kUsageStatus;
            }
            *target = arguments[i];
        } else if (a.startsWith(u"--")) {
            err << "tessily: unknown option " << a << '\n' << kUsage;
            return kUsageStatus;
        } else {
            folders << a;
        }
    }
    // Exactly one folder and at least one target are required; otherwise only the usage text is
    // printed.
    if (folders.size() != 1 || (targets.tc6Path.isEmpty() && targets.stPath.isEmpty())) {
        err << kUsage;
        return kUsageStatus;
    }
    const ExportOutcome outcome = exportProject(folders.front(), targets);
    for (const QString &line : exportMessages(outcome, targets))
        (outcome.written ? out : err) << line << '\n';
    out.flush();
    err.flush();
    return outcome.written ? kSuccessStatus : kFailureStatus;
}
