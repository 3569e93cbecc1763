/*
 * Reads a rectangle of a Calc sheet into a row-major vector of rows × columns CellValues. The
 * request is first clipped to the sheet's used area, and cells beyond it keep their default value.
 * The rest is read in slices of kRowsPerCall rows. Each slice gets one getDataArray call for its
 * numbers and text, then a pass that turns numbers with date, time or logical formats into dates
 * and booleans, then a pass that replaces formula errors with the text Calc shows. calcFormats is
 * taken once per document and passed into readCalcCells.
 */
#include "office/CalcCells.h"

#include "office/UnoText.h"

#include <QDate>
#include <QHash>
#include <algorithm>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/container/XIndexAccess.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeAddressable.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
#include <com/sun/star/sheet/XCellRangesQuery.hpp>
#include <com/sun/star/sheet/XSheetCellCursor.hpp>
#include <com/sun/star/sheet/XSheetCellRanges.hpp>
#include <com/sun/star/sheet/XUniqueCellFormatRangesSupplier.hpp>
#include <com/sun/star/sheet/XUsedAreaCursor.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/Date.hpp>
#include <com/sun/star/util/NumberFormat.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

using namespace css;

namespace {

// Rows read by one getDataArray call: large enough that a signal sheet takes a few calls,
// small enough that one answer stays a few megabytes.
constexpr int kRowsPerCall = 4096;

// The last used row and column of the sheet, from 1; cells beyond are empty.
std::pair<int, int> usedEnd(const uno::Reference<sheet::XSpreadsheet> &sheet)
{
    const uno::Reference<sheet::XSheetCellCursor> cursor = sheet->createCursor();
    // gotoEndOfUsedArea(false) moves the cursor to the used area's last cell without extending the
    // selection, so the range address is that single cell.
    uno::Reference<sheet::XUsedAreaCursor>(cursor, uno::UNO_QUERY_THROW)->gotoEndOfUsedArea(false);
    const table::CellRangeAddress end =
        uno::Reference<sheet::XCellRangeAddressable>(cursor, uno::UNO_QUERY_THROW)
            ->getRangeAddress();
    // Calc's indices count from 0; a used area ending at row index 99 gives 100.
    return {end.EndRow + 1, end.EndColumn + 1};
}

CellKind kindOfFormat(const uno::Reference<util::XNumberFormats> &formats, sal_Int32 key,
                      QHash<sal_Int32, CellKind> &known)
{
    // Many groups share a format key, so each key's kind is looked up once per applyFormats call.
    if (const auto it = known.constFind(key); it != known.cend())
        return *it;
    sal_Int16 type = 0;
    try {
        // An unknown key throws, leaving type 0, which matches no flag below and so gives Number.
        formats->getByKey(key)->getPropertyValue("Type") >>= type;
    } catch (const uno::Exception &) {
        // an unknown key is the general format
    }
    CellKind kind = CellKind::Number;
    // LOGICAL is tested before DATE and TIME, so a type carrying several flags becomes Boolean.
    if (type & util::NumberFormat::LOGICAL)
        kind = CellKind::Boolean;
    else if (type & (util::NumberFormat::DATE | util::NumberFormat::TIME))
        kind = CellKind::Date;
    known.insert(key, kind);
    return kind;
}

// One slice of the request. rows and columns bound the slice, while cells, requestTop, requestLeft
// and requestColumns describe the whole request.
struct Block {
    int top; // from 0, as Calc counts
    int left;
    int rows;
    int columns;
    std::vector<CellValue> &cells; // of the whole request
    int requestTop;
    int requestLeft;
    int requestColumns;

    bool contains(int row, int column) const
    {
        return row >= top && row < top + rows && column >= left && column < left + columns;
    }
    CellValue &at(int row, int column) // sheet positions from 0
    {
        // With requestTop 9, requestLeft 2 and requestColumns 5, sheet cell (12, 3) lands at
        // (12−9)·5 + (3−2) = 16.
        return cells[std::size_t(row - requestTop) * std::size_t(requestColumns) +
                     std::size_t(column - requestLeft)];
    }
};

void readValues(const uno::Reference<table::XCellRange> &range, Block &b)
{
    const uno::Sequence<uno::Sequence<uno::Any>> data =
        uno::Reference<sheet::XCellRangeData>(range, uno::UNO_QUERY_THROW)->getDataArray();
    // The answer may be shorter than the slice, so both bounds are checked. A cell that is neither
    // a number nor non-empty text keeps its default.
    for (int r = 0; r < data.getLength() && r < b.rows; ++r) {
        const uno::Sequence<uno::Any> &row = data[r];
        for (int c = 0; c < row.getLength() && c < b.columns; ++c) {
            CellValue &cell = b.at(b.top + r, b.left + c);
            double number = 0;
            OUString text;
            // A number is tried first; only a value that is not a number is tried as text.
            if (row[c] >>= number)
                cell = CellValue::fromNumber(number);
            else if ((row[c] >>= text) && !text.isEmpty())
                cell = CellValue::fromText(fromUno(text));
        }
    }
}

template <typename Visit>
void forEachCell(const uno::Sequence<table::CellRangeAddress> &addresses, Visit visit)
{
    // Range addresses are inclusive at both ends.
    for (const table::CellRangeAddress &a : addresses)
        for (sal_Int32 r = a.StartRow; r <= a.EndRow; ++r)
            for (sal_Int32 c = a.StartColumn; c <= a.EndColumn; ++c)
                visit(int(r), int(c));
}

// Numbers whose format is a date, a time or logical become dates and booleans; a date counts
// from 1899-12-30 whatever the document's null date.
void applyFormats(const uno::Reference<table::XCellRange> &range, const CalcFormats &formats,
                  Block &b)
{
    QHash<sal_Int32, CellKind> known;
    const uno::Reference<container::XIndexAccess> groups =
        uno::Reference<sheet::XUniqueCellFormatRangesSupplier>(range, uno::UNO_QUERY_THROW)
            ->getUniqueCellFormatRanges();
    // Each group is the set of cells sharing one number format. Groups of plain numbers are
    // skipped.
    for (sal_Int32 i = 0; i < groups->getCount(); ++i) {
        const uno::Reference<beans::XPropertySet> group(groups->getByIndex(i),
                                                        uno::UNO_QUERY_THROW);
        sal_Int32 key = 0;
        group->getPropertyValue("NumberFormat") >>= key;
        const CellKind kind = kindOfFormat(formats.formats, key, known);
        if (kind == CellKind::Number)
            continue;
        const auto addresses = uno::Reference<sheet::XSheetCellRanges>(group, uno::UNO_QUERY_THROW)
                                   ->getRangeAddresses();
        forEachCell(addresses, [&](int r, int c) {
            // Groups may reach beyond the slice, so cells outside it are ignored.
            if (!b.contains(r, c))
                return;
            CellValue &cell = b.at(r, c);
            // Only cells read as numbers change kind; text in a date-formatted cell stays text.
            if (cell.kind != CellKind::Number)
                return;
            cell.kind = kind;
            if (kind == CellKind::Date)
                cell.number += formats.nullDateDays;
        });
    }
}

// Formulas whose result is an error give the error as Calc shows it ("#N/A", "Err:502").
void applyErrors(const uno::Reference<table::XCellRange> &range,
                 const uno::Reference<sheet::XSpreadsheet> &sheet, Block &b)
{
    // This runs last, so an error's text replaces both the value and the kind set before it.
    const auto errors = uno::Reference<sheet::XCellRangesQuery>(range, uno::UNO_QUERY_THROW)
                            ->queryFormulaCells(sheet::FormulaResult::ERROR);
    forEachCell(errors->getRangeAddresses(), [&](int r, int c) {
        if (!b.contains(r, c))
            return;
        // getCellByPosition takes the column before the row.
        const uno::Reference<text::XTextRange> shown(sheet->getCellByPosition(c, r),
                                                     uno::UNO_QUERY_THROW);
        b.at(r, c) = CellValue::fromError(fromUno(shown->getString()));
    });
}

} // namespace

CalcFormats calcFormats(const uno::Reference<uno::XInterface> &document)
{
    CalcFormats formats;
    formats.formats = uno::Reference<util::XNumberFormatsSupplier>(document, uno::UNO_QUERY_THROW)
                          ->getNumberFormats();
    util::Date nullDate;
    // When NullDate cannot be read as a date, nullDateDays keeps its default.
    if (uno::Reference<beans::XPropertySet>(document, uno::UNO_QUERY_THROW)
            ->getPropertyValue("NullDate") >>= nullDate)
        formats.nullDateDays =
            double(QDate(1899, 12, 30).daysTo(QDate(nullDate.Year, nullDate.Month, nullDate.Day)));
    return formats;
}

// top and left count from 1.
std::vector<CellValue> readCalcCells(const uno::Reference<sheet::XSpreadsheet> &sheet,
                                     const CalcFormats &formats, int top, int left, int rows,
                                     int columns)
{
    std::vector<CellValue> cells(std::size_t(rows) * std::size_t(columns));
    const auto [lastRow, lastColumn] = usedEnd(sheet);
    // With top 1, rows 10000 and a used area ending at row 5000, endRow is 5000 and the slices are
    // rows 1–4096 and 4097–5000.
    const int endRow = std::min(top + rows - 1, lastRow);
    const int endColumn = std::min(left + columns - 1, lastColumn);
    // A request lying wholly beyond the used area makes no further calls.
    if (endRow < top || endColumn < left)
        return cells;
    for (int first = top; first <= endRow; first += kRowsPerCall) {
        const int last = std::min(endRow, first + kRowsPerCall - 1);
        // Positions are turned into Calc's 0-based ones. The slice's columns end at endColumn,
        // while requestColumns stays the full requested width used for indexing.
        Block b{first - 1, left - 1, last - first + 1, endColumn - left + 1,
                cells,     top - 1,  left - 1,         columns};
        const uno::Reference<table::XCellRange> range =
            sheet->getCellRangeByPosition(left - 1, first - 1, endColumn - 1, last - 1);
        readValues(range, b);
        // Formats are applied after the values, since they only reclassify cells already read as
        // numbers.
        applyFormats(range, formats, b);
        applyErrors(range, sheet, b);
    }
    return cells;
}
