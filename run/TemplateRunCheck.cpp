#include "run/TemplateRunCheck.h"

#include "check/CheckCommand.h"
#include "check/RunFindings.h"
#include "check/WorkbookFindings.h"
#include "common/Failure.h"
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

// What the run logs when it cannot read the signal sheet, before the reason.
const QString kSheetUnreadable = QStringLiteral("Exel Sheet parsing error:");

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
    ProvenanceRecorder provenance(ProvenanceRecorder::Detail::Findings);
    GenerationRun run(state, excel, log, prompts);
    run.setProvenance(&provenance);
    run.setTemplateOverride(templatePath);
    run.GenerateFromWorkbook(chooser, false);
    const std::vector<GenerationProvenance> runs = provenance.takeRuns();
    if (runs.empty())
        return {};
    DiagnosticList list;
    // The signal rows were left to the run: a sheet it could not read is said here.
    for (const qsizetype line : log.errorLines()) {
        const QString text = log.lines().value(line);
        const qsizetype at = text.indexOf(kSheetUnreadable);
        if (at >= 0) {
            const Finding f =
                WorkbookFinding::signalSheetUnreadable(text.mid(at + kSheetUnreadable.size()));
            Diagnostic d{workbookPath, 0, 0, QString(), f.severity, f.message};
            d.id = f.id;
            list.add(std::move(d));
        }
    }
    QFile file(templatePath);
    RunFindingPlaces places;
    places.templateFile = templatePath;
    if (file.size() <= kMaxTemplateBytes && file.open(QIODevice::ReadOnly))
        places.templateSource = file.readAll();
    places.workbookFile = workbookPath;
    places.typeColumn = state.SignalSheet.SignalTypeColon + 1;
    places.disableColumn = std::max(state.SignalSheet.RowDisableColon + 1, 0);
    places.signalRowsChecked = false;
    list.append(FindingsOfRun(runs.front(), places, found));
    return list;
}

// The run is followed only when the checks found the template readable and the workbook open:
// a template or workbook that cannot be read has its finding already.
bool runCanFollow(const DiagnosticList &list)
{
    return std::none_of(list.items().begin(), list.items().end(),
                        [](const Diagnostic &d) { return d.id.isEmpty(); });
}

// Whether the workbook check found what stops a run before it reads the signal rows.
bool runStopsEarly(const DiagnosticList &list)
{
    return std::any_of(list.items().begin(), list.items().end(), [](const Diagnostic &d) {
        return d.id == u"version-mismatch" || d.id == u"undefined-main-program";
    });
}

// The checks of the template and the workbook active in `excel`, then the run they follow,
// which reads the signal rows for both.
DiagnosticList checkAndFollow(WorkbookComponent &excel, const WorkbookChooser &chooser,
                              const QString &workbookPath, const QString &templatePath)
{
    DiagnosticList list = CheckTemplateAndActiveWorkbook(excel, workbookPath, templatePath,
                                                         SignalRowCheck::LeftToRun);
    if (!runCanFollow(list))
        return list;
    // A run that stops first has no record of the rows: the workbook check reads them itself.
    if (runStopsEarly(list))
        return CheckTemplateAndActiveWorkbook(excel, workbookPath, templatePath,
                                              SignalRowCheck::Read);
    list.append(followRun(excel, chooser, workbookPath, templatePath, list));
    return list;
}

} // namespace

DiagnosticList CheckTemplateFollowingRun(const QString &templatePath, const QString &workbookPath)
{
    if (workbookPath.isEmpty())
        return CheckTemplateAndWorkbook(templatePath, workbookPath);
    // Opened once for both: the run finds the workbook open and reads the cells the workbook
    // check read, rather than unpacking and parsing the file again.
    FileWorkbooks excel;
    try {
        excel.Open(workbookPath);
    } catch (const Failure &) {
        return CheckTemplateAndWorkbook(templatePath, workbookPath); // says why it cannot be read
    }
    return checkAndFollow(excel, WorkbookChooser::forPath(workbookPath), workbookPath,
                          templatePath);
}

DiagnosticList CheckTemplateFollowingActiveRun(WorkbookComponent &excel,
                                               const QString &workbookPath,
                                               const QString &templatePath)
{
    return checkAndFollow(excel, WorkbookChooser{}, workbookPath, templatePath);
}
