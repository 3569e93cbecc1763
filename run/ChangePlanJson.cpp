/*
 * Turns a ChangePlan into one JSON document through JsonWriter. changePlanJson writes the top
 * object: the ok and changes flags, the summary counts, then one object per project. Each project
 * nests its folders, programs, variable groups, files and workspace files. Each helper writes
 * exactly one object value, so the caller writes its key or opens its array first, and every begin
 * call must meet its end call in the order shown. Actions are written as the words planActionWord
 * gives, the same words the text rendering uses. The bytes end with a newline.
 */
#include "run/ChangePlanJson.h"

#include "run/JsonWriter.h"

namespace {

void writeSummary(JsonWriter &w, const PlanSummary &s)
{
    // Pairs each JSON key with a pointer to the PlanSummary member it reads, so one loop writes
    // all the counts.
    struct Count {
        const char *key;
        int PlanSummary::*count;
    };
    // Built once; its order is the key order of the summary object, the same order
    // changePlanSummaryLine prints the counts in.
    static const Count kCounts[] = {
        {"programsCreated", &PlanSummary::programsCreated},
        {"programsReplaced", &PlanSummary::programsReplaced},
        {"programsDeleted", &PlanSummary::programsDeleted},
        {"programsUnchanged", &PlanSummary::programsUnchanged},
        {"programsKept", &PlanSummary::programsKept},
        {"programsSkipped", &PlanSummary::programsSkipped},
        {"variablesAdded", &PlanSummary::variablesAdded},
        {"variablesRemoved", &PlanSummary::variablesRemoved},
        {"variablesUpdated", &PlanSummary::variablesUpdated},
        {"variablesRecreated", &PlanSummary::variablesRecreated},
        {"variablesMarked", &PlanSummary::variablesMarked},
        {"groupsSkipped", &PlanSummary::groupsSkipped},
        {"foldersCreated", &PlanSummary::foldersCreated},
        {"foldersDeleted", &PlanSummary::foldersDeleted},
        {"filesCreated", &PlanSummary::filesCreated},
        {"filesChanged", &PlanSummary::filesChanged},
        {"filesUnchanged", &PlanSummary::filesUnchanged},
        {"filesLeft", &PlanSummary::filesLeft},
    };
    w.beginObject();
    for (const Count &c : kCounts)
        w.field(QLatin1String(c.key), qint64(s.*c.count));
    w.endObject();
}

void writeProgram(JsonWriter &w, const ProgramChange &p)
{
    w.beginObject();
    w.field("name", p.name);
    w.field("folder", p.folder);
    // The enum goes out as its word, not its number, so readers of the JSON need no table of
    // values.
    w.field("action", planActionWord(p.action));
    w.field("details", p.details);
    w.field("diff", p.diff);
    w.endObject();
}

void writeGroup(JsonWriter &w, const GroupPlan &g)
{
    w.beginObject();
    w.field("name", g.name);
    w.field("skipped", g.skipped);
    w.field("reordered", g.reordered);
    // Unchanged variables are only counted here; the array below holds just the variables with an
    // action.
    w.field("unchanged", qint64(g.unchanged));
    // key() and then beginArray() is how an array value is placed in an object, since field()
    // takes only a single value.
    w.key("variables");
    w.beginArray();
    for (const VariableChange &v : g.variables) {
        w.beginObject();
        w.field("name", v.name);
        w.field("action", planActionWord(v.action));
        w.key("fields");
        w.beginArray();
        // Each field carries its name with the value before and after the change.
        for (const PlanField &f : v.fields) {
            w.beginObject();
            w.field("name", f.name);
            w.field("before", f.before);
            w.field("after", f.after);
            w.endObject();
        }
        w.endArray();
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

// Serves both the project files and the workspace files, so both arrays have the same object
// shape.
void writeFile(JsonWriter &w, const FileChange &f)
{
    w.beginObject();
    w.field("name", f.name);
    w.field("kind", f.kind);
    w.field("action", planActionWord(f.action));
    w.field("diff", f.diff);
    // The options key is always written, as an empty array when the file has no option changes.
    w.key("options");
    w.beginArray();
    for (const OptionChange &o : f.options) {
        w.beginObject();
        w.field("key", o.key);
        w.field("action", planActionWord(o.action));
        w.field("before", o.before);
        w.field("after", o.after);
        w.endObject();
    }
    w.endArray();
    w.endObject();
}

void writeProject(JsonWriter &w, const ProjectPlan &p)
{
    w.beginObject();
    // The folder names the project; created and workspace describe what happens to it as a whole.
    w.field("folder", p.folder);
    w.field("created", p.created);
    w.field("workspace", p.workspace);
    w.key("folders");
    w.beginArray();
    for (const FolderChange &f : p.folders) {
        w.beginObject();
        w.field("path", f.path);
        w.field("action", planActionWord(f.action));
        w.endObject();
    }
    w.endArray();
    // Programs, groups, files and workspace files each get their own array, written in this fixed
    // order by the helpers above.
    w.key("programs");
    w.beginArray();
    for (const ProgramChange &c : p.programs)
        writeProgram(w, c);
    w.endArray();
    w.key("groups");
    w.beginArray();
    for (const GroupPlan &g : p.groups)
        writeGroup(w, g);
    w.endArray();
    w.key("files");
    w.beginArray();
    for (const FileChange &f : p.files)
        writeFile(w, f);
    w.endArray();
    w.key("workspaceFiles");
    w.beginArray();
    for (const FileChange &f : p.workspaceFiles)
        writeFile(w, f);
    w.endArray();
    w.endObject();
}

} // namespace

QByteArray changePlanJson(const ChangePlan &plan)
{
    JsonWriter w;
    w.beginObject();
    w.field("ok", plan.ok);
    // hasChanges() is asked of the plan rather than read from a field, and the text rendering uses
    // it for its closing verdict too.
    w.field("changes", plan.hasChanges());
    w.key("summary");
    writeSummary(w, plan.summary());
    w.key("projects");
    w.beginArray();
    for (const ProjectPlan &p : plan.projects)
        writeProject(w, p);
    w.endArray();
    w.endObject();
    QByteArray bytes = w.bytes();
    // The trailing newline makes the output end on a line break when it is printed or saved.
    bytes += '\n';
    return bytes;
}
