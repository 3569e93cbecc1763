/*
 * Handles the main window's direct user actions: choosing and removing workbooks in the workbook
 * boxes, showing the extra boxes, editing options, showing the debug view, opening the log and
 * help, and closing. All workbook boxes hold one shared list of paths after their first entry, so
 * an index means the same path in every box; each add and each Delete-key removal is applied to
 * every box at the same index. Accepted options flow from the dialog into the settings and then
 * into the menu check marks. A close during a generation run waits for the run to end, and the
 * settings are saved once, on the first close that goes through.
 */
#include "window/MainWindow.h"

#include "app/HelpDocument.h"
#include "app/LogFile.h"
#include "window/LogView.h"
#include "window/OptionsDialog.h"
#include "window/TemplateView.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSplitter>
#include <QStatusBar>
#include <QToolButton>
#include <QUrl>

#include <algorithm>

void MainWindow::ButtonBrowseClick(int box)
{
    // A cancelled picker gives an empty path and leaves the boxes unchanged.
    const QString path = m_pickFile(this);
    if (!path.isEmpty())
        chooseWorkbook(box, path);
}

void MainWindow::chooseWorkbooks(const QStringList &paths)
{
    // Path i goes to box i; paths beyond the number of boxes are dropped and logged below.
    const int count = int(std::min<qsizetype>(paths.size(), kBoxes));
    for (int box = 0; box < count; ++box)
        chooseWorkbook(box, QFileInfo(paths[box]).absoluteFilePath());
    // More than one path means a box past the first was filled, so the extra boxes are shown.
    if (count > 1)
        setExtraSheetsVisible(true);
    if (paths.size() > kBoxes)
        m_log.LogLine(QStringLiteral("Only the first %1 workbooks given are chosen").arg(kBoxes));
}

void MainWindow::chooseWorkbook(int box, const QString &path)
{
    QComboBox *chosen = m_boxes[box];
    // The search starts at 1 because entry 0 is each box's own fixed entry; the case-insensitive
    // match treats "C:/A.xlsx" and "c:/a.xlsx" as one path, which is then only selected in this
    // box.
    for (int i = 1; i < chosen->count(); ++i) {
        if (chosen->itemText(i).compare(path, Qt::CaseInsensitive) == 0) {
            chosen->setCurrentIndex(i);
            return;
        }
    }
    // A new path is appended to every box so the indices stay aligned, but only the chosen box
    // selects it.
    for (QComboBox *each : m_boxes)
        each->addItem(path);
    chosen->setCurrentIndex(chosen->count() - 1);
}

void MainWindow::cbExcelSheetKeyDown(int box, int key)
{
    const int index = m_boxes[box]->currentIndex();
    // Only Delete on a path entry acts; the fixed entry 0 and an empty selection (-1) are never
    // removed.
    if (key != Qt::Key_Delete || index < 1)
        return;
    for (QComboBox *each : m_boxes) {
        // Captured before removal because removing the selected item changes the current index.
        const bool selected = each->currentIndex() == index;
        each->removeItem(index);
        if (selected)
            each->setCurrentIndex(0);
    }
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        for (int box = 0; box < kBoxes; ++box) {
            // Delete in a workbook box is consumed here so the combo box never handles it itself;
            // other keys and objects go to the base filter.
            if (watched == m_boxes[box] &&
                static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
                cbExcelSheetKeyDown(box, Qt::Key_Delete);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::ImgPlusClick()
{
    setExtraSheetsVisible(m_XtraSheets->isHidden());
}

void MainWindow::setExtraSheetsVisible(bool visible)
{
    m_XtraSheets->setVisible(visible);
    m_ImgPlus->setVisible(!visible);
    m_ImgMinus->setVisible(visible);
}

void MainWindow::S1Click()
{
    m_OptionsForm->setOptions(m_settings);
    if (m_OptionsForm->exec() != QDialog::Accepted)
        return;
    m_OptionsForm->getOptions(m_settings);
    m_Download1->setChecked(m_settings.Download);
    m_StartSTRATON1->setChecked(m_settings.StartStraton);
    m_ForceGenerateDebugCode->setChecked(m_settings.DebugGen);
    m_ForceEmbedSymbolsOfAllVariables->setChecked(m_settings.EmbedSymb);
}

void MainWindow::ShowDebugInformation1Click()
{
    m_ShowDebugInformation1->trigger(); // flips the check mark, then shows or hides the view
}

void MainWindow::showDebugView(bool visible)
{
    m_settings.ShowDebug = visible;
    m_PageControl1->setVisible(visible);
    // The splitter's own relayout would hide its handle later; the view and its splitter
    // change together.
    m_Splitter1->handle(1)->setVisible(visible);
}

void MainWindow::OpeninNotepad1Click()
{
    OpenLogInEditor(m_log, m_prompts);
}

void MainWindow::PelagrinHelp1Click()
{
    const QString document = helpDocumentPath(pelagrinInstallFolder());
    const bool opened =
        QFileInfo::exists(document) && QDesktopServices::openUrl(QUrl::fromLocalFile(document));
    if (!opened)
        m_prompts.message(windowTitle(), QStringLiteral("Not able to open help file"));
}

void MainWindow::addLogLine(const QString &line)
{
    m_ListBox1->appendLine(line);
}

int MainWindow::horizontalExtent() const
{
    return m_ListBox1->horizontalExtent();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // The run holds the state and the project; the window closes when it has ended.
    if (m_worker) {
        // The flag is read by finishGenerate, which calls close() again once the worker has ended.
        m_closeWhenFinished = true;
        statusBar()->showMessage(QStringLiteral("Generating: the window closes when it ends"));
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
    // The flag keeps FormDestroy to a single run even when the window is closed again.
    if (!m_settingsSaved) {
        FormDestroy();
        m_settingsSaved = true;
    }
}
