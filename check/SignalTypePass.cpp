/*
 * Runs the template checks that concern signal types, reporting through a shared CheckContext.
 * CheckSignalTypes first checks how rows get disabled, then gathers the function block names and
 * the Use values of main include options from the body once. Each child of SignalTypes that is not
 * a known SignalTypes-level word is treated as a signal type and its children are checked against
 * those lists. Last, the IncludeFB elements directly under each MainCode and FunctionBlocks
 * program are checked against the same block names.
 */
#include "check/SignalTypePass.h"

#include "check/CheckContext.h"
#include "common/CommaText.h"
#include "template/TemplateFindings.h"
#include "template/TemplateVocabulary.h"

namespace {

// A "%%" marks a placeholder that each signal row fills, so such a name is not fixed and cannot be
// checked against the block list.
bool holdsPlaceholder(const QString &text)
{
    return text.contains(QStringLiteral("%%"));
}

// The block names are the tag names of the elements forEachProgram visits under FunctionBlocks.
QStringList blockNames(const QDomElement &body)
{
    QStringList names;
    forEachProgram(body, QStringLiteral("FunctionBlocks"),
                   [&](const QDomElement &b) { names.append(b.nodeName()); });
    return names;
}

void checkRowDisable(CheckContext &c, const QDomElement &types)
{
    const QDomElement variables = types.firstChildElement(QStringLiteral("Variables"));
    // Nothing is reported when there is no Variables element or when RowDisableColon is already
    // present.
    if (variables.isNull() ||
        !variables.firstChildElement(QStringLiteral("RowDisableColon")).isNull())
        return;
    // A child that is not a known SignalTypes-level word counts as a signal type; with none, no
    // row can be disabled, so there is nothing to say.
    bool anyType = false;
    for (QDomElement t = types.firstChildElement(); !t.isNull(); t = t.nextSiblingElement())
        anyType = anyType || !findElement(Level::SignalTypes, t.nodeName());
    if (!anyType)
        return;
    // The disable column is then column A (cell 0), the type column cell SignalTypeColon-1.
    c.report(variables, c.sheet.SignalTypeColon == 0 ? TemplateFinding::allRowsDisabled()
                                                     : TemplateFinding::columnADisables());
}

void checkIncludes(CheckContext &c, const QDomElement &e, const QStringList &blocks)
{
    const QString text = onlyText(e);
    for (const QString &name : splitCommaText(text)) {
        // Blocks match without regard to case; an empty field, such as the one between two commas,
        // is skipped.
        if (name.isEmpty() || holdsPlaceholder(name) || blocks.contains(name, Qt::CaseInsensitive))
            continue;
        c.report(e, TemplateFinding::includesNoBlock(name, nearestName(name, blocks)));
    }
}

QStringList mainIncludeOptions(const QDomElement &body)
{
    QStringList options;
    forEachProgram(body, QStringLiteral("MainCode"), [&](const QDomElement &p) {
        for (QDomElement e = p.firstChildElement(QStringLiteral("AddMainIncludeOption"));
             !e.isNull(); e = e.nextSiblingElement(QStringLiteral("AddMainIncludeOption")))
            options.append(e.attribute(QStringLiteral("Use")));
    });
    return options;
}

void checkType(CheckContext &c, const QDomElement &type, const QStringList &blocks,
               const QStringList &options)
{
    for (QDomElement e = type.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        const ElementWord *word = findElement(Level::SignalType, e.nodeName());
        // An unknown tag falls to the Variables kind, so it skips the variable and IncludeFB
        // branches and reaches the option-variant branch below.
        const ElementKind kind = word ? word->kind : ElementKind::Variables;
        if (kind == ElementKind::LocalVar || kind == ElementKind::GlobalVar ||
            kind == ElementKind::RetainVar) {
            const QString name = e.attribute(QStringLiteral("name"));
            if (!name.isEmpty() && !holdsPlaceholder(name))
                c.report(e, TemplateFinding::fixedNameSignalVariable(name, type.nodeName()));
        } else if (kind == ElementKind::IncludeFB) {
            checkIncludes(c, e, blocks);
        } else if (!word && !c.misspelt.contains(e.nodeName())) {
            const QString option = e.attribute(QStringLiteral("MainIncludeOption"));
            // Option names are compared with case, and the finding is placed at the attribute
            // rather than at the tag.
            if (!option.isEmpty() && !options.contains(option))
                c.diagnostics.add(
                    c.diagnostics.attributeStart(e, QStringLiteral("MainIncludeOption")),
                    TemplateFinding::mainIncludeOptionUnused(option, e.nodeName(),
                                                             nearestName(option, options)));
        }
    }
}

} // namespace

void CheckSignalTypes(CheckContext &c)
{
    const QDomElement types = c.body.firstChildElement(QStringLiteral("SignalTypes"));
    checkRowDisable(c, types);
    const QStringList blocks = blockNames(c.body);
    const QStringList options = mainIncludeOptions(c.body);
    for (QDomElement t = types.firstChildElement(); !t.isNull(); t = t.nextSiblingElement()) {
        if (!findElement(Level::SignalTypes, t.nodeName()))
            checkType(c, t, blocks, options);
    }
    forEachProgram(c.body, QStringLiteral("MainCode"), [&](const QDomElement &p) {
        for (QDomElement e = p.firstChildElement(QStringLiteral("IncludeFB")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("IncludeFB")))
            checkIncludes(c, e, blocks);
    });
    forEachProgram(c.body, QStringLiteral("FunctionBlocks"), [&](const QDomElement &p) {
        for (QDomElement e = p.firstChildElement(QStringLiteral("IncludeFB")); !e.isNull();
             e = e.nextSiblingElement(QStringLiteral("IncludeFB")))
            checkIncludes(c, e, blocks);
    });
}
