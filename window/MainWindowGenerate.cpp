/*
 * Runs a generation command on a worker thread and brings its results back to the window.
 * BtnGenerateClick copies the boxes and options into a fresh command set and starts the thread;
 * the thread may first plan and confirm the changes, then runs the generate, compile, download and
 * workbench steps. finishGenerate runs on the window's thread when the thread ends, frees the
 * thread and the commands, shows errors and run state, and keeps the report. A non-null m_worker
 * marks a run in progress, and the other handlers return early while it is set.
 */
#include "window/MainWindow.h"

#include "download/DownloadProject.h"
#include "download/DownloadSession.h"
#include "download/WorkbenchLaunch.h"
#include "project/Compiler.h"
#include "run/ChangePlanRun.h"
#include "run/ProjectUpdate.h"
#include "window/DownloadDialog.h"
#include "window/PlanDialog.h"
#include "window/TemplateView.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QThread>

// From the worker, the step is queued to the window's thread and the worker blocks until it has
// run; on the window's thread it runs directly, since a blocking queued call to its own thread
// would deadlock. Result must be default-constructible.
template <typename Result> Result MainWindow::onWindowThread(const std::function<Result()> &step)
{
    if (QThread::currentThread() == thread())
        return step();
    Result result{};
    QMetaObject::invokeMethod(
        this, [&] { result = step(); }, Qt::BlockingQueuedConnection);
    return result;
}

GenerationSteps MainWindow::generationSteps()
{
    return {
        [this](const WorkbookChooser &chooser, bool keepLog) {
            return m_run.GenerateFromWorkbook(chooser, keepLog);
        },
        [this] { return CompileProject(m_state.ProjectName, m_log, m_compilerErrors); },
        // The download dialog and its session belong to the window's thread.
        [this] { return onWindowThread<DownloadResult>([this] { return downloadProject(); }); },
        [this](const QString &project) {
            return onWindowThread<bool>(
                [this, project] { return StartWorkbench(project, m_prompts); });
        },
    };
}

DownloadResult MainWindow::downloadProject()
{
    // The session tells how its dialog closed; one that never opened could not connect.
    DownloadResult result = DownloadResult::NotConnected;
    // The lambda writes a local by reference, so the connection is removed before returning; a
    // closed signal that never arrives leaves NotConnected.
    const QMetaObject::Connection closed =
        connect(m_downloadSession.get(), &DownloadSession::closed, this,
                [&result](DownloadResult r) { result = r; });
    DownloadProject(*m_downloadSession, m_log, m_state.IpAddress, m_state.ProjectName);
    disconnect(closed);
    return result;
}

void MainWindow::BtnGenerateClick()
{
    if (m_worker)
        return;
    m_BtnGenerate->setEnabled(false);
    m_OpeninNotepad1->setEnabled(false);
    m_OpenReport->setEnabled(false);
    // Records left over from earlier runs are discarded.
    m_provenance.takeRuns(); // the report is of this command's runs
    m_report = ReportInput();
    m_report.started = QDateTime::currentDateTime();
    m_generateTimer.start();
    m_run.setProjectUpdater(
        makeProjectUpdater(m_run, m_state, m_log, m_db, m_settings.buildSettings()));
    m_excel.useOffice = m_settings.UseLibreOffice;
    // a LibreOffice the window starts shows its windows where there is a screen
    const QString platform = QGuiApplication::platformName();
    // The offscreen and minimal platforms have no screen to show windows on.
    m_excel.officeVisible = platform != u"offscreen" && platform != u"minimal";
    m_commands = std::make_unique<GenerationCommands>(m_state, generationSteps());
    WorkbookChooser *choosers[] = {&m_commands->cbExcelSheet, &m_commands->cbExcelSheet2,
                                   &m_commands->cbExcelSheet3, &m_commands->cbExcelSheet4};
    // Each chooser gets a copy of its box's entries and selection, so the worker thread never
    // reads the widgets.
    for (int box = 0; box < kBoxes; ++box) {
        choosers[box]->entries.clear();
        for (int i = 0; i < m_boxes[box]->count(); ++i)
            choosers[box]->entries << m_boxes[box]->itemText(i);
        choosers[box]->selectedIndex = m_boxes[box]->currentIndex();
    }
    m_commands->XtraSheetsVisible = !m_XtraSheets->isHidden();
    m_commands->Download = m_settings.Download;
    m_commands->StartStraton = m_settings.StartStraton;
    m_worker = QThread::create([this] {
        // Reset first, so a plan that is refused or fails leaves a default outcome for
        // finishGenerate.
        m_outcome = GenerationOutcome();
        if (!m_settings.ShowChanges || confirmPlan())
            m_outcome = m_commands->BtnGenerateClick();
    });
    // The worker lives on another thread, so this slot is queued and runs on the window's thread.
    connect(m_worker, &QThread::finished, this, &MainWindow::finishGenerate);
    m_worker->start();
}

bool MainWindow::confirmPlan()
{
    const BuildSettings settings = m_settings.buildSettings();
    const ChangePlan plan =
        planGeneration(m_run, m_state, m_log, m_db, settings, m_commands->chosenWorkbooks());
    // Planning used the run, so its records and the project updater are renewed for the real build
    // that follows.
    m_provenance.takeRuns(); // the report is of the build's runs that follow
    m_run.setProjectUpdater(makeProjectUpdater(m_run, m_state, m_log, m_db, settings));
    if (!plan.ok) {
        m_log.LogError(
            QStringLiteral("The changes could not be planned: the project was not written"));
        return false;
    }
    const bool write = onWindowThread<bool>([this, &plan] {
        PlanDialog dialog(plan, this);
        return dialog.exec() == QDialog::Accepted;
    });
    if (!write)
        m_log.LogLine(QStringLiteral("Cancelled: the project was not written"));
    return write;
}

void MainWindow::finishGenerate()
{
    // Returns when no worker exists, so a repeated finished signal does nothing.
    if (!m_worker)
        return;
    // Waits until the thread has fully returned before deleting it.
    m_worker->wait();
    delete m_worker;
    m_worker = nullptr;
    m_commands.reset();
    m_CompilerErrorList->clear();
    m_CompilerErrorList->addItems(m_compilerErrors);
    m_PageControl1->showRunState(m_state);
    m_BtnGenerate->setEnabled(true);
    m_OpeninNotepad1->setEnabled(true);
    keepReport();
    emit generateFinished(m_outcome);
    // A close the user asked for during the command: the window closes now, which saves the
    // settings and, as the last window, ends the program.
    if (m_closeWhenFinished) {
        m_closeWhenFinished = false;
        close();
    }
}
