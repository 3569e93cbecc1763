#pragma once

#include "workbook/BiffCodePage.h"
#include "workbook/SheetData.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

enum class XlsSheetKind : std::uint8_t { Worksheet, DialogSheet, MacroSheet, Chart, Module };

struct XlsSheetEntry {
    QString name;
    std::uint32_t offset = 0; // of the sheet's BOF record in the Workbook stream
    XlsSheetKind kind = XlsSheetKind::Worksheet;
};

// The record formats of the workbooks read: Excel 5.0/95 (BIFF5 and BIFF7, which differ in
// nothing read here) keeps its strings 8-bit in the workbook's code page and has no
// shared-string table; Excel 97 to 2003 (BIFF8) keeps them as Unicode.
enum class BiffVersion : std::uint8_t { Biff5, Biff8 };

// What the workbook part of the stream says about all sheets.
struct XlsGlobals {
    BiffVersion version = BiffVersion::Biff8;
    BiffCodePage codePage;                          // of the 8-bit strings of BIFF5
    std::vector<XlsSheetEntry> sheets;              // in tab order, hidden ones included
    std::shared_ptr<SheetData::StringPool> strings; // the shared-string table
    std::vector<bool> dateFormats;                  // by cell format (XF) index
    bool dateSystem1904 = false;

    bool isDate(std::uint16_t xf) const { return xf < dateFormats.size() && dateFormats[xf]; }
};

// Reads the workbook globals at the start of the Workbook stream and the kind of every
// sheet. Throws Failure naming `path` when the stream is damaged, encrypted or of a format
// older than Excel 5.0.
XlsGlobals readXlsGlobals(const QByteArray &stream, const QString &path);
