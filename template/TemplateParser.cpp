/*
 * Reads the DOM of a template into a TemplateModel. ParseProgramSections walks the Macros,
 * MainCode and FunctionBlocks sections in that order and makes one TCodeTab page per child. Macros
 * come first because CODE elements expand calls against m_model.Macros while they are read.
 * ParseProgramElements then sends each child of a program to the member handler chosen by
 * handlerFor, or to codeSection when the name is no program-level element word. The diagnostics
 * and the line observer are used only when set, and m_currentChild records which child was being
 * handled, so that a Failure can be pinned on it.
 */
#include "template/TemplateParser.h"

#include "common/Failure.h"
#include "common/RunLog.h"
#include "interfaces/K5dbApi.h"
#include "template/MacroExpansion.h"
#include "template/TemplateDiagnostics.h"
#include "template/TemplateFindings.h"
#include "template/TemplateLineObserver.h"
#include "template/TemplateMessages.h"
#include "template/TextLines.h"
#include "template/UserInputParser.h"
#include "template/VariableDeclaration.h"
#include "template/XmlText.h"

#include <QHash>
#include <limits>

namespace {

// Every page starts with Clear called on it before any element adds to it.
std::unique_ptr<TCodeTab> newDescriptor(const QString &name)
{
    auto tab = std::make_unique<TCodeTab>(name);
    tab->Clear();
    return tab;
}

// The text of an element that must have one.
QString requiredText(const QDomElement &e)
{
    const std::optional<QString> text = elementText(e);
    if (!text)
        throw Failure(QStringLiteral("Element \"%1\" has no text").arg(e.nodeName()));
    return *text;
}

struct SectionCode {
    const char16_t *word;
    std::int32_t code;
};
constexpr SectionCode kSectionCodes[] = {
    {u"UDFB", K5DB_SECTION_UDFB}, {u"BEGIN", K5DB_SECTION_BEGIN}, {u"END", K5DB_SECTION_END},
    {u"SFC", K5DB_SECTION_SFC},   {u"CHILD", K5DB_SECTION_CHILD},
};

// The comparison is case-sensitive, and any unknown word maps to BEGIN, including the empty
// string: "udfb", "begin" and a missing Section attribute all give K5DB_SECTION_BEGIN.
std::int32_t sectionCode(const QString &word)
{
    for (const SectionCode &s : kSectionCodes) {
        if (word == QStringView(s.word))
            return s.code;
    }
    return K5DB_SECTION_BEGIN;
}

} // namespace

// Finds the section or creates it. The page vector owns each TCodeTab through a unique_ptr, so the
// raw pointer kept in CodeSectionsToInclude stays valid while the vector grows.
TCodeTab *GetCodeSection(TemplateModel &model, const QString &name)
{
    if (TCodeTab *const *found = model.CodeSectionsToInclude.find(name))
        return *found;
    model.CodeSectionsPages.push_back(newDescriptor(name));
    TCodeTab *section = model.CodeSectionsPages.back().get();
    model.CodeSectionsToInclude.add(name, section);
    return section;
}

// Only the first dot splits the name, and the placeholder part is cut at 255 characters.
// "Pump.Init" with a block Pump gives {Pump's tab, "Init"}. An unknown "Foo.Init" is logged and
// gives {defaultTarget, "Init"}. ".Init" gives the same result without a log line, and "Init"
// comes back unchanged.
SectionTarget ResolveSectionTarget(const TemplateModel &model, RunLog &log, const QString &name,
                                   TCodeTab *defaultTarget)
{
    const qsizetype dot = name.indexOf(u'.');
    if (dot < 0)
        return {defaultTarget, name};
    const QString block = name.left(dot);
    const QString placeholder = name.mid(dot + 1, 255);
    if (TCodeTab *const *found = model.FuncBlocks.find(block))
        return {*found, placeholder};
    if (!block.isEmpty())
        log.LogLine(subProgramNotFound(block));
    return {defaultTarget, placeholder};
}

// Any kind without a case of its own falls to comment.
TemplateParser::Handler TemplateParser::handlerFor(ElementKind kind)
{
    using enum ElementKind;
    switch (kind) {
    case LocalVar:
        return &TemplateParser::localVariable;
    case GlobalVar:
        return &TemplateParser::globalVariable;
    case RetainVar:
        return &TemplateParser::retainVariable;
    case UserInput:
        return &TemplateParser::userInput;
    case LegacyLocalVar:
        return &TemplateParser::legacyLocalVariable;
    case LegacyGlobalVar:
        return &TemplateParser::legacyGlobalVariable;
    case IncludeFB:
        return &TemplateParser::includeFB;
    case DeleteFolder:
        return &TemplateParser::deleteFolder;
    case AddMainIncludeOption:
        return &TemplateParser::addMainIncludeOption;
    case GlobalDefines:
        return &TemplateParser::globalDefines;
    case TextFile:
        return &TemplateParser::textFile;
    case StratonProjectOption:
        return &TemplateParser::stratonProjectOption;
    case GeneratorOption:
        return &TemplateParser::generatorOption;
    case Code:
        return &TemplateParser::code;
    default:
        return &TemplateParser::comment;
    }
}

TemplateParser::TemplateParser(TemplateModel &model, RunLog &log, UserPrompts &prompts,
                               UserVariableReplacer replaceUserVariables)
    : m_model(model), m_log(log), m_prompts(prompts),
      m_replaceUserVariables(std::move(replaceUserVariables))
{
}

// Every child node, comments included, gets a page named by its nodeName. A missing section is a
// null element with no children, so the loop does not run.
void TemplateParser::ParseTemplateSection(const QDomElement &section, NamedList<TCodeTab *> &list,
                                          std::vector<std::unique_ptr<TCodeTab>> &pages)
{
    // The keys are case-folded names mapped to the line of their first definition. They are filled
    // only when diagnostics are on, and value() gives 0 for a name never seen.
    QHash<QString, int> firstLines; // only kept for the diagnostics
    for (QDomNode c = section.firstChild(); !c.isNull(); c = c.nextSibling()) {
        pages.push_back(newDescriptor(c.nodeName()));
        TCodeTab &D = *pages.back();
        // A repeated name stays on its page, unlisted, and is still parsed.
        if (list.add(D.name, &D) < 0) {
            m_log.LogError(duplicateSymbol(D.name));
            reportDuplicate(c, section.nodeName(), firstLines.value(D.name.toCaseFolded()));
        } else if (m_diagnostics) {
            firstLines.insert(D.name.toCaseFolded(), m_diagnostics->start(c).line);
        }
        // A failure skips the rest of this program only, and the loop goes on with the next
        // sibling.
        try {
            ParseProgramElements(c, D);
        } catch (const Failure &f) {
            m_log.LogError(errorParsingSymbol(D.name));
            if (m_diagnostics)
                m_diagnostics->add(m_currentChild,
                                   TemplateFinding::programNotRead(D.name, f.message()));
        }
    }
}

// Comment nodes get no duplicate finding. A section named "Macros" is called "macro", and every
// other section, FunctionBlocks included, is called "main program".
void TemplateParser::reportDuplicate(const QDomNode &program, const QString &section, int firstLine)
{
    if (!m_diagnostics || program.isComment())
        return;
    const QString what =
        section == u"Macros" ? QStringLiteral("macro") : QStringLiteral("main program");
    m_diagnostics->add(program,
                       TemplateFinding::duplicateProgram(program.nodeName(), what, firstLine));
}

void TemplateParser::ParseProgramSections(const QDomElement &body)
{
    ParseTemplateSection(body.firstChildElement(QStringLiteral("Macros")), m_model.Macros,
                         m_model.MacrosPages);
    ParseTemplateSection(body.firstChildElement(QStringLiteral("MainCode")), m_model.MainCode,
                         m_model.MainCodePages);
    ParseTemplateSection(body.firstChildElement(QStringLiteral("FunctionBlocks")),
                         m_model.FuncBlocks, m_model.FunctionBlocksPages);
}

// callback reaches only codeSection, for sections with TemplateCreate="yes".
void TemplateParser::ParseProgramElements(const QDomNode &program, TCodeTab &D,
                                          const TemplateCallback &callback)
{
    for (QDomNode child = program.firstChild(); !child.isNull(); child = child.nextSibling()) {
        const QString name = child.nodeName();
        const QDomElement e = child.toElement(); // null for a comment: no attributes, no text
        // This is set before the handler runs, so a Failure thrown from inside it can be attached
        // to this child.
        m_currentChild = child;
        if (const ElementWord *word = findElement(Level::Program, name))
            (this->*handlerFor(word->kind))(e, D);
        else
            codeSection(name, e, D, callback);
    }
}

// The block is registered before it is read, so it stays listed even when reading fails and the
// function returns an empty string. On success its FileName attribute serves as a prefix: "FB_"
// and "Pump1" give "FB_Pump1".
QString TemplateParser::CreateFunctionBlockFromTemplate(const QDomElement &functionBlocks,
                                                        const QString &templateName,
                                                        const QString &blockName,
                                                        const QString &variantName,
                                                        const TemplateCallback &callback)
{
    m_log.LogLine(addingFunctionBlock(templateName, blockName, variantName));
    m_model.FunctionBlocksPages.push_back(newDescriptor(blockName));
    TCodeTab &D = *m_model.FunctionBlocksPages.back();
    m_model.FuncBlocks.add(blockName, &D);
    // Without a template of that name the block stays empty.
    const QDomElement blockTemplate = functionBlocks.firstChildElement(templateName);
    try {
        ParseProgramElements(blockTemplate, D, callback);
    } catch (const Failure &) {
        m_log.LogError(errorParsingSymbol(blockName));
        return QString();
    }
    D.StratonInfo.FileName += blockName;
    return blockName;
}

// The size is taken before parsing, so the observer is told only about the lines this element
// added.
void TemplateParser::localVariable(const QDomElement &e, TCodeTab &D)
{
    const qsizetype before = D.reLocVar.size();
    ParseVariable(e, D.reLocVar, m_prompts);
    noteLines(D.reLocVar, before, e);
}

void TemplateParser::globalVariable(const QDomElement &e, TCodeTab &D)
{
    const qsizetype before = D.reGloVar.size();
    ParseVariable(e, D.reGloVar, m_prompts);
    noteLines(D.reGloVar, before, e);
}

void TemplateParser::retainVariable(const QDomElement &e, TCodeTab &D)
{
    const qsizetype before = D.reRetainVar.size();
    ParseVariable(e, D.reRetainVar, m_prompts);
    noteLines(D.reRetainVar, before, e);
}

// Unlike the variable handlers, this one passes nothing to the line observer.
void TemplateParser::userInput(const QDomElement &e, TCodeTab &D)
{
    ParseUserInput(e, D.InputVariables, m_log, m_prompts, m_diagnostics);
}

void TemplateParser::legacyLocalVariable(const QDomElement &e, TCodeTab &D)
{
    const qsizetype before = D.reLocVar.size();
    ParseLegacyVariable(e, D.reLocVar, m_prompts);
    noteLines(D.reLocVar, before, e);
}

void TemplateParser::legacyGlobalVariable(const QDomElement &e, TCodeTab &D)
{
    const qsizetype before = D.reGloVar.size();
    ParseLegacyVariable(e, D.reGloVar, m_prompts);
    noteLines(D.reGloVar, before, e);
}

// An element without text is skipped silently.
void TemplateParser::includeFB(const QDomElement &e, TCodeTab &D)
{
    if (const std::optional<QString> text = elementText(e))
        D.setIncludeFB(*text);
}

// Only the exact value "yes" makes the deletion recursive, and an empty Folder adds nothing.
void TemplateParser::deleteFolder(const QDomElement &e, TCodeTab &D)
{
    const QString folder = e.attribute(QStringLiteral("Folder"));
    if (!folder.isEmpty())
        D.DeleteFolderName.push_back({folder, e.attribute(QStringLiteral("Recursive")) == u"yes"});
}

void TemplateParser::addMainIncludeOption(const QDomElement &e, TCodeTab &D)
{
    const QString word = e.attribute(QStringLiteral("Use"));
    if (!word.isEmpty())
        D.addMainIncludeOption(word);
}

void TemplateParser::globalDefines(const QDomElement &e, TCodeTab &)
{
    appendTextLines(m_model.GlobalDefines, requiredText(e));
}

void TemplateParser::textFile(const QDomElement &e, TCodeTab &D)
{
    const std::optional<QString> text = elementText(e);
    if (!text)
        return;
    // Unlike CODE's Overwrite, only the number 1 means true here; missing or unreadable is 1.
    const bool overwrite = intAttribute(e, QStringLiteral("Overwrite"), 1) == 1;
    D.TextFiles.AddFile(*text, e.attribute(QStringLiteral("FileName")), overwrite);
}

void TemplateParser::stratonProjectOption(const QDomElement &e, TCodeTab &)
{
    m_model.StratonProjectOptions.append(requiredText(e));
}

// An empty optional compares unequal, so an option element without text has no effect.
void TemplateParser::generatorOption(const QDomElement &e, TCodeTab &)
{
    if (elementText(e) == u"DisableRecreateVarError")
        m_model.DisableRecreateVarError = true;
}

void TemplateParser::code(const QDomElement &e, TCodeTab &D)
{
    StratonRecord &info = D.StratonInfo;
    const auto text = [&](const char *name) { return e.attribute(QString::fromLatin1(name)); };
    // A missing MaxIO leaves no practical limit.
    info.MaxIO = intAttribute(e, QStringLiteral("MaxIO"), std::numeric_limits<std::int32_t>::max());
    info.FileName = text("FileName");
    info.SectionName = text("Section");
    info.iSection = sectionCode(info.SectionName);
    info.FolderName = text("Folder");
    info.Description = text("Desc");
    info.StructureType = text("Property") == u"Struct";
    // SubProgram is true only for "1", while Overwrite and UseMainVar are true for anything but
    // "0", a missing attribute included.
    info.SubProgram = text("SubProgram") == u"1";
    info.Overwrite = text("Overwrite") != u"0";
    info.UseMainVar = text("UseMainVar") != u"0";
    // Schedule values are unsigned in the project; -1 stands for 4294967295.
    info.ScanPeriod = static_cast<std::uint32_t>(intAttribute(e, QStringLiteral("ScanPeriod"), 1));
    info.ScanPhase = static_cast<std::uint32_t>(intAttribute(e, QStringLiteral("ScanPhase"), 0));
    info.Enabled = intAttribute(e, QStringLiteral("Enabled"), 1) == 1;

    const qsizetype before = D.reCode.size();
    if (const std::optional<QString> body = elementText(e))
        D.reCode.append(splitTextLines(*body));
    // Unindenting and macro expansion run over all of reCode, not only the lines this element
    // added. The observer is then told about everything from before on, as the observer's contract
    // allows for rewritten lines.
    UnindentLines(D.reCode);
    ExpandMacros(D.reCode, m_model.Macros, m_log);
    noteLines(D.reCode, before, e);
}

// A plain section goes into a model-level section named after the element, not into D, and no
// macros are expanded there. Any TemplateCreate value other than empty or "yes" adds nothing.
void TemplateParser::codeSection(const QString &name, const QDomElement &e, TCodeTab &D,
                                 const TemplateCallback &callback)
{
    const QString create = e.attribute(QStringLiteral("TemplateCreate"));
    if (create.isEmpty()) {
        TCodeTab *section = GetCodeSection(m_model, name);
        const qsizetype before = section->reCode.size();
        if (const std::optional<QString> text = elementText(e))
            section->reCode.append(splitTextLines(*text));
        UnindentLines(section->reCode);
        noteLines(section->reCode, before, e);
    } else if (create == u"yes") {
        templateCreated(name, e, D, callback);
    }
}

// The prefix is used only when InsertInTab is given and TemplateCodeInsert is not empty, and it
// passes through user-variable replacement first. "Main" and "Init" become the section
// "Main.Init".
void TemplateParser::templateCreated(const QString &name, const QDomElement &e, TCodeTab &D,
                                     const TemplateCallback &callback)
{
    const QString insertInTab = e.attribute(QStringLiteral("InsertInTab"));
    QString prefix;
    if (!insertInTab.isEmpty() && !m_model.TemplateCodeInsert.isEmpty()) {
        prefix = insertInTab + u'.';
        replaceForCreatedBlock(prefix);
    }
    TCodeTab *section = GetCodeSection(m_model, prefix + name);
    if (!callback)
        return; // the normal parse only registers the section
    // The callback fills the section first; the folder name of D is rewritten only afterwards.
    callback(*section, e);
    replaceForCreatedBlock(D.StratonInfo.FolderName);
}

// This does nothing when no replacer was given or no signal is set for the insert.
void TemplateParser::replaceForCreatedBlock(QString &text)
{
    TTemplateCodeInsert &insert = m_model.TemplateCodeInsert;
    if (m_replaceUserVariables && insert.SignUserVar)
        m_replaceUserVariables(insert.Ln, text, *insert.SignUserVar);
}

// Nothing is reported when no observer is set or when the element added no lines.
void TemplateParser::noteLines(const QStringList &lines, qsizetype from, const QDomElement &e)
{
    if (m_lines && lines.size() > from)
        m_lines->linesAdded(lines, from, e);
}
