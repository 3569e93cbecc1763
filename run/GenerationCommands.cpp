#include "run/GenerationCommands.h"

#include "run/RunState.h"

GenerationOutcome GenerationCommands::BtnGenerateClick()
{
    GenerationOutcome outcome;
    outcome.generated = generateAll();
    if (outcome.generated)
        outcome.compiled = m_steps.CompileProject();
    if (outcome.compiled && Download)
        outcome.download = m_steps.DownloadProject();
    // Only a cancel by the last run's start-up macro keeps the workbench from starting.
    if (m_state.bStartStraton && StartStraton)
        outcome.workbenchStarted = m_steps.StartWorkbench(m_state.BenchoraProjectList);
    return outcome;
}

std::vector<WorkbookChooser> GenerationCommands::chosenWorkbooks() const
{
    std::vector<WorkbookChooser> workbooks{cbExcelSheet};
    if (!XtraSheetsVisible)
        return workbooks;
    for (const WorkbookChooser *chooser : {&cbExcelSheet2, &cbExcelSheet3, &cbExcelSheet4}) {
        if (chooser->selectedIndex > 0)
            workbooks.push_back(*chooser);
    }
    return workbooks;
}

// The main workbook's run starts a new log; each further one adds to it.
bool GenerationCommands::generateAll()
{
    bool keepLog = false;
    for (const WorkbookChooser &chooser : chosenWorkbooks()) {
        if (!m_steps.GenerateFromWorkbook(chooser, keepLog))
            return false;
        keepLog = true;
    }
    return true;
}
