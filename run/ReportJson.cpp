/*
 * Writes the same generation record as JSON through JsonWriter. A top-level object holds the
 * result, the timing, the picked error lines and the message boxes. It is followed by one object
 * per run with that run's elements, signal rows, blocks, programs and variables. Each row nests
 * its cells, rejected values, targets, variables and code ranges, and takes the last two from a
 * RunView made for that run. reportPathProblem separately tells whether a path can take a report
 * file.
 */
#include "run/GenerationReport.h"
#include "run/JsonWriter.h"
#include "run/ReportView.h"

#include <QDir>
#include <QFileInfo>

namespace {

void writeElement(JsonWriter &w, const ProvenanceElement &e)
{
    w.beginObject();
    w.field(QStringLiteral("path"), e.path);
    w.field(QStringLiteral("line"), qint64(e.line));
    w.field(QStringLiteral("column"), qint64(e.column));
    w.endObject();
}

void writeVariable(JsonWriter &w, const GenerationProvenance &p, const ReportVariable &v)
{
    w.beginObject();
    w.field(QStringLiteral("name"), v.name);
    w.field(QStringLiteral("type"), v.type);
    w.field(QStringLiteral("group"), v.group);
    // v.program must index p.programs, and the program is written by name. Lines are stored from 0
    // and written from 1.
    w.field(QStringLiteral("program"), p.programs[std::size_t(v.program)].name);
    w.field(QStringLiteral("list"), lineListText(v.list));
    w.field(QStringLiteral("line"), qint64(v.line + 1));
    w.endObject();
}

void writeRow(JsonWriter &w, const RunView &view, std::size_t i)
{
    const GenerationProvenance &p = view.p;
    const SignalRowRecord &row = p.rows[i];
    w.beginObject();
    w.field(QStringLiteral("row"), qint64(row.row));
    w.field(QStringLiteral("outcome"), rowOutcomeCode(row.outcome));
    w.field(QStringLiteral("type"), row.type);
    w.field(QStringLiteral("name"), row.name);
    w.key(QStringLiteral("cells"));
    w.beginArray();
    for (const CellRead &c : row.cells) {
        w.beginObject();
        // Columns are written through sheetColumn rather than as numbers.
        w.field(QStringLiteral("column"), sheetColumn(c.column));
        w.field(QStringLiteral("name"), c.name);
        w.field(QStringLiteral("value"), c.value);
        w.endObject();
    }
    w.endArray();
    w.key(QStringLiteral("rejected"));
    w.beginArray();
    for (const RejectedValue &x : row.rejected) {
        w.beginObject();
        w.field(QStringLiteral("column"), sheetColumn(x.column));
        w.field(QStringLiteral("value"), x.value);
        w.field(QStringLiteral("replacement"), x.replacement);
        w.field(QStringLiteral("reason"), x.reason);
        w.endObject();
    }
    w.endArray();
    w.key(QStringLiteral("targets"));
    w.beginArray();
    for (const RowTarget &t : row.targets) {
        w.beginObject();
        w.field(QStringLiteral("section"), t.section);
        w.field(QStringLiteral("block"), t.block);
        // element is an index into the run's elements array, which is written before the rows.
        w.field(QStringLiteral("element"), qint64(t.element));
        w.endObject();
    }
    w.endArray();
    w.key(QStringLiteral("variables"));
    w.beginArray();
    // Variables and code come from the RunView entry at the same index, which runs parallel to
    // p.rows.
    for (const ReportVariable &v : view.rows[i].variables)
        writeVariable(w, p, v);
    w.endArray();
    w.key(QStringLiteral("code"));
    w.beginArray();
    for (const CodeRange &c : view.rows[i].code) {
        w.beginObject();
        w.field(QStringLiteral("program"), p.programs[std::size_t(c.program)].name);
        w.field(QStringLiteral("first"), qint64(c.first));
        w.field(QStringLiteral("last"), qint64(c.last));
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

void writeRun(JsonWriter &w, const RunView &view)
{
    const GenerationProvenance &p = view.p;
    w.beginObject();
    w.field(QStringLiteral("workbook"), p.workbook);
    w.field(QStringLiteral("template"), p.templateFile);
    w.field(QStringLiteral("project"), p.projectName);
    w.field(QStringLiteral("mainType"), p.mainType);
    w.field(QStringLiteral("signalSheet"), qint64(p.signalSheet));
    w.field(QStringLiteral("signalSheetName"), p.signalSheetName);
    w.field(QStringLiteral("firstRow"), qint64(p.firstRow));
    w.key(QStringLiteral("elements"));
    w.beginArray();
    for (const ProvenanceElement &e : p.elements)
        writeElement(w, e);
    w.endArray();
    w.key(QStringLiteral("rows"));
    w.beginArray();
    for (std::size_t i = 0; i < p.rows.size(); ++i)
        writeRow(w, view, i);
    w.endArray();
    w.key(QStringLiteral("blocks"));
    w.beginArray();
    for (const BlockRecord &b : p.blocks) {
        w.beginObject();
        w.field(QStringLiteral("name"), b.name);
        w.field(QStringLiteral("template"), b.templateName);
        w.field(QStringLiteral("variant"), b.variant);
        w.field(QStringLiteral("option"), b.option);
        w.field(QStringLiteral("row"), qint64(b.row));
        w.field(QStringLiteral("element"), qint64(b.element));
        w.field(QStringLiteral("maxIO"), qint64(b.maxIO));
        w.field(QStringLiteral("signals"), qint64(b.signalCount));
        w.endObject();
    }
    w.endArray();
    w.key(QStringLiteral("programs"));
    w.beginArray();
    for (const ProgramRecord &program : p.programs) {
        w.beginObject();
        w.field(QStringLiteral("name"), program.name);
        w.field(QStringLiteral("folder"), program.folder);
        w.field(QStringLiteral("main"), program.mainProgram);
        w.field(QStringLiteral("written"), program.written);
        // Only the program's number of code lines is written, not the code itself.
        w.field(QStringLiteral("codeLines"), qint64(program.list(LineList::Code).size()));
        w.endObject();
    }
    w.endArray();
    w.key(QStringLiteral("variables"));
    w.beginArray();
    for (const RunView::Variable &v : view.variables) {
        w.beginObject();
        w.field(QStringLiteral("name"), v.v.name);
        w.field(QStringLiteral("type"), v.v.type);
        w.field(QStringLiteral("group"), v.v.group);
        w.field(QStringLiteral("program"), p.programs[std::size_t(v.v.program)].name);
        // The row is written as stored, negative for a variable that the HTML page lists as
        // "template".
        w.field(QStringLiteral("row"), qint64(v.row));
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

} // namespace

QByteArray generationReportJson(const ReportInput &input)
{
    JsonWriter w;
    w.beginObject();
    w.field(QStringLiteral("ok"), input.ok);
    w.field(QStringLiteral("mode"), input.mode);
    w.field(QStringLiteral("started"), input.started.toString(Qt::ISODate));
    w.field(QStringLiteral("elapsedMs"), input.elapsedMs);
    QStringList errors;
    // Error lines are picked from the log by index, skipping indexes out of range, as the HTML
    // page does.
    for (const qsizetype i : input.errorLines)
        if (i >= 0 && i < input.logLines.size())
            errors << input.logLines[i];
    w.field(QStringLiteral("errors"), errors);
    w.field(QStringLiteral("messageBoxes"), input.messageBoxes);
    w.key(QStringLiteral("runs"));
    w.beginArray();
    for (const GenerationProvenance &p : input.runs)
        writeRun(w, RunView(p));
    w.endArray();
    w.endObject();
    // The document ends with a newline.
    return w.bytes() + '\n';
}

// Returns an empty string when the path can take a report. Otherwise it returns one message for
// the first problem found, checked in this order: the path is a folder, its folder is missing, the
// folder cannot be written, or an existing file cannot be written.
QString reportPathProblem(const QString &path)
{
    const QFileInfo file(path);
    if (file.isDir())
        return QStringLiteral("%1: is a folder, not a file").arg(path);
    // A relative path is resolved against the current directory to find its folder. Messages show
    // that folder with native separators.
    const QFileInfo folder(file.absolutePath());
    if (!folder.isDir())
        return QStringLiteral("%1: the folder %2 does not exist")
            .arg(path, QDir::toNativeSeparators(folder.filePath()));
    if (!folder.isWritable())
        return QStringLiteral("%1: the folder %2 cannot be written")
            .arg(path, QDir::toNativeSeparators(folder.filePath()));
    if (file.exists() && !file.isWritable())
        return QStringLiteral("%1: the file cannot be written").arg(path);
    return {};
}
