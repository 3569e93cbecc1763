/*
 * Builds the byte layouts the .xls tests write: little-endian integers and doubles, BIFF records
 * and strings, cell headers, whole Workbook streams with their BOUNDSHEET offsets, and the
 * compound file holding the streams, written through libgsf. Everything is assembled in
 * QByteArrays by concatenation, and only writeCompoundFile writes to disk.
 */
#include "XlsTestFiles.h"

#include <QFile>
#include <cstring>
#include <stdexcept>

// GLib's headers name a struct field "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#include <gsf/gsf.h>
#pragma pop_macro("signals")

namespace XlsTestFiles {

namespace {

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kBoundSheet = 0x0085;

// Both versions share the version, type and two further words. BIFF8 adds two 32-bit fields, so
// its payload is 16 bytes and BIFF5's is 8.
QByteArray bof(std::uint16_t type, int version)
{
    const QByteArray common = u16(version) + u16(type) + u16(0x0DBB) + u16(0x07CC);
    return record(kBof, version == kBiff8 ? common + u32(0) + u32(6) : common);
}

QByteArray boundSheet(std::uint32_t offset, const Sheet &sheet, int version)
{
    // The offset is a fixed 4 bytes, so workbookStream can measure the record with offset 0 and
    // write the real offset later without changing its size.
    QByteArray payload = u32(offset);
    payload += char(sheet.visibility);
    payload += char(sheet.boundSheetType);
    // BIFF8 names get a 1-byte count and an option byte with 8-bit characters. BIFF5 names get a
    // 1-byte count and the name's Latin-1 bytes.
    payload +=
        version == kBiff8 ? string(sheet.name, false, 1) : byteString(sheet.name.toLatin1(), 1);
    return record(kBoundSheet, payload);
}

} // namespace

QByteArray u16(int value)
{
    // Little-endian: u16(0x1234) gives 0x34 and then 0x12, and bits above 16 are dropped.
    QByteArray bytes(2, '\0');
    bytes[0] = char(value & 0xFF);
    bytes[1] = char((value >> 8) & 0xFF);
    return bytes;
}

QByteArray u32(std::uint32_t value)
{
    return u16(int(value & 0xFFFF)) + u16(int(value >> 16));
}

QByteArray f64(double value)
{
    // memcpy takes the double's bits without an aliasing cast. The low 32 bits go first, for a
    // little-endian layout.
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return u32(std::uint32_t(bits)) + u32(std::uint32_t(bits >> 32));
}

QByteArray record(std::uint16_t id, const QByteArray &payload)
{
    return u16(id) + u16(int(payload.size())) + payload;
}

QByteArray string(const QString &text, bool wide, int countBytes)
{
    QByteArray bytes = countBytes == 1 ? QByteArray(1, char(text.size())) : u16(int(text.size()));
    bytes += char(wide ? 1 : 0);
    // With wide false, only the low byte of each character is written.
    for (const QChar c : text)
        bytes += wide ? u16(c.unicode()) : QByteArray(1, char(c.unicode()));
    return bytes;
}

QByteArray byteString(const QByteArray &characters, int countBytes)
{
    return (countBytes == 1 ? QByteArray(1, char(characters.size()))
                            : u16(int(characters.size()))) +
           characters;
}

QByteArray cellHeader(int row, int column, int xf)
{
    return u16(row) + u16(column) + u16(xf);
}

QByteArray workbookStream(const QByteArray &globals, const std::vector<Sheet> &sheets, int version)
{
    // The first pass sizes the globals from the BOF, the globals, the EOF and one BOUNDSHEET per
    // sheet measured at offset 0. With empty globals and one BIFF8 sheet named S, that is 20 + 4 +
    // 13 = 37, the first sheet's offset.
    qsizetype globalsSize = bof(0x0005, version).size() + globals.size() + record(kEof, {}).size();
    for (const Sheet &sheet : sheets)
        globalsSize += boundSheet(0, sheet, version).size();
    QByteArray stream = bof(0x0005, version) + globals;
    QByteArray parts;
    for (const Sheet &sheet : sheets) {
        // Each sheet's offset is the globals size plus the bytes of the sheets before it.
        stream += boundSheet(std::uint32_t(globalsSize + parts.size()), sheet, version);
        parts += bof(sheet.bofType, version) + sheet.records + record(kEof, {});
    }
    return stream + record(kEof, {}) + parts;
}

void writeCompoundFile(const QString &path,
                       const std::vector<std::pair<QString, QByteArray>> &streams)
{
    gsf_init();
    GError *error = nullptr;
    // The GError is not read: a null file raises a runtime_error instead.
    GsfOutput *file = gsf_output_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!file)
        throw std::runtime_error("cannot write the test file");
    GsfOutfile *storage = gsf_outfile_msole_new(file);
    for (const auto &[name, bytes] : streams) {
        // FALSE makes the child a stream rather than a storage.
        GsfOutput *stream = gsf_outfile_new_child(storage, name.toUtf8().constData(), FALSE);
        gsf_output_write(stream, size_t(bytes.size()),
                         reinterpret_cast<const guint8 *>(bytes.constData()));
        gsf_output_close(stream);
        g_object_unref(stream);
    }
    gsf_output_close(GSF_OUTPUT(storage));
    g_object_unref(storage);
    g_object_unref(file); // closed with the storage written into it
}

void writeXls(const QString &path, const QByteArray &stream)
{
    writeCompoundFile(path, {{QStringLiteral("Workbook"), stream}});
}

} // namespace XlsTestFiles
