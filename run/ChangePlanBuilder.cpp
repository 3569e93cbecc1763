/*
 * Turns a PlannedBuild, with the before and after snapshots of each project and the recorded file
 * writes, into a ChangePlan. For each project, buildChangePlan runs compareFolders,
 * comparePrograms, compareGroups and compareFiles, plus compareWorkspaceFiles for an unpacked
 * workspace; each one appends to one ProjectPlan. Folders, programs, groups and variables are
 * matched by their lower-case names. The PlanNotes found under planNotesKey supply locked programs
 * and groups, programs the template keeps, and text files to report. The FileMap holds pointers
 * into the recorded changes, which must stay alive and unchanged while the plan is built.
 */
#include "run/ChangePlanBuilder.h"

#include "common/IniDocument.h"
#include "common/ProjectTextFile.h"
#include "common/Windows1252.h"
#include "project/PlannedBuild.h"
#include "project/VariableRules.h"
#include "run/LineDiff.h"
#include "run/ProgramAssembly.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStringConverter>

#include <algorithm>
#include <optional>

namespace {

// Kept as bytes so the marker can be searched for in a description as stored, without decoding it.
const QByteArray kMarker = kGeneratorMarker.toLatin1();
const QByteArray kOptionsSection = QByteArrayLiteral("OPTIONS");

QString number(quint32 n)
{
    // 0 shows as an empty field, the way the project gives back a zero dimension or length.
    return n == 0 ? QString() : QString::number(n);
}

// The fields of a variable that a build sets, by name, in the order they are shown.
struct FieldOf {
    const char *name;
    bool definition; // a change recreates the variable
    QString (*get)(const VariableState &);
};
// The first four entries are definition fields; a change in any of them makes the variable
// Recreated rather than Updated.
const FieldOf kFields[] = {
    {"type", true, [](const VariableState &v) { return v.text(VariableState::Type); }},
    {"dimension", true, [](const VariableState &v) { return number(v.dim); }},
    {"direction", true, [](const VariableState &v) { return directionText(v.flags); }},
    {"string length", true, [](const VariableState &v) { return number(v.length); }},
    {"initial value", false, [](const VariableState &v) { return v.text(VariableState::Init); }},
    {"tag", false, [](const VariableState &v) { return v.text(VariableState::Tag); }},
    {"description", false,
     [](const VariableState &v) { return v.text(VariableState::Description); }},
    {"profile", false, [](const VariableState &v) { return v.text(VariableState::Profile); }},
    {"properties", false, [](const VariableState &v) { return v.text(VariableState::Embed); }},
};

std::optional<VariableChange> compareVariable(const VariableState &before,
                                              const VariableState &after)
{
    // compared as stored first: that spares the texts of most variables of a rebuild
    if (before == after)
        return std::nullopt;
    VariableChange change{after.name(), PlanAction::None, {}};
    bool definition = false;
    for (const FieldOf &field : kFields) {
        const QString a = field.get(before), b = field.get(after);
        if (a == b)
            continue;
        change.fields.push_back({QLatin1String(field.name), a, b});
        definition = definition || field.definition;
    }
    // The records can differ while every shown field is the same, for example when a name changed
    // only in case, since the name is not among kFields; no change is reported then.
    if (change.fields.empty())
        return std::nullopt;
    // A definition change takes precedence. Otherwise the change is Marked when the generator
    // marker first appears in the description, even if other fields changed too.
    if (definition)
        change.action = PlanAction::Recreated;
    else if (!before.raw(VariableState::Description).contains(kMarker) &&
             after.raw(VariableState::Description).contains(kMarker))
        change.action = PlanAction::Marked;
    else
        change.action = PlanAction::Updated;
    return change;
}

VariableChange newVariable(const VariableState &v)
{
    VariableChange change{v.name(), PlanAction::Added, {}};
    for (const FieldOf &field : kFields) {
        // Only the fields that are set are listed, each with an empty before value.
        if (const QString value = field.get(v); !value.isEmpty())
            change.fields.push_back({QLatin1String(field.name), QString(), value});
    }
    return change;
}

template <typename T> QHash<QString, const T *> byName(const std::vector<T> &items)
{
    QHash<QString, const T *> map;
    for (const T &item : items)
        map.insert(item.name.toLower(), &item);
    return map;
}

// Names as the plan matches them, in the order of the variables.
QStringList lowerNames(const std::vector<VariableState> &variables)
{
    QStringList keys;
    keys.reserve(qsizetype(variables.size()));
    for (const VariableState &v : variables)
        keys << v.name().toLower();
    return keys;
}

QHash<QString, const VariableState *> byKey(const std::vector<VariableState> &variables,
                                            const QStringList &keys)
{
    QHash<QString, const VariableState *> map;
    map.reserve(keys.size());
    for (qsizetype i = 0; i < keys.size(); ++i)
        map.insert(keys[i], &variables[std::size_t(i)]);
    return map;
}

// A group that holds the same names in the same order: the variables pair up by position.
bool sameNames(const GroupState &a, const GroupState &b)
{
    return a.variables.size() == b.variables.size() &&
           std::equal(a.variables.begin(), a.variables.end(), b.variables.begin(),
                      [](const VariableState &x, const VariableState &y) {
                          // Compares raw bytes, so the test is case-sensitive: a name whose case
                          // changed falls through to the keyed comparison, where it still pairs
                          // up.
                          return x.raw(VariableState::Name) == y.raw(VariableState::Name);
                      });
}

GroupPlan compareGroup(const QString &name, const GroupState *before, const GroupState *after,
                       bool locked)
{
    // A missing group stands in as an empty one, so a new group lists every variable as Added and
    // a vanished group lists every variable as Removed.
    static const GroupState none;
    const GroupState &b = before ? *before : none;
    const GroupState &a = after ? *after : none;
    GroupPlan plan{name, locked, false, 0, {}};
    if (sameNames(a, b)) {
        // what a rebuild mostly leaves: nothing added, removed or moved
        for (std::size_t i = 0; i < a.variables.size(); ++i) {
            if (auto change = compareVariable(b.variables[i], a.variables[i]))
                plan.variables.push_back(std::move(*change));
            else
                ++plan.unchanged;
        }
        return plan;
    }
    const QStringList oldKeys = lowerNames(b.variables);
    const QStringList nowKeys = lowerNames(a.variables);
    const auto old = byKey(b.variables, oldKeys);
    const auto now = byKey(a.variables, nowKeys);
    // Holds the kept names in old and in new order; differing orders mark the group reordered.
    // Before A, B, C and after B, A, D give A, B against B, A: the group is reordered, D is Added
    // and C is Removed.
    QStringList keptBefore, keptAfter;
    for (const QString &key : oldKeys) {
        if (now.contains(key))
            keptBefore << key;
    }
    // Changes are listed in the new order, followed by the removals below in the old order.
    for (std::size_t i = 0; i < a.variables.size(); ++i) {
        const VariableState &v = a.variables[i];
        const VariableState *was = old.value(nowKeys[qsizetype(i)]);
        if (!was) {
            plan.variables.push_back(newVariable(v));
            continue;
        }
        keptAfter << nowKeys[qsizetype(i)];
        if (auto change = compareVariable(*was, v))
            plan.variables.push_back(std::move(*change));
        else
            ++plan.unchanged;
    }
    for (std::size_t i = 0; i < b.variables.size(); ++i) {
        if (!now.contains(oldKeys[qsizetype(i)]))
            plan.variables.push_back({b.variables[i].name(), PlanAction::Removed, {}});
    }
    plan.reordered = keptBefore != keptAfter;
    return plan;
}

// The files a build writes, by path.
using FileMap = QHash<QString, const RecordedProjectFiles::Change *>;

QStringList linesOf(const std::optional<QByteArray> &bytes)
{
    // A missing file reads as no lines.
    return bytes ? projectTextLines(*bytes) : QStringList();
}

// The generated main program's first lines both name a generation time, and the other lines
// are the same.
bool onlyTheTimeDiffers(const QStringList &before, const QStringList &after)
{
    // Empty lists give false before front() is read; only the first line may differ, and the rest
    // must match exactly.
    if (before.size() != after.size() || before.isEmpty())
        return false;
    const QString prefix = generatedAtPrefix();
    if (!before.front().startsWith(prefix) || !after.front().startsWith(prefix))
        return false;
    return std::equal(before.begin() + 1, before.end(), after.begin() + 1);
}

// The first line of Windows-1252 text up to the line feed at `lineFeed`; none when a lone
// carriage return breaks it into more lines.
std::optional<QString> firstLineOf(const QByteArray &bytes, qsizetype lineFeed)
{
    // The line feed itself is excluded, and a carriage return just before it is the CRLF ending
    // and is dropped. A carriage return left anywhere else would make line splitting see more
    // lines than this byte comparison assumes.
    QByteArrayView line = QByteArrayView(bytes).first(lineFeed);
    if (line.endsWith('\r'))
        line.chop(1);
    if (line.contains('\r'))
        return std::nullopt;
    return fromWindows1252(line);
}

// onlyTheTimeDiffers told from the bytes, without splitting a long source into lines: true
// only when the bytes after the first line feed are the same and both first lines name a
// generation time. False says nothing: the lines are compared then.
bool onlyTheTimeLineDiffers(const QByteArray &before, const QByteArray &after)
{
    // Data with a Unicode byte order mark is not Windows-1252 text, so the shortcut declines and
    // the line comparison decides.
    if (QStringConverter::encodingForData(before) || QStringConverter::encodingForData(after))
        return false;
    const qsizetype a = before.indexOf('\n'), b = after.indexOf('\n');
    // The slices start at the line feed itself, so everything from the first line break on must be
    // the same byte for byte.
    if (a < 0 || b < 0 || QByteArrayView(before).sliced(a) != QByteArrayView(after).sliced(b))
        return false;
    const QString prefix = generatedAtPrefix();
    const std::optional<QString> was = firstLineOf(before, a), now = firstLineOf(after, b);
    return was && now && was->startsWith(prefix) && now->startsWith(prefix);
}

// What differs in where a program sits and what it is, beside its source.
QStringList changedAttributes(const ProgramState &was, const ProgramState &now)
{
    QStringList changed;
    // Each difference becomes one detail line, such as "folder A -> B"; enabled and structure are
    // reported together as "properties".
    if (was.folder != now.folder)
        changed << QStringLiteral("folder ") + was.folder + QStringLiteral(" -> ") + now.folder;
    if (was.description != now.description)
        changed << QStringLiteral("description \"") + was.description + QStringLiteral("\" -> \"") +
                       now.description + u'"';
    if (was.section != now.section)
        changed << QStringLiteral("section %1 -> %2").arg(was.section).arg(now.section);
    if (was.enabled != now.enabled || was.structure != now.structure)
        changed << QStringLiteral("properties");
    return changed;
}

void comparePrograms(const PlannedBuild::Project &p, const PlanNotes &notes, const FileMap &files,
                     ProjectPlan &plan)
{
    const auto old = byName(p.before.programs);
    const auto now = byName(p.after.programs);
    QSet<QString> lockedPrograms;
    for (const QString &name : notes.lockedPrograms)
        lockedPrograms.insert(name.toLower());
    for (const ProgramState &program : p.after.programs) {
        const QString key = program.name.toLower();
        ProgramChange change{program.name, program.folder, PlanAction::None, {}, {}};
        const RecordedProjectFiles::Change *source = files.value(program.sourcePath);
        const ProgramState *was = old.value(key);
        // The cases are tried in this order: locked, new, source recorded, kept by the template. A
        // locked program is Skipped even when it is new or rewritten, and a program that fits none
        // of the cases is left out.
        if (lockedPrograms.contains(key)) {
            change.action = PlanAction::Skipped;
            change.details << QStringLiteral("locked by another client");
        } else if (!was) {
            change.action = PlanAction::Created;
            // Without a recorded source the count is 0.
            const qsizetype lines = source ? linesOf(source->after).size() : 0;
            change.details << QStringLiteral("%1 source lines").arg(lines);
        } else if (source) {
            const bool same = source->before == source->after;
            // Two missing sources compare equal, and the time-only test runs only when both
            // sources exist and differ.
            const bool timeOnly = !same && source->before && source->after &&
                                  onlyGenerationTimeDiffers(*source->before, *source->after);
            const QStringList changed = changedAttributes(*was, program);
            if (timeOnly)
                change.details << QStringLiteral("written anew; only the generation time in its "
                                                 "first line changes");
            else if (!same)
                change.diff = unifiedDiff(linesOf(source->before), linesOf(source->after));
            change.details << changed;
            // A source that changes only its generation time leaves no diff, so with no attribute
            // change it still counts as Unchanged and carries the note above.
            change.action = change.diff.isEmpty() && changed.isEmpty() ? PlanAction::Unchanged
                                                                       : PlanAction::Replaced;
        } else if (notes.programs.contains(key)) {
            change.action = PlanAction::Kept;
            change.details << QStringLiteral("exists and the template does not overwrite it");
        } else {
            continue; // a program of the user's that the build does not touch
        }
        plan.programs.push_back(std::move(change));
    }
    // Programs missing from the after snapshot are listed as Deleted after the others, in their
    // old order.
    for (const ProgramState &program : p.before.programs) {
        if (!now.contains(program.name.toLower()))
            plan.programs.push_back({program.name, program.folder, PlanAction::Deleted, {}, {}});
    }
}

void compareFolders(const PlannedBuild::Project &p, ProjectPlan &plan)
{
    // The sets ignore case; created folders are listed in the new order, then deleted ones in the
    // old order.
    QSet<QString> before, after;
    for (const QString &f : p.before.folders)
        before.insert(f.toLower());
    for (const QString &f : p.after.folders)
        after.insert(f.toLower());
    for (const QString &f : p.after.folders) {
        if (!before.contains(f.toLower()))
            plan.folders.push_back({f, PlanAction::Created});
    }
    for (const QString &f : p.before.folders) {
        if (!after.contains(f.toLower()))
            plan.folders.push_back({f, PlanAction::Deleted});
    }
}

void compareGroups(const PlannedBuild::Project &p, const PlanNotes &notes, ProjectPlan &plan)
{
    const auto old = byName(p.before.groups);
    const auto now = byName(p.after.groups);
    QSet<QString> locked;
    for (const QString &name : notes.lockedGroups)
        locked.insert(name.toLower());
    // Groups in their new order, followed by those that vanished, in their old order.
    QStringList names;
    for (const GroupState &g : p.after.groups)
        names << g.name;
    for (const GroupState &g : p.before.groups) {
        if (!now.contains(g.name.toLower()))
            names << g.name;
    }
    for (const QString &name : names) {
        const QString key = name.toLower();
        GroupPlan group = compareGroup(name, old.value(key), now.value(key), locked.contains(key));
        // A group with nothing to report is left out, and its unchanged count goes with it.
        if (group.skipped || group.reordered || !group.variables.empty())
            plan.groups.push_back(std::move(group));
    }
}

std::vector<OptionChange> compareOptions(const std::optional<QByteArray> &before,
                                         const std::optional<QByteArray> &after)
{
    const IniDocument old = IniDocument::parse(before.value_or(QByteArray()));
    const IniDocument now = IniDocument::parse(after.value_or(QByteArray()));
    std::vector<OptionChange> out;
    // Only keys that the new OPTIONS section holds are listed, unchanged ones included; a key that
    // was removed is not reported.
    for (const QByteArray &key : now.keys(kOptionsSection)) {
        const auto was = old.value(kOptionsSection, key);
        const QString value = QString::fromLatin1(now.value(kOptionsSection, key).value_or(""));
        if (!was)
            out.push_back({QString::fromLatin1(key), PlanAction::Appended, {}, value});
        else if (QString::fromLatin1(*was) != value)
            out.push_back(
                {QString::fromLatin1(key), PlanAction::Changed, QString::fromLatin1(*was), value});
        else
            out.push_back({QString::fromLatin1(key), PlanAction::Unchanged, value, value});
    }
    return out;
}

FileChange compareFile(const QString &name, const RecordedProjectFiles::Change &c)
{
    FileChange f{name, QStringLiteral("text"), PlanAction::None, {}, {}};
    const QString lower = name.toLower();
    // Names are compared in lower case, so "APPLI.XML" is the export too; a name not matched below
    // keeps the kind "text".
    if (lower == u"appli.xml") {
        // the project database writes it anew from the program tree at every save
        f.kind = QStringLiteral("export");
        f.action = PlanAction::Regenerated;
        return f;
    }
    if (lower == u"appli.eqv")
        f.kind = QStringLiteral("defines");
    else if (lower == u"appli.k5p")
        f.kind = QStringLiteral("project");
    else if (lower == u"appli.cpo")
        f.kind = QStringLiteral("options");
    if (!c.after)
        f.action = PlanAction::Deleted;
    else if (!c.before)
        f.action = PlanAction::Created;
    else
        f.action = *c.before == *c.after ? PlanAction::Unchanged : PlanAction::Changed;
    // An options file gets its per-key list instead of a line diff, even when unchanged; other
    // files get a diff only when they changed.
    if (f.kind == u"options")
        f.options = compareOptions(c.before, c.after);
    else if (f.action != PlanAction::Unchanged)
        f.diff = unifiedDiff(linesOf(c.before), linesOf(c.after));
    return f;
}

bool inside(const QString &folder, const QString &path)
{
    // The trailing slash keeps "C:/p" from matching "C:/p2/x"; path must already be cleaned, since
    // cleanPath writes forward slashes.
    return path.startsWith(QDir::cleanPath(folder) + u'/');
}

void compareFiles(const std::vector<RecordedProjectFiles::Change> &changes,
                  const PlannedBuild::Project &p, const PlanNotes &notes,
                  const QSet<QString> &sources, ProjectPlan &plan)
{
    const QDir folder(p.folder);
    QSet<QString> written;
    for (const RecordedProjectFiles::Change &c : changes) {
        // Program sources are reported under their programs, and files outside the project folder
        // belong to the workspace list.
        if (sources.contains(c.path) || !inside(p.folder, QDir::cleanPath(c.path)))
            continue;
        if (!c.before && !c.after)
            continue; // made and removed again: missing, as it was
        written.insert(QDir::cleanPath(c.path));
        plan.files.push_back(compareFile(folder.relativeFilePath(c.path), c));
    }
    // Text files named in the notes that the build did not write but that exist on disk are
    // reported as Left.
    for (const QString &path : notes.textFiles) {
        if (!written.contains(QDir::cleanPath(path)) && QFileInfo::exists(path))
            plan.files.push_back(
                {folder.relativeFilePath(path), QStringLiteral("text"), PlanAction::Left, {}, {}});
    }
}

// The files an unpacked workspace holding the project makes beside the project's folder.
void compareWorkspaceFiles(const std::vector<RecordedProjectFiles::Change> &changes,
                           const QString &workspace, const PlannedBuild::Project &p,
                           ProjectPlan &plan)
{
    const QDir folder(workspace);
    for (const RecordedProjectFiles::Change &c : changes) {
        const QString path = QDir::cleanPath(c.path);
        // Takes the workspace files outside the project folder and skips any that were made and
        // removed again.
        if (inside(workspace, path) && !inside(p.folder, path) && (c.before || c.after))
            plan.workspaceFiles.push_back(compareFile(folder.relativeFilePath(path), c));
    }
}

bool listed(const ProjectPlan &plan, const QString &name)
{
    return std::any_of(plan.files.begin(), plan.files.end(),
                       [&name](const FileChange &f) { return f.name == name; });
}

} // namespace

bool onlyGenerationTimeDiffers(const QByteArray &before, const QByteArray &after)
{
    // Tries the byte shortcut first; when it cannot tell, both texts are split into lines and
    // compared.
    return onlyTheTimeLineDiffers(before, after) ||
           onlyTheTimeDiffers(projectTextLines(before), projectTextLines(after));
}

QString planNotesKey(const QString &projectFolder)
{
    // Absolute and cleaned, so notes recorded under a relative or unclean path meet the project
    // under the same key.
    return QDir::cleanPath(QFileInfo(projectFolder).absoluteFilePath());
}

ChangePlan buildChangePlan(const PlannedBuild &build, const QHash<QString, PlanNotes> &notes,
                           bool ok)
{
    ChangePlan plan;
    plan.ok = ok;
    FileMap files;
    // Kept in a local for the whole run, because the FileMap below points into this vector.
    const std::vector<RecordedProjectFiles::Change> changes = build.files().changes();
    for (const auto &c : changes)
        files.insert(c.path, &c);
    // Collects every program source of every project, before and after, so compareFiles can leave
    // them out.
    QSet<QString> sources;
    for (const PlannedBuild::Project &p : build.projects()) {
        for (const ProgramState &program : p.after.programs)
            sources.insert(program.sourcePath);
        for (const ProgramState &program : p.before.programs)
            sources.insert(program.sourcePath);
    }
    for (const PlannedBuild::Project &p : build.projects()) {
        // A project without notes gets an empty PlanNotes.
        const PlanNotes n = notes.value(planNotesKey(p.folder));
        ProjectPlan project;
        project.folder = p.folder;
        project.created = !p.existed;
        const PlannedBuild::Workspace *unpacked = nullptr;
        // The last workspace that contains the project decides; a reused one clears any unpacked
        // workspace found earlier.
        for (const PlannedBuild::Workspace &w : build.workspaces()) {
            if (inside(w.folder, QDir::cleanPath(p.folder))) {
                project.workspace =
                    w.unpacks ? QStringLiteral("unpacked") : QStringLiteral("reused");
                unpacked = w.unpacks ? &w : nullptr;
            }
        }
        compareFolders(p, project);
        comparePrograms(p, n, files, project);
        compareGroups(p, n, project);
        compareFiles(changes, p, n, sources, project);
        if (unpacked)
            compareWorkspaceFiles(changes, QDir::cleanPath(unpacked->folder), p, project);
        // a project made by the database, not unpacked with the workspace
        if (project.created && !listed(project, QStringLiteral("appli.k5p")))
            project.files.insert(project.files.begin(), {QStringLiteral("appli.k5p"),
                                                         QStringLiteral("project"),
                                                         PlanAction::Created,
                                                         {},
                                                         {}});
        plan.projects.push_back(std::move(project));
    }
    return plan;
}
