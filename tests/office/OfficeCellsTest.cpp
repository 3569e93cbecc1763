/*
 * Compares the workbook component that reads files with the one that goes through LibreOffice,
 * over a generated workbook, fixtures and real-world workbooks: every cell of a block must give
 * the same text through both. It also checks the cells command with and without --office, and
 * dates of the 1904 system. It checks a formula with no cached value, which only LibreOffice
 * computes, and how workbooks and sheets are found and named in failures. A second bridge must
 * reuse the shared LibreOffice, and files that are not workbooks must fail with their path.
 */
#include "office/OfficeTestSupport.h"

#include "app/CommandLine.h"
#include "common/Failure.h"
#include "support/QtPrinters.h"
#include "support/XlsxTestBook.h"
#include "support/ZipPackage.h"
#include "workbook/CellAddress.h"
#include "workbook/FileWorkbooks.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs the cells command in-process, capturing both streams. It returns the output on status 0 and
// the error text otherwise, and hands back the status when a pointer is given.
QString cellsThrough(const QStringList &arguments, int *status = nullptr)
{
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    const int result = runCommandLine(QStringList{"cells"} + arguments, o, e);
    if (status)
        *status = result;
    return result == 0 ? out : err;
}

// Every text of a block, read through one component.
QStringList blockTexts(WorkbookComponent &books, const QString &path, int sheet,
                       const QString &last)
{
    books.Open(path);
    // Reads the rectangle from A1 to last and lists each cell row by row as, for example, "B1=42",
    // so a mismatch shows which cell differs.
    const CellBlock block = books.Sheet(sheet)->Range("A1", last);
    QStringList texts;
    for (int r = 1; r <= block.rows(); ++r)
        for (int c = 1; c <= block.columns(); ++c)
            texts << QStringLiteral("%1%2=%3").arg(columnName(c)).arg(r).arg(block.text(r, c));
    return texts;
}

// Writes one sheet with text, numbers, the inexact sum 0.1 + 0.2, a tiny negative, two booleans,
// values in a custom date format and in a built-in format, a percentage, and 1e20. It adds a
// numeric and a string formula with cached results. The string at D4 stretches the used range to
// four rows and columns.
QString writeKindsWorkbook(const QString &path)
{
    XlsxTestBook book(path);
    lxw_worksheet *sheet = book.addSheet("Kinds");
    worksheet_write_string(sheet, 0, 0, "text", nullptr);
    worksheet_write_number(sheet, 0, 1, 42, nullptr);
    worksheet_write_number(sheet, 0, 2, 0.1 + 0.2, nullptr);
    worksheet_write_number(sheet, 0, 3, -1.5e-7, nullptr);
    worksheet_write_boolean(sheet, 1, 0, 1, nullptr);
    worksheet_write_boolean(sheet, 1, 1, 0, nullptr);
    worksheet_write_number(sheet, 1, 2, 45000, book.numberFormat("yyyy-mm-dd"));
    worksheet_write_number(sheet, 1, 3, 45000.75, book.builtInNumberFormat(22));
    worksheet_write_number(sheet, 2, 0, 12.5, book.numberFormat("0.00%"));
    // The last argument is the result stored with the formula, which is all that a reader of the
    // file alone can show.
    worksheet_write_formula_num(sheet, 2, 1, "=B1*2", nullptr, 84);
    worksheet_write_formula_str(sheet, 2, 2, "=A1&\"!\"", nullptr, "text!");
    worksheet_write_string(sheet, 3, 3, "far corner", nullptr);
    worksheet_write_number(sheet, 2, 3, 1e20, nullptr);
    return book.save();
}

} // namespace

TEST(OfficeCells, EveryKindOfValueGivesTheSameTextThroughBothComponents)
{
    QTemporaryDir dir;
    const QString xlsx = writeKindsWorkbook(dir.filePath("kinds.xlsx"));
    // Each range reaches past the written cells, so empty cells must agree as well.
    const struct {
        QString path;
        int sheet;
        QString last;
    } cases[] = {
        {xlsx, 1, "F6"},
        {QStringLiteral(TESSILY_FIXTURES "/ods/values.ods"), 1, "H20"},
        {QStringLiteral(TESSILY_FIXTURES "/ods/lo-booleans.ods"), 1, "F10"},
        {QStringLiteral(TESSILY_FIXTURES "/xls/values-libreoffice.xls"), 1, "H20"},
    };
    for (const auto &c : cases) {
        FileWorkbooks files;
        OfficeWorkbooks office;
        QStringList fromFile = blockTexts(files, c.path, c.sheet, c.last);
        const QStringList fromOffice = blockTexts(office, c.path, c.sheet, c.last);
        // Calc hands over a cell's text without the tabs and line breaks inside a paragraph
        if (c.path.endsWith(".ods"))
            fromFile.replaceInStrings("C7=  lead   inner\ttab\nbreak ",
                                      "C7=  lead   innertabbreak ");
        EXPECT_EQ(fromOffice, fromFile) << c.path.toStdString();
    }
}

// Workbooks that users of spreadsheet libraries sent with their bug reports: the date
// system of 1904, a package whose local headers disagree with its directory, a string cut at
// its record's end, Excel 5.0/95.
TEST(OfficeCells, RealWorldWorkbooksGiveTheSameTextsThroughBothComponents)
{
    const struct {
        const char *file;
        const char *last;
    } cases[] = {
        {"48962.xlsx", "F8"},
        {"1904DateWindowing.xls", "B2"},
        {"64667.xlsx", "G6"},
        {"MalformedSSTCount.xlsx", "D3"},
        {"61045_govdocs1_626534.xls", "O40"},
        {"59074.xls", "O20"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = QStringLiteral(TESSILY_FIXTURES "/realworld/") + c.file;
        FileWorkbooks files;
        OfficeWorkbooks office;
        // A new pair of components for each workbook, so nothing carries over from one case to the
        // next.
        EXPECT_EQ(blockTexts(office, path, 1, c.last), blockTexts(files, path, 1, c.last));
    }
}

TEST(OfficeCells, DatesOfThe1904SystemAreTheDaysTheWorkbookShows)
{
    // The C locale fixes the short date format, so the expected text does not depend on the
    // machine's locale.
    const QLocale c = QLocale::c();
    const struct {
        const char *file;
        int row;
        int column;
        QDate date;
    } cases[] = {
        {"48962.xlsx", 3, 5, QDate(2008, 3, 15)},
        {"1904DateWindowing.xls", 1, 1, QDate(2000, 1, 1)},
    };
    for (const auto &d : cases) {
        SCOPED_TRACE(d.file);
        OfficeWorkbooks office;
        office.Open(QStringLiteral(TESSILY_FIXTURES "/realworld/") + d.file);
        // The value must be typed as a date and print as the day the workbook shows, which holds
        // only if the 1904 system is taken into account.
        const CellValue value = office.Sheet(1)->Cell(d.row, d.column);
        EXPECT_EQ(value.kind, CellKind::Date);
        EXPECT_EQ(cellText(value, c), c.toString(d.date, QLocale::ShortFormat));
    }
}

TEST(OfficeCells, CellsCommandReadsThroughLibreOfficeWithTheSameOutput)
{
    QTemporaryDir dir;
    const QString xlsx = writeKindsWorkbook(dir.filePath("kinds.xlsx"));
    int status = -1;
    // The --office run's status is kept, and its text must equal the direct run's text whole. The
    // first row starts with text and 42, separated by tabs.
    const QString office = cellsThrough({"--office", xlsx, "1", "A1:D4"}, &status);
    EXPECT_EQ(status, 0) << office.toStdString();
    EXPECT_EQ(office, cellsThrough({xlsx, "1", "A1:D4"}));
    EXPECT_TRUE(office.startsWith("text\t42\t")) << office.toStdString();
}

TEST(OfficeCells, AFormulaWithoutACachedValueIsComputedByLibreOfficeAndEmptyFromTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("uncached.xlsx");
    // A literal 20, a numeric formula and a string formula, the two formulas without a cached
    // value. The file reader has nothing to show for B1 and C1, while LibreOffice computes 42 and
    // "ab".
    auto parts = minimalXlsxParts("<row r=\"1\"><c r=\"A1\"><v>20</v></c>"
                                  "<c r=\"B1\"><f>A1+22</f></c>"
                                  "<c r=\"C1\" t=\"str\"><f>\"a\"&amp;\"b\"</f></c></row>");
    // LibreOffice finds the parts by their content types
    const QByteArray types = "application/vnd.openxmlformats-officedocument.spreadsheetml.";
    // Declares the content types of the workbook, sheet and styles parts.
    setPart(parts, "[Content_Types].xml",
            "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/"
            "content-types\"><Default Extension=\"rels\" ContentType=\"application/"
            "vnd.openxmlformats-package.relationships+xml\"/>"
            "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
            "<Override PartName=\"/xl/workbook.xml\" ContentType=\"" +
                types +
                "sheet.main+xml\"/>"
                "<Override PartName=\"/xl/worksheets/sheet1.xml\" ContentType=\"" +
                types +
                "worksheet+xml\"/>"
                "<Override PartName=\"/xl/styles.xml\" ContentType=\"" +
                types + "styles+xml\"/></Types>");
    writeZipPackage(path, parts);
    FileWorkbooks files;
    OfficeWorkbooks office;
    EXPECT_EQ(blockTexts(files, path, 1, "C1"), (QStringList{"A1=20", "B1=", "C1="}));
    EXPECT_EQ(blockTexts(office, path, 1, "C1"), (QStringList{"A1=20", "B1=42", "C1=ab"}));
}

TEST(OfficeCells, SheetsAndWorkbooksAreFoundAsTheRunExpects)
{
    QTemporaryDir dir;
    // Two sheets, One and Two. After the open, first.ods is the active workbook, reported with its
    // name and folder.
    const QString first = writeMacroOds(dir.filePath("first.ods"),
                                        odsTable("One", {{"a"}}) + odsTable("Two", {{"b"}}), {});
    OfficeWorkbooks office;
    office.Open(first);
    EXPECT_EQ(office.ActiveWorkbookName(), "first.ods");
    EXPECT_EQ(office.ActiveWorkbookPath(), dir.path());
    EXPECT_EQ(office.Sheet(2)->Name(), "Two");
    EXPECT_EQ(cellText(office.Sheet(2)->Cell(1, 1)), "b");

    // Runs a call and returns the Failure's message, or "no failure" when the call returns
    // normally, so each expectation compares text.
    const auto failure = [&](auto call) {
        try {
            call();
        } catch (const Failure &e) {
            return e.message();
        }
        return QStringLiteral("no failure");
    };
    EXPECT_TRUE(failure([&] { office.Sheet(3); }).endsWith("first.ods: there is no sheet 3"));
    EXPECT_EQ(failure([&] { office.Activate("other.ods"); }),
              "No open workbook is named other.ods");
    EXPECT_EQ(failure([&] { office.Open(dir.filePath("none.ods")); }),
              dir.filePath("none.ods") + ": file not found");
    // "1A" is not a cell address, so asking for the range fails.
    EXPECT_TRUE(failure([&] { office.Sheet(1)->Range("A1", "1A"); }).contains("no cell range"));

    // a second bridge finds the document open in the same LibreOffice by its file name. A
    // bridge that starts a LibreOffice of its own (when the shared one does not take the
    // connection or fails the greeting) would not: such a failure says so.
    const QString own =
        sharedOfficePipe() + QStringLiteral("-%1").arg(QCoreApplication::applicationPid());
    ASSERT_EQ(officeListeningOn(own), 0) << "the first bridge started a LibreOffice of its own";
    OfficeWorkbooks second;
    // The name is given in upper case, so the lookup must ignore letter case. The message says
    // which of the two ways the lookup failed.
    EXPECT_EQ(failureOf([&] { second.Activate("FIRST.ODS"); }), "no failure")
        << (officeListeningOn(own) != 0 ? "the second bridge started a LibreOffice of its own"
                                        : "the shared LibreOffice does not list the workbook");
    EXPECT_EQ(second.ActiveWorkbookPath(), dir.path());
}

TEST(OfficeCells, AFileLibreOfficeCannotOpenAsAWorkbookFailsWithItsName)
{
    QTemporaryDir dir;
    // A plain text file, and a file that begins with the zip signature but is not a package. Each
    // must fail with a message that starts with the file's path and contains the expected words.
    const struct {
        const char *name;
        QByteArray bytes;
        const char *expected;
    } cases[] = {
        {"notes.txt", "just some words\n", "not a workbook"},
        {"broken.xlsx", "PK\x03\x04 broken", "cannot open it"},
    };
    for (const auto &c : cases) {
        QFile f(dir.filePath(c.name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(c.bytes);
        f.close();
        OfficeWorkbooks office;
        try {
            office.Open(f.fileName());
            // Reaching this line means Open accepted a file that is not a workbook.
            ADD_FAILURE() << c.name << " opened";
        } catch (const Failure &e) {
            EXPECT_TRUE(e.message().startsWith(f.fileName())) << e.message().toStdString();
            EXPECT_TRUE(e.message().contains(c.expected)) << e.message().toStdString();
        }
    }
}
