// Excel 5.0/95 workbooks (BIFF5 and BIFF7): the same cells as Excel 97-2003 workbooks give,
// with 8-bit strings in the workbook's code page.
#include "XlsTestFiles.h"

#include "workbook/CellValue.h"
#include "workbook/WorkbookFile.h"

#include <QDate>
#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using namespace XlsTestFiles;

constexpr std::uint16_t kCodePage = 0x0042;
constexpr std::uint16_t kDateMode = 0x0022;
constexpr std::uint16_t kFormat = 0x041E;
constexpr std::uint16_t kXf = 0x00E0;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kRString = 0x00D6;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kRk = 0x027E;
constexpr std::uint16_t kBoolErr = 0x0205;
constexpr std::uint16_t kFormula = 0x0006;
constexpr std::uint16_t kString = 0x0207;

// An XF record of Excel 5.0/95 (16 bytes) with the number format `format`.
QByteArray xf(int format)
{
    // Two zero bytes, the format index, then 12 zero bytes: 16 bytes of payload.
    return record(kXf, u16(0) + u16(format) + QByteArray(12, '\0'));
}

// Globals with a custom date format (XF 1), a built-in date format (XF 2) and a number
// format (XF 3), and the given code page when not 0.
QByteArray globals(int codePage, bool dates1904 = false)
{
    // Without a CODEPAGE record the reader falls back to Windows-1252, as the first code-page case
    // expects.
    QByteArray bytes = codePage ? record(kCodePage, u16(codePage)) : QByteArray();
    bytes += record(kDateMode, u16(dates1904 ? 1 : 0));
    // Custom formats take indices 164 and 165, above built-in ones such as 14. Their texts carry a
    // 1-byte count.
    bytes += record(kFormat, u16(164) + byteString("dd/mm/yyyy", 1));
    bytes += record(kFormat, u16(165) + byteString("0.000", 1));
    // XF 0 to 3 map to formats 0, 164, 14 and 165, so a cell header's XF index picks the general,
    // custom date, built-in date or "0.000" format.
    bytes += xf(0) + xf(164) + xf(14) + xf(165);
    return bytes;
}

QByteArray cells()
{
    // The 8-byte result field ends in 0xFFFF to mark a result that is no number, and its leading 0
    // makes it text, carried by the STRING record after the FORMULA. The RK value 36527 << 2 | 2
    // sets the integer flag but not the divide-by-100 flag, so it reads 36527.
    const QByteArray formulaText = u16(0) + u16(0) + u16(0) + u16(0xFFFF); // a text result
    // The literal is split because \xFC would otherwise swallow the hex digit d.
    return record(kLabel, cellHeader(0, 0) + byteString("Pumpe S\xFC"
                                                        "d")) +
           record(kRString, cellHeader(0, 1) + byteString("rich") + char(1) + u16(0) + u16(1)) +
           record(kNumber, cellHeader(1, 0, 1) + f64(36526)) +
           record(kRk, cellHeader(1, 1, 2) + u32(36527u << 2 | 2)) +
           record(kNumber, cellHeader(1, 2, 3) + f64(2.5)) +
           record(kBoolErr, cellHeader(2, 0) + char(1) + char(0)) +
           record(kBoolErr, cellHeader(2, 1) + char(0x07) + char(1)) +
           record(kFormula, cellHeader(2, 2) + formulaText + u16(0) + u32(0) + u16(0)) +
           record(kString, byteString("computed"));
}

QString writeBook(const QTemporaryDir &dir, const char *streamName, const QByteArray &stream)
{
    // Every call writes excel95.xls, so each round overwrites the file of the round before.
    const QString path = dir.filePath(QStringLiteral("excel95.xls"));
    writeCompoundFile(path, {{QString::fromLatin1(streamName), stream}});
    return path;
}

TEST(XlsBiff5, CellsReadAsFromAnExcel97Workbook)
{
    const QTemporaryDir dir;
    // An Excel 5.0/95 workbook must be found under either stream name.
    for (const char *streamName : {"Book", "Workbook"}) {
        SCOPED_TRACE(streamName);
        const QString path =
            writeBook(dir, streamName,
                      workbookStream(globals(1252),
                                     {{QStringLiteral("Signale"), 0, 0x0010, 0, cells()}}, kBiff5));
        const auto book = openWorkbookFile(path);
        ASSERT_EQ(book->sheetCount(), 1);
        EXPECT_EQ(book->sheetName(0), u"Signale");
        const SheetData &sheet = book->sheet(0);
        // 36526 and 36527 are 1 and 2 January 2000 counted from 30 December 1899. 2.5 shows as 2.5
        // although its XF has "0.000". BOOLERR value 1 with flag 0 is True, and 0x07 with flag 1
        // is the error #DIV/0!.
        const struct {
            int row, column;
            const char16_t *text;
        } expected[] = {
            {1, 1, u"Pumpe Süd"}, {1, 2, u"rich"}, {2, 1, u"1 Jan 2000"}, {2, 2, u"2 Jan 2000"},
            {2, 3, u"2.5"},       {3, 1, u"True"}, {3, 2, u"#DIV/0!"},    {3, 3, u"computed"},
        };
        for (const auto &e : expected) {
            SCOPED_TRACE(e.row * 100 + e.column);
            // QLocale::c() fixes the date and number texts whatever the machine's locale.
            EXPECT_EQ(cellText(sheet.cell(e.row, e.column), QLocale::c()),
                      QString::fromUtf16(e.text));
        }
    }
}

TEST(XlsBiff5, StringsAreReadInTheWorkbooksCodePage)
{
    // The bytes of each case must decode in the given code page. \xDF is split from the e behind
    // it for the same hex-escape reason as in cells().
    const struct {
        int codePage;
        QByteArray bytes;
        const char16_t *text;
    } cases[] = {
        {0,
         "Stra\xDF"
         "e \x80",
         u"Straße €"}, // no CODEPAGE record: Windows-1252
        {1252,
         "Stra\xDF"
         "e \x80",
         u"Straße €"},
        {32769,
         "Stra\xDF"
         "e",
         u"Straße"}, // Windows-1252 by its older number
        {1251, "\xCD\xE0\xF1\xEE\xF1", u"Насос"},
        {1250, "\xA3\xF3\x64\x9F", u"Łódź"},
        {850, "\x84\x94\x81", u"äöü"},
        {10000, "\x8A\x9A", u"äö"}, // Macintosh
        {32768, "\x8A\x9A", u"äö"},
        {4711, "\xE9", u"é"}, // unknown: Windows-1252
    };
    const QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.codePage);
        const QByteArray sheetCells = record(kLabel, cellHeader(0, 0) + byteString(c.bytes));
        const QString path =
            writeBook(dir, "Book",
                      workbookStream(globals(c.codePage),
                                     {{QStringLiteral("S"), 0, 0x0010, 0, sheetCells}}, kBiff5));
        const auto book = openWorkbookFile(path);
        EXPECT_EQ(cellText(book->sheet(0).cell(1, 1)), QString::fromUtf16(c.text));
    }
}

TEST(XlsBiff5, DatesOfThe1904SystemAreRead)
{
    const QTemporaryDir dir;
    const QString path =
        writeBook(dir, "Book",
                  workbookStream(globals(1252, true),
                                 {{QStringLiteral("S"), 0, 0x0010, 0,
                                   record(kNumber, cellHeader(0, 0, 1) + f64(35064))}},
                                 kBiff5));
    // 35064 in the 1904 system is 1 January 2000. The reader gives it as 36526, the same day
    // counted from 30 December 1899, which is 1462 days more.
    const CellValue value = openWorkbookFile(path)->sheet(0).cell(1, 1);
    EXPECT_EQ(value.kind, CellKind::Date);
    EXPECT_EQ(value.number, double(QDate(1899, 12, 30).daysTo(QDate(2000, 1, 1))));
}

TEST(XlsBiff5, SheetNamesAreInTheCodePageToo)
{
    const QTemporaryDir dir;
    // the helper writes the name's Latin-1 bytes: "Лист" in Windows-1251
    const std::vector<Sheet> sheets = {{QString::fromLatin1("\xCB\xE8\xF1\xF2"), 0, 0x0010, 0, {}}};
    // globals(1251) supplies the CODEPAGE record, so the name's four bytes decode as Cyrillic.
    const QString path = writeBook(dir, "Book", workbookStream(globals(1251), sheets, kBiff5));
    EXPECT_EQ(openWorkbookFile(path)->sheetName(0), u"Лист");
}

} // namespace
