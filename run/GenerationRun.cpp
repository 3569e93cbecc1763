/*
 * Runs code generation for one workbook: attach to the spreadsheet application, choose the
 * workbook, run its start-up macro, parse the XML template its first sheet names, read the signal
 * sheet, assemble the program, then update the project and run the completion macros.
 * GenerateFromWorkbook drives it and resets the shared RunState first; each step logs its own
 * error and returns false, so the first failure ends the run. The parser, substitution and signal
 * line expansion reach back into this object through callbacks, and an optional ProvenanceRecorder
 * is fed by each step while a recorded run is open.
 */
#include "run/GenerationRun.h"

#include "common/Failure.h"
#include "common/RunLog.h"
#include "common/UserPrompts.h"
#include "expand/PlaceholderSubstitution.h"
#include "expand/ProvenanceRecorder.h"
#include "expand/SignalLineExpansion.h"
#include "project/ProjectPath.h"
#include "run/ProgramAssembly.h"
#include "run/RunState.h"
#include "run/WorkbookChooser.h"
#include "template/SignalTypesParser.h"
#include "template/TInsertUserVar.h"
#include "template/TemplateDocument.h"
#include "template/TemplateParser.h"
#include "workbook/SignalSheetReader.h"
#include "workbook/WorkbookComponent.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

// What the choice found: the file name used to activate the workbook and in the log, the full path
// the template path is resolved against, and cell B2's text as written in the sheet.
struct GenerationRun::Chosen {
    QString name;         // the workbook's file name
    QString path;         // its full path
    QString templatePath; // B2 as read
};

namespace {

// A folder as compared when reusing an open workbook: upper case, one trailing separator.
QString comparableFolder(const QString &folder)
{
    // For example "c:/Data/wb/" and "C:/data/./wb" both become "C:/DATA/WB/", so neither case nor
    // a trailing separator tells two folders apart.
    QString f = QDir::cleanPath(folder).toUpper();
    if (!f.endsWith(u'/'))
        f += u'/';
    return f;
}

QString readB2(const Worksheet &sheet)
{
    return cellText(sheet.Cell(2, 2));
}

} // namespace

GenerationRun::GenerationRun(RunState &state, WorkbookComponent &excel, RunLog &log,
                             UserPrompts &prompts)
    : m_state(state), m_excel(excel), m_log(log), m_prompts(prompts),
      m_insertUserVar(std::make_unique<TInsertUserVar>(&excel, state.SignalSheet, log)),
      m_substitution(std::make_unique<PlaceholderSubstitution>(*m_insertUserVar, log))
{
    m_parser = std::make_unique<TemplateParser>(
        state.Template, log, prompts, [this](int row, QString &text, UserInputList &list) {
            m_substitution->ReplaceUserVariables(row, text, list);
        });
    SignalLineExpansion::TemplateOps ops;
    ops.GetCodeSection = [this](const QString &name) {
        // The lambda reads m_state.Template when it is called, so it looks up sections in whatever
        // template the current run has parsed.
        return GetCodeSection(m_state.Template, name);
    };
    ops.CreateFunctionBlockFromTemplate =
        [this](const QString &templateName, const QString &block, const QString &variant,
               const SignalLineExpansion::TemplateCallback &callback) {
            // m_body is read at call time: function blocks come from the FunctionBlocks element of
            // the template parseTemplate loaded for this run; before that m_body is null and so is
            // the element passed on.
            return m_parser->CreateFunctionBlockFromTemplate(
                m_body.firstChildElement(QStringLiteral("FunctionBlocks")), templateName, block,
                variant, callback);
        };
    m_expansion = std::make_unique<SignalLineExpansion>(
        state.Template, state.SignalSheet, *m_substitution, state.TemplatesCreated,
        state.Template.TemplateCodeInsert, std::move(ops), log);
}

GenerationRun::~GenerationRun() = default;

void GenerationRun::setProvenance(ProvenanceRecorder *provenance)
{
    // A null recorder detaches the parser and the expansion and drops the cell-read callback, so
    // no step records anything.
    m_provenance = provenance;
    m_parser->setLineObserver(provenance);
    m_expansion->setProvenance(provenance);
    if (!provenance) {
        m_substitution->setCellReads({});
        return;
    }
    m_substitution->setCellReads(
        [this](int row, int column, int sheet, const QString &name, const QString &value) {
            // A user input on another sheet reads no cell of the signal row.
            if (sheet < 0 || sheet == m_state.SignalSheet.SignalTypeSheet)
                m_provenance->cellRead(row, column, name, value);
        });
}

// Called only while a recorded run is open; the signal type is named by the first signal variable,
// or left empty when there is none.
void GenerationRun::noteSignalSheet()
{
    const SignalSheetState &sheet = m_state.SignalSheet;
    const SignalVariableList &variables = m_state.Template.SignVariables;
    m_provenance->signalSheet(sheet.SignalTypeSheet, sheet.SignalTypeRow,
                              variables.isEmpty() ? QString() : variables.nameAt(0));
    try {
        m_provenance->current().signalSheetName = m_excel.Sheet(sheet.SignalTypeSheet)->Name();
    } catch (const Failure &) {
        // the report names the sheet by its number
    }
}

void GenerationRun::finishProvenance()
{
    // Does nothing without a recorder or an open run; it is called after assembly and again once
    // the workbook is done, to close runs that stopped before assembly.
    if (!m_provenance || !m_provenance->running())
        return;
    GenerationProvenance &record = m_provenance->current();
    record.workbook = m_workbookPath;
    record.projectName = m_state.ProjectName;
    const TCodeTab *genTab = m_state.GenTab.get();
    // The include list folded once: asked block by block, it was folded again for each of
    // hundreds of blocks.
    QSet<QString> included;
    if (genTab)
        for (const QString &name : genTab->IncludeFB)
            included.insert(name.toCaseFolded());
    // A block counts as included when its name matches an IncludeFB entry ignoring case; without a
    // GenTab the set is empty and no block is included.
    m_provenance->finishRun(genTab, m_state.Template, [&included](const TCodeTab &block) {
        return included.contains(block.name.toCaseFolded());
    });
}

// Clears what one workbook's run leaves behind: the generated program, the parsed template and the
// signal lines. The log is kept only with keepLog, so a further workbook adds to the main
// workbook's log.
void GenerationRun::ResetRunState(bool keepLog)
{
    RunState &s = m_state;
    s.RecreatingVarCount = 0;
    s.GenTab.reset();
    s.MainProgram = nullptr;
    s.Template = TemplateModel();
    if (!keepLog)
        m_log.clear();
    s.SignalSheet.lines.clear();
    m_insertUserVar->reset();
}

// Uses a workbook already open under this file name only when it lies in the same folder;
// otherwise opens the file. For example with "D:/b/wb.xlsx" asked and "C:/a/wb.xlsx" open,
// activation succeeds but the folders differ, so Open is called and on success its sheet 1 and B2
// replace those read first.
bool GenerationRun::chooseByPath(const QString &path, Chosen &chosen)
{
    const QFileInfo info(path);
    chosen.name = info.fileName();
    chosen.path = path;
    try {
        m_excel.Activate(chosen.name);
        m_mainSheet = m_excel.Sheet(1);
        chosen.templatePath = readB2(*m_mainSheet);
        if (comparableFolder(m_excel.ActiveWorkbookPath()) == comparableFolder(info.absolutePath()))
            return true;
    } catch (const Failure &) {
        // not open, or unreadable: open it from its path below
    }
    try {
        m_excel.Open(path);
        m_mainSheet = m_excel.Sheet(1);
        chosen.templatePath = readB2(*m_mainSheet);
        return true;
    } catch (const Failure &e) {
        m_prompts.message(m_title, e.message());
        m_log.LogError(QStringLiteral("Not able to open selected Excel WorkBook"));
        return false;
    }
}

bool GenerationRun::chooseActive(Chosen &chosen)
{
    try {
        chosen.name = m_excel.ActiveWorkbookName();
        chosen.path = m_excel.ActiveWorkbookPath() + u'/' + chosen.name;
    } catch (const Failure &) {
        m_log.LogError(QStringLiteral("Not able to connect to active Excel WorkBook"));
        return false;
    }
    try {
        m_mainSheet = m_excel.Sheet(1);
        chosen.templatePath = readB2(*m_mainSheet);
    } catch (const Failure &) {
        m_log.LogError(QStringLiteral("Not able to connect to the active Excel Sheet"));
        return false;
    }
    return true;
}

bool GenerationRun::chooseWorkbook(const WorkbookChooser &chooser, Chosen &chosen)
{
    const int index = chooser.selectedIndex;
    // Index 0, or an index outside the entries, falls back to the workbook active in the
    // application.
    if (index > 0 && index < chooser.entries.size())
        return chooseByPath(chooser.entries[index], chosen);
    return chooseActive(chosen);
}

bool GenerationRun::runStartupMacro()
{
    // The macro's result is cast to an unsigned 32-bit value, so only an exact 0 cancels: -1
    // becomes 4294967295 and the run goes on. Cancelling clears bStartStraton, which keeps the
    // Generate command from starting the workbench.
    std::uint32_t n = 0;
    try {
        n = static_cast<std::uint32_t>(
            macroResultToInt(m_excel.Run(QStringLiteral("OnWorkbookInitiate"))));
    } catch (const Failure &) {
        return true; // no such macro, or it failed: the run goes on silently
    }
    if (n == 0) {
        m_state.bStartStraton = false;
        m_log.LogLine(
            QStringLiteral("Code Generation canceled by VbScript Macro: OnWorkbookInitiate=") +
            QString::number(n));
        return false;
    }
    m_log.LogLine(QStringLiteral("Run Macro : OnWorkbookInitiate=") + QString::number(n));
    return true;
}

// The order matters: m_body must be set before any section is parsed, since function blocks are
// created from it; the version is checked only when the template states one; BuildColumnMap needs
// the signal types parsed just before it. Any Failure along the way is logged as an XML parsing
// error and ends the run.
bool GenerationRun::parseTemplate(const QString &path)
{
    try {
        m_document = LoadTemplateDocument(path);
        m_body = m_document.documentElement();
        if (m_provenance) {
            // Read once more for the places of its elements; its size was checked above.
            QFile file(path);
            const QByteArray source =
                file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
            m_provenance->beginRun(path, source, m_body);
        }
        ReadVersionInfo(m_body.firstChildElement(QStringLiteral("VersionInfo")),
                        m_state.XmlVersionInfo);
        if (!m_state.XmlVersionInfo.Version.isEmpty() &&
            !CheckVersion(m_excel, m_state.XmlVersionInfo, m_log))
            return false;
        ReadGeneratorOptions(m_mainSheet.get(),
                             m_body.firstChildElement(QStringLiteral("GeneratorOptions")),
                             m_state.XmlGeneratorOptions);
        m_log.LogLine(QStringLiteral("Keep vars = ") +
                      (m_state.XmlGeneratorOptions.KeepGeneratedVars ? u'1' : u'0'));
        m_parser->ParseProgramSections(m_body);
        ParseSignalTypes(m_body.firstChildElement(QStringLiteral("SignalTypes")), m_state.Template,
                         m_state.SignalSheet, m_log, m_prompts, nullptr, m_provenance);
        BuildColumnMap(m_state.Template, m_state.SignalSheet);
        return true;
    } catch (const Failure &e) {
        m_log.LogError(QStringLiteral("XML parsing error:") + e.message());
        return false;
    }
}

bool GenerationRun::readSignalSheet()
{
    m_log.LogLine(QStringLiteral("Reading Excel sheet"));
    try {
        SignalSheetState &sheet = m_state.SignalSheet;
        SignalValueCheck check = signalColumnCheck(m_state.Template);
        // The wrapper is installed only while a recorded run is open; otherwise the column check
        // is used unchanged.
        if (m_provenance && m_provenance->running()) {
            // The reader checks a row's values before it appends the row's line, and line k
            // holds sheet row k.
            check = [this, check, &sheet](int column, QString &value, QString &message) {
                // The value is copied before the check, since the check takes it by reference and
                // may change it; the recorder gets both the value as read and as left.
                const QString read = value;
                if (check(column, value, message))
                    return true;
                m_provenance->valueRejected(int(sheet.lines.size()),
                                            {column, read, value, message});
                return false;
            };
        }
        ReadSignalSheet(m_excel, sheet.readerLayout(), check, sheet.lines, m_log);
        return true;
    } catch (const Failure &e) {
        m_log.LogError(QStringLiteral("Exel Sheet parsing error:") + e.message());
        return false;
    }
}

TCodeTab *GenerationRun::assembleProgram(const QString &templatePath)
{
    // createGenTab comes before the signal sheet is noted and the program assembled; the recorder
    // is handed on only while its run is open, otherwise null.
    createGenTab(m_state, m_log);
    if (m_provenance && m_provenance->running())
        noteSignalSheet();
    try {
        return AssembleGeneratedProgram(
            {m_state, m_log, *m_mainSheet, *m_substitution, *m_expansion,
             m_provenance && m_provenance->running() ? m_provenance : nullptr},
            templatePath);
    } catch (const Failure &e) {
        m_log.LogError(QStringLiteral("Code generation error:") + e.message());
        return nullptr;
    }
}

void GenerationRun::runCompletionMacros()
{
    // For example a multi-task application gives "MTASK=1;".
    const QString argument = QStringLiteral("MTASK=") +
                             (m_state.XmlGeneratorOptions.GenerateMultiTaskApp ? u'1' : u'0') +
                             u';';
    // OnGeneratedEx is tried first; only when it throws is OnGenerated run instead, and when that
    // throws too nothing is logged and the update's result stands.
    try {
        m_excel.Run(QStringLiteral("OnGeneratedEx"), argument);
        m_log.LogLine(QStringLiteral("Run Macro : OnGeneratedEx(") + argument + u')');
        return;
    } catch (const Failure &) {
        // no OnGeneratedEx: try the older macro
    }
    try {
        m_excel.Run(QStringLiteral("OnGenerated"));
        m_log.LogLine(QStringLiteral("Run Macro : OnGenerated"));
    } catch (const Failure &) {
    }
}

bool GenerationRun::updateProject(TCodeTab &mainProgram, qint64 startedMs)
{
    // Elapsed time is in whole seconds, truncated: 2999 ms logs as 2 sec.
    const qint64 seconds = (QDateTime::currentMSecsSinceEpoch() - startedMs) / 1000;
    m_log.LogLine(QString::asprintf("Code generation finished (%d sec)", int(seconds)));
    if (!m_updateProject)
        return true;
    // The workbook is read: the project step has the memory its cells took (a large
    // workbook's sheet is the largest thing a run holds besides the generated program).
    m_excel.ForgetCells();
    bool result = false;
    try {
        m_log.LogLine(QStringLiteral("Finished code generation, creating STRATON project"));
        // The result comes only from m_updateProject; the completion macros run whenever it
        // returns, even with false, while a Failure it throws skips them and leaves the result
        // false.
        result = m_updateProject(*m_state.GenTab, mainProgram);
        m_log.LogLine(QStringLiteral("Finished STRATON project generation"));
        m_log.LogLine(QStringLiteral("EXCEL Workbook : ") + m_workbookName);
        runCompletionMacros();
    } catch (const Failure &e) {
        m_log.LogError(QStringLiteral("STRATON project update error:") + e.message());
    }
    return result;
}

QString GenerationRun::resolveTemplatePath(const Chosen &chosen) const
{
    // B2's text is resolved by pathFromWorkbook against the folder of the workbook's own path.
    return pathFromWorkbook(chosen.templatePath, QFileInfo(chosen.path).path());
}

bool GenerationRun::runChosenWorkbook(const Chosen &chosen)
{
    m_log.LogLine(QStringLiteral("EXCEL Workbook : ") + chosen.name);
    if (!runStartupMacro())
        return false;
    // A template override replaces the path from B2; the not-found error still quotes B2's text
    // even then.
    m_templateFile =
        m_templateOverride.isEmpty() ? resolveTemplatePath(chosen) : m_templateOverride;
    if (!QFileInfo(m_templateFile).isFile()) {
        m_log.LogError(QString::asprintf("XML file in sheet%d.cell(1,B) not found: %s", 1,
                                         qUtf8Printable(chosen.templatePath)));
        return false;
    }
    // Timing starts once the template file is found, so the logged duration covers parsing, sheet
    // reading and assembly.
    const qint64 started = QDateTime::currentMSecsSinceEpoch();
    m_log.LogLine(QStringLiteral("Code generation started, XML parsing"));
    if (!parseTemplate(m_templateFile) || !readSignalSheet())
        return false;
    TCodeTab *mainProgram = assembleProgram(chosen.templatePath);
    m_state.MainProgram = mainProgram;
    if (m_provenance && m_provenance->running())
        m_provenance->current().mainType = mainProgram ? mainProgram->name : QString();
    finishProvenance();
    return mainProgram && updateProject(*mainProgram, started);
}

bool GenerationRun::GenerateFromWorkbook(const WorkbookChooser &chooser, bool keepLog)
{
    // Per-run state is cleared before attaching, so a run that fails at any step carries nothing
    // from the previous workbook's run in these fields.
    m_state.bStartStraton = true;
    m_state.Template.TemplateCodeInsert.clear();
    m_state.SignalSheet.VarFromExcel.CurrentRow = -1;
    m_templateFile.clear();
    m_workbookPath.clear();
    m_mainSheet.reset();
    ResetRunState(keepLog);
    m_log.LogLine(QStringLiteral("Attaching to EXCEL"));
    try {
        m_excel.Attach();
    } catch (const Failure &e) {
        m_log.LogError(e.message());
        return false;
    }
    Chosen chosen;
    if (!chooseWorkbook(chooser, chosen))
        return false;
    m_workbookName = chosen.name;
    m_workbookPath = chosen.path;
    const bool result = runChosenWorkbook(chosen);
    finishProvenance(); // a run that ended before its program was assembled
    try {
        m_excel.Detach();
    } catch (const Failure &) {
        // the workbooks stay open in the application either way
    }
    // The created-templates list and the parsed template are dropped after each workbook, so the
    // next workbook's run starts without them.
    m_state.TemplatesCreated.clear();
    m_document = QDomDocument();
    m_body = QDomElement();
    return result;
}
