#include "office/OfficeTestSupport.h"

#include "app/CommandLine.h"
#include "common/Failure.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString writeBook(const QTemporaryDir &dir, const QString &basic)
{
    return writeMacroOds(dir.filePath("book.ods"), odsTable("One", {{"a", 1}}), basic);
}

// Listens where a LibreOffice would listen on the pipe (its pipes are sockets named for the
// user and the pipe), and never reads nor answers.
class MuteListener {
public:
    explicit MuteListener(const QString &pipe)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path =
            QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipe).toLocal8Bit();
        if (path.size() >= qsizetype(sizeof address.sun_path))
            return;
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
        m_path = path;
        ::unlink(path.constData());
        m_socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        m_listens =
            m_socket >= 0 &&
            ::bind(m_socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 &&
            ::listen(m_socket, 8) == 0;
    }
    ~MuteListener()
    {
        if (m_socket >= 0)
            ::close(m_socket);
        if (!m_path.isEmpty())
            ::unlink(m_path.constData());
    }
    MuteListener(const MuteListener &) = delete;
    MuteListener &operator=(const MuteListener &) = delete;
    bool listens() const { return m_listens; }

private:
    QByteArray m_path;
    int m_socket = -1;
    bool m_listens = false;
};

// Whether the process runs (neither gone nor a zombie waiting to be reaped).
bool processRuns(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = stat.readAll();
    return text.mid(text.lastIndexOf(')') + 2, 1) != "Z";
}

// A LibreOffice started here as the engineer starts Calc, not through a bridge: no bridge of
// this program holds its objects (UNO gives the objects of one LibreOffice a single proxy in a
// process, so a bridge to the shared LibreOffice would call through the connection of the
// program's first bridge). Ended with the object.
class EngineersCalc {
public:
    explicit EngineersCalc(const QString &pipe)
    {
        const QString program = QStringLiteral(TESSILY_OFFICE_PROGRAM "/soffice.bin");
        const QString profile = QStringLiteral("-env:UserInstallation=") +
                                QUrl::fromLocalFile(m_profile.path()).toString();
        const QStringList quiet{"--headless", "--invisible", "--norestore",
                                "--nologo",   "--nodefault", profile};
        // a new profile is made by a start that ends after it (and may ask to be started again)
        for (int start = 0; start < 3; ++start) {
            QProcess init;
            init.start(program, quiet + QStringList{"--terminate_after_init"});
            if (!init.waitForFinished(120000) || init.exitCode() != 81)
                break;
        }
        m_office.start(program, quiet + QStringList{"--accept=pipe,name=" + pipe + ";urp;"});
        m_office.waitForStarted(60000);
        const QString socket = QStringLiteral("/tmp/OSL_PIPE_%1_%2").arg(::getuid()).arg(pipe);
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(socket) && clock.elapsed() < 120000 &&
               m_office.state() == QProcess::Running)
            QThread::msleep(50);
    }
    ~EngineersCalc()
    {
        m_office.kill();
        m_office.waitForFinished(10000);
    }
    EngineersCalc(const EngineersCalc &) = delete;
    EngineersCalc &operator=(const EngineersCalc &) = delete;
    qint64 pid() const { return m_office.processId(); }

private:
    QTemporaryDir m_profile;
    QProcess m_office;
};

} // namespace

TEST(OfficeFaults, AMacroThatNeverReturnsIsEndedWithItsLibreOfficeAndTheNextCallStartsAnother)
{
    QTemporaryDir dir;
    const QString book = writeBook(dir, "Function Forever()\n    Do\n    Loop\nEnd Function\n");
    OfficeWorkbooks office(ownOfficeOptions("forever", 3));
    office.Open(book);
    const auto sheet = office.Sheet(1);
    const qint64 first = officeListeningOn(ownOfficePipe("forever"));
    ASSERT_NE(first, 0);
    QElapsedTimer clock;
    clock.start();
    const QString failure = failureOf([&] { office.Run("Forever"); });
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(failure, "The macro Forever: LibreOffice did not answer within 3 s; Tessily's "
                       "LibreOffice was ended");
    EXPECT_NE(::kill(pid_t(first), 0), 0) << "the LibreOffice that ran the macro still runs";
    // a sheet of the ended LibreOffice says why it cannot be read
    EXPECT_EQ(failureOf([&] { sheet->Range("A1", "B1"); }), book + ": " + failure);
    office.Open(book);
    EXPECT_EQ(cellText(office.Sheet(1)->Cell(1, 1)), "a");
}

// On a LibreOffice Tessily did not start (the engineer's Calc), a call it is busy with past the
// limit ends at the limit, not when Calc answers: the connection is cut, Calc runs on, and the
// next bridge connects to it afresh. An answer that comes later is not taken.
TEST(OfficeFaults, ACallTheEngineersCalcIsBusyWithEndsAtTheLimitAndCalcRunsOn)
{
    QTemporaryDir dir;
    const QString book =
        writeBook(dir, "Function Slow()\n    Wait 6000\n    Slow = 1\nEnd Function\n");
    OfficeBridgeOptions options = ownOfficeOptions("engineer", 2);
    const EngineersCalc calc(options.pipeName);
    ASSERT_TRUE(processRuns(calc.pid()));
    {
        OfficeWorkbooks opener(ownOfficeOptions("engineer")); // the usual limit for the opening
        opener.Open(book);
    }
    OfficeWorkbooks office(options);
    office.Activate("book.ods");
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(failureOf([&] { office.Run("Slow"); }),
              "The macro Slow: LibreOffice did not answer within 2 s; the connection to it was "
              "cut");
    EXPECT_LT(clock.elapsed(), 5000) << "the call waited for Calc's answer";
    EXPECT_TRUE(processRuns(calc.pid())) << "the engineer's Calc was ended";
    EXPECT_EQ(officeListeningOn(options.pipeName), calc.pid());
    OfficeWorkbooks next(ownOfficeOptions("engineer"));
    next.Activate("book.ods");
    EXPECT_EQ(cellText(next.Sheet(1)->Cell(1, 1)), "a");
    EXPECT_EQ(officeListeningOn(ownOfficePipe("engineer")), 0) << "a LibreOffice was started";
}

TEST(OfficeFaults, LibreOfficeNotInstalledNamesThePackageToInstall)
{
    QTemporaryDir empty;
    qputenv("TESSILY_OFFICE_PROGRAM", empty.path().toLocal8Bit());
    OfficeWorkbooks office(ownOfficeOptions("missing"));
    const QString failure = failureOf([&] { office.Attach(); });
    qunsetenv("TESSILY_OFFICE_PROGRAM");
    EXPECT_TRUE(failure.startsWith("LibreOffice is not installed")) << failure.toStdString();
    EXPECT_TRUE(failure.contains("libreoffice-calc-nogui")) << failure.toStdString();
}

TEST(OfficeFaults, OfficeCommandWithoutLibreOfficeNamesThePackage)
{
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", "/nonexistent");
    QString out;
    QString err;
    QTextStream o(&out);
    QTextStream e(&err);
    const int status = runCommandLine({"office"}, o, e);
    qputenv("PATH", path);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(
        err,
        "tessily: LibreOffice is not installed: install the Debian package libreoffice-calc\n");
}

TEST(OfficeFaults, ALibreOfficeThatNeverAcceptsIsEndedAfterTheStartTime)
{
    QTemporaryDir program;
    QFile fake(program.filePath("soffice.bin"));
    ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
    fake.write("#!/bin/sh\nwhile :; do sleep 1; done\n"); // runs, never listens
    fake.close();
    fake.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("TESSILY_OFFICE_PROGRAM", program.path().toLocal8Bit());
    OfficeBridgeOptions options = ownOfficeOptions("hung");
    options.startSeconds = 2;
    OfficeWorkbooks office(options);
    QElapsedTimer clock;
    clock.start();
    const QString failure = failureOf([&] { office.Attach(); });
    qunsetenv("TESSILY_OFFICE_PROGRAM");
    EXPECT_EQ(failure, "LibreOffice did not start within 2 s");
    EXPECT_LT(clock.elapsed(), 15000);
    EXPECT_EQ(officeListeningOn(ownOfficePipe("hung")), 0)
        << "the process that never accepted still runs";
}

TEST(OfficeFaults, TwoTessilyProcessesAtOnceEachGetTheirOwnLibreOffice)
{
    QTemporaryDir dir;
    const QString book = writeBook(dir, {});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("TESSILY_OFFICE_PIPE",
                       "tessily-test-nobody-" +
                           QString::number(QCoreApplication::applicationPid()));
    QProcess one;
    QProcess two;
    for (QProcess *p : {&one, &two}) {
        p->setProcessEnvironment(environment);
        p->start(QStringLiteral(TESSILY_BIN "/tessily"), {"cells", "--office", book, "1", "A1:B1"});
    }
    for (QProcess *p : {&one, &two}) {
        ASSERT_TRUE(p->waitForFinished(120000));
        EXPECT_EQ(p->exitCode(), 0) << p->readAllStandardError().toStdString();
        EXPECT_EQ(p->readAllStandardOutput(), "a\t1\n");
    }
}

// A LibreOffice on the engineer's pipe that takes the connection but never answers: attaching
// ends after the call limit with the bridge's message, not in an endless wait.
TEST(OfficeFaults, ALibreOfficeThatAcceptsButNeverAnswersIsLeftAfterTheCallLimit)
{
    const QString pipe = ownOfficeOptions("mute").pipeName;
    const MuteListener mute(pipe);
    ASSERT_TRUE(mute.listens());
    OfficeWorkbooks office(ownOfficeOptions("mute", 2));
    QElapsedTimer clock;
    clock.start();
    const QString failure = failureOf([&] { office.Attach(); });
    EXPECT_EQ(failure, "LibreOffice on the pipe " + pipe + " did not answer within 2 s");
    EXPECT_LT(clock.elapsed(), 20000);
}

// LibreOffice ended at any moment of a run (while it starts, opens the workbook, gives the
// cells, runs a macro), killed or asked to end: the program says so and exits with 1. A
// write to the connection it closed must not end the program by SIGPIPE.
TEST(OfficeFaults, LibreOfficeEndedAtAnyMomentOfARunEndsTheRunWithTheBridgesMessage)
{
    QTemporaryDir dir;
    for (const char *name : {"substation.xlsx", "substation.xml"})
        ASSERT_TRUE(QFile::copy(QStringLiteral(TESSILY_FIXTURES "/../../examples/") + name,
                                dir.filePath(name)));
    const auto start = [&](QProcess &run, const QString &pipe) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("TESSILY_OFFICE_PIPE", pipe); // nobody listens: it starts its own
        run.setProcessEnvironment(environment);
        run.start(QStringLiteral(TESSILY_BIN "/tessily"),
                  {"generate", "--dry-run", "--office", dir.filePath("substation.xlsx")});
        EXPECT_TRUE(run.waitForStarted(10000));
    };
    const QString base = ownOfficeOptions("killed").pipeName;
    // a whole run first, to know how long one takes here and now
    QProcess whole;
    QElapsedTimer clock;
    clock.start();
    start(whole, base);
    ASSERT_TRUE(whole.waitForFinished(180000));
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
    const qint64 length = clock.elapsed();
    int killed = 0;
    for (int step = 1; step <= 8; ++step) {
        SCOPED_TRACE(step);
        const QString pipe = base + QString::number(step);
        QProcess run;
        clock.restart();
        start(run, pipe);
        const QString officePipe = pipe + QStringLiteral("-%1").arg(run.processId());
        // ended at a tenth of the run, two tenths, ... (the calls into LibreOffice come
        // first); by turns killed and asked to end
        const qint64 at = length * step / 10;
        qint64 office = 0;
        while (run.state() != QProcess::NotRunning &&
               (clock.elapsed() < at || (office = officeListeningOn(officePipe)) == 0))
            run.waitForFinished(20);
        if (office != 0)
            ::kill(pid_t(office), step % 2 ? SIGKILL : SIGTERM);
        // (waitForFinished is false for a run that has finished already)
        ASSERT_TRUE(run.state() == QProcess::NotRunning || run.waitForFinished(180000));
        const QString output =
            QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError());
        ASSERT_EQ(run.exitStatus(), QProcess::NormalExit) << output.toStdString();
        EXPECT_FALSE(office != 0 && processRuns(office)) << "a LibreOffice outlived the run";
        // a LibreOffice ended after the run's last call into it does not fail the run
        if (run.exitCode() == 0)
            continue;
        ++killed;
        EXPECT_EQ(run.exitCode(), 1) << output.toStdString();
        EXPECT_TRUE(output.contains("LibreOffice ended")) << output.toStdString();
    }
    EXPECT_GE(killed, 3) << "too few runs still called LibreOffice when it was ended";
}

// The LibreOffice a program started ends with it, also when the program is killed the moment
// LibreOffice shows up.
TEST(OfficeFaults, ALibreOfficeDoesNotOutliveTheProgramThatStartedIt)
{
    QTemporaryDir dir;
    const QString book = writeBook(dir, {});
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString pipe = ownOfficeOptions("orphan").pipeName;
    environment.insert("TESSILY_OFFICE_PIPE", pipe);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(TESSILY_BIN "/tessily"), {"cells", "--office", book, "1", "A1:B1"});
    ASSERT_TRUE(run.waitForStarted(10000));
    const QString officePipe = pipe + QStringLiteral("-%1").arg(run.processId());
    QElapsedTimer clock;
    clock.start();
    qint64 office = 0;
    while (clock.elapsed() < 120000 && (office = officeListeningOn(officePipe)) == 0 &&
           run.state() != QProcess::NotRunning)
        run.waitForFinished(20);
    ASSERT_NE(office, 0) << "no LibreOffice was started";
    run.kill();
    ASSERT_TRUE(run.state() == QProcess::NotRunning || run.waitForFinished(10000));
    clock.restart();
    while (processRuns(office) && clock.elapsed() < 10000)
        QThread::msleep(20);
    EXPECT_FALSE(processRuns(office)) << "the LibreOffice of a killed program still runs";
}
