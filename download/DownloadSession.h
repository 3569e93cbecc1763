#pragma once

#include "download/Middleware.h"

#include "download/DownloadResult.h"

#include <QObject>
#include <QStringList>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

class QEventLoop;

enum class TCommandState : std::uint8_t { csNone, csStop, csDownload, csStart };
enum class TTimerCommand : std::uint8_t { tcNone, tcStop, tcDownload, tcStart, tcClose };

// One download to a device: stop the application, load the new one, start it, wait until it
// runs. The conversation with the middleware runs on a thread of the download's own: a tick
// every 500 ms steps through the commands, and the middleware's events are taken between
// the calls, in the order they came. The caller's thread only waits, as a modal dialog does,
// so a device that never answers holds no window and no Ctrl-C: the user's close ends the
// download at once. The download dialog is a view of this object (status line, progress,
// message list); the command line runs it without a window.
class DownloadSession : public QObject {
    Q_OBJECT
public:
    // The message number the middleware is given for its events.
    static constexpr quint32 kEventMessage = 1124;
    // The time between two ticks.
    static constexpr int kTickMs = 500;

    explicit DownloadSession(Middleware &middleware, QObject *parent = nullptr);
    // Ends a download that still runs as the user's close would.
    ~DownloadSession() override;

    // Runs the download and returns how it ended. Blocks in an event loop of its own, as a
    // modal dialog does.
    DownloadResult DownloadCode(const QString &IpAddress, const QString &AProjectName);
    // The user closing the dialog, from any thread: the running download ends as ClosedByUser
    // as soon as the waiting thread sees it. The project and the client are closed then,
    // which ends a middleware call that still waits for the device.
    void closeByUser();

    // One step of the command sequence. While a download runs it is called on the download's
    // thread every 500 ms.
    void Timer1Timer();
    // A middleware event; while a download runs, on the download's thread between two calls.
    void CommServerEvent(unsigned kind, unsigned value);
    void SetCommandState(TCommandState state);
    void AddLine(const QString &text);

    // What follows is the view's: signals carry each change to the caller's thread. Read the
    // fields directly only when no download runs.
    const QString &caption() const { return m_caption; }
    const QString &StateMsg() const { return m_stateMsg; }
    int progress() const { return m_progress; }
    const QStringList &lines() const { return m_lines; }
    // On the thread that called DownloadCode.
    bool running() const { return m_loop != nullptr; }

    QString ProjectName; // the project folder, ending with a separator
    quint32 CommClient = 0;
    quint32 CommProject = 0;
    TCommandState CommandState = TCommandState::csNone;
    TTimerCommand TimerCmd = TTimerCommand::tcNone;

signals:
    // The dialog shows itself when the download starts waiting and hides when it ends.
    void shown();
    void closed(DownloadResult result);
    void captionChanged(const QString &caption);
    void stateMsgChanged(const QString &text);
    void progressChanged(int value);
    void lineAdded(const QString &line);
    void linesCleared();

private:
    static void receiveEvent(void *context, unsigned kind, unsigned value);
    // The download's thread: connect, open, tick until the end, close. Gives the result.
    DownloadResult converse(const QString &IpAddress);
    void tickUntilEnd();
    // Ends the wait of DownloadCode with this result unless it has ended already.
    void endWait(DownloadResult result);
    // The user's close: no further call is made and the open project and client are closed.
    void cancel();
    bool cancelled();
    // The download's thread records an open handle; false when the user closed meanwhile.
    bool keepOpen(quint32 &handle, quint32 opened);
    // Closes what is still open, once, from whichever thread gets there first.
    void closeHandles();
    void setStateMsg(const QString &text);
    void execute(const QString &command, TCommandState accepted, const QString &refusal);

    Middleware &m_middleware;
    QString m_caption;
    QString m_stateMsg;
    int m_progress = 0;
    QStringList m_lines;
    QEventLoop *m_loop = nullptr; // while DownloadCode waits
    DownloadResult m_result = DownloadResult::NotConnected;
    bool m_sequenceEnded = false; // the device runs the new application
    std::thread m_conversation;

    // Shared by the download's thread, the waiting thread and the middleware's event thread.
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_taking = false; // a download takes events
    bool m_cancelled = false;
    std::deque<std::pair<unsigned, unsigned>> m_events;
    quint32 m_openClient = 0; // open and not closed yet
    quint32 m_openProject = 0;
    // Each download has a number: a late call of an ended one changes nothing.
    std::atomic<int> m_download{0};
};
