/*
 * Checks the entries the run lists from the template body. In each section, every comment placed
 * directly under it after the first is reported, with a note at the first. In each program of
 * Macros, MainCode and FunctionBlocks, and in each Variables element of SignalTypes, user inputs
 * whose names fold to the same case but are written differently are reported, with a note at the
 * first spelling.
 */
#include "check/EntryPass.h"

#include "check/CheckContext.h"
#include "template/TemplateFindings.h"

#include <QHash>

namespace {

using Position = TemplateDiagnostics::Position;

void checkComments(CheckContext &c, const QString &section)
{
    const QDomElement s = c.body.firstChildElement(section);
    QDomNode first;
    // Only direct children of the section are walked, so comments nested inside entries are never
    // counted.
    for (QDomNode n = s.firstChild(); !n.isNull(); n = n.nextSibling()) {
        if (!n.isComment())
            continue;
        if (first.isNull()) {
            first = n;
            continue;
        }
        c.diagnostics.add(c.diagnostics.start(n), TemplateFinding::commentInSection(section),
                          {{c.diagnostics.start(first), QStringLiteral("the first comment")}});
    }
}

// User inputs among the children of `parent`: each name folded, with the first as written.
void checkInputs(CheckContext &c, const QDomElement &parent)
{
    struct First {
        QString name;
        Position at;
    };
    // Keyed by the case-folded name. Only the first input of each key is kept, so every later twin
    // is compared with that first spelling.
    QHash<QString, First> seen;
    for (QDomElement e = parent.firstChildElement(QStringLiteral("UserInput")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("UserInput"))) {
        const QString name = e.attribute(QStringLiteral("name"));
        const QString key = name.toCaseFolded();
        const auto found = seen.constFind(key);
        if (found == seen.constEnd()) {
            seen.insert(key, {name, c.diagnostics.start(e)});
        } else if (found->name != name) {
            c.diagnostics.add(
                c.diagnostics.attributeStart(e, QStringLiteral("name")),
                TemplateFinding::userInputCaseTwin(name, found->name, found->at.line),
                {{found->at, QStringLiteral("\"%1\" is defined here").arg(found->name)}});
        }
    }
}

} // namespace

void CheckEntries(CheckContext &c)
{
    for (const char *section : {"Macros", "MainCode", "FunctionBlocks", "SignalTypes"})
        checkComments(c, QString::fromLatin1(section));
    for (const char *section : {"Macros", "MainCode", "FunctionBlocks"})
        forEachProgram(c.body, QString::fromLatin1(section),
                       [&](const QDomElement &p) { checkInputs(c, p); });
    // The signal types' user inputs are checked through each of their Variables elements, not per
    // program.
    const QDomElement types = c.body.firstChildElement(QStringLiteral("SignalTypes"));
    for (QDomElement v = types.firstChildElement(QStringLiteral("Variables")); !v.isNull();
         v = v.nextSiblingElement(QStringLiteral("Variables")))
        checkInputs(c, v);
}
