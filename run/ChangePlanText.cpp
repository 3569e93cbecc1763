/*
 * Renders a ChangePlan as readable lines. changePlanText walks the projects in order and writes a
 * header for each one. It follows with the workspace and folder changes, then programs, variable
 * groups and files through helpers that append to the same list. Each change line starts with
 * planActionMark; most end with planActionWord, and some actions get wording of their own. After
 * the projects come a warning when the plan is incomplete, the one-line summary from
 * changePlanSummaryLine and a verdict from hasChanges(). Nothing here writes to a stream: the
 * caller prints the list.
 */
#include "run/ChangePlanText.h"

namespace {

// Unchanged programs are named on one line up to this many; beyond, only counted.
constexpr int kMaxUnchangedNamed = 10;

QString quoted(const QString &text)
{
    // Quoting keeps empty values visible: an empty text shows as "" rather than vanishing from the
    // line.
    return u'"' + text + u'"';
}

// An added variable has no before value, so only the new one is shown; the type is printed bare,
// every other field quoted. E.g. added {type, INT} gives `type INT`, and a change {init, 0, 5}
// gives `init "0" -> "5"`.
QString describeField(const PlanField &f, bool added)
{
    if (added)
        return f.name + u' ' + (f.name == u"type" ? f.after : quoted(f.after));
    return f.name + u' ' + quoted(f.before) + QStringLiteral(" -> ") + quoted(f.after);
}

// Used for the program and file diffs at eight spaces, so they sit under the four-space change
// line they belong to.
void indentAll(QStringList &out, const QStringList &lines, const QString &indent)
{
    for (const QString &line : lines)
        out << indent + line;
}

void writePrograms(const ProjectPlan &p, QStringList &out)
{
    // A project without program entries gets no Programs heading at all.
    if (p.programs.empty())
        return;
    out << QStringLiteral("  Programs:");
    QStringList unchanged;
    for (const ProgramChange &c : p.programs) {
        // Unchanged programs are gathered rather than printed, so they cost one line at the end
        // instead of one line each.
        if (c.action == PlanAction::Unchanged) {
            unchanged << c.name;
            continue;
        }
        // The line reads: mark, name, the folder in parentheses when there is one, then after ": "
        // the action word and each detail, all joined by ", ".
        QString line = QStringLiteral("    ") + planActionMark(c.action) + u' ' + c.name;
        if (!c.folder.isEmpty())
            line += QStringLiteral(" (") + c.folder + u')';
        // Replaced is the only action reworded here; every other action shows its plain word.
        line += QStringLiteral(": ") + (c.action == PlanAction::Replaced
                                            ? QStringLiteral("source replaced")
                                            : planActionWord(c.action));
        for (const QString &detail : c.details)
            line += QStringLiteral(", ") + detail;
        out << line;
        indentAll(out, c.diff, QStringLiteral("        "));
    }
    if (unchanged.isEmpty())
        return;
    // With 10 or fewer names, the names are joined on one line; with 11 the line becomes "= 11
    // programs unchanged".
    out << (unchanged.size() <= kMaxUnchangedNamed
                ? QStringLiteral("    = unchanged: ") + unchanged.join(QStringLiteral(", "))
                : QStringLiteral("    = %1 programs unchanged").arg(unchanged.size()));
}

void writeGroups(const ProjectPlan &p, QStringList &out)
{
    // Unlike programs and files, every group gets its heading, even one with no variable changes.
    for (const GroupPlan &g : p.groups) {
        out << QStringLiteral("  Variables ") + g.name + u':';
        // A skipped group still lists its variables after the notice.
        if (g.skipped)
            out << QStringLiteral("    ! skipped, locked by another client");
        for (const VariableChange &v : g.variables) {
            QString line = QStringLiteral("    ") + planActionMark(v.action) + u' ' + v.name +
                           QStringLiteral(": ") + planActionWord(v.action);
            for (const PlanField &f : v.fields)
                line += QStringLiteral(", ") + describeField(f, v.action == PlanAction::Added);
            out << line;
        }
        if (g.reordered)
            out << QStringLiteral("    ~ the order of the variables that stay changes");
        // A group with nothing unchanged gets no count line.
        if (g.unchanged > 0)
            out << QStringLiteral("    = %1 unchanged").arg(g.unchanged);
    }
}

void writeFiles(const ProjectPlan &p, QStringList &out)
{
    if (p.files.empty())
        return;
    out << QStringLiteral("  Files:");
    for (const FileChange &f : p.files) {
        QString what = planActionWord(f.action);
        // Left and Regenerated get explanatory wording in place of their words; other actions keep
        // planActionWord.
        if (f.action == PlanAction::Left)
            what = QStringLiteral("left as it is");
        else if (f.action == PlanAction::Regenerated)
            what = QStringLiteral("deleted, written anew by the project database at save");
        out << QStringLiteral("    ") + planActionMark(f.action) + u' ' + f.name +
                   QStringLiteral(": ") + what;
        indentAll(out, f.diff, QStringLiteral("        "));
        for (const OptionChange &o : f.options) {
            // An option line shows key=after; Changed appends the old value, Appended says so, and
            // any other action adds nothing.
            QString line = QStringLiteral("        ") + planActionMark(o.action) + u' ' + o.key +
                           u'=' + o.after;
            if (o.action == PlanAction::Changed)
                line += QStringLiteral(" (was ") + o.before + u')';
            else if (o.action == PlanAction::Appended)
                line += QStringLiteral(" (appended)");
            out << line;
        }
    }
}

} // namespace

// Each segment numbers its own placeholders %1 to %6 and fills them before the segments are
// joined, so the counts of one segment cannot land in another's placeholders.
QString changePlanSummaryLine(const ChangePlan &plan)
{
    const PlanSummary s = plan.summary();
    return QStringLiteral(
               "Plan: programs %1 created, %2 replaced, %3 deleted, %4 unchanged, %5 kept"
               ", %6 skipped; ")
               .arg(s.programsCreated)
               .arg(s.programsReplaced)
               .arg(s.programsDeleted)
               .arg(s.programsUnchanged)
               .arg(s.programsKept)
               .arg(s.programsSkipped) +
           QStringLiteral("variables %1 added, %2 removed, %3 updated, %4 recreated, %5 marked, "
                          "%6 groups skipped; ")
               .arg(s.variablesAdded)
               .arg(s.variablesRemoved)
               .arg(s.variablesUpdated)
               .arg(s.variablesRecreated)
               .arg(s.variablesMarked)
               .arg(s.groupsSkipped) +
           QStringLiteral("folders %1 created, %2 deleted; files %3 created, %4 changed, %5 "
                          "unchanged, %6 left")
               .arg(s.foldersCreated)
               .arg(s.foldersDeleted)
               .arg(s.filesCreated)
               .arg(s.filesChanged)
               .arg(s.filesUnchanged)
               .arg(s.filesLeft);
}

QStringList changePlanText(const ChangePlan &plan)
{
    QStringList out;
    for (const ProjectPlan &p : plan.projects) {
        // A new project's header ends in ": created", any other project's in a bare colon.
        out << QStringLiteral("Project ") + p.folder +
                   (p.created ? QStringLiteral(": created") : QStringLiteral(":"));
        // Only "unpacked" lists the workspace files and only "reused" gets a line; any other
        // workspace value prints nothing.
        if (p.workspace == u"unpacked") {
            out << QStringLiteral("  + multi-task workspace unpacked");
            for (const FileChange &f : p.workspaceFiles)
                out << QStringLiteral("    ") + planActionMark(f.action) + u' ' + f.name +
                           QStringLiteral(": ") + planActionWord(f.action);
        } else if (p.workspace == u"reused")
            out << QStringLiteral("  = multi-task workspace reused");
        // The Folders heading appears only when there are folder changes.
        if (!p.folders.empty()) {
            out << QStringLiteral("  Folders:");
            for (const FolderChange &f : p.folders)
                out << QStringLiteral("    ") + planActionMark(f.action) + u' ' + f.path +
                           QStringLiteral(": ") + planActionWord(f.action);
        }
        writePrograms(p, out);
        writeGroups(p, out);
        writeFiles(p, out);
    }
    // The warning comes before the summary, so counts from an incomplete plan are read with that
    // in mind.
    if (!plan.ok)
        out << QStringLiteral("The plan is incomplete: a run failed (see the log).");
    // The summary line and verdict are always added, even for a plan with no projects.
    out << changePlanSummaryLine(plan);
    out << (plan.hasChanges() ? QStringLiteral("The build would change the project.")
                              : QStringLiteral("The build would change nothing."));
    return out;
}
