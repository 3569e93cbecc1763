/*
 * Checks a template file and, when given one, a workbook against it, collecting every problem as a
 * diagnostic instead of stopping at the first. The template is read once, then checked as text
 * into a model and signal-sheet state. Only when that check finds it readable does the workbook
 * step run, with the same bytes, model and sheet. That step first compares the template named in
 * the workbook's B2 cell with the one being checked, then checks the workbook against the
 * template's VersionInfo element. The two public entry points differ only in where the workbook
 * comes from: a file opened here, or one already active in the caller's component.
 */
#include "check/CheckCommand.h"

#include "check/TemplateCheck.h"
#include "check/WorkbookCheck.h"
#include "check/WorkbookFindings.h"
#include "common/Failure.h"
#include "template/SignalSheetState.h"
#include "template/TemplateDocument.h"
#include "template/TemplateModel.h"
#include "workbook/FileWorkbooks.h"

#include <QFile>
#include <QFileInfo>
#include <functional>

namespace {

QByteArray readTemplate(const QString &path, DiagnosticList &list)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // An unopenable file yields one error at 0,0 with the system's reason; the empty result is
        // unused because the caller stops on that error.
        list.add({path, 0, 0, QString(), Severity::Error, file.errorString()});
        return {};
    }
    // The size is checked before readAll, so an oversized file is never loaded; the limit is shown
    // in whole MB by integer division.
    if (file.size() > kMaxTemplateBytes) {
        list.add({path, 0, 0, QString(), Severity::Error,
                  QStringLiteral("the file is larger than %1 MB")
                      .arg(kMaxTemplateBytes / (1024 * 1024))});
        return {};
    }
    return file.readAll();
}

bool sameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    // canonicalFilePath is empty for a path that does not exist, so two missing files never match,
    // while links and relative forms of one file do.
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// The workbook active in `excel` against the template read from `source`.
void checkWorkbook(WorkbookComponent &excel, const QString &workbookPath,
                   const QString &templatePath, const QByteArray &source,
                   const TemplateModel &model, const SignalSheetState &sheet, DiagnosticList &list,
                   SignalRowCheck rows = SignalRowCheck::Read)
{
    try {
        QString b2;
        const QString named = templateNamedInB2(excel, workbookPath, &b2);
        const auto b2Finding = [&](const Finding &f) {
            // B2 findings point at row 2, column 2 of Sheet(1) and keep the finding's id.
            Diagnostic d{workbookPath, 2, 2, excel.Sheet(1)->Name(), f.severity, f.message};
            d.id = f.id;
            list.add(d);
        };
        // A missing file is reported first because sameFile is false for it too and could not tell
        // missing from different.
        if (!QFileInfo(named).isFile())
            b2Finding(WorkbookFinding::templateMissing(b2, named));
        else if (!sameFile(named, templatePath))
            b2Finding(WorkbookFinding::otherTemplate(b2));
        const QDomDocument document = ParseTemplateDocument(source, templatePath);
        list.append(CheckWorkbookAgainstTemplate(
            excel, workbookPath,
            document.documentElement().firstChildElement(QStringLiteral("VersionInfo")), model,
            sheet, rows));
    } catch (const Failure &e) {
        // A Failure from reading B2, parsing or the check adds one error, and the diagnostics
        // already listed stay.
        list.add({workbookPath, 0, 0, QString(), Severity::Error, e.message()});
    }
}

// The template check, then, when the template can be read, `checkOpen` on what it read.
using WorkbookStep = std::function<void(const QByteArray &source, const TemplateModel &model,
                                        const SignalSheetState &sheet, DiagnosticList &list)>;
DiagnosticList checkTemplateThen(const QString &templatePath, const WorkbookStep &checkOpen)
{
    DiagnosticList list;
    const QByteArray source = readTemplate(templatePath, list);
    // The list is new here, so any error in it can only be readTemplate's.
    if (list.hasErrors())
        return list;
    TemplateModel model;
    SignalSheetState sheet;
    bool readable = false;
    list.append(CheckTemplateText(source, templatePath, model, sheet, readable));
    // A template that cannot be read says nothing about the workbook.
    if (readable && checkOpen)
        checkOpen(source, model, sheet, list);
    return list;
}

} // namespace

DiagnosticList CheckTemplateAndWorkbook(const QString &templatePath, const QString &workbookPath)
{
    if (workbookPath.isEmpty())
        return checkTemplateThen(templatePath, nullptr);
    return checkTemplateThen(templatePath, [&](const QByteArray &source, const TemplateModel &model,
                                               const SignalSheetState &sheet,
                                               DiagnosticList &list) {
        FileWorkbooks excel;
        try {
            excel.Open(workbookPath);
        } catch (const Failure &e) {
            list.add({workbookPath, 0, 0, QString(), Severity::Error, e.message()});
            return;
        }
        checkWorkbook(excel, workbookPath, templatePath, source, model, sheet, list);
    });
}

DiagnosticList CheckTemplateAndActiveWorkbook(WorkbookComponent &excel, const QString &workbookPath,
                                              const QString &templatePath, SignalRowCheck rows)
{
    return checkTemplateThen(templatePath, [&](const QByteArray &source, const TemplateModel &model,
                                               const SignalSheetState &sheet,
                                               DiagnosticList &list) {
        // Unlike CheckTemplateAndWorkbook, which always uses the default Read, the caller's row
        // check is passed on.
        checkWorkbook(excel, workbookPath, templatePath, source, model, sheet, list, rows);
    });
}
