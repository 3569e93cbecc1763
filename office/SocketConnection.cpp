/*
 * Carries the bytes of the UNO bridge over LibreOffice's named-pipe Unix socket with blocking recv
 * and send. connect builds the socket path, connects while retrying interrupted calls, and wraps
 * the descriptor. read and write loop until all bytes have moved, retrying on EINTR and turning
 * other errors into io::IOException. close sets an atomic flag and shuts the socket down, after
 * which read and write throw, while only the destructor closes the descriptor.
 */
#include "office/SocketConnection.h"

#include "office/UnoText.h"

#include <QByteArray>
#include <cerrno>
#include <com/sun/star/io/IOException.hpp>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace css;

namespace {

// Where LibreOffice listens for "--accept=pipe,name=NAME": a socket in /tmp named for the
// user and the pipe (/var/tmp when /tmp cannot be written).
QByteArray socketPath(const QString &pipeName)
{
    const char *folder = ::access("/tmp", W_OK) == 0 ? "/tmp" : "/var/tmp";
    return QByteArray(folder) + "/OSL_PIPE_" + QByteArray::number(::getuid()) + '_' +
           pipeName.toUtf8();
}

[[noreturn]] void fail(const char *what)
{
    throw io::IOException(toUno(QString::fromLatin1(what) + QStringLiteral(": ") +
                                QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

rtl::Reference<SocketConnection> SocketConnection::connect(const QString &pipeName)
{
    const QByteArray path = socketPath(pipeName);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path must hold the path and its terminating zero, which the zero-initialised address
    // supplies; a path filling the whole array gives null rather than a truncated name.
    if (path.size() >= qsizetype(sizeof address.sun_path))
        return {};
    std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
    const int s = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (s < 0)
        return {};
    int result = 0;
    // A connect interrupted by a signal is tried again; any other failure, such as no listener,
    // closes the socket and gives null.
    do
        result = ::connect(s, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        ::close(s);
        return {};
    }
    return new SocketConnection(s, QStringLiteral("pipe,name=") + pipeName);
}

SocketConnection::SocketConnection(int socket, QString description)
    : m_socket(socket), m_description(std::move(description))
{
}

SocketConnection::~SocketConnection()
{
    ::close(m_socket);
}

// Reads `count` bytes; fewer only when LibreOffice closed its end.
sal_Int32 SocketConnection::read(uno::Sequence<sal_Int8> &bytes, sal_Int32 count)
{
    if (m_closed)
        throw io::IOException(OUString("the connection to LibreOffice was closed"));
    // Sized for the full count first, so recv writes straight into it; it is shrunk afterwards to
    // what arrived.
    bytes.realloc(count);
    sal_Int32 done = 0;
    while (done < count) {
        const ssize_t got = ::recv(m_socket, bytes.getArray() + done, std::size_t(count - done), 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail("reading from LibreOffice");
        // A recv of 0 means the other end closed, or close() shut the socket down, so the loop
        // stops short.
        if (got == 0)
            break;
        done += sal_Int32(got);
    }
    if (done < count)
        bytes.realloc(done);
    return done;
}

void SocketConnection::write(const uno::Sequence<sal_Int8> &bytes)
{
    if (m_closed)
        throw io::IOException(OUString("the connection to LibreOffice was closed"));
    std::size_t done = 0;
    const std::size_t count = std::size_t(bytes.getLength());
    while (done < count) {
        // send may move fewer bytes than asked, so the loop resumes from done; MSG_NOSIGNAL makes
        // a closed peer give EPIPE, which fail() turns into an exception.
        const ssize_t sent =
            ::send(m_socket, bytes.getConstArray() + done, count - done, MSG_NOSIGNAL);
        if (sent < 0 && errno == EINTR)
            continue;
        if (sent < 0)
            fail("writing to LibreOffice");
        done += std::size_t(sent);
    }
}

void SocketConnection::close()
{
    // exchange lets only the first call shut the socket down, so repeated or concurrent calls do
    // nothing more.
    if (!m_closed.exchange(true))
        ::shutdown(m_socket, SHUT_RDWR);
}

OUString SocketConnection::getDescription()
{
    return toUno(m_description);
}
