#pragma once

#include "app/ChosenWorkbooks.h"
#include "app/Settings.h"
#include "common/Diagnostics.h"
#include "common/RunLog.h"
#include "expand/ProvenanceRecorder.h"
#include "run/GenerationCommands.h"
#include "run/GenerationReport.h"
#include "run/GenerationRun.h"
#include "run/RunState.h"
#include "window/PromptDialog.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class DownloadDialog;
class DownloadSession;
class LogView;
class Middleware;
class OptionsDialog;
class QAction;
class QUrl;
class QComboBox;
class QListWidget;
class QPushButton;
class QSplitter;
class QThread;
class QToolButton;
class TemplateView;
class TK5DB;

// The main window (TForm1): up to four workbooks with their shared history, the Generate
// command, the run log and the template view. It owns the run's state, log and settings; the
// Generate command runs on a worker thread so that the window keeps painting and answering.
class MainWindow final : public QMainWindow {
    Q_OBJECT
    static constexpr const char *kCaption =
        "Virerur Code generator V1.53B1 (2017/06/30) XE (Macros)";

public:
    using FilePicker = std::function<QString(QWidget *parent)>;
    static constexpr int kBoxes = Settings::kWorkbookBoxes;

    // The project database wrapper and the middleware are made before the window. Loads the
    // settings: the options from the user's option store, the workbook history and
    // selections from `historyPath`.
    MainWindow(TK5DB &db, Middleware &middleware, const QString &historyPath,
               QWidget *parent = nullptr);
    // Saves the settings unless closing the window has saved them.
    ~MainWindow() override;

    RunLog &log() { return m_log; }
    RunState &state() { return m_state; }
    PromptDialog &prompts() { return m_prompts; }
    Settings &settings() { return m_settings; }
    // Replaces the file dialog of the Browse buttons (tests pick a file).
    void setFilePicker(FilePicker picker) { m_pickFile = std::move(picker); }
    // Replaces the save dialog of the export (tests pick a file name).
    void setExportPicker(FilePicker picker) { m_pickExportFile = std::move(picker); }
    // How a file is opened in the desktop's browser: QDesktopServices unless replaced (tests).
    using UrlOpener = std::function<bool(const QUrl &url)>;
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    bool generating() const { return m_worker != nullptr; }
    // The pixel width of the widest log line in the log's font.
    int horizontalExtent() const;

    void BtnGenerateClick();
    void ButtonBrowseClick(int box);
    // Chooses the workbooks given to the program, one per box from the first (at most four):
    // each selected in its box as Browse would, added to the history when it is new.
    void chooseWorkbooks(const QStringList &paths);
    void cbExcelSheetKeyDown(int box, int key);
    void ImgPlusClick();
    void S1Click();
    void ShowDebugInformation1Click();
    void OpeninNotepad1Click();
    void PelagrinHelp1Click();
    // Checks the template of the workbook selected in the first box, and the workbook with
    // it: the diagnostics go to the log, the template view shows the template with their
    // lines marked.
    void CheckTemplateClick();
    // Exports the last generated project as PLCopen TC6 XML or plain Structured Text, by the
    // name the user picks; the outcome goes into the log.
    void ExportProjectClick();
    // Writes the generation report of the last Generate command into the temporary folder
    // and opens it in the desktop's browser; false (with a message box) when it cannot.
    bool OpenReportClick();
    // Where that report is written.
    static QString reportPath();

signals:
    // The Generate command has ended and the window shows its result.
    void generateFinished(const GenerationOutcome &outcome);

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The check of the workbook at `workbook`, or of the one active in the run's workbook
    // component; each leaves the template it read in m_checkedTemplate.
    DiagnosticList checkWorkbookFile(const QString &workbook);
    DiagnosticList checkActiveWorkbook();
    void buildMenu();
    QWidget *buildWorkbookBar();
    QWidget *buildExtraSheets();
    QWidget *buildLogArea();
    void FormCreate();
    void FormDestroy();
    void reportUnsavedSettings(const QString &message);
    void placeWindow();
    void fillWorkbookBoxes();
    void chooseWorkbook(int box, const QString &path);
    void setExtraSheetsVisible(bool visible);
    void showDebugView(bool visible);
    void addLogLine(const QString &line);
    GenerationSteps generationSteps();
    // The download of the last run's project through the download dialog: 1 downloaded, 2
    // closed by the user, 3 not connected.
    DownloadResult downloadProject();
    void finishGenerate();
    void keepReport();
    // With "Show the changes before writing the project": plans the chosen workbooks, shows
    // the plan and tells whether the user chose to write the project. Runs on the worker.
    bool confirmPlan();
    // Runs `step` on the window's thread and waits for it when called from the worker.
    template <typename Result> Result onWindowThread(const std::function<Result()> &step);

    TK5DB &m_db;
    QString m_historyPath;
    Settings m_settings;
    RunLog m_log;
    PromptDialog m_prompts;
    RunState m_state;
    QString m_checkedTemplate; // the template the last check read; empty when none
    ChosenWorkbooks m_excel;
    GenerationRun m_run;
    std::unique_ptr<DownloadSession> m_downloadSession;
    std::unique_ptr<GenerationCommands> m_commands;
    GenerationOutcome m_outcome;
    // The window's runs record where their output came from, for the report its command
    // opens after any run: the record of the last command's runs, with its log.
    ProvenanceRecorder m_provenance;
    ReportInput m_report;
    QElapsedTimer m_generateTimer;
    QThread *m_worker = nullptr;
    QStringList m_compilerErrors; // filled by the compilation, shown after the command
    FilePicker m_pickFile;
    FilePicker m_pickExportFile;
    bool m_closeWhenFinished = false; // the user closed the window while a command ran
    bool m_settingsSaved = false;     // by the close, so that the destructor saves nothing
    UrlOpener m_openUrl;

    std::array<QComboBox *, kBoxes> m_boxes{};
    std::array<QPushButton *, kBoxes> m_browse{};
    QPushButton *m_BtnGenerate = nullptr;
    QToolButton *m_ImgPlus = nullptr;
    QToolButton *m_ImgMinus = nullptr;
    QWidget *m_XtraSheets = nullptr;
    QSplitter *m_Splitter1 = nullptr;
    TemplateView *m_PageControl1 = nullptr;
    LogView *m_ListBox1 = nullptr;
    QListWidget *m_CompilerErrorList = nullptr;
    QAction *m_Download1 = nullptr;
    QAction *m_StartSTRATON1 = nullptr;
    QAction *m_ForceGenerateDebugCode = nullptr;
    QAction *m_ForceEmbedSymbolsOfAllVariables = nullptr;
    QAction *m_ShowDebugInformation1 = nullptr;
    QAction *m_OpeninNotepad1 = nullptr;
    QAction *m_CheckTemplate = nullptr;
    QAction *m_ExportProject = nullptr;
    QAction *m_OpenReport = nullptr;
    DownloadDialog *m_DownloadForm = nullptr;
    OptionsDialog *m_OptionsForm = nullptr;
};
