#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <cstdint>

// The code page of the 8-bit strings of an Excel 5.0/95 workbook, as its CODEPAGE record
// names it (a Windows code page number). Windows-1252 until a record says otherwise, and for
// a number that names no code page this system knows, as Excel on a western Windows reads
// such a file.
class BiffCodePage {
public:
    BiffCodePage() = default;
    explicit BiffCodePage(std::uint16_t number);

    QString decode(QByteArrayView bytes) const;

private:
    QByteArray m_converter; // the name of the converter; empty for the built-in Windows-1252
};
