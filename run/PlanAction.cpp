/*
 * Turns each PlanAction into its word and its mark through one constant table indexed by the
 * enum's value; a compile-time check keeps that table in enum order, so a lookup is a single
 * index.
 */
#include "run/PlanAction.h"

#include <array>

namespace {

struct ActionText {
    PlanAction action;
    const char *word;
    char mark;
};

// In the order of the enum, so that an action is its own index.
constexpr std::array<ActionText, 16> kActions = {{
    {PlanAction::None, "", ' '},
    {PlanAction::Created, "created", '+'},
    {PlanAction::Replaced, "replaced", '~'},
    {PlanAction::Unchanged, "unchanged", '='},
    {PlanAction::Kept, "kept", '='},
    {PlanAction::Deleted, "deleted", '-'},
    {PlanAction::Skipped, "skipped", '!'},
    {PlanAction::Added, "added", '+'},
    {PlanAction::Removed, "removed", '-'},
    {PlanAction::Updated, "updated", '~'},
    {PlanAction::Recreated, "recreated", '~'},
    {PlanAction::Marked, "marked", '~'},
    {PlanAction::Changed, "changed", '~'},
    {PlanAction::Appended, "appended", '+'},
    {PlanAction::Left, "left", '='},
    {PlanAction::Regenerated, "regenerated", '*'},
}};

// Run at compile time over all 16 entries: an entry added or moved out of step with the enum stops
// the build.
constexpr bool inEnumOrder()
{
    for (std::size_t i = 0; i < kActions.size(); ++i) {
        if (std::size_t(kActions[i].action) != i)
            return false;
    }
    return true;
}
static_assert(inEnumOrder(), "kActions must list the actions in the order of the enum");

// Indexes by the enum's value: Deleted, value 5, gives "deleted" and '-'.
const ActionText &textOf(PlanAction action)
{
    return kActions[std::size_t(action)];
}

} // namespace

QString planActionWord(PlanAction action)
{
    return QString::fromLatin1(textOf(action).word);
}

QChar planActionMark(PlanAction action)
{
    return QChar::fromLatin1(textOf(action).mark);
}
