/*
 * Serves the simulated device to TCP clients from one thread using poll. Each turn hands due
 * device events to every live connection, moves due answers into each connection's outgoing bytes
 * and sends what the socket takes, and removes connections that are closing with no outgoing
 * bytes. It then polls until the next due item. Afterwards readable connections have their frames
 * decoded and answered through m_device, a stalled half frame drops its peer, and new clients are
 * accepted last.
 */
#include "SimServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

namespace rtusim {

namespace {

// Reads at most this much per wake-up, so one fast sender cannot starve the others.
constexpr std::size_t kReadChunk = 64 * 1024;
// More clients than a download ever opens; beyond it new ones are turned away.
constexpr std::size_t kMaxConnections = 64;

// A steady clock, so due times never jump when the wall clock is set.
std::int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void setNonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) | O_NONBLOCK);
}

std::string systemError(const std::string &what)
{
    return what + ": " + std::strerror(errno);
}

} // namespace

SimServer::SimServer(SimOptions options) : m_options(std::move(options)), m_device(m_options.device)
{
}

SimServer::~SimServer()
{
    for (const Connection &connection : m_connections)
        close(connection.fd);
    if (m_listenFd >= 0)
        close(m_listenFd);
}

int SimServer::listen()
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(std::uint16_t(m_options.port));
    // Only a numeric IPv4 address is taken; a host name such as "localhost" throws.
    if (inet_pton(AF_INET, m_options.bindAddress.c_str(), &address.sin_addr) != 1)
        throw std::runtime_error("not an IPv4 address: " + m_options.bindAddress);
    m_listenFd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listenFd < 0)
        throw std::runtime_error(systemError("socket"));
    const int yes = 1;
    // Lets a restarted simulator bind the port while old connections linger in TIME_WAIT.
    setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    const std::string where = m_options.bindAddress + ":" + std::to_string(m_options.port);
    if (bind(m_listenFd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0)
        throw std::runtime_error(systemError("cannot listen on " + where));
    if (::listen(m_listenFd, 16) != 0)
        throw std::runtime_error(systemError("cannot listen on " + where));
    setNonBlocking(m_listenFd);
    socklen_t length = sizeof address;
    // With --port 0 the system picks a free port; getsockname reads back the one chosen, which is
    // returned.
    getsockname(m_listenFd, reinterpret_cast<sockaddr *>(&address), &length);
    return ntohs(address.sin_port);
}

void SimServer::run()
{
    std::vector<pollfd> fds;
    for (;;) {
        const std::int64_t now = nowMs();
        broadcastDueEvents(now);
        for (Connection &connection : m_connections)
            flush(connection, now);
        // The descriptor is closed inside the predicate because remove_if destroys the element it
        // removes.
        m_connections.remove_if([](const Connection &c) {
            if (c.closing && c.outgoing.empty())
                close(c.fd);
            return c.closing && c.outgoing.empty();
        });

        fds.assign(1, pollfd{m_listenFd, POLLIN, 0});
        for (const Connection &connection : m_connections) {
            // A closing connection asks only for POLLOUT, or for nothing; poll still reports
            // errors and hangups on it.
            const short wanted = short((connection.closing ? 0 : POLLIN) |
                                       (connection.outgoing.empty() ? 0 : POLLOUT));
            fds.push_back(pollfd{connection.fd, wanted, 0});
        }
        if (poll(fds.data(), fds.size(), pollTimeout(now)) < 0 && errno != EINTR)
            throw std::runtime_error(systemError("poll"));

        const std::int64_t woke = nowMs();
        // fds[0] is the listener, and the connections follow in list order, so this walk pairs
        // each with its entry. Accepting after the walk keeps a new connection from lacking an
        // entry.
        std::size_t index = 1;
        for (Connection &connection : m_connections) {
            const short events = fds[index++].revents;
            // On an error or hangup, bytes waiting to go are dropped, and the connection is
            // removed at the next turn's cleanup.
            if (events & (POLLERR | POLLHUP | POLLNVAL)) {
                connection.closing = true;
                connection.outgoing.clear();
            } else if (events & POLLIN) {
                receive(connection, woke);
            }
            // With frameTimeoutMs 5000 and a partial frame first seen at 1000, the peer is dropped
            // from 6001, since 5001 > 5000.
            if (!connection.closing && connection.frameStartedMs >= 0 &&
                woke - connection.frameStartedMs > m_options.frameTimeoutMs) {
                log("peer stopped in the middle of a frame; connection dropped");
                connection.closing = true;
                connection.outgoing.clear();
            }
        }
        if (fds[0].revents & POLLIN)
            accept(woke);
    }
}

void SimServer::accept(std::int64_t)
{
    const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0)
        return;
    // Over the limit, the client is accepted and closed at once, so it sees the connection end
    // instead of waiting in the backlog.
    if (m_connections.size() >= kMaxConnections) {
        close(fd);
        return;
    }
    const int yes = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    Connection &connection = m_connections.emplace_back();
    connection.fd = fd;
    log("client connected");
}

void SimServer::receive(Connection &connection, std::int64_t now)
{
    char buffer[kReadChunk];
    // One read per wake-up; data left unread keeps POLLIN set for the next turn.
    const ssize_t got = ::recv(connection.fd, buffer, sizeof buffer, 0);
    if (got <= 0) {
        // EAGAIN or EINTR only means no data now; the connection stays.
        if (got == 0 || (errno != EAGAIN && errno != EINTR)) {
            log("client disconnected");
            connection.closing = true;
            connection.outgoing.clear();
        }
        return;
    }
    connection.reader.feed(buffer, std::size_t(got));
    k5mw::Frame frame;
    for (;;) {
        const auto status = connection.reader.next(frame);
        if (status == k5mw::FrameReader::Status::NeedMore)
            break;
        if (status == k5mw::FrameReader::Status::Bad) {
            log("bad frame; connection dropped");
            connection.closing = true;
            connection.outgoing.clear();
            return;
        }
        ++connection.framesReceived;
        // With dropAfter 3 the third frame closes the connection unanswered, and pending is
        // cleared, so earlier answers not yet due are never sent.
        if (m_options.dropAfter > 0 && connection.framesReceived >= m_options.dropAfter) {
            log("dropping the connection after " + std::to_string(connection.framesReceived) +
                " frames");
            connection.closing = true;
            connection.outgoing.clear();
            connection.pending.clear();
            return;
        }
        // With muteAfter 2 frames 1 and 2 are answered; from frame 3 on, frames are read and
        // discarded, and broadcastDueEvents skips the connection.
        if (m_options.muteAfter >= 0 && connection.framesReceived > m_options.muteAfter) {
            if (!connection.mute)
                log("mute: no more answers on this connection");
            connection.mute = true;
            continue;
        }
        answer(connection, frame, now);
        // answer drops the peer on a frame that is not a request; frames still buffered behind it
        // are left.
        if (connection.closing)
            return;
    }
    // Set on the first receive that leaves a partial frame and not renewed by later bytes, so a
    // peer trickling bytes still times out; -1 when no partial frame is held.
    connection.frameStartedMs =
        connection.reader.inFrame()
            ? (connection.frameStartedMs < 0 ? now : connection.frameStartedMs)
            : -1;
}

void SimServer::answer(Connection &connection, const k5mw::Frame &frame, std::int64_t now)
{
    const auto request =
        frame.kind == k5mw::FrameKind::Request ? k5mw::decodeRequest(frame.payload) : std::nullopt;
    if (!request) {
        log("frame is not a request; connection dropped");
        connection.closing = true;
        connection.outgoing.clear();
        return;
    }
    // The device is given the time the answer will go out, delayMs from now.
    const std::int64_t due = now + m_options.delayMs;
    const k5mw::Reply reply = m_device.handle(*request, due);
    // Read requests are answered without a log line.
    if (request->command != "Read")
        log(request->command + " -> " + std::to_string(reply.status));
    queue(connection, due, k5mw::encodeReply(reply));
}

// Inserts after the last entry due no later than dueMs, keeping pending sorted with equal times in
// arrival order: dues 10, 20, 20, 30 take a new 20 after both 20s.
void SimServer::queue(Connection &connection, std::int64_t dueMs, std::string bytes)
{
    auto it = connection.pending.end();
    while (it != connection.pending.begin() && std::prev(it)->dueMs > dueMs)
        --it;
    connection.pending.insert(it, Pending{dueMs, std::move(bytes)});
}

void SimServer::broadcastDueEvents(std::int64_t now)
{
    // Each due event is queued, due now, on every connection neither closing nor mute.
    for (const k5mw::Event &event : m_device.takeDue(now)) {
        for (Connection &connection : m_connections) {
            if (!connection.closing && !connection.mute)
                queue(connection, now, k5mw::encodeEvent(event));
        }
    }
}

void SimServer::flush(Connection &connection, std::int64_t now)
{
    // Due entries move into outgoing in order; one send per turn, and whatever is left waits for
    // POLLOUT.
    while (!connection.pending.empty() && connection.pending.front().dueMs <= now) {
        connection.outgoing += connection.pending.front().bytes;
        connection.pending.pop_front();
    }
    if (connection.outgoing.empty())
        return;
    const ssize_t sent =
        ::send(connection.fd, connection.outgoing.data(), connection.outgoing.size(), MSG_NOSIGNAL);
    // A send of nothing or EAGAIN keeps the bytes for the next turn.
    if (sent > 0) {
        connection.outgoing.erase(0, std::size_t(sent));
    } else if (sent < 0 && errno != EAGAIN && errno != EINTR) {
        connection.closing = true;
        connection.outgoing.clear();
    }
}

int SimServer::pollTimeout(std::int64_t now) const
{
    // The loop sleeps at most a second even with nothing due.
    std::int64_t wake = now + 1000;
    if (const auto due = m_device.nextDue())
        wake = std::min(wake, *due);
    for (const Connection &connection : m_connections) {
        if (!connection.pending.empty())
            wake = std::min(wake, connection.pending.front().dueMs);
        // The extra millisecond makes the wake come when run's strict > check drops the peer.
        if (connection.frameStartedMs >= 0)
            wake = std::min(wake, connection.frameStartedMs + m_options.frameTimeoutMs + 1);
    }
    // Anything already past due gives 0, so poll returns at once.
    return int(std::max<std::int64_t>(0, wake - now));
}

void SimServer::log(const std::string &text) const
{
    if (!m_options.quiet)
        std::fprintf(stderr, "orvane-rtu-sim: %s\n", text.c_str());
}

} // namespace rtusim
