#include "window/MainWindow.h"

#include "check/WorkbookCheck.h"
#include "common/Failure.h"
#include "run/TemplateRunCheck.h"
#include "template/TemplateDocument.h"
#include "window/TemplateView.h"

#include <QComboBox>
#include <QFile>

namespace {

// The template's text for the view; none when it cannot be read or is beyond the bound.
QString templateSource(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxTemplateBytes)
        return QString();
    return QString::fromUtf8(file.read(kMaxTemplateBytes));
}

} // namespace

DiagnosticList MainWindow::checkWorkbookFile(const QString &workbook)
{
    m_checkedTemplate.clear();
    try {
        FileWorkbooks excel; // the run's workbooks stay as they are
        excel.Open(workbook);
        m_checkedTemplate = templateNamedInB2(excel, workbook);
    } catch (const Failure &e) {
        m_log.LogError(e.message());
        return {};
    }
    m_log.LogLine(QStringLiteral("Checking template ") + m_checkedTemplate);
    return CheckTemplateFollowingRun(m_checkedTemplate, workbook);
}

// "Use active sheet": the workbook active in the workbook component the run uses, read
// through it as a run reads it (LibreOffice's unsaved edits included).
DiagnosticList MainWindow::checkActiveWorkbook()
{
    m_checkedTemplate.clear();
    m_excel.useOffice = m_settings.UseLibreOffice;
    DiagnosticList list;
    try {
        m_excel.Attach();
        const QString workbook = m_excel.ActiveWorkbookPath() + u'/' + m_excel.ActiveWorkbookName();
        m_checkedTemplate = templateNamedInB2(m_excel, workbook);
        m_log.LogLine(QStringLiteral("Checking template ") + m_checkedTemplate);
        list = CheckTemplateFollowingActiveRun(m_excel, workbook, m_checkedTemplate);
    } catch (const Failure &e) {
        m_log.LogError(QStringLiteral("Check: no active workbook to check (%1)").arg(e.message()));
    }
    try {
        m_excel.Detach();
    } catch (const Failure &) {
        // the workbooks stay open in the application either way
    }
    return list;
}

void MainWindow::CheckTemplateClick()
{
    if (m_worker)
        return; // a run is reading the same files
    const int index = m_boxes[0]->currentIndex();
    if (index < 0) {
        m_log.LogError(QStringLiteral("Check: choose the workbook whose template to check"));
        return;
    }
    const DiagnosticList list =
        index == 0 ? checkActiveWorkbook() : checkWorkbookFile(m_boxes[0]->itemText(index));
    if (m_checkedTemplate.isEmpty())
        return;
    const QString templatePath = m_checkedTemplate;
    const std::vector<Diagnostic> sorted = list.sorted();
    for (const Diagnostic &d : sorted) {
        if (d.severity == Severity::Error)
            m_log.LogError(d.text());
        else
            m_log.LogLine(d.text());
    }
    m_log.LogLine(list.summary());
    if (!m_ShowDebugInformation1->isChecked())
        ShowDebugInformation1Click();
    m_PageControl1->showCheck(templatePath, templateSource(templatePath), sorted);
}
