/*
 * End-to-end tests of the generate command: each test writes a workbook and a template through
 * ProgramRun, runs the program and checks its output text and exit code. Download tests start an
 * RtuSimProcess device simulator, whose options make it refuse a step or stop answering, and then
 * either let the run finish or send SIGINT once a given line shows in the output. The tests with
 * Cyrillic names check that such project and folder names survive building, compiling, downloading
 * and dumping, and that two of them keep separate stores.
 */
#include "support/ProgramRun.h"
#include "support/RtuSimProcess.h"

#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <gmock/gmock.h>

#include <csignal>

using ::testing::HasSubstr;
using ::testing::Not;

TEST(GenerateCommandLine, GeneratesCompilesAndDownloadsToTheDevice)
{
    // A port of 0 means the simulator did not start, and error() then says why.
    RtuSimProcess device({"--quiet"});
    ASSERT_NE(device.port(), 0) << device.error().toStdString();
    ProgramRun r;
    // The workbook names the simulator's address as the download target.
    r.writeWorkbook(40, device.address());
    r.writeTemplate("ONE");
    QString out;
    ASSERT_EQ(r.generate(&out, 0, {"--download"}), 0) << out.toStdString();
    const std::string text = out.toStdString();
    EXPECT_THAT(text, HasSubstr("Successful compilation"));
    // The stop request of the running application shows among the download's status lines before
    // the success line.
    EXPECT_THAT(text, HasSubstr("download status: Requesting Stop"));
    EXPECT_THAT(text,
                HasSubstr("Project downloaded succesfully to :" + device.address().toStdString()));
}

TEST(GenerateCommandLine, AFailedDownloadOrCompilationFailsTheCommand)
{
    ProgramRun r;
    // Port 1 on the loopback has no listener, so the connection and therefore the download fail
    // while generation and compilation succeed.
    r.writeWorkbook(5, "127.0.0.1:1"); // nothing listens there
    r.writeTemplate("ONE");
    QString out;
    EXPECT_EQ(r.generate(&out, 0, {"--download"}), 1);
    EXPECT_THAT(out.toStdString(), HasSubstr("Project probably not downloaded"));
    // The same project without --download exits 0, so the exit code 1 above comes from the
    // download alone.
    EXPECT_EQ(r.generate(&out), 0); // without --download the same project is fine

    QFile code(r.dir.filePath("plant.xml"));
    ASSERT_TRUE(code.open(QIODevice::ReadOnly));
    QByteArray xml = code.readAll();
    code.close();
    // Replacing the counter's operand with an undeclared name makes the compiler reject Main,
    // which the error output must name.
    xml.replace("Life := Life + 1;", "Life := Undeclared + 1;");
    ASSERT_TRUE(code.open(QIODevice::WriteOnly | QIODevice::Truncate));
    code.write(xml);
    code.close();
    // Still without --download, so this exit code 1 can only come from the compilation.
    EXPECT_EQ(r.generate(&out), 1);
    EXPECT_THAT(out.toStdString(), HasSubstr("Compilation error"));
    EXPECT_THAT(out.toStdString(), HasSubstr("Main("));
}

TEST(GenerateCommandLine, CtrlCClosesADownloadThatMakesNoProgress)
{
    // The simulator refuses the stop, so the download stalls at that step and makes no progress.
    RtuSimProcess device({"--quiet", "--refuse", "AppStop=100000"});
    ASSERT_NE(device.port(), 0) << device.error().toStdString();
    ProgramRun r;
    r.writeWorkbook(5, device.address());
    r.writeTemplate("ONE");
    QProcess p;
    r.start(p, 0, {"--download"});
    ASSERT_TRUE(p.waitForStarted());
    QString out;
    // Wait until the device has refused the stop, then interrupt.
    for (QDeadlineTimer deadline(60000);
         !out.contains("Not able to stop application") && !deadline.hasExpired();) {
        p.waitForReadyRead(200);
        out += QString::fromUtf8(p.readAll());
    }
    ASSERT_TRUE(out.contains("Not able to stop application")) << out.toStdString();
    ::kill(pid_t(p.processId()), SIGINT);
    ASSERT_TRUE(p.waitForFinished(10000)) << "the download did not end on Ctrl-C";
    out += QString::fromUtf8(p.readAll());
    // A normal exit with code 1 shows that the program handled the signal and ended itself rather
    // than being killed by it.
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_THAT(out.toStdString(), HasSubstr("Project probably not downloaded"));
}

TEST(GenerateCommandLine, AMissingWorkbenchIsReportedInWholeLinesWithoutCarriageReturns)
{
    ProgramRun r;
    r.writeWorkbook(5);
    r.writeTemplate("ONE");
    // The old K5MAIN is put back right after the run, so later tests see the environment
    // unchanged.
    const QByteArray oldMain = qgetenv("K5MAIN");
    // Points the workbench location at a folder that does not exist, so starting it must fail.
    qputenv("K5MAIN", QFile::encodeName(r.dir.filePath("no-workbench/")));
    QString out;
    // The exit status is not checked here: only the form of the message is.
    r.generate(&out, 0, {"--workbench"});
    qputenv("K5MAIN", oldMain);
    EXPECT_THAT(out.toStdString(), HasSubstr("Unable to start STRATON at\n"));
    EXPECT_THAT(out.toStdString(), HasSubstr(r.dir.filePath("no-workbench/").toStdString()));
    // No carriage return anywhere: the message's lines end in a plain newline only.
    EXPECT_FALSE(out.contains(u'\r')) << out.toStdString();
}

namespace {

// Every name under `folder`, relative to it.
QStringList namesUnder(const QString &folder)
{
    // Walks the tree recursively, hidden entries included, and returns each path relative to
    // `folder`.
    QStringList names;
    QDirIterator it(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        names << QDir(folder).relativeFilePath(it.next());
    return names;
}

} // namespace

TEST(GenerateCommandLine, AProjectNamedInCyrillicInACyrillicFolderIsBuiltCompiledAndDownloaded)
{
    RtuSimProcess device({"--quiet"});
    ASSERT_NE(device.port(), 0) << device.error().toStdString();
    ProgramRun r;
    // Both the folder and the project name lie outside the Latin script.
    r.folder = QStringLiteral("Папка");
    r.projectName = QStringLiteral("Проект_1");
    r.writeWorkbook(10, device.address());
    r.writeTemplate("ONE");
    QString out;
    ASSERT_EQ(r.generate(&out, 0, {"--download"}), 0) << out.toStdString();
    EXPECT_THAT(out.toStdString(), HasSubstr("Successful compilation"));
    EXPECT_THAT(out.toStdString(), HasSubstr("Project downloaded succesfully to :"));
    // Each of the project's store and compiler files must exist under the Cyrillic path itself.
    for (const char *file : {"appli.k5p", "appli.k5db", "appli.EQV", "appli.CPO", "APPLI.XTI"})
        EXPECT_TRUE(QFileInfo::exists(r.project(file))) << file;
    // A '?' in any name means a character was lost when the name passed through a narrower
    // encoding.
    EXPECT_EQ(namesUnder(r.dir.path()).filter(QStringLiteral("?")), QStringList());
    QString dumped;
    ASSERT_EQ(r.dump(&dumped), 0);
    EXPECT_THAT(dumped.toStdString(), HasSubstr("Sig_9"));
}

TEST(GenerateCommandLine, TwoProjectsNamedOutsideWindows1252NeverShareAStore)
{
    ProgramRun r;
    r.folder = QStringLiteral("Папка");
    r.writeTemplate("ONE");
    // Both names have the same length and the same suffix, so a lossy conversion of them could
    // yield one and the same name.
    r.projectName = QStringLiteral("Проект_1");
    r.writeWorkbook(3);
    QString out;
    ASSERT_EQ(r.generate(&out), 0) << out.toStdString();
    const QString first = r.project();
    r.projectName = QStringLiteral("Объект_1");
    r.writeWorkbook(7);
    ASSERT_EQ(r.generate(&out), 0) << out.toStdString();

    QString second, again;
    ASSERT_EQ(r.dump(&second), 0);
    EXPECT_THAT(second.toStdString(), HasSubstr("Sig_6"));
    r.projectName = QStringLiteral("Проект_1");
    // project() is derived from projectName, so restoring the name restores the first project's
    // path.
    ASSERT_EQ(r.project(), first);
    ASSERT_EQ(r.dump(&again), 0);
    EXPECT_THAT(again.toStdString(), HasSubstr("Sig_2")); // the first keeps its variables
    // Sig_6 belongs to the second workbook only; its absence shows the second generation did not
    // write into the first project's store.
    EXPECT_THAT(again.toStdString(), Not(HasSubstr("Sig_6")));
}

TEST(GenerateCommandLine, CtrlCEndsTheDownloadAtOnceWhenTheDeviceNeverAnswers)
{
    // The device takes the connection and then answers nothing: from the greeting on (Ctrl-C
    // while the project is opened), or after it (Ctrl-C while a status read waits 5 s).
    struct Case {
        const char *name;
        QStringList options;
    };
    const Case cases[] = {
        {"silent from the greeting", {"--quiet", "--mute"}},
        {"silent after the greeting", {"--quiet", "--mute-after", "1"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RtuSimProcess device(c.options);
        ASSERT_NE(device.port(), 0) << device.error().toStdString();
        ProgramRun r;
        r.writeWorkbook(5, device.address());
        r.writeTemplate("ONE");
        QProcess p;
        r.start(p, 0, {"--download"});
        ASSERT_TRUE(p.waitForStarted());
        QString out;
        // Waits for the line that marks the start of the connection stage.
        for (QDeadlineTimer deadline(60000);
             !out.contains("Downloading to IP") && !deadline.hasExpired();) {
            p.waitForReadyRead(200);
            out += QString::fromUtf8(p.readAll());
        }
        ASSERT_TRUE(out.contains("Downloading to IP")) << out.toStdString();
        // Well inside the open's wait, or the first tick's.
        QThread::msleep(1000);
        QElapsedTimer sinceInterrupt;
        sinceInterrupt.start();
        ::kill(pid_t(p.processId()), SIGINT);
        ASSERT_TRUE(p.waitForFinished(10000)) << "the download did not end on Ctrl-C";
        // Under 2.5 s, well below the 5 s status-read wait: the interrupt must cut that wait short
        // rather than let it run out.
        EXPECT_LT(sinceInterrupt.elapsed(), 2500);
        out += QString::fromUtf8(p.readAll());
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 1);
        // This line is written only for a close caused by Ctrl-C.
        EXPECT_THAT(out.toStdString(), HasSubstr("download: closed by Ctrl-C"));
        EXPECT_THAT(out.toStdString(), HasSubstr("Project probably not downloaded"));
    }
}
