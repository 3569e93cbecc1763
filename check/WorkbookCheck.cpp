/*
 * Checks an open workbook against a parsed template the way a run reads it, collecting diagnostics
 * into one list. CheckWorkbookAgainstTemplate builds a WorkbookChecker and calls version,
 * mainProgram and, when asked, signalSheet, in that order, so findings come out grouped by step.
 * Each step reports through add, which names the sheet for the diagnostic. A Failure thrown while
 * reading a single cell ends that step without a finding, while an unreadable signal sheet is
 * reported. templateNamedInB2 resolves the template path written in B2 of the first sheet.
 */
#include "check/WorkbookCheck.h"

#include "check/WorkbookFindings.h"
#include "common/CommaText.h"
#include "common/Failure.h"
#include "common/RunLog.h"
#include "common/TextTrim.h"
#include "project/ProjectPath.h"
#include "template/SignalSheetState.h"
#include "template/SignalTypesParser.h"
#include "template/TemplateModel.h"
#include "template/UserInputCheck.h"
#include "workbook/SignalSheetReader.h"
#include "workbook/VersionInfo.h"
#include "workbook/WorkbookComponent.h"

#include <QDomElement>
#include <QFileInfo>

namespace {

// Holds the workbook, model and sheet state by reference, so they must outlive the checker; list
// gathers every finding.
struct WorkbookChecker {
    WorkbookComponent &excel;
    QString name;
    const TemplateModel &model;
    const SignalSheetState &sheet;
    DiagnosticList list;

    // When the sheet lookup throws Failure, the name falls back to "Sheet" plus the number: sheet
    // 3 gives "Sheet3".
    void add(int sheetNumber, int row, int column, const Finding &f)
    {
        QString sheetName = QStringLiteral("Sheet%1").arg(sheetNumber);
        try {
            sheetName = excel.Sheet(sheetNumber)->Name();
        } catch (const Failure &) {
        }
        Diagnostic d{name, row, column, sheetName, f.severity, f.message};
        d.id = f.id;
        list.add(std::move(d));
    }

    void version(const QDomElement &versionInfo)
    {
        TVersionInfo info;
        ReadVersionInfo(versionInfo, info);
        // A template without a version makes no check; the cell must equal the version exactly,
        // without trimming.
        if (info.Version.isEmpty())
            return;
        QString cell;
        try {
            cell = cellText(excel.Sheet(info.Sheet)->Cell(info.Row, info.Col));
        } catch (const Failure &) {
            return; // a run skips the check too
        }
        if (cell != info.Version)
            add(info.Sheet, info.Row, info.Col,
                WorkbookFinding::versionMismatch(cell, info.Version));
    }

    // The main program B5 names, its user inputs read from their cells as a run reads them.
    void mainProgram()
    {
        QString type;
        try {
            // B5: row 5, column 2 of sheet 1, trimmed before the lookup.
            type = trimText(cellText(excel.Sheet(1)->Cell(5, 2)));
        } catch (const Failure &) {
            return;
        }
        // An empty B5 skips the lookup and is reported as an undefined main program with an empty
        // name.
        TCodeTab *const *found = type.isEmpty() ? nullptr : model.MainCode.find(type);
        if (!found) {
            add(1, 5, 2, WorkbookFinding::undefinedMainProgram(type));
            return;
        }
        const UserInputList &inputs = (*found)->InputVariables;
        for (qsizetype i = 0; i < inputs.size(); ++i) {
            // Inputs without a record are skipped.
            if (const TUserInputType *input = inputs.valueAt(i).record.get())
                userInputCell(*input);
        }
    }

    void userInputCell(const TUserInputType &input)
    {
        const UserInputRecord &v = input.v;
        if (v.SheetNo == -1 || v.SheetNo == sheet.SignalTypeSheet)
            return; // the default, or a signal line's cell checked with the signal sheet
        QString value;
        try {
            value = cellText(excel.Sheet(v.SheetNo)->Cell(v.RowNo, v.ColNo));
        } catch (const Failure &) {
            return; // a run takes the default
        }
        // CheckUserInputValue may replace value, so the text as read is kept for the message and
        // the replaced value is reported as the default the run would use.
        const QString asRead = value;
        const UserInputCheckResult result = CheckUserInputValue(value, input);
        if (!result.accepted)
            add(v.SheetNo, v.RowNo, v.ColNo,
                WorkbookFinding::valueRejected(asRead, result.message, value));
    }

    // The signal sheet through the run's reader, every value kept as read; then each row as
    // the expansion and the reader's value check would see it.
    void signalSheet()
    {
        QStringList lines;
        RunLog log;
        // The reader gets a check that accepts everything, so each cell comes back as read; the
        // template's own column check runs afterwards, row by row.
        const SignalValueCheck acceptAll = [](int, QString &, QString &) { return true; };
        try {
            ReadSignalSheet(excel, sheet.readerLayout(), acceptAll, lines, log);
        } catch (const Failure &e) {
            add(sheet.SignalTypeSheet, 0, 0, WorkbookFinding::signalSheetUnreadable(e.message()));
            return;
        }
        const SignalValueCheck check = signalColumnCheck(model);
        // Rows start at SignalTypeRow, clamped to 0 when negative, and stop at the first type
        // isEndOfSignals accepts; columns are reported 1-based, so list index 0 is column 1.
        for (qsizetype row = std::max(sheet.SignalTypeRow, 0); row < lines.size(); ++row) {
            const QStringList cells = splitCommaText(lines[row]);
            const QString type = cells.value(sheet.SignalTypeColon);
            if (isEndOfSignals(type))
                break;
            if (!signalRow(int(row), cells, type))
                continue;
            for (qsizetype col = 0; col < cells.size(); ++col) {
                QString value = cells[col];
                QString message;
                // The check may rewrite value to its fallback; the finding shows the cell as read
                // and the rewritten value.
                if (!check(int(col) + 1, value, message))
                    add(sheet.SignalTypeSheet, int(row), int(col) + 1,
                        WorkbookFinding::valueRejected(cells[col], message, value));
            }
        }
    }

    // Whether the row holds a signal (not empty, not disabled); reports a type the template
    // lacks.
    bool signalRow(int row, const QStringList &cells, const QString &type)
    {
        // An empty type or any text in the disable column makes the row no signal; a type the
        // template lacks is reported but still returns true, so its cells are checked as well.
        if (trimText(type).isEmpty())
            return false;
        if (sheet.RowDisableColon >= 0 && !trimText(cells.value(sheet.RowDisableColon)).isEmpty())
            return false;
        if (!model.SignTypes.find(type))
            add(sheet.SignalTypeSheet, row, sheet.SignalTypeColon + 1,
                WorkbookFinding::undefinedSignalType(type));
        return true;
    }
};

} // namespace

DiagnosticList CheckWorkbookAgainstTemplate(WorkbookComponent &excel, const QString &name,
                                            const QDomElement &versionInfo,
                                            const TemplateModel &model,
                                            const SignalSheetState &sheet, SignalRowCheck rows)
{
    WorkbookChecker checker{excel, name, model, sheet, {}};
    checker.version(versionInfo);
    checker.mainProgram();
    if (rows == SignalRowCheck::Read)
        checker.signalSheet();
    return checker.list;
}

// B2 is row 2, column 2 of sheet 1; unlike the checker's steps this read is not guarded, so a
// Failure thrown by the workbook reaches the caller.
QString templateNamedInB2(WorkbookComponent &excel, const QString &workbookPath, QString *asWritten)
{
    const QString b2 = cellText(excel.Sheet(1)->Cell(2, 2));
    if (asWritten)
        *asWritten = b2;
    return pathFromWorkbook(b2, QFileInfo(workbookPath).absolutePath());
}
