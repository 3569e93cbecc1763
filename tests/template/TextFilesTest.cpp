/*
 * Tests how TTextFiles collects named texts with AddFile and writes them under a folder with
 * SaveFiles. The tests cover how text is split into lines and unindented, the bytes and line ends
 * on disk, and when an existing file is replaced. They also cover how backslashes and names that
 * leave the folder are handled, and what a failed write does. Each test builds its own temporary
 * folder, RunLog and TTextFiles, adds entries, saves once and reads the bytes back, so no test
 * depends on another's files.
 */
#include "common/Failure.h"
#include "common/RunLog.h"
#include "template/TTextFiles.h"

#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Returns the marker "<missing>" when the file cannot be opened, so a comparison with the expected
// bytes shows an absent file in its failure message.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// An open failure ends only this helper through ASSERT_TRUE; the calling test goes on, and its
// later checks find the file absent.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// SaveFiles is given the folder with a trailing slash, the form every test here passes it in.
QString folderOf(const QTemporaryDir &dir)
{
    return dir.path() + u'/';
}

TEST(TextFiles, AddFileSplitsAndUnindents)
{
    TTextFiles files;
    // The leading newline is dropped, CR LF splits like LF, and the shallowest indent of four
    // spaces is removed from every line, so "      b" keeps the two spaces it has beyond it.
    files.AddFile(QStringLiteral("\n    a\r\n      b"), QStringLiteral("x.txt"), false);
    ASSERT_EQ(files.entries().size(), 1u);
    EXPECT_EQ(files.entries()[0].item.RE,
              (QStringList{QStringLiteral("a"), QStringLiteral("  b")}));
    EXPECT_FALSE(files.entries()[0].item.Overwrite);
}

TEST(TextFiles, WritesWindows1252WithCrLfAndNoByteOrderMark)
{
    QTemporaryDir dir;
    RunLog log;
    TTextFiles files;
    files.AddFile(QStringLiteral("Gr\u00fc\u00dfe \u20ac\nSnow \u2603"), QStringLiteral("a.txt"),
                  true);
    files.SaveFiles(folderOf(dir), log);
    // Characters that exist in Windows-1252 become its single bytes, the snowman becomes '?',
    // every line, the last included, ends in CR LF, and no byte order mark comes first.
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("a.txt"))), QByteArray("Gr\xfc\xdf"
                                                                         "e \x80\r\nSnow ?\r\n"));
    // Replacing a character that has no byte adds no line to the log.
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(TextFiles, ExistingFileIsReplacedOnlyWhenOverwriteIsSet)
{
    struct Case {
        bool overwrite;
        QByteArray expected;
    } const cases[] = {{false, "old"}, {true, "new\r\n"}};
    // Without overwrite the three bytes "old" stay as they were; with it the file holds the new
    // text plus its CR LF.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.overwrite);
        QTemporaryDir dir;
        writeAll(dir.filePath(QStringLiteral("f.txt")), "old");
        RunLog log;
        TTextFiles files;
        files.AddFile(QStringLiteral("new"), QStringLiteral("f.txt"), c.overwrite);
        files.SaveFiles(folderOf(dir), log);
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("f.txt"))), c.expected);
    }
}

TEST(TextFiles, RepeatedNameFirstCreatesSecondNeedsOverwrite)
{
    struct Case {
        bool secondOverwrites;
        QByteArray expected;
    } const cases[] = {{false, "one\r\n"}, {true, "two\r\n"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.secondOverwrites);
        QTemporaryDir dir;
        RunLog log;
        TTextFiles files;
        files.AddFile(QStringLiteral("one"), QStringLiteral("f.txt"), false);
        // The first entry creates the file; the second entry of the same name replaces it only
        // when its own overwrite flag is set, as if the file had already been on disk.
        files.AddFile(QStringLiteral("two"), QStringLiteral("f.txt"), c.secondOverwrites);
        files.SaveFiles(folderOf(dir), log);
        EXPECT_EQ(readAll(dir.filePath(QStringLiteral("f.txt"))), c.expected);
    }
}

TEST(TextFiles, ABackslashInTheNameSeparatesFolders)
{
    QTemporaryDir dir;
    // SaveFiles does not create folders, as the missing/sub.txt case shows, so both folders are
    // made first.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Docs/Sub")));
    RunLog log;
    TTextFiles files;
    files.AddFile(QStringLiteral("read me"), QStringLiteral("Docs\\readme.txt"), true);
    // Backslash and slash can be mixed in one name, and each separates a folder.
    files.AddFile(QStringLiteral("deeper"), QStringLiteral("Docs\\Sub/deep.txt"), true);
    files.SaveFiles(folderOf(dir), log);
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("Docs/readme.txt"))), "read me\r\n");
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("Docs/Sub/deep.txt"))), "deeper\r\n");
    // No file is created whose name holds a literal backslash.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("Docs\\readme.txt"))));
    EXPECT_TRUE(log.lines().isEmpty());
}

TEST(TextFiles, NameLeavingTheFolderIsRefusedAndTheOthersAreWritten)
{
    QTemporaryDir outer;
    QDir(outer.path()).mkdir(QStringLiteral("project"));
    const QString project = outer.filePath(QStringLiteral("project")) + u'/';
    // Each name reaches outside the project folder, either by a parent step through either
    // separator, by an absolute path, by a leading backslash or by a drive prefix.
    const QString refused[] = {
        QStringLiteral("../escape.txt"),
        QStringLiteral("sub/../../escape.txt"),
        QStringLiteral("..\\escape.txt"),
        outer.filePath(QStringLiteral("abs.txt")),
        QStringLiteral("\\abs.txt"),
        QStringLiteral("C:abs.txt"),
        QStringLiteral("sub\\..\\..\\escape.txt"),
    };
    RunLog log;
    TTextFiles files;
    for (const QString &name : refused)
        files.AddFile(QStringLiteral("bad"), name, true);
    // Two dots inside a file name are not a parent step, so ok..txt is written next to the refused
    // entries.
    files.AddFile(QStringLiteral("good"), QStringLiteral("ok..txt"), true);
    files.SaveFiles(project, log);

    EXPECT_EQ(readAll(project + QStringLiteral("ok..txt")), QByteArray("good\r\n"));
    EXPECT_FALSE(QFile::exists(outer.filePath(QStringLiteral("escape.txt"))));
    EXPECT_FALSE(QFile::exists(outer.filePath(QStringLiteral("abs.txt"))));
    // There is one log line per refused name, in the order the names were added, each ending with
    // the text nameLeavesFolder gives for that name.
    ASSERT_EQ(log.lines().size(), std::size(refused));
    for (qsizetype i = 0; i < log.lines().size(); ++i)
        EXPECT_TRUE(log.lines()[i].endsWith(TTextFiles::nameLeavesFolder(refused[i])));
}

TEST(TextFiles, UnwritableFileThrowsNamingThePathAndStops)
{
    QTemporaryDir dir;
    RunLog log;
    TTextFiles files;
    // The folder "missing" was never made, so this file cannot be opened.
    files.AddFile(QStringLiteral("x"), QStringLiteral("missing/sub.txt"), true);
    files.AddFile(QStringLiteral("y"), QStringLiteral("after.txt"), true);
    try {
        files.SaveFiles(folderOf(dir), log);
        FAIL() << "no failure";
    } catch (const Failure &f) {
        EXPECT_TRUE(f.message().contains(QStringLiteral("missing/sub.txt"))) << f.what();
    }
    // SaveFiles throws at the first failure, so the entry added after the failing one is never
    // written.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("after.txt"))));
}

TEST(TextFiles, AFullDiskKeepsTheOldFileAndNamesIt)
{
    QTemporaryDir dir;
    // The test runs only where the small file system can be mounted over the temporary folder.
    SmallFileSystem disk(dir.path());
    SKIP_UNLESS_MOUNTED(disk);
    writeAll(dir.filePath(QStringLiteral("f.txt")), "old\r\n");
    // The old file is written before the disk is filled, so only the new write runs out of space.
    ASSERT_TRUE(disk.fill());
    RunLog log;
    TTextFiles files;
    files.AddFile(QStringLiteral("new"), QStringLiteral("f.txt"), true);
    try {
        files.SaveFiles(folderOf(dir), log);
        FAIL() << "no failure";
    } catch (const Failure &f) {
        // The message is the full path followed by the system's text for a full disk.
        EXPECT_EQ(f.message(), dir.filePath(QStringLiteral("f.txt")) +
                                   QStringLiteral(": No space left on device"));
    }
    // The failed write leaves the old bytes in place rather than an empty or cut-off file.
    EXPECT_EQ(readAll(dir.filePath(QStringLiteral("f.txt"))), "old\r\n");
}

} // namespace
