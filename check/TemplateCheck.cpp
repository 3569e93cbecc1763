/*
 * Checks one template text and returns its diagnostics, filling the model and sheet state that the
 * later steps use. An encoding check runs first, then the text is parsed into a DOM; on a syntax
 * error only the explanation is added, and readable stays false. On success the passes run in a
 * fixed order on one CheckContext. The real parsers run before the passes that come after them,
 * and the model and sheet they fill are moved out at the end.
 */
#include "check/TemplateCheck.h"

#include "check/CheckContext.h"
#include "check/EntryPass.h"
#include "check/MacroPass.h"
#include "check/MacroUsePass.h"
#include "check/PlaceholderPass.h"
#include "check/SectionPass.h"
#include "check/SignalTypePass.h"
#include "check/ValuePass.h"
#include "check/VariablePass.h"
#include "check/VocabularyPass.h"
#include "check/XmlDiagnosis.h"
#include "common/Failure.h"
#include "common/RunLog.h"
#include "common/UserPrompts.h"
#include "template/SignalTypesParser.h"
#include "template/TemplateDocument.h"
#include "template/TemplateFindings.h"
#include "template/TemplateParser.h"

#include <QFile>

namespace {

// The parsers' message boxes and log lines: the diagnostics say the same with a place.
struct SilentPrompts final : UserPrompts {
    void message(const QString &, const QString &) override {}
};

void runParsers(CheckContext &c)
{
    RunLog log;
    SilentPrompts prompts;
    TemplateParser parser(c.model, log, prompts);
    // Setting the diagnostics before parsing makes the parsers' findings land in the same list as
    // the passes' findings.
    parser.setDiagnostics(&c.diagnostics);
    parser.ParseProgramSections(c.body);
    ParseSignalTypes(c.body.firstChildElement(QStringLiteral("SignalTypes")), c.model, c.sheet, log,
                     prompts, &c.diagnostics);
    BuildColumnMap(c.model, c.sheet);
}

} // namespace

DiagnosticList CheckTemplateText(const QByteArray &source, const QString &name,
                                 TemplateModel &model, SignalSheetState &sheet, bool &readable)
{
    TemplateDiagnostics diagnostics(name, source);
    // Cleared first, so that every early return leaves it false.
    readable = false;
    const bool misencoded = CheckTemplateEncoding(source, diagnostics);
    QDomDocument document;
    try {
        document = ParseTemplateDocument(source, name);
    } catch (const TemplateSyntaxError &e) {
        // A parser that stops at the byte that is not UTF-8 says nothing more.
        if (!misencoded)
            ExplainSyntaxError(e, diagnostics);
        return diagnostics.list();
    }
    readable = true;
    CheckContext c(document.documentElement(), diagnostics);
    CheckVocabulary(c);
    CheckAttributeValues(c);
    runParsers(c);
    CheckMacros(c);
    CheckPlaceholders(c);
    CheckCodeSections(c);
    CheckVariables(c);
    CheckFunctionBlockNames(c);
    CheckSignalTypes(c);
    CheckEntries(c);
    CheckMacroUse(c);
    // The context is not used after this point, so its model can be moved out.
    model = std::move(c.model);
    sheet = c.sheet;
    return diagnostics.list();
}

// Runs the same check and throws away the model, the sheet and the readable flag.
DiagnosticList CheckTemplateText(const QByteArray &source, const QString &name)
{
    TemplateModel model;
    SignalSheetState sheet;
    bool readable = false;
    return CheckTemplateText(source, name, model, sheet, readable);
}

DiagnosticList CheckTemplateFile(const QString &path, const QString &name)
{
    QFile file(path);
    DiagnosticList list;
    if (!file.open(QIODevice::ReadOnly)) {
        list.add({name, 0, 0, QString(), Severity::Error, file.errorString()});
        return list;
    }
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (file.size() > kMaxTemplateBytes) {
        list.add({name, 0, 0, QString(), Severity::Error,
                  QStringLiteral("the file is larger than %1 MB")
                      .arg(kMaxTemplateBytes / (1024 * 1024))});
        return list;
    }
    return CheckTemplateText(file.readAll(), name);
}
