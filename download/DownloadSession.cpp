/*
 * Drives one application download to a device through the middleware: the caller's thread waits in
 * a local event loop while a worker thread connects, opens the project and ticks a stop, download
 * and start sequence. Middleware events arrive on the middleware's thread, are queued under
 * m_mutex and are taken by the worker between ticks. The result reaches the caller through a
 * queued call to endWait, from the worker's report or from closeByUser. cancel sets the shared
 * flag, wakes the worker and closes the recorded handles. A download counter makes queued calls
 * from an earlier download do nothing.
 */
#include "download/DownloadSession.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <array>
#include <chrono>
#include <cstring>

namespace {

const QString kDriver = QStringLiteral("K5NET5.DLL");
// The value read on every tick to learn the application's status.
const QString kStatusName = QStringLiteral("<AppStatus>");
// The application statuses the sequence waits for.
constexpr quint32 kStatusRunning = K5MW_STATUS_RUNNING;
constexpr quint32 kStatusStopped = K5MW_STATUS_STOPPED;
constexpr quint32 kStatusNoApplication = K5MW_STATUS_NO_APPLICATION;

QString requestingText(TCommandState state)
{
    static const std::array<QString, 4> kTexts = {
        QString(),
        QStringLiteral("Requesting Stop"),
        QStringLiteral("Requesting Download"),
        QStringLiteral("Requesting Start"),
    };
    // The state's numeric value indexes the array directly, so it must lie within 0 to 3.
    return kTexts[std::size_t(state)];
}

// The status line for an application state event; empty for values that change nothing.
QString applicationStateText(unsigned value)
{
    struct Text {
        unsigned value;
        const char *text;
    };
    static constexpr Text kTexts[] = {
        {K5MW_APP_STARTED, "Orvane:Started"},
        {K5MW_APP_STOP_REQUESTED, "Orvane:Stop request received"},
        {K5MW_APP_START_REQUESTED, "Orvane:Start request received"},
        {K5MW_APP_STOPPED, "Orvane:Stopped"},
    };
    // A value missing from the table gives an empty text, which CommServerEvent ignores.
    for (const Text &t : kTexts) {
        if (t.value == value)
            return QString::fromLatin1(t.text);
    }
    return QString();
}

} // namespace

DownloadSession::DownloadSession(Middleware &middleware, QObject *parent)
    : QObject(parent), m_middleware(middleware)
{
}

DownloadSession::~DownloadSession()
{
    // Only a conversation still joinable is cancelled and joined; destroying a joinable
    // std::thread calls std::terminate.
    if (m_conversation.joinable()) {
        cancel();
        m_conversation.join();
    }
}

DownloadResult DownloadSession::DownloadCode(const QString &IpAddress, const QString &AProjectName)
{
    // m_loop is set only while a download waits, so a call made during that wait is refused.
    if (m_loop)
        return DownloadResult::NotConnected; // one download at a time
    // Each download gets a new number; queued calls carrying an older number are dropped, so a
    // late result cannot end a later download.
    const int download = ++m_download;
    m_lines.clear();
    emit linesCleared();
    m_caption = QStringLiteral("Downloading to ") + IpAddress;
    emit captionChanged(m_caption);
    ProjectName = AProjectName;
    // The folder ends in a separator because the load command appends the file name straight to
    // it.
    if (!ProjectName.endsWith(QLatin1Char('/')) && !ProjectName.endsWith(QLatin1Char('\\')))
        ProjectName += QLatin1Char('/');
    m_sequenceEnded = false;
    {
        // m_taking lets receiveEvent queue events; anything left from before is discarded.
        const std::lock_guard lock(m_mutex);
        m_taking = true;
        m_cancelled = false;
        m_events.clear();
    }

    QEventLoop loop;
    m_loop = &loop;
    m_result = DownloadResult::NotConnected;
    // The worker captures the download number by value, so its queued report is checked against
    // the current number when it is delivered on this object's thread.
    m_conversation = std::thread([this, IpAddress, download] {
        const DownloadResult result = converse(IpAddress);
        QMetaObject::invokeMethod(
            this,
            [this, result, download] {
                if (download == m_download.load())
                    endWait(result);
            },
            Qt::QueuedConnection);
    });
    // Runs until endWait queues quit, from the worker's report or from closeByUser.
    loop.exec();
    // After the user's close nothing more is asked of the device, and the project and the
    // client are closed now: a call that still waits for the device returns at once.
    if (m_result == DownloadResult::ClosedByUser)
        cancel();
    // The worker must be finished before the shared state is reset and the handles are zeroed, as
    // it still reads them.
    m_conversation.join();
    {
        const std::lock_guard lock(m_mutex);
        m_taking = false;
        m_cancelled = false;
        m_events.clear();
    }
    // Bumping the number again makes any report still queued from this download's worker do
    // nothing.
    ++m_download;
    CommClient = 0;
    CommProject = 0;
    // What the download's thread reported reaches the caller's views before the result.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
    emit closed(m_result);
    return m_result;
}

DownloadResult DownloadSession::converse(const QString &IpAddress)
{
    const K5mwEventSink sink{this, &DownloadSession::receiveEvent};
    // The sink hands this object as context to receiveEvent for every middleware event.
    CommClient = m_middleware.Connect(&sink, kEventMessage, 0, 0, m_caption);
    if (CommClient == 0) {
        AddLine(QStringLiteral("Can not connect to K5MW library"));
        return DownloadResult::NotConnected;
    }
    // keepOpen records the handle only if no cancel came first; when one did, closeHandles could
    // not see this client, so it is disconnected here.
    if (!keepOpen(m_openClient, CommClient)) {
        m_middleware.Disconnect(CommClient);
        return DownloadResult::ClosedByUser;
    }
    AddLine(QStringLiteral("Downloading to IP : ") + IpAddress);
    CommProject = m_middleware.OpenProject(CommClient, ProjectName, kDriver, IpAddress, 1, 0);
    if (CommProject != 0 && !keepOpen(m_openProject, CommProject)) {
        // closed while the device was reached: the client is gone, the project goes too
        m_middleware.CloseProject(CommClient, CommProject);
        return DownloadResult::ClosedByUser;
    }
    // Here any cancel has already closed whatever handles were recorded.
    if (cancelled())
        return DownloadResult::ClosedByUser;
    if (CommProject == 0) {
        AddLine(QStringLiteral("Can not connect to T5 runtime or project"));
        closeHandles();
        return DownloadResult::NotConnected;
    }

    // The sequence starts with stop: TimerCmd set to tcStop makes the first tick send AppStop.
    CommandState = TCommandState::csNone;
    m_progress = 0;
    emit progressChanged(m_progress);
    TimerCmd = TTimerCommand::tcStop;
    emit shown();
    // Returns when the sequence ends or on cancel; m_sequenceEnded tells the two apart.
    tickUntilEnd();
    closeHandles();
    return m_sequenceEnded ? DownloadResult::Downloaded : DownloadResult::ClosedByUser;
}

void DownloadSession::tickUntilEnd()
{
    using Clock = std::chrono::steady_clock;
    constexpr auto kTick = std::chrono::milliseconds(kTickMs);
    Clock::time_point nextTick = Clock::now() + kTick;
    // The lock is held while waiting and dropped around each event and each tick, so receiveEvent
    // and cancel can get in.
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Wakes at the tick time, on cancel, or as soon as an event is queued.
        m_wake.wait_until(lock, nextTick, [this] { return m_cancelled || !m_events.empty(); });
        if (m_cancelled)
            return;
        // Queued events go before a due tick, one at a time, each handled outside the lock.
        if (!m_events.empty()) {
            const auto [kind, value] = m_events.front();
            m_events.pop_front();
            lock.unlock();
            CommServerEvent(kind, value);
            lock.lock();
            continue;
        }
        if (Clock::now() < nextTick)
            continue;
        lock.unlock();
        Timer1Timer();
        lock.lock();
        if (m_sequenceEnded)
            return;
        // A tick that outlasted its interval is followed by the next one a whole interval
        // later, as a window timer's ticks do not pile up.
        nextTick += kTick;
        // For example, with a 100 ms interval, a tick due at 100 that returns at 350 sets the next
        // one to 450, not 200.
        if (const Clock::time_point now = Clock::now(); nextTick <= now)
            nextTick = now + kTick;
    }
}

void DownloadSession::closeByUser()
{
    const int download = m_download.load();
    // On the object's own thread the wait ends directly; from another thread the end is queued,
    // tagged with the current download number so it cannot end a later one.
    if (QThread::currentThread() == thread()) {
        endWait(DownloadResult::ClosedByUser);
        return;
    }
    QMetaObject::invokeMethod(
        this,
        [this, download] {
            if (download == m_download.load())
                endWait(DownloadResult::ClosedByUser);
        },
        Qt::QueuedConnection);
}

void DownloadSession::endWait(DownloadResult result)
{
    // Only the first end of a wait counts: later ones find m_loop cleared and change neither the
    // result nor the loop.
    if (!m_loop)
        return;
    m_result = result;
    // Queued, so that an end before the loop has started is not lost.
    QMetaObject::invokeMethod(m_loop, &QEventLoop::quit, Qt::QueuedConnection);
    m_loop = nullptr;
}

void DownloadSession::cancel()
{
    {
        const std::lock_guard lock(m_mutex);
        m_cancelled = true;
    }
    // Notified after unlocking; the worker's wait then sees m_cancelled and leaves tickUntilEnd.
    m_wake.notify_all();
    closeHandles();
}

bool DownloadSession::cancelled()
{
    const std::lock_guard lock(m_mutex);
    return m_cancelled;
}

// Checking the flag and recording the handle under one lock means a handle is either recorded
// before a cancel, and closed by it, or refused after it.
bool DownloadSession::keepOpen(quint32 &handle, quint32 opened)
{
    const std::lock_guard lock(m_mutex);
    if (m_cancelled)
        return false;
    handle = opened;
    return true;
}

void DownloadSession::closeHandles()
{
    quint32 client = 0;
    quint32 project = 0;
    {
        const std::lock_guard lock(m_mutex);
        // exchange empties the fields under the lock, so whichever of cancel and the worker gets
        // there first closes each handle and the other finds zeros.
        client = std::exchange(m_openClient, 0);
        project = std::exchange(m_openProject, 0);
    }
    // The project is closed while its client is still connected.
    if (project != 0)
        m_middleware.CloseProject(client, project);
    if (client != 0)
        m_middleware.Disconnect(client);
}

void DownloadSession::Timer1Timer()
{
    // Zeroed, so status bytes the read does not fill stay zero.
    char buffer[K5MW_VALUE_BUFFER] = {};
    const qint32 read =
        m_middleware.GetBinValue(CommClient, CommProject, kStatusName, 0, buffer, nullptr, nullptr);
    if (cancelled())
        return; // the user closed while the device was asked: its answer moves nothing
    if (read != 0) {
        AddLine(QString::asprintf("K5MW_GetBinValue returned %d", int(read)));
    } else {
        // A failed read leaves no status to act on; only a status the device gave moves on.
        const auto *bytes = reinterpret_cast<const unsigned char *>(buffer);
        // The status is the first four bytes read little-endian: bytes 02 00 00 00 give 2.
        const quint32 status =
            bytes[0] | quint32(bytes[1]) << 8 | quint32(bytes[2]) << 16 | quint32(bytes[3]) << 24;
        // After stop is accepted, a stopped device or one with no application moves on to the
        // download; after start is accepted, a running one moves on to the close.
        if (CommandState == TCommandState::csStop &&
            (status == kStatusStopped || status == kStatusNoApplication))
            TimerCmd = TTimerCommand::tcDownload;
        if (CommandState == TCommandState::csStart && status == kStatusRunning)
            TimerCmd = TTimerCommand::tcClose;
    }

    // The sequence runs as AppStop accepted, then a stopped status sets tcDownload, the
    // application-received event sets tcStart, and a running status sets tcClose. A refused
    // command stays in TimerCmd and is sent again on each tick.
    switch (TimerCmd) {
    case TTimerCommand::tcNone:
        break;
    case TTimerCommand::tcStop:
        execute(QStringLiteral("AppStop"), TCommandState::csStop,
                QStringLiteral("Not able to stop application, errorcode %1"));
        break;
    case TTimerCommand::tcDownload:
        // The load command names the compiled file inside the project folder.
        execute(QStringLiteral("LoadCode:") + ProjectName + QStringLiteral("APPLI.XTI"),
                TCommandState::csDownload,
                QStringLiteral("Not able to download application, errorcode %1"));
        break;
    case TTimerCommand::tcStart:
        execute(QStringLiteral("AppStart"), TCommandState::csStart,
                QStringLiteral("Not able to start application, errorcode %1"));
        break;
    case TTimerCommand::tcClose:
        TimerCmd = TTimerCommand::tcNone;
        // Ending the sequence makes tickUntilEnd return, and converse reports Downloaded.
        m_sequenceEnded = true;
        break;
    }
}

void DownloadSession::execute(const QString &command, TCommandState accepted,
                              const QString &refusal)
{
    const qint32 result = m_middleware.Execute(CommClient, CommProject, command);
    // A cancel during the call drops its result, so nothing changes after the user's close.
    if (cancelled())
        return;
    if (result != 0) {
        AddLine(refusal.arg(result)); // the command stays and is tried again next tick
        return;
    }
    // Success advances the command state and clears TimerCmd, so the same command is not sent
    // twice.
    SetCommandState(accepted);
    TimerCmd = TTimerCommand::tcNone;
}

// context is the DownloadSession given in the sink at Connect.
void DownloadSession::receiveEvent(void *context, unsigned kind, unsigned value)
{
    // The middleware's thread: the event waits for the download's thread, which takes it
    // between two calls. None is taken outside a download.
    auto *self = static_cast<DownloadSession *>(context);
    {
        const std::lock_guard lock(self->m_mutex);
        if (!self->m_taking)
            return;
        self->m_events.emplace_back(kind, value);
    }
    // Notified after the lock is released, so the woken worker can take the lock at once.
    self->m_wake.notify_all();
}

void DownloadSession::CommServerEvent(unsigned kind, unsigned value)
{
    // Values are printed as signed, so 0xFFFFFFFF shows as -1.
    const int signedValue = int(value);
    switch (kind) {
    case K5MW_EVENT_COMM_STATUS:
        AddLine(QString::asprintf("Comm Status : (2),%d", signedValue));
        break;
    case K5MW_EVENT_PROGRESS:
        m_progress = signedValue;
        emit progressChanged(m_progress);
        break;
    case K5MW_EVENT_CONNECTION_STATUS:
        AddLine(QString::asprintf("Event Connectin Status : (8),%d", signedValue));
        break;
    case K5MW_EVENT_APP_STATE:
        if (const QString text = applicationStateText(value); !text.isEmpty())
            setStateMsg(text);
        break;
    case K5MW_EVENT_APP_RECEIVED:
        setStateMsg(QStringLiteral("Orvane:Application received"));
        // Receipt of the application moves the sequence from download to start; the next tick
        // sends AppStart.
        TimerCmd = TTimerCommand::tcStart;
        break;
    default:
        AddLine(QString::asprintf("CommServerEvent (W,L): %d,%d", int(kind), signedValue));
        break;
    }
}

// A new state is also shown and logged as its request text, e.g. csStop gives "Requesting Stop".
void DownloadSession::SetCommandState(TCommandState state)
{
    CommandState = state;
    setStateMsg(requestingText(state));
    AddLine(m_stateMsg);
}

// m_lines is cleared when each DownloadCode starts, so it holds a single download's lines.
void DownloadSession::AddLine(const QString &text)
{
    m_lines.append(text);
    emit lineAdded(text);
}

void DownloadSession::setStateMsg(const QString &text)
{
    m_stateMsg = text;
    emit stateMsgChanged(text);
}
