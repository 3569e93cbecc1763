/*
 * Tests DownloadDialog as the window of a DownloadSession: it is shown while DownloadCode waits on
 * the device and is titled with the device address. It also shows the session's log lines, state
 * text and progress, is hidden when the download ends, and ends the download as closed by the user
 * when its close box or Escape is used. Most tests drive a scripted middleware whose status
 * changes only as commands arrive. The last test runs a simulated device over the real middleware
 * library, to check that the window keeps handling events while a status read waits.
 */
#include "window/DownloadDialog.h"
#include "download/DownloadSession.h"
#include "download/MiddlewareLibrary.h"
#include "download/ScriptedMiddleware.h"
#include "support/QtPrinters.h"
#include "support/RtuSimProcess.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <gmock/gmock.h>

using ::testing::Contains;

namespace {

// A session over a scripted middleware with its dialog; `whenShown` runs once the dialog is up.
struct DialogDownload {
    ScriptedMiddleware middleware;
    DownloadSession session{middleware};
    DownloadDialog dialog{session};
    // Recorded when shown is emitted, because by the time DownloadCode returns the dialog is
    // hidden again.
    bool visibleWhileWaiting = false;
    QString caption;

    DownloadResult run(const std::function<void()> &whenShown = {})
    {
        // Connected before DownloadCode, which returns only when the download has ended; the shown
        // signal is the one moment the test can see the dialog up and act on it.
        QObject::connect(&session, &DownloadSession::shown, &dialog, [this, whenShown] {
            visibleWhileWaiting = dialog.isVisible();
            caption = dialog.windowTitle();
            // Queued with a zero timer rather than called at once, so it runs from the event
            // handling that goes on while DownloadCode waits, after the slot has returned.
            if (whenShown)
                QTimer::singleShot(0, &dialog, whenShown);
        });
        return session.DownloadCode("10.0.0.7", "/p/Plant");
    }

    QStringList lines() const
    {
        QStringList texts;
        // Reads the lines back from the dialog's own list, found by object name, so the checks see
        // what the user sees.
        auto *list = dialog.findChild<QListWidget *>("ListBox1");
        for (int i = 0; i < list->count(); ++i)
            texts << list->item(i)->text();
        return texts;
    }
    QString stateMsg() const { return dialog.findChild<QLabel *>("StateMsg")->text(); }
    int progress() const { return dialog.findChild<QProgressBar *>("ProgressBar1")->value(); }
};

} // namespace

TEST(DownloadDialog, ShowsTheSessionUntilTheDeviceRunsTheNewApplication)
{
    DialogDownload download;
    // The status changes only in answer to AppStop and AppStart, and LoadCode posts two messages,
    // so the session moves on only by sending these commands in turn; every command returns 0.
    download.middleware.onExecute = [&download](const QString &command) {
        if (command == "AppStop")
            download.middleware.status = 19;
        if (command.startsWith("LoadCode:")) {
            download.middleware.post(4, 60);
            download.middleware.post(12, 0);
        }
        if (command == "AppStart")
            download.middleware.status = 15;
        return 0;
    };
    EXPECT_EQ(download.run(), DownloadResult::Downloaded);
    EXPECT_TRUE(download.visibleWhileWaiting);
    EXPECT_EQ(download.caption, "Downloading to 10.0.0.7");
    EXPECT_TRUE(download.dialog.isHidden());
    EXPECT_THAT(download.lines(), Contains("Downloading to IP : 10.0.0.7"));
    EXPECT_THAT(download.lines(), Contains("Requesting Download"));
    // The start request is both the last line and the state text when DownloadCode returns
    // Downloaded.
    EXPECT_EQ(download.lines().back(), "Requesting Start");
    EXPECT_EQ(download.stateMsg(), "Requesting Start");
    EXPECT_EQ(download.progress(), 60);
}

TEST(DownloadDialog, ClosingItEndsTheDownloadWithResultTwo)
{
    struct Case {
        const char *what;
        std::function<void(DownloadDialog &)> close;
    };
    // Both ways of closing must give the same result, each checked with a fresh session and
    // dialog.
    const Case cases[] = {
        {"close box", [](DownloadDialog &dialog) { dialog.close(); }},
        {"escape",
         [](DownloadDialog &dialog) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(&dialog, &escape);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        DialogDownload download;
        download.middleware.status = 15; // the device never reports the stop
        // The close runs once the dialog is up, while the session still waits for a stop the
        // device never reports.
        EXPECT_EQ(download.run([&] { c.close(download.dialog); }), DownloadResult::ClosedByUser);
        EXPECT_TRUE(download.visibleWhileWaiting);
        EXPECT_TRUE(download.dialog.isHidden());
        // Closing by the user still disconnects the middleware.
        EXPECT_THAT(download.middleware.calls, Contains("Disconnect 11"));
    }
}

TEST(DownloadDialog, NotShownWhenTheMiddlewareCannotConnect)
{
    DialogDownload download;
    // With client 0 DownloadCode returns NotConnected before the dialog is ever shown, yet the
    // dialog's list holds the failure line.
    download.middleware.client = 0;
    EXPECT_EQ(download.run(), DownloadResult::NotConnected);
    EXPECT_FALSE(download.visibleWhileWaiting);
    EXPECT_TRUE(download.dialog.isHidden());
    EXPECT_THAT(download.lines(), Contains("Can not connect to K5MW library"));
}

TEST(DownloadDialog, CloseBoxActsAtOnceAndTheWindowKeepsAnsweringWhenTheDeviceNeverAnswers)
{
    // The device answers the greeting and then nothing: each status read waits 5 s for it.
    RtuSimProcess device({"--quiet", "--mute-after", "1"});
    // A port of 0 is taken as the simulator not having started, and its error text is printed.
    ASSERT_NE(device.port(), 0) << device.error().toStdString();
    QTemporaryDir project;
    MiddlewareLibrary middleware;
    DownloadSession session(middleware);
    DownloadDialog dialog(session);
    // The longest the window's thread went without handling its events while the dialog
    // was up.
    QElapsedTimer sinceBeat;
    // A timer ticks every 20 ms and keeps the largest gap between ticks; a much larger gap means
    // the window's thread was held in a blocking call.
    qint64 longestPause = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, &dialog,
                     [&] { longestPause = std::max(longestPause, sinceBeat.restart()); });
    QElapsedTimer sinceClose;
    QObject::connect(&session, &DownloadSession::shown, &dialog, [&] {
        sinceBeat.start();
        beat.start(20);
        // By then the first tick waits for the device.
        QTimer::singleShot(1500, &dialog, [&] {
            EXPECT_TRUE(dialog.isVisible());
            sinceClose.start();
            dialog.close();
        });
    });
    QTimer::singleShot(20000, &session, [&] { session.closeByUser(); }); // a fault fails, not hangs
    EXPECT_EQ(session.DownloadCode(device.address(), project.path()), DownloadResult::ClosedByUser);
    beat.stop();
    ASSERT_TRUE(sinceClose.isValid());
    // Under a second from close to return, even though a status read can wait 5 s, and no gap in
    // event handling of half a second or more.
    EXPECT_LT(sinceClose.elapsed(), 1000);
    EXPECT_LT(longestPause, 500);
    EXPECT_TRUE(dialog.isHidden());
}
