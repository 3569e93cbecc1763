#pragma once

#include <QDomDocument>
#include <QString>
#include <functional>
#include <memory>

class PlaceholderSubstitution;
class ProvenanceRecorder;
class RunLog;
class SignalLineExpansion;
class TCodeTab;
class TemplateParser;
class TInsertUserVar;
class WorkbookComponent;
class Worksheet;
struct RunState;
struct UserPrompts;
struct WorkbookChooser;

// One generation run: from the chosen workbook and the template it names to the generated
// main program, then the project. Phases run in a fixed order; each catches the failures of
// its own steps at its boundary, logs one line and ends the run.
class GenerationRun {
public:
    // Writes the generated program into the project; its result is the run's result.
    using ProjectUpdater = std::function<bool(TCodeTab &genTab, TCodeTab &mainProgram)>;

    GenerationRun(RunState &state, WorkbookComponent &excel, RunLog &log, UserPrompts &prompts);
    ~GenerationRun();

    // Without an updater the run stops after the generated program has been assembled, as a
    // dry run does, and succeeds when it got there.
    void setProjectUpdater(ProjectUpdater updater) { m_updateProject = std::move(updater); }
    // Records where each line of each run's output came from; none by default.
    void setProvenance(ProvenanceRecorder *provenance);
    // Reads this template in place of the one the workbook names in B2 (the check of a
    // template over a workbook follows the run of that template); empty: B2's.
    void setTemplateOverride(const QString &path) { m_templateOverride = path; }
    // The caption of message boxes the run shows.
    void setApplicationTitle(const QString &title) { m_title = title; }

    bool GenerateFromWorkbook(const WorkbookChooser &chooser, bool keepLog);
    void ResetRunState(bool keepLog);

    // Where the run found the template: B2 as read, resolved against the workbook's folder
    // when it is relative.
    const QString &templateFile() const { return m_templateFile; }
    // The full path of the workbook the run chose; empty before one was chosen.
    const QString &workbookPath() const { return m_workbookPath; }

private:
    struct Chosen;

    bool chooseWorkbook(const WorkbookChooser &chooser, Chosen &chosen);
    bool chooseByPath(const QString &path, Chosen &chosen);
    bool chooseActive(Chosen &chosen);
    QString resolveTemplatePath(const Chosen &chosen) const;
    bool runChosenWorkbook(const Chosen &chosen);
    bool runStartupMacro();
    bool parseTemplate(const QString &path);
    bool readSignalSheet();
    TCodeTab *assembleProgram(const QString &templatePath);
    bool updateProject(TCodeTab &mainProgram, qint64 startedMs);
    void runCompletionMacros();
    void finishProvenance();
    void noteSignalSheet();

    RunState &m_state;
    WorkbookComponent &m_excel;
    RunLog &m_log;
    UserPrompts &m_prompts;
    ProjectUpdater m_updateProject;
    ProvenanceRecorder *m_provenance = nullptr;
    QString m_title = QStringLiteral("Tessily");
    QString m_templateFile;
    QString m_templateOverride;
    std::shared_ptr<Worksheet> m_mainSheet;
    QDomDocument m_document;
    QDomElement m_body;
    QString m_workbookName;
    QString m_workbookPath;
    // The user-input reader lives as long as the run object: it keeps the worksheet it last
    // connected to. The others work on the state and are made once.
    std::unique_ptr<TInsertUserVar> m_insertUserVar;
    std::unique_ptr<PlaceholderSubstitution> m_substitution;
    std::unique_ptr<TemplateParser> m_parser;
    std::unique_ptr<SignalLineExpansion> m_expansion;
};
