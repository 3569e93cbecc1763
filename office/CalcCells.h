#pragma once

#include "workbook/CellValue.h"

#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <vector>

// What the values of a document's cells mean: its number formats, and the day its date
// serials count from (serial 0), which a workbook of the 1904 date system sets to 1904-01-01.
struct CalcFormats {
    css::uno::Reference<css::util::XNumberFormats> formats;
    double nullDateDays = 0; // from 1899-12-30, where the file readers' dates count from
};

// The formats of a spreadsheet document; throws what UNO throws.
CalcFormats calcFormats(const css::uno::Reference<css::uno::XInterface> &document);

// The values of a block of a Calc sheet, as the file readers give them: a number whose
// format is a date or time is a date, one whose format is logical a boolean, a formula its
// computed value, an error its text as Calc shows it. Reads the block in a few calls.
// `top` and `left` count from 1; the cells come row by row.
std::vector<CellValue> readCalcCells(const css::uno::Reference<css::sheet::XSpreadsheet> &sheet,
                                     const CalcFormats &formats, int top, int left, int rows,
                                     int columns);
