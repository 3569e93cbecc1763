#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/mount.h>
#include <unistd.h>

// A small tmpfs mounted on an empty folder for the life of the object, so that a test can fill
// a disk for real. Mounting needs root (as the tests run in CI); `mounted()` says whether it
// worked and `why()` why not, for the test's skip.
class SmallFileSystem {
public:
    explicit SmallFileSystem(const QString &folder, qint64 bytes = 4 * 1024 * 1024)
        : m_folder(QFile::encodeName(folder))
    {
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0777";
        if (::geteuid() != 0)
            m_why = "mounting a small file system needs root";
        else if (::mount("tmpfs", m_folder.constData(), "tmpfs", 0, options.c_str()) != 0)
            m_why = std::string("cannot mount a small file system: ") + std::strerror(errno);
        else
            m_mounted = true;
    }
    SmallFileSystem(const SmallFileSystem &) = delete;
    SmallFileSystem &operator=(const SmallFileSystem &) = delete;
    ~SmallFileSystem()
    {
        if (m_mounted)
            ::umount2(m_folder.constData(), MNT_DETACH);
    }
    bool mounted() const { return m_mounted; }
    const std::string &why() const { return m_why; }

    // Fills the file system to its last byte with a file of its own; true when it is full.
    bool fill()
    {
        const QByteArray filler = m_folder + "/.filler";
        const int fd = ::open(filler.constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
        if (fd < 0)
            return false;
        const QByteArray block(4096, 'x');
        // tmpfs takes whole pages: once a page is refused, single bytes fill the last one.
        for (qsizetype chunk : {block.size(), qsizetype(1)}) {
            while (::write(fd, block.constData(), std::size_t(chunk)) > 0) {
            }
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    // Frees what fill() took.
    void release() { ::unlink((m_folder + "/.filler").constData()); }

private:
    QByteArray m_folder;
    bool m_mounted = false;
    std::string m_why;
};

// Skips the test when the file system could not be mounted.
#define SKIP_UNLESS_MOUNTED(fs)                                                                    \
    if (!(fs).mounted())                                                                           \
    GTEST_SKIP() << (fs).why()
