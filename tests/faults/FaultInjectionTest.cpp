/*
 * Runs the generator and the dump tool as separate processes on a project folder and injects
 * faults into them: a kill at a random moment, a write limit, a lock held by another process, and
 * a filesystem filled to the last byte. After the faults, the options and defines files must be
 * whole: either the old bytes or the new ones. SQLite must find the project store sound, and the
 * dump tool must still open it. In each test a later run without the fault must then complete.
 */
#include "support/ProgramRun.h"
#include "support/SmallFileSystem.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QThread>
#include <gmock/gmock.h>

#include <sqlite3.h>

using ::testing::AnyOf;
using ::testing::Eq;
using ::testing::HasSubstr;
using ::testing::Not;

namespace {

// SQLite's own check of the store: "ok" when every page and index is sound.
std::string integrityOf(const QString &store)
{
    // The result starts as "cannot open", so a store that does not open, or a check that returns
    // no row, fails any comparison with "ok". Only the first row of the check is read.
    sqlite3 *db = nullptr;
    std::string result = "cannot open";
    if (sqlite3_open_v2(QFile::encodeName(store).constData(), &db, SQLITE_OPEN_READWRITE,
                        nullptr) == SQLITE_OK) {
        sqlite3_stmt *statement = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) ==
                SQLITE_OK &&
            sqlite3_step(statement) == SQLITE_ROW)
            result = reinterpret_cast<const char *>(sqlite3_column_text(statement, 0));
        // Finalizing a null statement does nothing. Closing is also done when the open fails,
        // because the open may still have allocated a handle.
        sqlite3_finalize(statement);
    }
    sqlite3_close(db);
    return result;
}

// The raw bytes of the two files a run rewrites. They are compared whole, so a half-written file
// matches neither snapshot.
struct FileState {
    QByteArray eqv, cpo;
};

FileState filesOf(const ProgramRun &f)
{
    return {f.bytes(f.project("appli.EQV")), f.bytes(f.project("appli.CPO"))};
}

} // namespace

TEST(FaultInjection, AGeneratorKilledAtAnyMomentLosesNothing)
{
    ProgramRun f;
    f.writeWorkbook(600);
    f.writeTemplate("OLD");
    QString out;
    ASSERT_EQ(f.generate(&out), 0) << out.toStdString();
    // The state of a finished run with the old template: one of the two states a killed run may
    // leave behind.
    const FileState old = filesOf(f);

    // The new template's run, once to the end in a copy, gives the new content and the time
    // a whole run takes.
    f.writeTemplate("NEW", 50);
    // A separate project with the same workbook and the new template. It is run without
    // interruption, so its bytes are what a completed run must produce.
    ProgramRun reference;
    reference.writeWorkbook(600);
    reference.writeTemplate("NEW", 50);
    QElapsedTimer timer;
    timer.start();
    ASSERT_EQ(reference.generate(&out), 0) << out.toStdString();
    // The time is floored at 50 ms, so the random delays still spread over a real span when the
    // run is very quick.
    const qint64 runMs = std::max<qint64>(timer.elapsed(), 50);
    FileState fresh = filesOf(reference);
    // The reference started from no options file; the killed runs start from the old one.
    ASSERT_TRUE(fresh.eqv.contains("NEW_49"));

    // A fixed seed gives the same 25 kill moments on every run of the test.
    QRandomGenerator random(20261210);
    for (int round = 0; round < 25; ++round) {
        // Delays run from 0 up to just under 110% of a whole run: a 400 ms run gives bounded(440),
        // so 0 to 439 ms. Some kills therefore land early, some during the writes, and some after
        // the run has already ended.
        const int delay = int(random.bounded(qint64(runMs * 11 / 10)));
        SCOPED_TRACE("killed after " + std::to_string(delay) + " ms");
        QProcess p;
        f.start(p);
        ASSERT_TRUE(p.waitForStarted());
        QThread::msleep(delay);
        p.kill();
        // The files are inspected only after the killed process has gone.
        p.waitForFinished(30000);

        const FileState now = filesOf(f);
        // The defines file must equal one snapshot exactly, never a mix of the two.
        EXPECT_THAT(now.eqv, AnyOf(Eq(old.eqv), Eq(fresh.eqv)));
        // The options file is checked more loosely because the reference started without one. It
        // must be the old bytes, or carry the new mark and no trace of the old one.
        EXPECT_TRUE(now.cpo == old.cpo ||
                    (now.cpo.contains("MARK=NEW") && !now.cpo.contains("MARK=OLD")))
            << now.cpo.toStdString();
        EXPECT_EQ(integrityOf(f.project("appli.k5db")), "ok");
        EXPECT_EQ(f.dump(), 0); // the project opens
    }
    ASSERT_EQ(f.generate(&out), 0) << out.toStdString(); // a rerun completes
    EXPECT_EQ(f.bytes(f.project("appli.EQV")), fresh.eqv);
    QString dumped, expected;
    f.dump(&dumped);
    reference.dump(&expected);
    EXPECT_EQ(dumped.section('\n', 1), expected.section('\n', 1)); // all but the project name line
}

TEST(FaultInjection, AWriteThatFailsPartWayNamesTheFileAndKeepsTheOldOne)
{
    ProgramRun f;
    f.writeWorkbook(5);
    f.writeTemplate("OLD");
    QString out;
    ASSERT_EQ(f.generate(&out), 0) << out.toStdString();
    const FileState old = filesOf(f);

    // Defines far beyond the limit: the new appli.EQV cannot be written whole.
    f.writeTemplate("NEW", 20000);
    // The second argument sets a limit of 256 KiB, far below what 20000 defines need, so this run
    // must fail. The message must name appli.EQV.
    EXPECT_NE(f.generate(&out, 256 * 1024), 0);
    EXPECT_THAT(out.toStdString(), HasSubstr("STRATON project update error:"));
    EXPECT_THAT(out.toStdString(), HasSubstr("appli.EQV"));
    EXPECT_EQ(filesOf(f).eqv, old.eqv);
    EXPECT_EQ(filesOf(f).cpo, old.cpo);
    EXPECT_EQ(integrityOf(f.project("appli.k5db")), "ok");
    EXPECT_EQ(f.dump(), 0);

    // Without the limit the same template succeeds, and the last define, NEW_19999, shows that the
    // file was written whole. So the failed run left the project usable.
    ASSERT_EQ(f.generate(&out), 0) << out.toStdString();
    EXPECT_TRUE(f.bytes(f.project("appli.EQV")).contains("NEW_19999"));
}

TEST(FaultInjection, AnotherClientsLockIsReportedAndReadersSeeASoundProject)
{
    ProgramRun f;
    f.writeWorkbook(400);
    f.writeTemplate("OLD");
    QString out;
    ASSERT_EQ(f.generate(&out), 0) << out.toStdString();

    // A second process holds the global group while the generator runs.
    QProcess holder;
    // The probe prints "0" once it holds the (Global) group. It holds the group until its input is
    // closed further down.
    holder.start(QStringLiteral(TESSILY_BIN "/k5db-lock-probe"),
                 {f.project(), "group", "(Global)", "hold"});
    ASSERT_TRUE(holder.waitForReadyRead(30000));
    ASSERT_EQ(holder.readLine().trimmed(), "0");

    f.writeTemplate("NEW");
    QProcess generator;
    f.start(generator);
    ASSERT_TRUE(generator.waitForStarted());
    // Meanwhile others read the project again and again.
    int reads = 0;
    // Up to 200 dumps are taken while the generator runs, each waiting at most 10 ms for it to
    // end. Every dump must open the project and begin with its name line.
    while (generator.state() != QProcess::NotRunning && reads < 200) {
        QString dumped;
        EXPECT_EQ(f.dump(&dumped), 0);
        EXPECT_TRUE(dumped.startsWith("project \"Plant\"")) << dumped.left(200).toStdString();
        ++reads;
        generator.waitForFinished(10);
    }
    // If the reads ran out first, the generator gets up to five minutes to finish.
    ASSERT_TRUE(generator.state() == QProcess::NotRunning || generator.waitForFinished(300000));
    out = QString::fromUtf8(generator.readAll());
    holder.closeWriteChannel();
    holder.waitForFinished(30000);

    // The run still exits with 0. The locked group is reported and its variables are not created,
    // but the generation still finishes.
    EXPECT_EQ(generator.exitCode(), 0) << out.toStdString();
    EXPECT_THAT(out.toStdString(),
                HasSubstr("Unable to lock variable group ((Global)), variables not created"));
    EXPECT_THAT(out.toStdString(), HasSubstr("Finished STRATON project generation"));
    EXPECT_EQ(integrityOf(f.project("appli.k5db")), "ok");

    // With the lock gone, the next run writes the globals again.
    ASSERT_EQ(f.generate(&out), 0);
    QString dumped;
    f.dump(&dumped);
    // With the lock released, the dump shows a global that this run wrote from the new template.
    EXPECT_THAT(dumped.toStdString(), HasSubstr("Signal 399 NEW  !CrByGen!"));
}

TEST(FaultInjection, AFullDiskFailsTheRunNamingTheFileAndLeavesEveryFileAsItWas)
{
    ProgramRun f;
    // A 16 MiB filesystem at the run's folder. The test is skipped where it cannot be mounted.
    SmallFileSystem disk(f.dir.path(), 16 * 1024 * 1024);
    SKIP_UNLESS_MOUNTED(disk);
    f.writeWorkbook(20);
    f.writeTemplate("OLD");
    QString out;
    ASSERT_EQ(f.generate(&out), 0) << out.toStdString();
    // notes.txt is included, so a file beyond the two that a run rewrites must also come through
    // untouched.
    const QStringList files = {f.project("appli.EQV"), f.project("appli.CPO"),
                               f.project("notes.txt")};
    std::vector<QByteArray> before;
    for (const QString &file : files)
        before.push_back(f.bytes(file));

    // The same build again, with the disk full: nothing may come out emptied or cut.
    ASSERT_TRUE(disk.fill());
    EXPECT_NE(f.generate(&out), 0) << out.toStdString();
    EXPECT_THAT(out.toStdString(), HasSubstr("No space left on device"));
    // A run that failed to write must not print the finished message.
    EXPECT_THAT(out.toStdString(), Not(HasSubstr("Finished STRATON project generation")));
    for (qsizetype i = 0; i < files.size(); ++i)
        EXPECT_EQ(f.bytes(files[i]), before[std::size_t(i)]) << files[i].toStdString();
    EXPECT_EQ(integrityOf(f.project("appli.k5db")), "ok");

    // With the space given back, the same project must generate again, so the failure left nothing
    // in the way.
    disk.release();
    ASSERT_EQ(f.generate(&out), 0) << out.toStdString();
}

TEST(FaultInjection, ADumpOntoAFullDiskKeepsTheOldDumpAndFailsTheCommand)
{
    ProgramRun f;
    QTemporaryDir dumps;
    // Only the dumps folder is on the small filesystem, so generation itself has space and only
    // the dump can run out.
    SmallFileSystem disk(dumps.path());
    SKIP_UNLESS_MOUNTED(disk);
    f.writeWorkbook(5);
    f.writeTemplate("OLD");
    const QString dump = dumps.filePath("run.json");
    QString out;
    // The third argument adds command-line arguments. The first dump comes from a good run and
    // carries the "ok" flag.
    ASSERT_EQ(f.generate(&out, 0, {"--dump", dump}), 0) << out.toStdString();
    const QByteArray old = f.bytes(dump);
    ASSERT_TRUE(old.contains("\"ok\": true"));

    f.writeTemplate("NEW");
    ASSERT_TRUE(disk.fill());
    // The run must exit with 1 and name the dump path with the system's reason, and the old dump's
    // bytes must still be there.
    EXPECT_EQ(f.generate(&out, 0, {"--dump", dump}), 1);
    EXPECT_THAT(out.toStdString(), HasSubstr(dump.toStdString() +
                                             ": cannot write the dump (No space left on device)"));
    EXPECT_EQ(f.bytes(dump), old);
}
