/*
 * Turns what a generation run leaves in RunState into one JSON document and writes it to a file.
 * generationDump writes the keys in a fixed order: the outcome, the log and message boxes, the
 * project and generator settings, the signal lines, the generated program's descriptor, each
 * function block's descriptor and the main program's text files. writeDescriptor and
 * writeStratonInfo give every code tab the same shape, and writeGenerationDump stores the finished
 * bytes through writeFileAtomically.
 */
#include "run/GenerationDump.h"

#include "common/AtomicFile.h"
#include "common/Failure.h"
#include "run/JsonWriter.h"
#include "run/RunState.h"

namespace {

// A log line without its time stamp "hh:mm:ss.zzz" and the two blanks after it.
constexpr qsizetype kTimeStampLength = 14;

// Integer fields are passed as qint64, so each reaches the writer as a 64-bit number whatever its
// declared width.
void writeStratonInfo(JsonWriter &w, const StratonRecord &s)
{
    w.beginObject();
    w.field("FileName", s.FileName);
    w.field("SectionName", s.SectionName);
    w.field("FolderName", s.FolderName);
    w.field("Description", s.Description);
    w.field("iSection", qint64(s.iSection));
    w.field("SubProgram", s.SubProgram);
    w.field("StructureType", s.StructureType);
    w.field("ScanPeriod", qint64(s.ScanPeriod));
    w.field("ScanPhase", qint64(s.ScanPhase));
    w.field("Enabled", s.Enabled);
    w.field("Overwrite", s.Overwrite);
    w.field("UseMainVar", s.UseMainVar);
    w.field("MaxIO", qint64(s.MaxIO));
    w.endObject();
}

void writeDescriptor(JsonWriter &w, const TCodeTab &d)
{
    w.beginObject();
    w.field("name", d.name);
    // The key goes out first; writeStratonInfo then writes its value as a nested object.
    w.key("StratonInfo");
    writeStratonInfo(w, d.StratonInfo);
    w.field("reCode", d.reCode);
    w.field("reGloVar", d.reGloVar);
    w.field("reRetainVar", d.reRetainVar);
    w.field("reLocVar", d.reLocVar);
    w.field("IncludeFB", d.IncludeFB);
    w.key("DeleteFolderName");
    w.beginArray();
    for (const FolderToDelete &f : d.DeleteFolderName) {
        w.beginObject();
        w.field("name", f.name);
        w.field("recursive", f.recursive);
        w.endObject();
    }
    w.endArray();
    w.field("MainIncludeOptions", d.MainIncludeOptions);
    QStringList inputs;
    // Each input variable is written as the text userInputEntryText gives for its index, not as a
    // structured object.
    for (qsizetype i = 0; i < d.InputVariables.size(); ++i)
        inputs << userInputEntryText(d.InputVariables, i);
    w.field("InputVariables", inputs);
    w.endObject();
}

void writeTextFiles(JsonWriter &w, const TCodeTab *main)
{
    w.beginArray();
    // Without a main program the array stays empty, so MainTextFiles is always present and always
    // an array.
    if (main) {
        for (const TTextFiles::Entry &e : main->TextFiles.entries()) {
            w.beginObject();
            w.field("name", e.name);
            w.field("overwrite", e.item.Overwrite);
            w.field("lines", e.item.RE);
            w.endObject();
        }
    }
    w.endArray();
}

} // namespace

QByteArray generationDump(const RunState &state, const DumpInput &input)
{
    JsonWriter w;
    w.beginObject();
    w.field("ok", input.ok);
    QStringList log;
    for (const QString &line : input.logLines)
        log << line.mid(kTimeStampLength);
    w.field("log", log);
    w.field("messageBoxes", input.messageBoxes);
    w.field("ProjectName", state.ProjectName);
    w.field("IpAddress", state.IpAddress);
    const TXmlGeneratorOptions &o = state.XmlGeneratorOptions;
    w.key("XmlGeneratorOptions");
    w.beginObject();
    w.field("KeepGeneratedVars", o.KeepGeneratedVars);
    w.field("DisableVarIndicationCreatedByGenerator", o.DisableVarIndicationCreatedByGenerator);
    w.field("GenerateMultiTaskApp", o.GenerateMultiTaskApp);
    w.endObject();
    w.field("DisableRecreateVarError", state.Template.DisableRecreateVarError);
    w.field("SignalLines", state.SignalSheet.lines);
    w.field("GlobalDefines", state.Template.GlobalDefines);
    w.field("StratonProjectOptions", state.Template.StratonProjectOptions);
    w.key("GenTab");
    // Without a GenTab the key still appears, holding a JSON null.
    if (state.GenTab)
        writeDescriptor(w, *state.GenTab);
    else
        w.null();
    w.key("FuncBlocks");
    w.beginArray();
    // Each entry's value is dereferenced, so every FuncBlocks entry must hold a descriptor.
    for (const auto &entry : state.Template.FuncBlocks)
        writeDescriptor(w, *entry.value);
    w.endArray();
    w.key("MainTextFiles");
    writeTextFiles(w, state.MainProgram);
    w.endObject();
    QByteArray bytes = w.bytes();
    // The dump ends in a newline, so the written file does too.
    bytes += '\n';
    return bytes;
}

void writeGenerationDump(const QString &path, const QByteArray &dump)
{
    try {
        writeFileAtomically(path, dump);
    } catch (const FileWriteFailure &e) {
        // The write failure is rethrown as a Failure whose message carries the path and the
        // writer's reason.
        throw Failure(path + QStringLiteral(": cannot write the dump (") + e.reason() + u')');
    }
}
