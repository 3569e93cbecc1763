/*
 * Exports the project built by the last generation to a single file chosen in a save dialog, whose
 * extension selects the format. Export is refused while a run is active and before any project
 * name exists.
 */
#include "window/MainWindow.h"

#include "run/ProjectExport.h"
#include "run/RunState.h"

#include <QFileDialog>

namespace {

QString pickExportFile(QWidget *parent)
{
    return QFileDialog::getSaveFileName(
        parent, QStringLiteral("Export the generated project"), QString(),
        QStringLiteral("PLCopen TC6 XML (*.xml);;Structured Text (*.st)"));
}

} // namespace

void MainWindow::ExportProjectClick()
{
    if (m_worker)
        return; // the run is writing the project
    if (m_state.ProjectName.isEmpty()) {
        m_log.LogError(QStringLiteral("Export: generate a project first"));
        return;
    }
    const QString file = m_pickExportFile ? m_pickExportFile(this) : pickExportFile(this);
    if (file.isEmpty())
        return;
    // A name ending in .st, in any case, gets Structured Text; any other name gets the TC6 XML
    // path.
    ExportTargets targets;
    (file.endsWith(QStringLiteral(".st"), Qt::CaseInsensitive) ? targets.stPath : targets.tc6Path) =
        file;
    exportBuiltProject(m_state.ProjectName, targets, m_log);
}
