// Workbooks that users of spreadsheet libraries sent with their bug reports (see
// tests/fixtures/realworld/README.md): each reads as Excel shows it, or is refused with a
// message that says what is wrong.
#include "common/Failure.h"
#include "workbook/CellAddress.h"
#include "workbook/CellValue.h"
#include "workbook/WorkbookFile.h"

#include <QDate>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

QString fixture(const char *name)
{
    return QStringLiteral(TESSILY_FIXTURES "/realworld/") + QLatin1String(name);
}

struct CellCase {
    const char *file;
    const char *address; // on the first sheet
    const char *text;    // as shown in the C locale
};

constexpr CellCase kCells[] = {
    // a zip package whose local headers disagree with its directory
    {"64667.xlsx", "A1", "Partner ID ( ID za DDV )"},
    {"64667.xlsx", "B2", "04656-2020"},
    {"64667.xlsx", "C2", "43990"},
    {"MalformedSSTCount.xlsx", "C2", "asdfXZc"},
    {"MalformedSSTCount.xlsx", "A3", "23"},
    // a number format whose string states more than its record holds
    {"61045_govdocs1_626534.xls", "A4",
     "                                                        TABLE F-2 BY FILING MONTH"},
    // Excel 5.0/95
    {"59074.xls", "A1", "SYMBOL_RTS"},
    {"59074.xls", "E2", "303"},
    {"59074.xls", "O2", "ING Bank N.V. TurboP O.End CAC40 4264,18"},
    // the 1904 date system
    {"48962.xlsx", "E3", "15 Mar 2008"},
    {"48962.xlsx", "E4", "30 Apr 2008"},
    {"1904DateWindowing.xls", "A1", "1 Jan 2000"},
    {"1904DateWindowing.xls", "B1", "1 Jan 2000"},
};

TEST(RealWorldWorkbooks, CellsReadAsExcelShowsThem)
{
    for (const CellCase &c : kCells) {
        SCOPED_TRACE(std::string(c.file) + " " + c.address);
        const auto book = openWorkbookFile(fixture(c.file));
        const std::optional<CellAddress> at = parseA1(QString::fromLatin1(c.address));
        ASSERT_TRUE(at);
        EXPECT_EQ(cellText(book->sheet(0).cell(at->row, at->column), QLocale::c()),
                  QString::fromUtf8(c.text));
    }
}

TEST(RealWorldWorkbooks, DatesOfThe1904SystemAreTheDaysExcelShows)
{
    const struct {
        const char *file;
        const char *address;
        QDate date;
    } cases[] = {
        {"48962.xlsx", "E3", QDate(2008, 3, 15)},
        {"1904DateWindowing.xls", "A1", QDate(2000, 1, 1)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const auto book = openWorkbookFile(fixture(c.file));
        const std::optional<CellAddress> at = parseA1(QString::fromLatin1(c.address));
        ASSERT_TRUE(at);
        const CellValue value = book->sheet(0).cell(at->row, at->column);
        EXPECT_EQ(value.kind, CellKind::Date);
        EXPECT_EQ(value.number, double(QDate(1899, 12, 30).daysTo(c.date)));
    }
}

TEST(RealWorldWorkbooks, WhatCannotBeReadIsRefusedWithTheReason)
{
    const struct {
        const char *file;
        const char *message; // after the file's path and ": "
    } cases[] = {
        {"duplicate-filename.xlsx",
         "not a readable zip package (it holds more than one entry named "
         "xl/worksheets/sheet1.xml, and which of them is meant cannot be told)"},
        // the workbook of an embedded chart: its one sheet is the chart
        {"64130.xls", "sheet 1 () is no worksheet"},
        {"slow-damaged-rows.xlsx",
         "part xl/worksheets/sheet1.xml is no well-formed XML (Error parsing end element tag "
         "at byte 1747)"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = fixture(c.file);
        QString message;
        try {
            openWorkbookFile(path)->sheet(0);
        } catch (const Failure &e) {
            message = e.message();
        }
        EXPECT_EQ(message, path + QStringLiteral(": ") + QString::fromUtf8(c.message));
    }
}

} // namespace
