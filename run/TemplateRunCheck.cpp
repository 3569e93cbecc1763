#include "run/TemplateRunCheck.h"

#include "check/CheckCommand.h"
#include "check/RunFindings.h"
#include "common/RunLog.h"
#include "common/UserPrompts.h"
#include "expand/ProvenanceRecorder.h"
#include "run/GenerationRun.h"
#include "run/RunState.h"
#include "run/WorkbookChooser.h"
#include "template/TemplateDocument.h"
#include "workbook/FileWorkbooks.h"

#include <QFile>

namespace {

// A dry run shows no message boxes: what it would say, the checks say in their own words.
struct SilentPrompts final : UserPrompts {
    void message(const QString &, const QString &) override {}
};

// A dry run of the template over the chosen workbook with its provenance recorded; the
// findings of what it made wrongly, beside `found` (the checks' findings so far).
DiagnosticList followRun(WorkbookComponent &excel, const WorkbookChooser &chooser,
                         const QString &workbookPath, const QString &templatePath,
                         const DiagnosticList &found)
{
    RunState state;
    RunLog log;
    SilentPrompts prompts;
    ProvenanceRecorder provenance;
    GenerationRun run(state, excel, log, prompts);
    run.setProvenance(&provenance);
    run.setTemplateOverride(templatePath);
    run.GenerateFromWorkbook(chooser, false);
    const std::vector<GenerationProvenance> runs = provenance.takeRuns();
    if (runs.empty())
        return {};
    QFile file(templatePath);
    RunFindingPlaces places;
    places.templateFile = templatePath;
    if (file.size() <= kMaxTemplateBytes && file.open(QIODevice::ReadOnly))
        places.templateSource = file.readAll();
    places.workbookFile = workbookPath;
    places.typeColumn = state.SignalSheet.SignalTypeColon + 1;
    places.disableColumn = std::max(state.SignalSheet.RowDisableColon + 1, 0);
    return FindingsOfRun(runs.front(), places, found);
}

// The run is followed only when the checks found the template readable and the workbook open:
// a template or workbook that cannot be read has its finding already.
bool runCanFollow(const DiagnosticList &list)
{
    return std::none_of(list.items().begin(), list.items().end(),
                        [](const Diagnostic &d) { return d.id.isEmpty(); });
}

} // namespace

DiagnosticList CheckTemplateFollowingRun(const QString &templatePath, const QString &workbookPath)
{
    DiagnosticList list = CheckTemplateAndWorkbook(templatePath, workbookPath);
    if (workbookPath.isEmpty() || !runCanFollow(list))
        return list;
    FileWorkbooks excel;
    list.append(followRun(excel, WorkbookChooser::forPath(workbookPath), workbookPath, templatePath,
                          list));
    return list;
}

DiagnosticList CheckTemplateFollowingActiveRun(WorkbookComponent &excel,
                                               const QString &workbookPath,
                                               const QString &templatePath)
{
    DiagnosticList list = CheckTemplateAndActiveWorkbook(excel, workbookPath, templatePath);
    if (!runCanFollow(list))
        return list;
    list.append(followRun(excel, WorkbookChooser{}, workbookPath, templatePath, list));
    return list;
}
