/*
 * Dispatches the first command-line word to a command's runner and returns the exit status that
 * runner gives. The cells command reads a block from a workbook and prints it as tab-separated
 * rows. With --office it reads through the office connection, otherwise from the file. The office
 * command starts a visible office process. Usage errors return kUsageStatus after a message, a
 * Failure thrown while running returns kFailureStatus, and an unrecognised or missing command
 * prints every usage.
 */
#include "app/CommandLine.h"

#include "run/CheckCommandLine.h"
#include "run/GenerateCommandLine.h"
#include "run/ProjectExport.h"

#include "common/ExitStatus.h"
#include "common/Failure.h"
#include "common/LenientInt.h"
#include "workbook/FileWorkbooks.h"
#include "workbook/OfficeWorkbooks.h"

namespace {

const char *const kCellsUsage =
    "usage: tessily cells [--office] WORKBOOK SHEET RANGE\n"
    "  SHEET     sheet number from 1 in tab order\n"
    "  RANGE     a block in A1 notation, such as A1:L40 (or one cell, such as B2)\n";
const char *const kOfficeUsage = "usage: tessily office\n";
const char *const kVersionUsage = "usage: tessily --version\n";

// Every command's usage, each as the command itself prints it.
void printUsage(QTextStream &err)
{
    // The order here is the order of the printed usage list, generate first and --version last.
    for (const char *usage :
         {generateUsage(), kCellsUsage, kOfficeUsage, checkUsage(), exportUsage(), kVersionUsage})
        err << usage;
    err << "  A usage error of any command exits with 64.\n";
}

} // namespace

int runCellsCommand(QStringList arguments, QTextStream &out, QTextStream &err)
{
    // Arguments arrive by value, so dropping --office here leaves the caller's list as it was;
    // --office counts only as the first word.
    const bool office = !arguments.isEmpty() && arguments.front() == u"--office";
    if (office)
        arguments.removeFirst();
    if (arguments.size() != 3) {
        err << "tessily cells: WORKBOOK, SHEET and RANGE expected, " << arguments.size()
            << (arguments.size() == 1 ? " argument" : " arguments") << " given\n"
            << kCellsUsage;
        return kUsageStatus;
    }
    const std::optional<int> sheetNumber = tryReadInt(arguments[1]);
    if (!sheetNumber) {
        err << "tessily: sheet number expected, not \"" << arguments[1] << "\"\n";
        return kUsageStatus;
    }
    // One corner, such as B2, splits into a list of one, so front and back below name the same
    // cell; A1:L40 gives two. Three or more parts are refused here, and other malformed corners
    // are left to Range.
    const QStringList corners = arguments[2].split(u':');
    if (corners.size() > 2) {
        err << "tessily: range expected, such as A1:L40, not \"" << arguments[2] << "\"\n";
        return kUsageStatus;
    }
    try {
        std::unique_ptr<WorkbookComponent> workbooks;
        if (office)
            workbooks = std::make_unique<OfficeWorkbooks>();
        else
            workbooks = std::make_unique<FileWorkbooks>();
        workbooks->Open(arguments[0]);
        const auto sheet = workbooks->Sheet(*sheetNumber);
        const CellBlock block = sheet->Range(corners.front(), corners.back());
        // Rows and columns count from 1: a block of A1:B2 prints two lines, each of two texts
        // joined by one tab.
        for (int r = 1; r <= block.rows(); ++r) {
            for (int c = 1; c <= block.columns(); ++c) {
                if (c > 1)
                    out << '\t';
                out << block.text(r, c);
            }
            out << '\n';
        }
        out.flush();
        return kSuccessStatus;
    } catch (const Failure &e) {
        err << e.message() << '\n';
        return kFailureStatus;
    }
}

int runOfficeCommand(QTextStream &out, QTextStream &err)
{
    try {
        startVisibleOffice();
        out << "LibreOffice Calc started, listening on the pipe " << officePipeName()
            << ": open the workbook there and generate with --office or the window\n";
        return kSuccessStatus;
    } catch (const Failure &e) {
        err << "tessily: " << e.message() << '\n';
        return kFailureStatus;
    }
}

int runCommandLine(const QStringList &arguments, QTextStream &out, QTextStream &err)
{
    if (!arguments.isEmpty() && arguments.front() == u"generate")
        return runGenerateCommandLine(arguments.mid(1), out, err);
    if (!arguments.isEmpty() && arguments.front() == u"cells")
        return runCellsCommand(arguments.mid(1), out, err);
    // office takes no arguments: "office x" is not matched here and falls through to the usage
    // list.
    if (arguments.size() == 1 && arguments.front() == u"office")
        return runOfficeCommand(out, err);
    if (!arguments.isEmpty() && arguments.front() == u"check")
        return runCheckCommand(arguments.mid(1), out, err);
    if (!arguments.isEmpty() && arguments.front() == u"export")
        return runExportCommand(arguments.mid(1), out, err);
    printUsage(err);
    return kUsageStatus;
}
