#include "window/MainWindow.h"

#include "common/Failure.h"
#include "common/ProjectTextFile.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QUrl>

void MainWindow::keepReport()
{
    m_report.runs = m_provenance.takeRuns();
    m_report.ok = m_outcome.generated && m_outcome.compiled;
    m_report.mode = QStringLiteral("build");
    m_report.elapsedMs = m_generateTimer.elapsed();
    m_report.logLines = m_log.lines();
    m_report.errorLines = m_log.errorLines();
    m_OpenReport->setEnabled(!m_report.runs.empty());
}

QString MainWindow::reportPath()
{
    // Qt gives no folder at all when TMPDIR names one that does not exist: the bare name would
    // put the report in whatever folder the program was started from. The missing folder is
    // kept instead, so the write fails naming it.
    const QString folder = QDir::tempPath();
    return QDir(folder.isEmpty() ? qEnvironmentVariable("TMPDIR") : folder)
        .filePath(QStringLiteral("tessily-report.html"));
}

bool MainWindow::OpenReportClick()
{
    const QString path = reportPath();
    try {
        writeFileAtomically(path, generationReportHtml(m_report));
    } catch (const Failure &e) {
        m_prompts.message(windowTitle(), e.message());
        return false;
    }
    const QUrl url = QUrl::fromLocalFile(path);
    if (!(m_openUrl ? m_openUrl(url) : QDesktopServices::openUrl(url))) {
        m_prompts.message(windowTitle(),
                          QStringLiteral("No browser could open the report %1").arg(path));
        return false;
    }
    return true;
}
