/*
 * Connects to a device over TCP and carries one request at a time to it, while a reader thread
 * decodes every incoming frame. connect resolves the address and tries each candidate with a
 * non-blocking connect, polled in 100 ms steps so an abandoning caller stops it, then hands the
 * socket to a DeviceLink whose constructor starts readLoop. request numbers each command, sends it
 * with bounded waits and sleeps on m_answered until dispatch stores the reply with the same
 * sequence, the link breaks, or the timeout passes. markBroken and shutdown set m_broken under
 * m_mutex, wake the waiters and shut the socket so the reader's recv returns.
 */
#include "DeviceLink.h"

#include "interfaces/K5mwApi.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace k5mw {

namespace {

struct CloseAddressInfo {
    void operator()(addrinfo *info) const { freeaddrinfo(info); }
};

// How often a connection being made asks whether its caller has gone.
constexpr int kAbandonCheckMs = 100;

// Waits for a non-blocking connect to finish; true when it succeeded in time and the caller
// is still there.
bool finishConnect(int fd, int timeoutMs, const DeviceLink::Abandoned &abandoned)
{
    pollfd wanted{fd, POLLOUT, 0};
    for (int waited = 0;; waited += kAbandonCheckMs) {
        if (abandoned())
            return false;
        const int ready = poll(&wanted, 1, std::min(kAbandonCheckMs, timeoutMs - waited));
        if (ready == 1)
            break;
        // An interrupted poll still counts as a whole step. With timeoutMs 250 the waits are 100,
        // 100 and 50 ms, and the third miss returns false because 200 + 100 >= 250.
        if ((ready < 0 && errno != EINTR) || waited + kAbandonCheckMs >= timeoutMs)
            return false;
    }
    // Writability only says the attempt finished; SO_ERROR tells whether it failed, for example
    // when the connection was refused.
    int error = 0;
    socklen_t length = sizeof error;
    return getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
}

// Returns -1 when the name does not resolve or no candidate connects; AF_UNSPEC lets both IPv4 and
// IPv6 addresses be tried, in the order getaddrinfo gives them.
int connectTo(const DeviceAddress &address, int timeoutMs, const DeviceLink::Abandoned &abandoned)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *found = nullptr;
    const std::string port = std::to_string(address.port);
    if (getaddrinfo(address.host.c_str(), port.c_str(), &hints, &found) != 0)
        return -1;
    // Frees the address list on every return, including the one that hands back a connected
    // descriptor.
    const std::unique_ptr<addrinfo, CloseAddressInfo> owner(found);
    for (const addrinfo *candidate = found; candidate; candidate = candidate->ai_next) {
        const int fd = socket(candidate->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK,
                              candidate->ai_protocol);
        if (fd < 0)
            continue;
        // A connect that completes at once skips the wait; any error other than EINPROGRESS moves
        // on to the next address.
        const bool connected = ::connect(fd, candidate->ai_addr, candidate->ai_addrlen) == 0 ||
                               (errno == EINPROGRESS && finishConnect(fd, timeoutMs, abandoned));
        if (connected) {
            // Back to blocking so the reader thread's recv waits for data; sendAll avoids blocking
            // through poll and MSG_DONTWAIT instead.
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL, 0) & ~O_NONBLOCK);
            return fd;
        }
        close(fd);
    }
    return -1;
}

// Sends every byte, each wait for room bounded, so a device that stops reading cannot hold
// the caller.
bool sendAll(int fd, const std::string &bytes, int timeoutMs)
{
    // The bound applies to each wait for room, not to the whole message, so a device that reads
    // slowly but steadily can take longer than timeoutMs in total.
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        pollfd wanted{fd, POLLOUT, 0};
        if (poll(&wanted, 1, timeoutMs) != 1 || (wanted.revents & (POLLERR | POLLHUP)))
            return false;
        const ssize_t n =
            ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        // EAGAIN or EINTR sends nothing and goes back to poll for room.
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            sent += std::size_t(n);
    }
    return true;
}

} // namespace

std::shared_ptr<DeviceLink> DeviceLink::connect(const DeviceAddress &address, EventHandler onEvent,
                                                int timeoutMs, const Abandoned &abandoned)
{
    const int fd = connectTo(address, timeoutMs, abandoned);
    if (fd < 0)
        return nullptr;
    const int yes = 1;
    // Request frames are small, so Nagle's delay is turned off to send each at once.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
    // The constructor is private, so the object is built with new here rather than through
    // make_shared.
    return std::shared_ptr<DeviceLink>(new DeviceLink(fd, std::move(onEvent), timeoutMs));
}

bool DeviceLink::greet()
{
    return request("Hello", "K5MW") == 0;
}

// m_reader is declared last, so the thread starts only after every field readLoop uses is
// initialised.
DeviceLink::DeviceLink(int fd, EventHandler onEvent, int timeoutMs)
    : m_fd(fd), m_onEvent(std::move(onEvent)), m_timeoutMs(timeoutMs),
      m_reader([this] { readLoop(); })
{
}

DeviceLink::~DeviceLink()
{
    // shutdown joins the reader before the descriptor is closed, so the thread never receives on a
    // closed descriptor.
    shutdown();
    close(m_fd);
}

void DeviceLink::shutdown()
{
    {
        std::lock_guard lock(m_mutex);
        m_shutDown = true;
        m_broken = true;
    }
    m_answered.notify_all();
    ::shutdown(m_fd, SHUT_RDWR);
    // A call made on the reader thread itself, such as from the event handler, skips the join,
    // because a thread joining itself throws.
    if (m_reader.joinable() && m_reader.get_id() != std::this_thread::get_id())
        m_reader.join();
}

std::int32_t DeviceLink::request(const std::string &command, const std::string &data,
                                 std::string *value)
{
    // Whole requests are serialised, so only one sequence is outstanding and the single m_reply
    // slot is enough.
    std::lock_guard one(m_requestMutex);
    Request request;
    {
        std::lock_guard lock(m_mutex);
        if (m_broken)
            return K5MW_ERR_LINK;
        // A late answer to an earlier, timed-out request is not mistaken for this one: if request
        // 3 timed out and its answer comes while 4 waits, dispatch sees 3 != m_sequence and drops
        // it.
        request.sequence = ++m_sequence;
        m_reply.reset();
    }
    request.command = command;
    request.data = data;
    if (!sendAll(m_fd, encodeRequest(request), m_timeoutMs)) {
        markBroken();
        return K5MW_ERR_LINK;
    }
    std::unique_lock lock(m_mutex);
    const bool answered = m_answered.wait_for(lock, std::chrono::milliseconds(m_timeoutMs), [&] {
        return m_broken || (m_reply && m_reply->sequence == request.sequence);
    });
    // The reply is checked before the wait's result, so an answer that arrived just as the link
    // broke still counts.
    if (m_reply && m_reply->sequence == request.sequence) {
        if (value)
            *value = m_reply->data;
        return m_reply->status;
    }
    // Woken without a matching reply means the link broke; not woken at all means the timeout
    // passed.
    return answered ? K5MW_ERR_LINK : K5MW_ERR_TIMEOUT;
}

void DeviceLink::readLoop()
{
    FrameReader reader;
    Frame frame;
    char buffer[16 * 1024];
    for (;;) {
        const ssize_t got = ::recv(m_fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the device closed the connection, a negative value another error; both end
        // the loop and break the link, which wakes a waiting request.
        if (got <= 0)
            break;
        reader.feed(buffer, std::size_t(got));
        FrameReader::Status status;
        while ((status = reader.next(frame)) == FrameReader::Status::Ready)
            dispatch(frame);
        if (status == FrameReader::Status::Bad)
            break;
    }
    markBroken();
}

void DeviceLink::dispatch(const Frame &frame)
{
    if (frame.kind == FrameKind::Event) {
        const auto event = decodeEvent(frame.payload);
        bool deliver = false;
        {
            std::lock_guard lock(m_mutex);
            // Only the check of m_shutDown is made under the lock; the handler itself runs without
            // it. Since shutdown joins this thread, no event is delivered after shutdown returns.
            deliver = !m_shutDown;
        }
        if (event && deliver && m_onEvent)
            m_onEvent(event->kind, event->value);
        return;
    }
    if (frame.kind != FrameKind::Reply)
        return;
    // Only a reply matching the current sequence is stored. The notify runs even for an ignored or
    // undecodable reply, and the waiter's predicate puts it back to sleep.
    if (auto reply = decodeReply(frame.payload)) {
        std::lock_guard lock(m_mutex);
        if (reply->sequence == m_sequence)
            m_reply = std::move(reply);
    }
    m_answered.notify_all();
}

void DeviceLink::markBroken()
{
    {
        std::lock_guard lock(m_mutex);
        m_broken = true;
    }
    m_answered.notify_all();
    // Wakes the reader when a send failed while it still waits for bytes.
    ::shutdown(m_fd, SHUT_RDWR);
}

} // namespace k5mw
