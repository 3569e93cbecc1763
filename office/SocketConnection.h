#pragma once

#include <QString>
#include <atomic>
#include <com/sun/star/connection/XConnection.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

// The connection to a LibreOffice listening on a named pipe (a Unix socket), made here rather
// than by LibreOffice's connector for two reasons: close() shuts the socket down, which wakes
// a read blocked on an answer that never comes (closing the connector's pipe does not, so a
// call to a LibreOffice that hung waited for ever); and a write to a socket LibreOffice has
// closed fails with an error instead of raising SIGPIPE.
class SocketConnection final : public cppu::WeakImplHelper1<css::connection::XConnection> {
public:
    // Connects to the pipe; null when nobody listens there.
    static rtl::Reference<SocketConnection> connect(const QString &pipeName);
    ~SocketConnection() override;

    sal_Int32 SAL_CALL read(css::uno::Sequence<sal_Int8> &bytes, sal_Int32 count) override;
    void SAL_CALL write(const css::uno::Sequence<sal_Int8> &bytes) override;
    void SAL_CALL flush() override {}
    // Shuts the socket down: a read or write blocked in another thread returns at once.
    void SAL_CALL close() override;
    rtl::OUString SAL_CALL getDescription() override;

private:
    SocketConnection(int socket, QString description);

    const int m_socket; // closed only when the object goes, so no other file takes its number
    const QString m_description;
    std::atomic<bool> m_closed{false};
};
