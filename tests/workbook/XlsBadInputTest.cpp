/*
 * Checks that the workbook reader turns damaged or foreign .xls input into a Failure whose message
 * names the file, and that it reads strings cut short as far as they go. Each test builds its
 * bytes with the XlsTestFiles helpers or takes a sample file, writes them to a temporary file, and
 * then reads them through openWorkbookFile. Many tests read through readEverything, because some
 * problems appear only once a sheet's records are read. failureOf turns the outcome into a message
 * to match, which is empty when reading succeeds. Random damage uses fixed seeds, so every run
 * damages the same bytes.
 */
#include "XlsTestFiles.h"

#include "common/Failure.h"
#include "workbook/WorkbookFile.h"
#include "workbook/XlsStreamLoader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <random>

namespace {

using namespace XlsTestFiles;
using testing::HasSubstr;

constexpr std::uint16_t kBof = 0x0809;
constexpr std::uint16_t kBoundSheet = 0x0085;
constexpr std::uint16_t kEof = 0x000A;
constexpr std::uint16_t kFilePass = 0x002F;
constexpr std::uint16_t kSst = 0x00FC;
constexpr std::uint16_t kLabelSst = 0x00FD;
constexpr std::uint16_t kLabel = 0x0204;
constexpr std::uint16_t kNumber = 0x0203;
constexpr std::uint16_t kCodePage = 0x0042;

// Path of a sample file in the xls folder under TESSILY_FIXTURES.
QString fixture(const char *name)
{
    return QStringLiteral(TESSILY_FIXTURES "/xls/") + QLatin1String(name);
}

// A BIFF8 globals BOF record, 20 bytes with its header, with the same type word that
// workbookStream gives the globals. Tests pass an older version to reach the version check.
QByteArray globalsBof(int version = 0x0600)
{
    return record(kBof, u16(version) + u16(0x0005) + u16(0) + u16(0) + u32(0) + u32(6));
}

// Opens the file and reads every worksheet, as a run would.
void readEverything(const QString &path)
{
    // sheet(i) is called for each worksheet so that failures inside a sheet's records are raised
    // as well as those of opening.
    const auto book = openWorkbookFile(path);
    for (int i = 0; i < book->sheetCount(); ++i) {
        if (book->isWorksheet(i))
            book->sheet(i);
    }
}

// The failure that reading the file raises, or an empty text when it reads.
QString failureOf(const QString &path)
{
    // Only Failure is caught: any other exception leaves the helper and gtest reports it as a
    // failed test, which is what the crash tests below rely on.
    try {
        readEverything(path);
    } catch (const Failure &e) {
        return e.message();
    }
    return {};
}

// A workbook with one visible worksheet named S whose records are `cells`, behind the given
// globals records.
QByteArray oneSheet(const QByteArray &globals, const QByteArray &cells)
{
    return workbookStream(globals, {{QStringLiteral("S"), 0, 0x0010, 0, cells}});
}

struct StreamCase {
    const char *what;
    QByteArray stream;
    const char *message;
};

TEST(XlsBadInput, DamagedStreamsFailWithTheFileAndTheProblem)
{
    // Row 0, column 0, XF 0: the six bytes every cell record starts with.
    const QByteArray label = cellHeader(0, 0);
    // The BOUNDSHEET offset lies far beyond the 37 bytes this stream holds.
    const QByteArray sheetAtEnd =
        globalsBof() +
        record(kBoundSheet, u32(0x7FFFFFF0) + u16(0) + string(QStringLiteral("S"), false, 1)) +
        record(kEof, {});
    const QByteArray noSheetEof =
        globalsBof() +
        record(kBoundSheet, u32(0) + u16(0) + string(QStringLiteral("S"), false, 1)) +
        record(kEof, {});
    // patch the BOUNDSHEET to point just past the globals, where a BOF without an EOF follows
    QByteArray openSheet = noSheetEof;
    // globalsBof is 20 bytes, the BOUNDSHEET 13 (4 header, 4 offset, 2 flags, 3 for the name) and
    // EOF 4, so the offset is 37, the first byte after the globals. Replacing at 20 + 4 overwrites
    // just the offset field behind the BOUNDSHEET header.
    const QByteArray offset = u32(std::uint32_t(noSheetEof.size()));
    openSheet.replace(globalsBof().size() + 4, 4, offset);
    // The sheet's BOF and one NUMBER cell follow, with no EOF after them.
    openSheet += record(kBof, u16(0x0600) + u16(0x0010) + u16(0) + u16(0) + u32(0) + u32(6)) +
                 record(kNumber, label + f64(1));
    // Each case pairs a stream with a piece of the expected message: a CODEPAGE header claiming
    // 1000 bytes with 2 behind it, a header cut after its id, a LABEL holding one byte of its
    // 16-bit count, a LABELSST asking for string 5 of a one-string table, and a NUMBER with 4 of
    // its 8 value bytes.
    const StreamCase cases[] = {
        {"record length past the end", globalsBof() + u16(kCodePage) + u16(1000) + "ab",
         "runs past the end of the stream"},
        {"half a record header", globalsBof() + u16(kCodePage), "ends inside a record"},
        {"FILEPASS",
         globalsBof() + record(kFilePass, u16(1) + QByteArray(52, '\0')) + record(kEof, {}),
         "encrypted"},
        {"sheet offset beyond the stream", sheetAtEnd, "beyond the end of the stream"},
        {"sheet without EOF", openSheet, "ends without an EOF record"},
        {"globals without EOF", globalsBof(), "end without an EOF record"},
        {"empty stream", QByteArray(), "empty"},
        {"no BOF first", record(kNumber, QByteArray(14, '\0')), "BOF"},
        {"older than Excel 5.0", globalsBof(0x0400) + record(kEof, {}), "older than Excel 5.0"},
        {"label whose count is cut", oneSheet({}, record(kLabel, label + QByteArray(1, '\x05'))),
         "runs past its end"},
        {"shared string beyond the table",
         oneSheet(record(kSst, u32(1) + u32(1) + string(QStringLiteral("x"), false)),
                  record(kLabelSst, label + u32(5))),
         "shared string 5 of only 1"},
        {"number record too short", oneSheet({}, record(kNumber, label + "1234")), "is too short"},
    };
    // Every case writes the same path, overwriting the previous file, and the message must hold
    // both that path and the problem.
    const QTemporaryDir dir;
    for (const StreamCase &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("damaged.xls"));
        writeXls(path, c.stream);
        const QString message = failureOf(path);
        EXPECT_THAT(message.toStdString(), HasSubstr(path.toStdString()));
        EXPECT_THAT(message.toStdString(), HasSubstr(c.message));
    }
}

// Excel reads a string that some writer stated longer than it wrote as far as it goes, and
// the rest of the workbook after it.
TEST(XlsBadInput, AStringCutAtTheEndOfItsRecordIsReadAsFarAsItGoes)
{
    const QByteArray label = cellHeader(0, 0);
    // A NUMBER cell behind the cut string. Reading it as 7 shows that the reader starts again at
    // the next record instead of taking its bytes as characters.
    const QByteArray secondCell = record(kNumber, cellHeader(0, 1) + f64(7));
    const QByteArray firstShared = record(kLabelSst, label + u32(0));
    // Each first cell claims more than its record holds: LABEL counts of 200 and 9 over 3 and 2
    // characters, 2 wide characters with one and a half written, an SST count of 50 over 5 bytes,
    // and option bits 0x08 and 0x04 followed by a huge run count or block size. Each text is read
    // up to the record's end.
    const struct {
        const char *what;
        QByteArray stream;
        const char *text;
    } cases[] = {
        {"8-bit label", oneSheet({}, record(kLabel, label + u16(200) + '\0' + "abc") + secondCell),
         "abc"},
        {"16-bit label",
         oneSheet({}, record(kLabel, label + u16(9) + '\x01' + u16('a') + u16('b')) + secondCell),
         "ab"},
        {"16-bit label cut inside a character",
         oneSheet({}, record(kLabel, label + u16(2) + '\x01' + u16('a') + "b") + secondCell), "a"},
        {"shared string",
         oneSheet(record(kSst, u32(1) + u32(1) + u16(50) + '\0' + "abcde"),
                  firstShared + secondCell),
         "abcde"},
        {"formatting runs",
         oneSheet(record(kSst, u32(1) + u32(1) + u16(1) + '\x08' + u16(0xFFFF) + "a"),
                  firstShared + secondCell),
         "a"},
        {"phonetic block",
         oneSheet(record(kSst, u32(1) + u32(1) + u16(1) + '\x04' + u32(0xFFFFFFFF) + "a"),
                  firstShared + secondCell),
         "a"},
    };
    const QTemporaryDir dir;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("cut.xls"));
        writeXls(path, c.stream);
        const auto book = openWorkbookFile(path);
        const SheetData &sheet = book->sheet(0);
        // sheet.cell counts rows and columns from 1, so (1, 1) is the cell written at row 0,
        // column 0.
        EXPECT_EQ(cellText(sheet.cell(1, 1)), QString::fromLatin1(c.text));
        EXPECT_EQ(cellText(sheet.cell(1, 2)), u"7");
    }
}

TEST(XlsBadInput, AHugeStringCountAllocatesOnlyWhatTheBytesHold)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("count.xls"));
    // Both SST counts are the largest 32-bit value while the record holds one string, yet that
    // string must still be read as the cell's text.
    writeXls(path, oneSheet(record(kSst, u32(0xFFFFFFFF) + u32(0xFFFFFFFF) +
                                             string(QStringLiteral("only"), false)),
                            record(kLabelSst, cellHeader(0, 0) + u32(0))));
    const auto book = openWorkbookFile(path);
    EXPECT_EQ(cellText(book->sheet(0).cell(1, 1)), QStringLiteral("only"));
}

TEST(XlsBadInput, CompoundFilesThatHoldNoReadableWorkbook)
{
    struct Case {
        const char *what;
        std::vector<std::pair<QString, QByteArray>> streams;
        const char *message;
    };
    // An EncryptionInfo and EncryptedPackage pair must be reported as encrypted and a lone
    // WordDocument stream as not a workbook. A Book stream gets the same version check as a
    // Workbook one.
    const Case cases[] = {
        {"encrypted Office Open XML package",
         {{QStringLiteral("EncryptionInfo"), QByteArray(64, '\x04')},
          {QStringLiteral("EncryptedPackage"), QByteArray(4096, '\x55')}},
         "encrypted"},
        {"a text document",
         {{QStringLiteral("WordDocument"), QByteArray(600, '\0')}},
         "not a workbook"},
        {"Book stream older than Excel 5.0",
         {{QStringLiteral("Book"), globalsBof(0x0400) + record(kEof, {})}},
         "older than Excel 5.0"},
    };
    const QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.filePath(QStringLiteral("other.xls"));
        writeCompoundFile(path, c.streams);
        const QString message = failureOf(path);
        EXPECT_THAT(message.toStdString(), HasSubstr(path.toStdString()));
        EXPECT_THAT(message.toStdString(), HasSubstr(c.message));
    }
}

TEST(XlsBadInput, StreamNamesCompareWithoutRegardToCase)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lower.xls"));
    // The number 3 in the only cell shows that the lowercase stream was found and read.
    writeCompoundFile(path, {{QStringLiteral("workbook"),
                              oneSheet({}, record(kNumber, cellHeader(0, 0) + f64(3)))}});
    EXPECT_EQ(cellText(openWorkbookFile(path)->sheet(0).cell(1, 1)), QStringLiteral("3"));
}

// EXPECT_TRUE is used because gtest's ASSERT macros return from the function and work only in
// functions returning void. If opening fails, an empty array comes back.
QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Raw bytes with no compound file wrapped around them, unlike writeXls. An ASSERT here ends only
// this helper, not the calling test.
void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TEST(XlsBadInput, TruncatedFilesFailNamingTheFile)
{
    const QByteArray whole = fileBytes(fixture("values-gnumeric.xls"));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cut.xls"));
    // Sizes that cut inside and at the end of the 512-byte compound file header, in the first
    // sectors, in the middle and near the end.
    for (const qsizetype size : {qsizetype(8), qsizetype(511), qsizetype(512), qsizetype(4096),
                                 whole.size() / 2, whole.size() - 512, whole.size() - 1}) {
        SCOPED_TRACE(size);
        writeBytes(path, whole.left(size));
        EXPECT_THAT(failureOf(path).toStdString(), HasSubstr(path.toStdString()));
    }
}

// Bytes flipped at random places of the Workbook stream: the reader either reads the result
// or fails naming the file; it never crashes, hangs or takes memory beyond the stream's size.
TEST(XlsBadInput, FlippedBytesInTheStreamNeverCrash)
{
    // The damage lands only in record bytes: writeXls wraps each damaged stream in a freshly
    // written compound file.
    const QByteArray stream = loadWorkbookStream(fixture("values-libreoffice.xls"));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flipped.xls"));
    std::mt19937 random(20240315);
    std::uniform_int_distribution<qsizetype> place(0, stream.size() - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    int failures = 0;
    // Round r changes 1 + r % 8 bytes, from one to eight, and a changed byte may get its old value
    // back.
    for (int round = 0; round < 300; ++round) {
        QByteArray damaged = stream;
        for (int i = 0; i < 1 + round % 8; ++i)
            damaged[place(random)] = char(byte(random));
        writeXls(path, damaged);
        const QString message = failureOf(path);
        // An empty message means the damaged stream still read. A failure must begin with the
        // path, which is stricter than containing it.
        if (!message.isEmpty()) {
            ++failures;
            EXPECT_TRUE(message.startsWith(path)) << message.toStdString();
        }
    }
    // At least one of the 300 rounds must fail, so the damage does reach the reader's checks.
    EXPECT_GT(failures, 0);
}

TEST(XlsBadInput, FlippedBytesInTheCompoundFileNeverCrash)
{
    const QByteArray whole = fileBytes(fixture("values-gnumeric.xls"));
    const QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("flipped.xls"));
    std::mt19937 random(19040101);
    // the header and the first sectors hold the allocation tables and the directory
    std::uniform_int_distribution<qsizetype> place(8, std::min<qsizetype>(whole.size() - 1, 4096));
    std::uniform_int_distribution<int> byte(0, 255);
    for (int round = 0; round < 200; ++round) {
        QByteArray damaged = whole;
        for (int i = 0; i < 1 + round % 4; ++i)
            damaged[place(random)] = char(byte(random));
        writeBytes(path, damaged);
        const QString message = failureOf(path);
        // Unlike the stream test, no count of failures is required here: every round passes as
        // long as any failure starts with the path.
        if (!message.isEmpty()) {
            EXPECT_TRUE(message.startsWith(path)) << message.toStdString();
        }
    }
}

} // namespace
