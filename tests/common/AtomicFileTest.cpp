/*
 * Tests writeFileAtomically, which replaces a file's content in one step. It keeps the old file's
 * permission bits and leaves no extra entries in the folder. Its failures are thrown as Failure
 * with a message that names the path and the system error. The full-disk test needs a small
 * mounted file system from SmallFileSystem and is skipped without one.
 */
#include "common/AtomicFile.h"
#include "common/Failure.h"

#include "support/SmallFileSystem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <sys/stat.h>

using ::testing::HasSubstr;

namespace {

// Returns a marker instead of throwing, so a file that vanished shows up in the failing
// comparison.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT in a void helper returns only from the helper, so the caller keeps running after a failed
// write.
void put(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// The failure's message, or "none" when the write went through.
std::string failureOf(const QString &path, const QByteArray &bytes)
{
    try {
        writeFileAtomically(path, bytes);
    } catch (const Failure &e) {
        return e.message().toStdString();
    }
    return "none";
}

} // namespace

TEST(AtomicFile, ReplacesTheFileKeepsItsPermissionsAndLeavesNothingElse)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("appli.EQV");
    put(path, "old");
    // A mode that differs from the usual default, so keeping it cannot happen by chance.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    writeFileAtomically(path, "new\r\n");
    EXPECT_EQ(contentOf(path), "new\r\n");
    struct stat now {};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &now), 0);
    // Masking with 07777 drops the file-type bits from st_mode and compares only the permission
    // bits.
    EXPECT_EQ(now.st_mode & 07777, 0640u);
    // Hidden is included so that a dot-named leftover from the write would also be seen.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"appli.EQV"});
}

TEST(AtomicFile, AFileInAMissingFolderIsAFailureNamingIt)
{
    const QTemporaryDir dir;
    const QString path = dir.filePath("missing/appli.CPO");
    EXPECT_THAT(failureOf(path, "x"), HasSubstr(path.toStdString() + ": No such file"));
}

// A disk that fills while the new content is written: a few bytes (held back in a buffer until
// the end by a buffered writer) or more than a page.
TEST(AtomicFile, AFullDiskLeavesTheOldFileWholeAndNamesTheFile)
{
    const QTemporaryDir dir;
    SmallFileSystem disk(dir.path());
    // Without a mount the rest cannot make the disk full, so the test is skipped.
    SKIP_UNLESS_MOUNTED(disk);
    const QString path = dir.filePath("appli.EQV");
    const QByteArray old = "#define OLD 1\r\n";
    // A size of 20 fails only when the buffered writer flushes at the end; 100000 fails during the
    // write itself.
    for (const qsizetype size : {qsizetype(20), qsizetype(100000)}) {
        SCOPED_TRACE(size);
        put(path, old);
        ASSERT_TRUE(disk.fill());
        EXPECT_THAT(failureOf(path, QByteArray(size, 'n')),
                    HasSubstr(path.toStdString() + ": No space left on device"));
        EXPECT_EQ(contentOf(path), old);
        // Space is freed before the folder listing, and each pass starts from a disk with room for
        // put.
        disk.release();
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"appli.EQV"});
    }
}
