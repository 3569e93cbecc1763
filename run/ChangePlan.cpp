/*
 * Tallies a ChangePlan into a PlanSummary and decides whether the plan would change anything.
 * summary walks every project's folders, programs, groups with their variables, and both file
 * lists. hasChanges checks the structural flags first and then falls back to the counts that
 * summary gives.
 */
#include "run/ChangePlan.h"

namespace {

void countProgram(const ProgramChange &p, PlanSummary &s)
{
    struct Counter {
        PlanAction action;
        // Points to the PlanSummary counter the action adds to; an action missing from the table,
        // such as None, is counted nowhere.
        int PlanSummary::*count;
    };
    static const Counter kCounters[] = {
        {PlanAction::Created, &PlanSummary::programsCreated},
        {PlanAction::Replaced, &PlanSummary::programsReplaced},
        {PlanAction::Deleted, &PlanSummary::programsDeleted},
        {PlanAction::Unchanged, &PlanSummary::programsUnchanged},
        {PlanAction::Kept, &PlanSummary::programsKept},
        {PlanAction::Skipped, &PlanSummary::programsSkipped},
    };
    for (const Counter &c : kCounters) {
        if (p.action == c.action)
            ++(s.*c.count);
    }
}

void countVariable(const VariableChange &v, PlanSummary &s)
{
    struct Counter {
        PlanAction action;
        int PlanSummary::*count;
    };
    static const Counter kCounters[] = {
        {PlanAction::Added, &PlanSummary::variablesAdded},
        {PlanAction::Removed, &PlanSummary::variablesRemoved},
        {PlanAction::Updated, &PlanSummary::variablesUpdated},
        {PlanAction::Recreated, &PlanSummary::variablesRecreated},
        {PlanAction::Marked, &PlanSummary::variablesMarked},
    };
    for (const Counter &c : kCounters) {
        if (v.action == c.action)
            ++(s.*c.count);
    }
}

void countFile(const FileChange &f, PlanSummary &s)
{
    // Deleted files count as changed; any action not named here, Unchanged and Regenerated
    // included, counts as unchanged.
    if (f.action == PlanAction::Created)
        ++s.filesCreated;
    else if (f.action == PlanAction::Changed || f.action == PlanAction::Deleted)
        ++s.filesChanged;
    else if (f.action == PlanAction::Left)
        ++s.filesLeft;
    else
        ++s.filesUnchanged;
}

} // namespace

PlanSummary ChangePlan::summary() const
{
    PlanSummary s;
    for (const ProjectPlan &project : projects) {
        for (const FolderChange &f : project.folders)
            ++(f.action == PlanAction::Created ? s.foldersCreated : s.foldersDeleted);
        for (const ProgramChange &p : project.programs)
            countProgram(p, s);
        for (const GroupPlan &g : project.groups) {
            s.groupsSkipped += g.skipped ? 1 : 0;
            for (const VariableChange &v : g.variables)
                countVariable(v, s);
        }
        for (const auto *files : {&project.files, &project.workspaceFiles}) {
            for (const FileChange &f : *files)
                countFile(f, s);
        }
    }
    return s;
}

bool ChangePlan::hasChanges() const
{
    for (const ProjectPlan &project : projects) {
        // An unpacked workspace counts as a change on its own, even when none of its files is
        // listed.
        if (project.created || project.workspace == u"unpacked" || !project.folders.empty())
            return true;
        for (const GroupPlan &g : project.groups) {
            if (g.reordered || !g.variables.empty())
                return true;
        }
    }
    // Only programs created, replaced or deleted and files created or changed count here;
    // unchanged, kept and skipped programs and left files do not.
    const PlanSummary s = summary();
    return s.programsCreated + s.programsReplaced + s.programsDeleted + s.filesCreated +
               s.filesChanged >
           0;
}
