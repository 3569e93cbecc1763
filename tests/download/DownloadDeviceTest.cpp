/*
 * Runs downloads of a compiled project against RtuSimProcess through the real MiddlewareLibrary
 * and checks the run log, the session's lines and the result. DownloadProject wraps
 * DownloadSession::DownloadCode and writes "Downloading to :" plus a success or "probably not"
 * line to the RunLog. The fixture builds one session per test, writes APPLI.XTI, records state
 * messages and arms a timed closeByUser, so a stuck download ends instead of hanging. Simulator
 * options make the device refuse commands or fall silent, which covers the retry and close paths.
 * A missing library and a port nobody listens on cover the failure to connect.
 */
#include "common/RunLog.h"
#include "download/DownloadProject.h"
#include "download/DownloadSession.h"
#include "download/MiddlewareLibrary.h"
#include "support/CompiledApplication.h"
#include "support/RtuSimProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Longer than any download here takes; then the test's user closes, so a fault fails the
// test instead of hanging it.
constexpr int kPatienceMs = 10000;

// The texts of the run log's lines, without their time stamps.
QStringList logTexts(const RunLog &log)
{
    QStringList texts;
    for (const QString &line : log.lines())
        texts << line.mid(14);
    return texts;
}

// Binding port 0 lets the system pick a free loopback port; the socket is closed again, so a
// connection to that port is refused.
int unusedPort()
{
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr *>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// A compiled project folder and a download session on the real middleware library.
class DownloadToDevice : public ::testing::Test {
protected:
    // APPLI.XTI is the file the session loads from the project folder; 2048 bytes of compiled
    // application is enough for the simulator to accept.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        project = m_dir.path();
        QFile application(m_dir.filePath(QStringLiteral("APPLI.XTI")));
        ASSERT_TRUE(application.open(QIODevice::WriteOnly));
        application.write(compiledApplicationOfSize(2048));
        QObject::connect(&session, &DownloadSession::stateMsgChanged, &session,
                         [this](const QString &text) { stateMessages << text; });
        // A backstop only: after kPatienceMs a download still running ends as closed by the user,
        // so the test fails on its checks instead of waiting forever.
        QTimer::singleShot(kPatienceMs, &session, [this] { session.closeByUser(); });
    }

    // Returns DownloadProject's bool, which is true only for a completed download.
    bool download(const QString &address)
    {
        return DownloadProject(session, log, address, project);
    }

    // Declared before session, because session holds a reference to it and members are built in
    // declaration order.
    MiddlewareLibrary middleware;
    DownloadSession session{middleware};
    RunLog log;
    QString project;
    QStringList stateMessages;

private:
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(DownloadToDevice, NormalSequenceEndsWithTheApplicationRunning)
{
    RtuSimProcess device;
    ASSERT_NE(device.port(), 0) << device.error().toStdString();
    int shown = 0;
    QObject::connect(&session, &DownloadSession::shown, [&shown] { ++shown; });
    EXPECT_TRUE(download(device.address()));
    // The run log keeps only the start and the outcome; the steps go to the session's own lines.
    EXPECT_EQ(logTexts(log),
              (QStringList{"Downloading to :" + device.address(),
                           "Project downloaded succesfully to :" + device.address()}));
    EXPECT_EQ(session.lines(),
              (QStringList{"Downloading to IP : " + device.address(), "Requesting Stop",
                           "Requesting Download", "Requesting Start"}));
    EXPECT_TRUE(stateMessages.contains(QStringLiteral("Orvane:Application received")));
    EXPECT_TRUE(stateMessages.contains(QStringLiteral("Orvane:Stopped")));
    EXPECT_EQ(session.progress(), 100);
    // The dialog is shown exactly once per download.
    EXPECT_EQ(shown, 1);
}

TEST_F(DownloadToDevice, RefusedStopIsRetriedEveryTickUntilAccepted)
{
    RtuSimProcess device({QStringLiteral("--refuse"), QStringLiteral("AppStop=2")});
    ASSERT_NE(device.port(), 0) << device.error().toStdString();
    EXPECT_TRUE(download(device.address()));
    // Only the first four lines are compared: two refusals, each followed by a retry on the next
    // tick, and then the accepted stop.
    EXPECT_EQ(session.lines().mid(0, 4),
              (QStringList{"Downloading to IP : " + device.address(),
                           "Not able to stop application, errorcode 2",
                           "Not able to stop application, errorcode 2", "Requesting Stop"}));
}

TEST_F(DownloadToDevice, UserClosingWhileACommandIsRefusedGivesResultTwo)
{
    struct Case {
        const char *name;
        QStringList options;
        bool removeApplication;
        QString refusal;
    };
    // In the second case the missing APPLI.XTI makes the device refuse the load, so the close
    // arrives during the load retries instead of the stop retries.
    const Case cases[] = {
        {"stop always refused",
         {"--refuse", "AppStop=100000"},
         false,
         "Not able to stop application, errorcode 2"},
        {"no compiled application", {}, true, "Not able to download application, errorcode 103"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RtuSimProcess device(c.options);
        ASSERT_NE(device.port(), 0) << device.error().toStdString();
        if (c.removeApplication)
            QFile::remove(project + QStringLiteral("/APPLI.XTI"));
        RunLog runLog;
        // The handler closes as soon as the refusal line is added, and its context object ensures
        // it runs inside the session's own loop.
        const auto closer = QObject::connect(&session, &DownloadSession::lineAdded, &session,
                                             [&](const QString &line) {
                                                 if (line == c.refusal)
                                                     session.closeByUser();
                                             });
        EXPECT_EQ(session.DownloadCode(device.address(), project), DownloadResult::ClosedByUser);
        // The lambda captures the loop's c by reference, so it must be disconnected before c goes
        // out of scope.
        QObject::disconnect(closer);
        EXPECT_EQ(session.lines().last(), c.refusal);
        EXPECT_FALSE(session.running());
    }
}

TEST_F(DownloadToDevice, UserCloseEndsTheDownloadAtOnceWhenTheDeviceNeverAnswers)
{
    // The device takes the connection and then answers nothing: from the greeting on, while
    // the project is opened; or from the first status read on, while the dialog is shown.
    struct Case {
        const char *name;
        QStringList options;
        bool shown;
    };
    const Case cases[] = {
        {"silent from the greeting", {"--quiet", "--mute"}, false},
        {"silent after the greeting", {"--quiet", "--mute-after", "1"}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RtuSimProcess device(c.options);
        ASSERT_NE(device.port(), 0) << device.error().toStdString();
        bool shown = false;
        QElapsedTimer sinceClose;
        const auto close = [&] {
            sinceClose.start();
            session.closeByUser();
        };
        // The open waits for the greeting's answer; the first tick, 500 ms after the dialog
        // appeared, waits for the status.
        const auto onShown = QObject::connect(&session, &DownloadSession::shown, &session, [&] {
            shown = true;
            // Closing 800 ms after the dialog appears falls during the first status read, which
            // waits on the silent device.
            QTimer::singleShot(800, &session, close);
        });
        if (!c.shown)
            QTimer::singleShot(500, &session, close);
        EXPECT_EQ(session.DownloadCode(device.address(), project), DownloadResult::ClosedByUser);
        QObject::disconnect(onShown);
        ASSERT_TRUE(sinceClose.isValid());
        // Under 1000 ms proves the close did not wait for the device's answer or a middleware
        // timeout.
        EXPECT_LT(sinceClose.elapsed(), 1000);
        EXPECT_EQ(shown, c.shown);
        // The call the close cut short adds nothing.
        EXPECT_EQ(session.lines(), QStringList{"Downloading to IP : " + device.address()});
        EXPECT_FALSE(session.running());
    }
}

TEST_F(DownloadToDevice, NoDeviceOrNoLibraryGivesResultThreeAndIsLogged)
{
    // A library name that cannot be loaded, so every middleware call fails.
    MiddlewareLibrary missing(QStringLiteral("NoSuchMiddleware"));
    DownloadSession withoutLibrary(missing);
    const QString nobody = QStringLiteral("127.0.0.1:%1").arg(unusedPort());
    struct Case {
        const char *name;
        DownloadSession &session;
        QStringList lines;
    };
    // Without the library the session stops before it writes its "Downloading to IP" line; with
    // the library but no device it logs the connect failure after that line.
    const Case cases[] = {
        {"no device",
         session,
         {"Downloading to IP : " + nobody, "Can not connect to T5 runtime or project"}},
        {"no library", withoutLibrary, {"Can not connect to K5MW library"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RunLog runLog;
        int shown = 0;
        const auto counter =
            QObject::connect(&c.session, &DownloadSession::shown, [&shown] { ++shown; });
        EXPECT_FALSE(DownloadProject(c.session, runLog, nobody, project));
        EXPECT_EQ(logTexts(runLog),
                  (QStringList{"Downloading to :" + nobody, "Project probably not downloaded"}));
        EXPECT_EQ(c.session.lines(), c.lines);
        // A download that cannot connect never shows the dialog.
        EXPECT_EQ(shown, 0);
        QObject::disconnect(counter);
    }
}

// A library that could not be loaded answers each call with its failure value: 0 for handles and
// -1 for results. The close calls return without effect.
TEST(MiddlewareLibraryMissing, EveryCallFailsAsTheDownloadExpects)
{
    MiddlewareLibrary missing(QStringLiteral("NoSuchMiddleware"));
    char buffer[K5MW_VALUE_BUFFER] = {};
    EXPECT_EQ(missing.Connect(nullptr, 1124, 0, 0, QStringLiteral("x")), 0u);
    EXPECT_EQ(missing.OpenProject(1, QStringLiteral("/p/"), QStringLiteral("K5NET5.DLL"),
                                  QStringLiteral("rtu"), 1, 0),
              0u);
    EXPECT_EQ(missing.Execute(1, 2, QStringLiteral("AppStop")), -1);
    EXPECT_EQ(missing.GetBinValue(1, 2, QStringLiteral("<AppStatus>"), 0, buffer, nullptr, nullptr),
              -1);
    missing.CloseProject(1, 2);
    missing.Disconnect(1);
}
