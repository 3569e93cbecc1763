/*
 * Runs a download session without a window for the command line. The session's status and line
 * signals print to the stream, and its closed signal records the result. While an InterruptCloses
 * lives, Ctrl-C becomes a user close. The signal handler only sets an atomic flag, and a 100 ms Qt
 * timer polls that flag and does the closing from the event loop, so no Qt call runs inside the
 * handler.
 */
#include "run/CommandLineDownload.h"

#include "common/RunLog.h"
#include "download/DownloadProject.h"
#include "download/DownloadSession.h"
#include "download/MiddlewareLibrary.h"

#include <QTextStream>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <functional>

namespace {

// Shared between the signal handler and the timer's slot; atomic because the handler can run at
// any moment.
std::atomic<bool> interrupted{false};
// The handler in place before the download, put back by the first Ctrl-C and by the destructor.
void (*previousHandler)(int) = SIG_DFL;

extern "C" void onInterrupt(int)
{
    interrupted = true;
    // The download closes within a moment; a second Ctrl-C ends the program at once, as it
    // would without a download.
    std::signal(SIGINT, previousHandler);
}

// Ctrl-C while the download runs closes it as the dialog's close box does; the previous
// handler comes back afterwards.
class InterruptCloses {
public:
    InterruptCloses(DownloadSession &session, const std::function<void()> &onClose)
    {
        // Cleared so that a Ctrl-C left over from an earlier download cannot close this one.
        interrupted = false;
        previousHandler = std::signal(SIGINT, onInterrupt);
        // The session is the context, so the slot goes away with the session. exchange() clears
        // the flag as it reads it, so one Ctrl-C closes once, and a Ctrl-C while the session is
        // not running is dropped.
        QObject::connect(&m_poll, &QTimer::timeout, &session, [&session, onClose] {
            if (session.running() && interrupted.exchange(false)) {
                onClose();
                session.closeByUser();
            }
        });
        m_poll.start(100);
    }
    ~InterruptCloses() { std::signal(SIGINT, previousHandler); }

private:
    QTimer m_poll;
};

} // namespace

DownloadResult downloadFromCommandLine(RunLog &log, const QString &IpAddress,
                                       const QString &ProjectFolder, QTextStream &out)
{
    MiddlewareLibrary middleware;
    DownloadSession session(middleware);
    const auto print = [&out](const QString &prefix, const QString &text) {
        out << prefix << text << '\n';
        out.flush();
    };
    QObject::connect(
        &session, &DownloadSession::stateMsgChanged, &session,
        [&](const QString &text) { print(QStringLiteral("  download status: "), text); });
    QObject::connect(&session, &DownloadSession::lineAdded, &session,
                     [&](const QString &line) { print(QStringLiteral("  download: "), line); });
    // Stays NotConnected if the session never emits closed.
    DownloadResult result = DownloadResult::NotConnected;
    QObject::connect(&session, &DownloadSession::closed, &session,
                     [&result](DownloadResult r) { result = r; });
    // Declared after the connections, this object is destroyed before the session, which puts the
    // previous handler back when the function returns.
    const InterruptCloses interrupt(session, [&] {
        print(QStringLiteral("  download: "), QStringLiteral("closed by Ctrl-C"));
    });
    DownloadProject(session, log, IpAddress, ProjectFolder);
    return result;
}
