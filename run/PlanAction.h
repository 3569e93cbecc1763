#pragma once

#include <QChar>
#include <QString>

// What a planned build does to one item of a project: a folder, a program, a variable, a
// file or one of its options. Each kind of item uses the actions its comment in ChangePlan.h
// names.
enum class PlanAction {
    None,        // no action: a project that exists already, a workspace left alone
    Created,     // a folder, program, file or project made anew
    Replaced,    // a program's source written with other contents
    Unchanged,   // written again with the same contents, or left as it is
    Kept,        // an existing program the template does not overwrite
    Deleted,     // a folder, program or file removed
    Skipped,     // locked by another client: the build leaves it as it is
    Added,       // a variable created
    Removed,     // a variable deleted
    Updated,     // a variable's comments, initial value or properties set anew
    Recreated,   // a variable deleted and created again: its definition changes
    Marked,      // a user's variable that gets the generator's marker
    Changed,     // a file or an option written with other contents
    Appended,    // an option the file did not have
    Left,        // a text file asked not to be overwritten, left as it is
    Regenerated, // appli.xml: deleted, written anew by the project database at save
};

// The action's word in the plan's text and JSON forms ("created", "replaced", ...); empty for
// None.
QString planActionWord(PlanAction action);

// The mark that starts an item's line in the text form: + created, - removed, ~ changed,
// = left as it is, ! skipped, * written anew.
QChar planActionMark(PlanAction action);
