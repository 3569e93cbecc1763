/*
 * Reduces a build to a set of change strings in two ways: buildChanges diffs text dumps of the
 * project and its files taken before and after, and planChanges reads the same kinds of change out
 * of a ChangePlan. Both name items as "folder P", "program N", "variable G/N", "order G" and "file
 * F" followed by an action word, so the two sets can be set side by side.
 */
#include "PlanScenario.h"

#include "run/ProgramAssembly.h"

namespace {

// Program and variable values hold their own dump line plus any comment and property lines under
// them; folder values stay empty.
struct DumpItems {
    QMap<QString, QString> items;     // "folder P", "program N", "variable G/N" -> its lines
    QMap<QString, QStringList> order; // group -> its variables in order
};

// Counts leading spaces only; any other whitespace ends the indentation.
int indentOf(const QString &line)
{
    int n = 0;
    while (n < line.size() && line[n] == u' ')
        ++n;
    return n;
}

QString unquoted(const QString &text)
{
    // Drops the first and last character whatever they are, so a quoted name loses its quotes;
    // text under two characters comes back unchanged.
    return text.size() >= 2 ? text.mid(1, text.size() - 2) : text;
}

DumpItems parseDump(const QString &dump)
{
    DumpItems out;
    QStringList folders;
    QString group, current;
    // Empty lines are skipped; each other line is keyed by its first word, and `current` remembers
    // which item later comment and property lines belong to.
    for (const QString &line : dump.split(u'\n', Qt::SkipEmptyParts)) {
        const int indent = indentOf(line);
        const QString text = line.mid(indent);
        const QString word = text.section(u' ', 0, 0);
        if (word == u"folder") {
            // Two spaces per nesting level: "folder A" then "  folder B" (indent 2 keeps one
            // enclosing name) gives "folder A\B", and a following "folder C" at indent 0 gives
            // "folder C".
            folders = folders.mid(0, indent / 2);
            folders << unquoted(text.section(u' ', 1));
            current = QStringLiteral("folder ") + folders.join(u'\\');
            // A folder's value is always empty, so folders can only be created or deleted, never
            // changed.
            out.items.insert(current, QString());
        } else if (word == u"program") {
            // Only the second word names the program, while the whole line is kept as its value.
            current = QStringLiteral("program ") + text.section(u' ', 1, 1);
            out.items.insert(current, text);
        } else if (word == u"group") {
            group = text.section(u' ', 1);
            // A group line closes the previous item, so comment or property lines before the
            // group's first variable are dropped.
            current.clear();
        } else if (word == u"var") {
            const QString name = text.section(u' ', 1, 1);
            current = QStringLiteral("variable ") + group + u'/' + name;
            out.items.insert(current, text);
            // Names are lowercased for the order check only; the item key keeps the dump's
            // spelling.
            out.order[group] << name.toLower();
        } else if (!current.isEmpty() && (word == u"comment" || word == u"property")) {
            out.items[current] += u'\n' + text;
        }
    }
    return out;
}

// Files that only the project database writes, or that stand for a program.
bool databaseFile(const QString &name)
{
    return name.startsWith(u"appli.k5db") || name.startsWith(u"appli.k5lk") ||
           name == u"appli.xml" || name.endsWith(u".st");
}

// Keeps the names in their given order but only those in `common`, duplicates included.
QStringList relativeOrder(const QStringList &names, const QSet<QString> &common)
{
    QStringList kept;
    for (const QString &n : names) {
        if (common.contains(n))
            kept << n;
    }
    return kept;
}

// Variables are added or removed; every other kind of item is created or deleted.
const char *kindAction(const QString &key, bool added)
{
    if (key.startsWith(u"variable"))
        return added ? "added" : "removed";
    return added ? "created" : "deleted";
}

} // namespace

QSet<QString> buildChanges(const QString &dumpBefore, const QString &dumpAfter,
                           const QMap<QString, PlanScenario::FileState> &filesBefore,
                           const QMap<QString, PlanScenario::FileState> &filesAfter)
{
    DumpItems before = parseDump(dumpBefore), after = parseDump(dumpAfter);
    // a program's source belongs to the program
    for (DumpItems *items : {&before, &after}) {
        const auto &files = items == &before ? filesBefore : filesAfter;
        for (auto it = items->items.begin(); it != items->items.end(); ++it) {
            if (!it.key().startsWith(u"program "))
                continue;
            // the generation time in the first line changes with every build: no change
            QString source = QString::fromLatin1(files.value(it.key().mid(8) + ".st").bytes);
            if (source.startsWith(generatedAtPrefix()))
                source = source.mid(source.indexOf(u'\n'));
            it.value() += u'\n' + source;
        }
    }
    QSet<QString> changes;
    // Keys new in the after dump are created or added, keys present on both sides with different
    // values changed.
    for (auto it = after.items.cbegin(); it != after.items.cend(); ++it) {
        if (!before.items.contains(it.key()))
            changes << it.key() + u' ' + QLatin1String(kindAction(it.key(), true));
        else if (before.items.value(it.key()) != it.value())
            changes << it.key() + QStringLiteral(" changed");
    }
    for (auto it = before.items.cbegin(); it != before.items.cend(); ++it) {
        if (!after.items.contains(it.key()))
            changes << it.key() + u' ' + QLatin1String(kindAction(it.key(), false));
    }
    // Order is compared only on names present on both sides: before [a, b, c] and after [c, a, d]
    // reduce to [a, c] against [c, a], a change, while adding or removing names alone never
    // counts. Groups found only in the before dump are not checked.
    for (auto it = after.order.cbegin(); it != after.order.cend(); ++it) {
        const QStringList was = before.order.value(it.key());
        const QSet<QString> common = QSet<QString>(was.begin(), was.end()) &
                                     QSet<QString>(it.value().begin(), it.value().end());
        if (relativeOrder(was, common) != relativeOrder(it.value(), common))
            changes << QStringLiteral("order ") + it.key() + QStringLiteral(" changed");
    }
    QSet<QString> names;
    // The union of both sides' names, as a set so each file is checked once; database and program
    // source files are skipped.
    for (const QString &name : filesBefore.keys() + filesAfter.keys()) {
        if (!databaseFile(name))
            names << name;
    }
    for (const QString &name : names) {
        if (!filesBefore.contains(name))
            changes << QStringLiteral("file ") + name + QStringLiteral(" created");
        else if (!filesAfter.contains(name))
            changes << QStringLiteral("file ") + name + QStringLiteral(" deleted");
        else if (filesBefore.value(name).bytes != filesAfter.value(name).bytes)
            changes << QStringLiteral("file ") + name + QStringLiteral(" changed");
    }
    return changes;
}

QSet<QString> planChanges(const ChangePlan &plan)
{
    QSet<QString> changes;
    for (const ProjectPlan &p : plan.projects) {
        for (const FolderChange &f : p.folders)
            changes << QStringLiteral("folder ") + f.path + u' ' + planActionWord(f.action);
        // Only created, deleted and replaced programs count; a replacement is reported as
        // "changed", and other actions add nothing.
        for (const ProgramChange &c : p.programs) {
            if (c.action == PlanAction::Created || c.action == PlanAction::Deleted)
                changes << QStringLiteral("program ") + c.name + u' ' + planActionWord(c.action);
            else if (c.action == PlanAction::Replaced)
                changes << QStringLiteral("program ") + c.name + QStringLiteral(" changed");
        }
        for (const GroupPlan &g : p.groups) {
            for (const VariableChange &v : g.variables) {
                // Added and removed keep their own word; any other variable action is reported as
                // "changed".
                const bool same = v.action == PlanAction::Added || v.action == PlanAction::Removed;
                changes << QStringLiteral("variable ") + g.name + u'/' + v.name + u' ' +
                               (same ? planActionWord(v.action) : QStringLiteral("changed"));
            }
            if (g.reordered)
                changes << QStringLiteral("order ") + g.name + QStringLiteral(" changed");
        }
        for (const FileChange &f : p.files) {
            // Other file actions add nothing.
            if (f.action == PlanAction::Created || f.action == PlanAction::Changed ||
                f.action == PlanAction::Deleted)
                changes << QStringLiteral("file ") + f.name + u' ' + planActionWord(f.action);
        }
    }
    return changes;
}
