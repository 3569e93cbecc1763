/*
 * Turns the SignalTypes section of a template into the model. ParseSignalTypes walks the section's
 * children, sending Variables elements to the sheet layout and signal variable readers and every
 * other child to readSignalType. readSignalType creates a type page and reads its variables,
 * included function blocks and option variants. A SignalTypesReader carries the shared targets,
 * the optional diagnostics and line observer, and the first line of each type name for duplicate
 * reports. Conversion failures are caught per child or per section, logged and reported, and
 * reading goes on with the next one. BuildColumnMap later indexes the user inputs by sheet column,
 * and signalColumnCheck tests cell values through that index.
 */
#include "template/SignalTypesParser.h"

#include "common/Failure.h"
#include "common/LenientInt.h"
#include "common/RunLog.h"
#include "template/TemplateDiagnostics.h"
#include "template/TemplateFindings.h"
#include "template/TemplateLineObserver.h"
#include "template/TemplateMessages.h"
#include "template/TemplateVocabulary.h"
#include "template/TextLines.h"
#include "template/UserInputCheck.h"
#include "template/UserInputParser.h"
#include "template/VariableDeclaration.h"
#include "template/XmlText.h"

#include <QDomNode>
#include <QHash>
#include <algorithm>

namespace {

QString errorReadingVar(const QString &name, const QString &message)
{
    return QStringLiteral("Error while reading XML var %1 (%2)").arg(name, message);
}

QString errorParsingVariablesSection()
{
    return QStringLiteral("Error parsing signaltype variables section");
}

QString errorParsingSignalType(const QString &type, const QString &child)
{
    return QStringLiteral("Error parsing signaltype (%1) section (%2)").arg(type, child);
}

// The element's text, or "" when it has none or mixed content, for the diagnostics.
QString textOrEmpty(const QDomNode &node)
{
    const QDomElement element = node.toElement();
    return hasOnlyText(element) ? element.firstChild().nodeValue() : QString();
}

// The element's text read as a whole number; an empty element or one whose text is no
// number throws Failure with the conversion's message.
int wholeNumber(const QDomElement &element)
{
    const QString text = elementText(element).value_or(QString());
    const std::optional<int> n = tryReadInt(text);
    if (!n)
        throw Failure(QStringLiteral("'%1' is not a valid integer value").arg(text));
    return *n;
}

// One reader per ParseSignalTypes call: the references are that call's targets, and either pointer
// may be null, which turns off reporting or line tracking.
struct SignalTypesReader {
    TemplateModel &model;
    SignalSheetState &sheet;
    RunLog &log;
    UserPrompts &prompts;
    TemplateDiagnostics *diagnostics;
    TemplateLineObserver *lines;
    QHash<QString, int> firstLines; // of the signal types, for the diagnostics

    void report(const QDomNode &at, const Finding &finding)
    {
        if (diagnostics)
            diagnostics->add(at, finding);
    }
    void readVariables(const QDomElement &variables);
    void readVariablesChild(const QDomNode &child);
    void readSignalVariable(const QDomNode &child);
    void readSignalType(const QDomNode &node);
    void readSignalTypeChild(TSignalTypeTab &type, const QDomNode &child);
    void readVariant(TSignalTypeTab &type, const QDomNode &node);
    void readTypeVariable(const QDomElement &element, QStringList &target, bool legacy);
};

void SignalTypesReader::readTypeVariable(const QDomElement &element, QStringList &target,
                                         bool legacy)
{
    // The size before reading marks where this element's lines begin, so the observer hears only
    // of the lines it added, and of nothing when it added none.
    const qsizetype before = target.size();
    if (legacy)
        ParseLegacyVariable(element, target, prompts);
    else
        ParseVariable(element, target, prompts);
    if (lines && target.size() > before)
        lines->linesAdded(target, before, element);
}

void SignalTypesReader::readVariables(const QDomElement &variables)
{
    // Declared outside the try so the catch can name the child that threw; the first failure ends
    // the whole section, and the children after it are not read.
    QDomNode c = variables.firstChild();
    try {
        for (; !c.isNull(); c = c.nextSibling())
            readVariablesChild(c);
    } catch (const Failure &) {
        log.LogError(errorParsingVariablesSection());
        report(c, TemplateFinding::layoutNotNumber(c.nodeName(), textOrEmpty(c)));
    }
}

void SignalTypesReader::readVariablesChild(const QDomNode &node)
{
    const QDomElement child = node.toElement();
    const ElementWord *word = findElement(Level::SignalVariables, node.nodeName());
    // An unknown name has no word and is treated like Variables, which no case handles, so it
    // falls to the default.
    switch (word ? word->kind : ElementKind::Variables) {
    case ElementKind::UserInput:
        // Only a user input that parsed widens the sheet, with its ColNo as stored.
        if (const TUserInputType *input =
                ParseUserInput(child, model.SignUserVar, log, prompts, diagnostics))
            sheet.raiseRightMostCol(input->v.ColNo);
        break;
    case ElementKind::SignalTypeStartRow:
        // A non-number here throws out to readVariables and ends the section.
        sheet.SignalTypeRow = wholeNumber(child);
        break;
    case ElementKind::SignalTypeSheet:
        sheet.SignalTypeSheet = wholeNumber(child);
        break;
    case ElementKind::SignalTypeColon: {
        const int column = wholeNumber(child);
        // The template counts columns from 1 and the sheet state from 0, while the right-most
        // column stays in the template's count: a column of 3 stores 2 and raises the right-most
        // column to 3.
        sheet.SignalTypeColon = column - 1;
        sheet.raiseRightMostCol(column);
        break;
    }
    case ElementKind::RowDisableColon: {
        const int column = wholeNumber(child);
        sheet.RowDisableColon = column - 1; // 0 gives -1: no line is disabled
        sheet.raiseRightMostCol(column);
        break;
    }
    case ElementKind::Comment:
        break;
    default: // any other name is a signal variable
        readSignalVariable(node);
    }
}

void SignalTypesReader::readSignalVariable(const QDomNode &node)
{
    const QString name = node.nodeName();
    try {
        // A failure here is caught for this variable alone. It is logged and reported, and the
        // variable is still added with column 0, the same as a template column of 1, so the
        // variables after it are read.
        const int column = wholeNumber(node.toElement());
        model.SignVariables.add(name, column - 1);
        sheet.raiseRightMostCol(column);
    } catch (const Failure &f) {
        log.LogError(errorReadingVar(name, f.message()));
        report(node, TemplateFinding::signalVariableNotNumber(name, textOrEmpty(node)));
        model.SignVariables.add(name, 0);
    }
}

void SignalTypesReader::readSignalType(const QDomNode &node)
{
    const QString name = node.nodeName();
    // The page is created and owned before the name is registered, so a type with a repeated name
    // still gets its own page, filled from its children.
    model.SignalTypesPages.push_back(std::make_unique<TSignalTypeTab>(name));
    TSignalTypeTab &type = *model.SignalTypesPages.back();
    if (model.SignTypes.add(name, &type) < 0) {
        log.LogError(duplicateSymbol(name));
        // Comment nodes also arrive here from ParseSignalTypes; a repeat of theirs is logged but
        // not reported.
        if (!node.isComment())
            report(node, TemplateFinding::duplicateSignalType(
                             name, firstLines.value(name.toCaseFolded())));
    } else if (diagnostics) {
        // Recorded only with diagnostics, the only case in which it is read; the name is
        // case-folded so that the lookup ignores case.
        firstLines.insert(name.toCaseFolded(), diagnostics->start(node).line);
    }
    for (QDomNode c = node.firstChild(); !c.isNull(); c = c.nextSibling()) {
        // Each child has its own try, so one unreadable child is reported and the type's other
        // children are still read.
        try {
            readSignalTypeChild(type, c);
        } catch (const Failure &f) {
            log.LogError(errorParsingSignalType(name, c.nodeName()));
            report(c, TemplateFinding::signalTypeChildNotRead(name, c.nodeName(), f.message()));
        }
    }
}

void SignalTypesReader::readSignalTypeChild(TSignalTypeTab &type, const QDomNode &child)
{
    const QDomElement element = child.toElement();
    const ElementWord *word = findElement(Level::SignalType, child.nodeName());
    switch (word ? word->kind : ElementKind::Variables) {
    case ElementKind::LocalVar:
        readTypeVariable(element, type.reLocVar, false);
        break;
    case ElementKind::GlobalVar:
        readTypeVariable(element, type.reGloVar, false);
        break;
    case ElementKind::RetainVar:
        readTypeVariable(element, type.reRetainVar, false);
        break;
    case ElementKind::LegacyLocalVar:
        readTypeVariable(element, type.reLocVar, true);
        break;
    case ElementKind::LegacyGlobalVar:
        readTypeVariable(element, type.reGloVar, true);
        break;
    case ElementKind::IncludeFB:
        // An IncludeFB element without text is passed over.
        if (const std::optional<QString> text = elementText(element))
            type.setIncludeFB(*text);
        break;
    case ElementKind::Comment:
        break;
    default: // any other name is an option variant
        readVariant(type, child);
    }
}

// A condition "name=value": the variable before the first '=', the value after it.
TIncludeOption includeOption(const QString &text)
{
    // Option keeps the whole text; without '=' the variable and value stay empty. For
    // "Mode=Fast=1" the variable is "Mode" and the value "Fast=1", and the value is cut to 255
    // characters.
    TIncludeOption option;
    option.Option = text;
    const qsizetype eq = text.indexOf(u'=');
    if (eq >= 0) {
        option.OptVar = text.left(eq);
        option.OptVal = text.mid(eq + 1, 255);
    }
    return option;
}

void SignalTypesReader::readVariant(TSignalTypeTab &type, const QDomNode &node)
{
    const QDomElement element = node.toElement();
    TSignalTypeSubTab &variant = *type.NewTab(node.nodeName());
    // A missing attribute reads as an empty string.
    variant.Option = element.attribute(QStringLiteral("option"));
    variant.Template = element.attribute(QStringLiteral("template"));
    variant.InitCode = element.attribute(QStringLiteral("initcode"));
    variant.MainIncludeOption = element.attribute(QStringLiteral("MainIncludeOption"));
    variant.SignTypIncludeOpt[0] =
        includeOption(element.attribute(QStringLiteral("SignTypIncludeOpt1")));
    variant.SignTypIncludeOpt[1] =
        includeOption(element.attribute(QStringLiteral("SignTypIncludeOpt2")));
    // Code comes only from plain text; an element with any other content is reported and gets no
    // code.
    if (hasOnlyText(element))
        appendTextLines(variant.reCode, element.firstChild().nodeValue());
    else if (element.hasChildNodes())
        report(node, TemplateFinding::variantCodeNotText(node.nodeName()));
    UnindentLines(variant.reCode);
    if (lines) // also without code: the variant is still where its rows went
        lines->linesAdded(variant.reCode, 0, element);
}

} // namespace

void ParseSignalTypes(const QDomElement &SignalTypes, TemplateModel &model, SignalSheetState &sheet,
                      RunLog &log, UserPrompts &prompts, TemplateDiagnostics *diagnostics,
                      TemplateLineObserver *lines)
{
    // firstLines starts empty for each call, so duplicates are matched only within one SignalTypes
    // section.
    SignalTypesReader reader{model, sheet, log, prompts, diagnostics, lines, {}};
    for (QDomNode c = SignalTypes.firstChild(); !c.isNull(); c = c.nextSibling()) {
        const ElementWord *word = findElement(Level::SignalTypes, c.nodeName());
        // Only a name known as Variables at this level starts a variables section; any other name,
        // and comment and text nodes too, become signal types.
        if (word && word->kind == ElementKind::Variables)
            reader.readVariables(c.toElement());
        else
            reader.readSignalType(c);
    }
}

void BuildColumnMap(TemplateModel &model, const SignalSheetState &sheet)
{
    // Slots are indexed by the column number as stored, so the map has one slot more than the
    // right-most column. A right-most column of 5 gives slots 0 to 5, each -1 until filled, and a
    // negative one still gives a single slot.
    const int last = std::max(sheet.SignalTypeRightMostCol, 0);
    model.ExcelSheetCol2SignalTypeVarsArr.assign(std::size_t(last) + 1, -1);
    for (qsizetype i = 0; i < model.SignUserVar.size(); ++i) {
        const TUserInputType *input = model.SignUserVar.valueAt(i).record.get();
        if (input && input->v.ColNo >= 0 && input->v.ColNo <= last)
            model.ExcelSheetCol2SignalTypeVarsArr[std::size_t(input->v.ColNo)] = int(i);
    }
}

SignalValueCheck signalColumnCheck(const TemplateModel &model)
{
    // Captures the model by reference, so the model must outlive the returned check.
    return [&model](int column, QString &value, QString &message) {
        const std::vector<int> &map = model.ExcelSheetCol2SignalTypeVarsArr;
        // A column outside the map, one without an input, or an input without a record is
        // accepted, and the message is left untouched.
        if (column < 0 || std::size_t(column) >= map.size() || map[std::size_t(column)] < 0)
            return true;
        const TUserInputType *input =
            model.SignUserVar.valueAt(map[std::size_t(column)]).record.get();
        if (!input)
            return true;
        const UserInputCheckResult result = CheckUserInputValue(value, *input);
        message = result.message;
        return result.accepted;
    };
}
