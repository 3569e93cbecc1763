/*
 * Runs the generate subcommand. runGenerateCommandLine reads the stored build settings, and
 * parseArguments overrides them and rejects conflicting options. The report paths are checked
 * next. The command then picks a workbook reader, from files or from the office suite, and sends
 * the run log to `out` and message boxes to `err`. It takes one of three paths: a plan through
 * runPlan, a dry run straight through GenerationRun, or a build through GenerationCommands
 * followed by an optional export. Reports and the dump come afterwards from the shared log,
 * prompts and provenance, and the exit status combines the run's success, the report writing and
 * whether the plan found changes.
 */
#include "run/GenerateCommandLine.h"

#include "common/Failure.h"
#include "common/ProjectTextFile.h"
#include "common/RunLog.h"
#include "common/UserPrompts.h"
#include "download/WorkbenchLaunch.h"
#include "expand/ProvenanceRecorder.h"
#include "project/BuildSettings.h"
#include "project/Compiler.h"
#include "project/TK5DB.h"
#include "run/ChangePlanJson.h"
#include "run/ChangePlanRun.h"
#include "run/ChangePlanText.h"
#include "run/CommandLineDownload.h"
#include "run/GenerationCommands.h"
#include "run/GenerationDump.h"
#include "run/GenerationReport.h"
#include "run/GenerationRun.h"
#include "run/ProjectExport.h"
#include "run/ProjectUpdate.h"
#include "run/RunState.h"
#include "run/WorkbookChooser.h"
#include "workbook/FileWorkbooks.h"
#include "workbook/OfficeWorkbooks.h"

#include <QElapsedTimer>
#include <QSettings>

namespace {

// Printed after every usage error of this command, and returned by generateUsage.
const char *const kUsage =
    "usage: tessily generate [--dry-run] [--dump FILE] [--download] [--workbench] [--office] "
    "[--export-tc6 FILE] [--export-st FILE] "
    "[REPORT...] [SETTING...] WORKBOOK...\n"
    "       tessily generate --plan [--plan-json FILE] [--dump FILE] [--office] [REPORT...] "
    "[SETTING...] WORKBOOK...\n"
    "  --export-tc6 FILE, --export-st FILE: after a successful build, also write the project as\n"
    "           PLCopen TC6 XML or plain Structured Text (see tessily export)\n"
    "  REPORT   --report FILE (the generation report, HTML), --report-json FILE (the same as "
    "JSON)\n"
    "  WORKBOOK an .xlsx, .xlsm, .xls or .ods file\n"
    "  SETTING  --delete-appli-xml, --debug-gen, --embed-symb, --force-vsi, each also with\n"
    "           --no- in front: overrides the stored option for this run\n"
    "  Without --dry-run the project the workbook names in B3 is written and compiled;\n"
    "  --download then loads it into the device at B4 and starts it, --workbench starts\n"
    "  the STRATON workbench on it. --plan says what the build would change and writes\n"
    "  nothing (exit status 0: nothing, 2: changes, 1: failure); --plan-json writes it as JSON.\n"
    "  --office reads the workbooks through LibreOffice Calc and runs their macros: the Calc\n"
    "  started by `tessily office` when it runs (without WORKBOOK, its active workbook), else\n"
    "  a LibreOffice of Tessily's own.\n";
} // namespace

const char *generateUsage()
{
    return kUsage;
}

namespace {

// The window offers one main and three additional workbooks.
constexpr int kMaxWorkbooks = 4;

// parseArguments fills these options; settings start as the stored ones, so only the flags given
// change them.
struct GenerateOptions {
    bool dryRun = false;
    bool plan = false; // say what a build would change, write nothing
    // Allowed only together with plan; parseArguments rejects it otherwise.
    QString planJsonPath;
    bool workbench = false; // start the workbench afterwards
    bool download = false;  // download to the device after a successful compilation
    bool office = false;    // read the workbooks through LibreOffice and run their macros
    QString dumpPath;
    ExportTargets exportTargets; // after a successful build
    QString reportPath;          // the generation report, HTML
    QString reportJsonPath;      // the same, JSON
    // At most kMaxWorkbooks entries; empty only with --office.
    QStringList workbooks;
    BuildSettings settings;
};

struct SettingFlag {
    const char *name; // the option without "--" or "--no-"
    bool BuildSettings::*field;
};

// Each entry yields two options: "--debug-gen" sets DebugGen to true, "--no-debug-gen" sets it to
// false.
const SettingFlag kSettingFlags[] = {
    {"delete-appli-xml", &BuildSettings::DeleteAppliXML},
    {"debug-gen", &BuildSettings::DebugGen},
    {"embed-symb", &BuildSettings::EmbedSymb},
    {"force-vsi", &BuildSettings::ForceVSI},
};

// Sets the option an argument names; false when it names none.
bool applySettingFlag(const QString &argument, BuildSettings &settings)
{
    for (const SettingFlag &flag : kSettingFlags) {
        const QString on = QStringLiteral("--") + QLatin1String(flag.name);
        const QString off = QStringLiteral("--no-") + QLatin1String(flag.name);
        if (argument == on || argument == off) {
            // A later flag for the same setting wins: "--embed-symb --no-embed-symb" leaves
            // EmbedSymb false.
            settings.*flag.field = argument == on;
            return true;
        }
    }
    return false;
}

// A message box's text breaks its lines with bare carriage returns, which a terminal would
// print over one another: on standard error each becomes a line of its own.
QString terminalText(QString text)
{
    // Pairs are replaced first so that "\r\n" becomes one newline, not two. E.g. "a\r\nb\r"
    // becomes "a\nb\n".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    // Trailing newlines go because message() ends the line itself; "a\nb\n" prints as "a\nb".
    while (text.endsWith(u'\n'))
        text.chop(1);
    return text;
}

// Message boxes of the command line: a line on standard error, kept for the dump.
class StreamPrompts final : public UserPrompts {
public:
    explicit StreamPrompts(QTextStream &err) : m_err(err) {}
    void message(const QString &caption, const QString &text) override
    {
        // The text is kept as given, before the terminal conversion, for the dump and the report.
        shown << text;
        m_err << caption << ": " << terminalText(text) << '\n';
        m_err.flush();
    }
    QStringList shown;

private:
    QTextStream &m_err;
};

// Returns an error text, or empty when the arguments are usable.
QString parseArguments(const QStringList &arguments, GenerateOptions &options)
{
    // An index loop, because the options that take a file name consume the next argument.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a == u"--dry-run") {
            options.dryRun = true;
        } else if (a == u"--dump") {
            // ++i moves onto the file name, so "--dump" as the last argument is an error rather
            // than a read past the end.
            if (++i >= arguments.size())
                return QStringLiteral("--dump needs a file name");
            options.dumpPath = arguments[i];
        } else if (a == u"--export-tc6" || a == u"--export-st") {
            if (++i >= arguments.size())
                return a + QStringLiteral(" needs a file name");
            (a == u"--export-tc6" ? options.exportTargets.tc6Path : options.exportTargets.stPath) =
                arguments[i];
        } else if (a == u"--report" || a == u"--report-json") {
            if (++i >= arguments.size())
                return a + QStringLiteral(" needs a file name");
            (a == u"--report" ? options.reportPath : options.reportJsonPath) = arguments[i];
        } else if (a == u"--plan") {
            options.plan = true;
        } else if (a == u"--plan-json") {
            if (++i >= arguments.size())
                return QStringLiteral("--plan-json needs a file name");
            options.planJsonPath = arguments[i];
        } else if (a == u"--download") {
            options.download = true;
        } else if (a == u"--workbench") {
            options.workbench = true;
        } else if (a == u"--office") {
            options.office = true;
        } else if (applySettingFlag(a, options.settings)) {
            continue;
        } else if (a.startsWith(u"--")) {
            return QStringLiteral("unknown option ") + a;
        } else {
            // Anything else, including an argument with a single dash, is taken as a workbook
            // path.
            options.workbooks << a;
        }
    }
    // With --office and no workbook, the run uses the workbook active in Calc.
    if (options.workbooks.isEmpty() && !options.office)
        return QStringLiteral("no workbook given");
    if (options.workbooks.size() > kMaxWorkbooks)
        return QStringLiteral("at most %1 workbooks").arg(kMaxWorkbooks);
    if (!options.planJsonPath.isEmpty() && !options.plan)
        return QStringLiteral("--plan-json needs --plan");
    const bool exporting =
        !options.exportTargets.tc6Path.isEmpty() || !options.exportTargets.stPath.isEmpty();
    if (exporting && (options.plan || options.dryRun))
        return QStringLiteral("--export-tc6 and --export-st export what a build wrote: they go "
                              "with neither --plan nor --dry-run");
    // These combinations are refused before any run, so the plan path never meets a download or
    // workbench request.
    if (options.plan && (options.dryRun || options.download || options.workbench))
        return QStringLiteral("--plan writes nothing: it goes with neither --dry-run, --download "
                              "nor --workbench");
    return {};
}

// The Generate command as the window runs it: every workbook, then the compilation, then the
// follow-ups the options ask for. Succeeds when every run and the compilation did.
bool runGenerateSteps(const GenerateOptions &options, GenerationRun &run, RunState &state,
                      RunLog &log, UserPrompts &prompts, QTextStream &out)
{
    QStringList compilerMessages;
    // GenerationCommands drives the same steps as the window through four callbacks: generating
    // one workbook, compiling, downloading and starting the workbench. compilerMessages only has
    // to outlive the command.
    GenerationCommands command(
        state,
        {[&run](const WorkbookChooser &chooser, bool keepLog) {
             return run.GenerateFromWorkbook(chooser, keepLog);
         },
         [&] { return CompileProject(state.ProjectName, log, compilerMessages); },
         [&] { return downloadFromCommandLine(log, state.IpAddress, state.ProjectName, out); },
         [&prompts](const QString &project) { return StartWorkbench(project, prompts); }});
    // These four choosers are the main workbook and the three additional ones, in the window's
    // order.
    WorkbookChooser *choosers[] = {&command.cbExcelSheet, &command.cbExcelSheet2,
                                   &command.cbExcelSheet3, &command.cbExcelSheet4};
    // Through LibreOffice without a workbook: the one active in Calc.
    if (options.workbooks.isEmpty())
        command.cbExcelSheet.selectedIndex = 0;
    // Without workbooks the loop starts at 1, so the main chooser keeps index 0. With two
    // workbooks, choosers 0 and 1 take the paths and 2 and 3 get -1, which selects nothing.
    for (qsizetype i = options.workbooks.isEmpty() ? 1 : 0; i < kMaxWorkbooks; ++i) {
        if (i < options.workbooks.size())
            *choosers[i] = WorkbookChooser::forPath(options.workbooks[i]);
        else
            choosers[i]->selectedIndex = -1;
    }
    // The additional choosers count only when more than one workbook is given.
    command.XtraSheetsVisible = options.workbooks.size() > 1;
    command.Download = options.download;
    command.StartStraton = options.workbench;
    const GenerationOutcome outcome = command.BtnGenerateClick();
    // The download result matters only when --download was asked for.
    return outcome.generated && outcome.compiled &&
           (!options.download || outcome.download == DownloadResult::Downloaded);
}

// Plans the runs, prints the plan after the log and writes it as JSON when asked.
bool runPlan(const GenerateOptions &options, GenerationRun &run, RunState &state, RunLog &log,
             QTextStream &out, QTextStream &err, bool &changes, ChangePlan &kept)
{
    // The database object lives for the whole planning call that uses it.
    TK5DB db;
    std::vector<WorkbookChooser> workbooks;
    for (const QString &path : options.workbooks)
        workbooks.push_back(WorkbookChooser::forPath(path));
    if (workbooks.empty())
        workbooks.emplace_back(); // through LibreOffice: the workbook active in Calc
    const ChangePlan plan = planGeneration(run, state, log, db, options.settings, workbooks);
    out << '\n';
    for (const QString &line : changePlanText(plan))
        out << line << '\n';
    out.flush();
    changes = plan.hasChanges();
    // The plan is copied out for the report, which points at it in plan mode.
    kept = plan;
    // The text is already printed when the JSON write fails; the failure still makes the command
    // fail.
    if (!options.planJsonPath.isEmpty()) {
        try {
            writeGenerationDump(options.planJsonPath, changePlanJson(plan));
        } catch (const Failure &e) {
            err << "tessily: " << e.message() << '\n';
            return false;
        }
    }
    // The outcome is the plan's own ok flag, even when the plan found changes.
    return plan.ok;
}

// Checks before the runs that each report asked for can be written, so that a wrong path ends
// the command before any project is touched.
QString reportProblem(const GenerateOptions &options)
{
    // The first unusable path found is the one reported.
    for (const QString &path : {options.reportPath, options.reportJsonPath})
        if (!path.isEmpty())
            if (const QString problem = reportPathProblem(path); !problem.isEmpty())
                return problem;
    return {};
}

// Writes the reports asked for; false (with the message on `err`) when one cannot be.
bool writeReports(const GenerateOptions &options, const ReportInput &input, QTextStream &err)
{
    // The HTML report is written first; if it throws, the JSON report is not attempted.
    try {
        if (!options.reportPath.isEmpty())
            writeFileAtomically(options.reportPath, generationReportHtml(input));
        if (!options.reportJsonPath.isEmpty())
            writeFileAtomically(options.reportJsonPath, generationReportJson(input));
    } catch (const Failure &e) {
        err << "tessily: " << e.message() << '\n';
        return false;
    }
    return true;
}

} // namespace

int runGenerateCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    GenerateOptions options;
    // Stored settings are read before parsing, so command-line flags override them for this run
    // only.
    options.settings =
        BuildSettings::read(QSettings(settingsOrganization(), settingsApplication()));
    if (const QString problem = parseArguments(arguments, options); !problem.isEmpty()) {
        err << "tessily: " << problem << '\n' << kUsage;
        return kUsageStatus;
    }
    // This failure returns before any run state, workbook reader or project work exists.
    if (const QString problem = reportProblem(options); !problem.isEmpty()) {
        err << "tessily: " << problem << '\n';
        return kFailureStatus;
    }
    const bool report = !options.reportPath.isEmpty() || !options.reportJsonPath.isEmpty();
    RunState state;
    std::unique_ptr<WorkbookComponent> excel;
    if (options.office) {
        // LibreOffice missing or not starting is one clear line, not a failed run.
        try {
            excel = std::make_unique<OfficeWorkbooks>();
            excel->Attach();
        } catch (const Failure &e) {
            err << "tessily: " << e.message() << '\n';
            return kFailureStatus;
        }
    } else {
        excel = std::make_unique<FileWorkbooks>();
    }
    RunLog log;
    StreamPrompts prompts(err);
    // Each log line is flushed as it comes, so progress shows while the run goes on.
    QObject::connect(&log, &RunLog::lineAdded, [&out](const QString &line) {
        out << line << '\n';
        out.flush();
    });
    GenerationRun run(state, *excel, log, prompts);
    ProvenanceRecorder provenance;
    // Provenance is recorded only when a report will use it.
    if (report)
        run.setProvenance(&provenance);
    ReportInput reportInput;
    // The start time and timer are taken before any of the three paths, so the report covers the
    // whole run.
    reportInput.started = QDateTime::currentDateTime();
    QElapsedTimer elapsed;
    elapsed.start();
    ChangePlan plan;
    bool ok = true;
    bool changes = false;
    if (options.plan) {
        ok = runPlan(options, run, state, log, out, err, changes, plan);
    } else if (options.dryRun) {
        // A dry run without workbooks reads the workbook active in the office suite.
        if (options.workbooks.isEmpty())
            ok = run.GenerateFromWorkbook(WorkbookChooser{}, false);
        // The loop stops at the first failure; keepLog is true from the second workbook on.
        for (qsizetype i = 0; i < options.workbooks.size() && ok; ++i)
            ok = run.GenerateFromWorkbook(WorkbookChooser::forPath(options.workbooks[i]), i > 0);
    } else {
        TK5DB db;
        // The project updater is installed only on the build path, so plans and dry runs never
        // write a project.
        run.setProjectUpdater(makeProjectUpdater(run, state, log, db, options.settings));
        ok = runGenerateSteps(options, run, state, log, prompts, out);
        const ExportTargets &exports = options.exportTargets;
        // The export runs only after a successful build and may still turn ok to false.
        if (ok && (!exports.tc6Path.isEmpty() || !exports.stPath.isEmpty()))
            ok = exportBuiltProject(state.ProjectName, exports, log);
    }
    // A report that cannot be written fails the command, but the run's project stays as the
    // run left it and the dump asked for is still written.
    bool reportsWritten = true;
    if (report) {
        reportInput.elapsedMs = elapsed.elapsed();
        reportInput.runs = provenance.takeRuns();
        reportInput.ok = ok;
        reportInput.mode = options.plan     ? QStringLiteral("plan")
                           : options.dryRun ? QStringLiteral("dry run")
                                            : QStringLiteral("build");
        reportInput.logLines = log.lines();
        reportInput.errorLines = log.errorLines();
        reportInput.messageBoxes = prompts.shown;
        // The plan is handed over only in plan mode; otherwise it is left default and not passed.
        reportInput.plan = options.plan ? &plan : nullptr;
        reportsWritten = writeReports(options, reportInput, err);
    }
    if (!options.dumpPath.isEmpty()) {
        try {
            // The dump is written even after a failed run. A dump that cannot be written returns
            // at once, before the other failures are reported.
            writeGenerationDump(options.dumpPath,
                                generationDump(state, {ok, log.lines(), prompts.shown}));
        } catch (const Failure &e) {
            err << "tessily: " << e.message() << '\n';
            return kFailureStatus;
        }
    }
    // A failed run or an unwritten report outranks any plan changes.
    if (!ok || !reportsWritten)
        return kFailureStatus;
    // changes is set only by runPlan, so kPlanChangesStatus comes only from --plan.
    return changes ? kPlanChangesStatus : kSuccessStatus;
}
