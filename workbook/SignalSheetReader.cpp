/*
 * Turns the rows of one sheet into comma-text lines. It first appends placeholder lines, then
 * reads the rows in blocks of 500, passing every cell through the optional check, which may
 * replace the value and have the rejection logged. ScanState carries across blocks whether the END
 * row was seen and how many empty type cells came in a row, so reading can stop in the middle of a
 * block.
 */
#include "workbook/SignalSheetReader.h"

#include "common/CommaText.h"
#include "common/Failure.h"
#include "common/RunLog.h"
#include "workbook/CellAddress.h"
#include "workbook/WorkbookComponent.h"

namespace {

// Each Range asks for rows firstRow to firstRow + 500, which is 501 rows, but only the first 500
// are used. The last row asked for is the first row of the next block.
constexpr int kBlockRows = 500;
// Reading stops after this many consecutive rows without a signal type.
constexpr int kMaxEmptyTypeRows = 50;

struct ScanState {
    bool endSeen = false;
    int emptyTypes = 0;
    bool goesOn() const { return !endSeen && emptyTypes < kMaxEmptyTypeRows; }
};

// Builds a line of `columns` empty fields, or none for a count of 0 or less. With 3 columns,
// joinCommaText gets three empty strings.
QString placeholderLine(int columns)
{
    return joinCommaText(QStringList(columns > 0 ? columns : 0, QString()));
}

} // namespace

bool isEndOfSignals(const QString &type)
{
    return type.compare(QLatin1String("END"), Qt::CaseInsensitive) == 0;
}

void ReadSignalSheet(WorkbookComponent &excel, const SignalSheetLayout &layout,
                     const SignalValueCheck &check, QStringList &lines, RunLog &log)
{
    const auto sheet = excel.Sheet(layout.SignalTypeSheet);
    const QString sheetName = sheet->Name();
    const int columns = layout.SignalTypeRightMostCol;
    for (int i = 0; i < layout.SignalTypeRow; ++i)
        lines.append(placeholderLine(columns));

    const int typeColumn = layout.SignalTypeColon + 1;
    // Looked up once: the system locale is built anew on every call, and a large sheet has
    // hundreds of thousands of cells.
    const QLocale locale = QLocale::system();
    ScanState state;
    // goesOn is tested before each row, so the END row and the 50th empty-type row are still
    // appended.
    for (int block = 0; state.goesOn(); ++block) {
        const int firstRow = layout.SignalTypeRow + kBlockRows * block;
        const CellBlock cells =
            sheet->Range(QStringLiteral("A%1").arg(firstRow),
                         columnName(columns) + QString::number(firstRow + kBlockRows));
        // This is checked for every block because cells.columns() comes from the range just
        // fetched.
        if (typeColumn < 1 || typeColumn > cells.columns())
            throw Failure(
                QStringLiteral("Signal type column %1 lies outside the columns read (1..%2)")
                    .arg(typeColumn)
                    .arg(cells.columns()));
        for (int r = 1; r <= kBlockRows && r <= cells.rows() && state.goesOn(); ++r) {
            const QString type = cells.text(r, typeColumn, locale);
            if (isEndOfSignals(type))
                state.endSeen = true;
            // Any non-empty type, END included, sets the count back to 0. So 49 empty rows
            // followed by a filled row start the count again.
            state.emptyTypes = type.isEmpty() ? state.emptyTypes + 1 : 0;
            QStringList fields;
            fields.reserve(columns);
            for (int c = 1; c <= columns; ++c) {
                // The type cell's text is reused rather than read a second time.
                QString value = c == typeColumn ? type : cells.text(r, c, locale);
                QString message;
                if (check && !check(c, value, message)) {
                    // r counts from 1 within the block. With SignalTypeRow 5, r = 1 in block 2
                    // gives sheet row 5 + 1000 + 1 - 1 = 1005.
                    const int sheetRow = firstRow + r - 1;
                    // The cell is read again here because check has already replaced `value` with
                    // the default.
                    log.LogLine(QString::asprintf(
                        "Value (%s) in '%s' sheet, row(%d) col(%s) is not accepted",
                        qUtf8Printable(cells.text(r, c, locale)), qUtf8Printable(sheetName),
                        sheetRow, qUtf8Printable(columnName(c))));
                    log.LogLine(message);
                    log.LogLine(QStringLiteral("Using default value (%1)").arg(value));
                }
                fields.append(value);
            }
            lines.append(joinCommaText(fields));
        }
    }
}
