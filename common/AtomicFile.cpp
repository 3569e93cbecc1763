#include "common/AtomicFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// New names tried before a folder full of leftovers counts as a failure.
constexpr int kNameAttempts = 16;

QString reason(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

[[noreturn]] void fail(const QString &path, int code)
{
    throw FileWriteFailure(path, reason(code));
}

// A file descriptor that is closed when it goes out of scope, unless the close was checked.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int get() const { return m_fd; }
    // The close's own status counts: a file system may report a failed write only there.
    int close()
    {
        const int fd = m_fd;
        m_fd = -1;
        return ::close(fd);
    }

private:
    int m_fd;
};

// Writes every byte, going on after a write that was cut short or interrupted; false with errno
// set when the file system refuses (a full disk, a size limit).
bool writeAll(int fd, const char *data, qsizetype size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, std::size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (written == 0) {
            errno = ENOSPC;
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// The folder's own entry has to reach the disk too, or after a crash the rename may be lost.
void syncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd); // a folder some file systems cannot sync holds the new file already
    ::close(fd);
}

// The new file is removed unless it was renamed into place.
class Temporary {
public:
    explicit Temporary(QByteArray name) : m_name(std::move(name)) {}
    Temporary(const Temporary &) = delete;
    Temporary &operator=(const Temporary &) = delete;
    ~Temporary()
    {
        if (!m_name.isEmpty())
            ::unlink(m_name.constData());
    }
    const QByteArray &name() const { return m_name; }
    void keep() { m_name.clear(); }

private:
    QByteArray m_name;
};

// A file's new bytes written beside it and synced, not yet in place. The new file is removed
// unless it is renamed into place.
struct StagedFile {
    QString path;
    QByteArray targetName, folder;
    std::unique_ptr<Temporary> temporary;
};

// `write` gives the bytes: it writes them to the file descriptor and says whether it could.
StagedFile stage(const QString &path, const std::function<bool(int fd)> &write)
{
    const QFileInfo target(path);
    StagedFile staged{path, QFile::encodeName(path), QFile::encodeName(target.absolutePath()), {}};
    struct stat old {};
    const bool replacing = ::stat(staged.targetName.constData(), &old) == 0;

    // A name of its own for each write, so that two writers of one file never share a new file;
    // the usual permissions for a new file (0666 less the umask) come from open itself.
    QByteArray temporaryName;
    int opened = -1;
    for (int attempt = 0; attempt < kNameAttempts && opened < 0; ++attempt) {
        temporaryName = staged.folder + "/." + QFile::encodeName(target.fileName()) + ".tessily-" +
                        QByteArray::number(QRandomGenerator::global()->generate64(), 36);
        opened = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (opened < 0 && errno != EEXIST)
            break;
    }
    Descriptor fd(opened);
    if (fd.get() < 0)
        fail(path, errno);
    staged.temporary = std::make_unique<Temporary>(temporaryName);
    if (replacing && ::fchmod(fd.get(), old.st_mode & 07777) != 0)
        fail(path, errno);
    errno = 0;
    if (!write(fd.get()))
        fail(path, errno ? errno : EIO);
    if (::fsync(fd.get()) != 0)
        fail(path, errno);
    if (fd.close() != 0)
        fail(path, errno);
    return staged;
}

void commit(StagedFile &staged)
{
    if (::rename(staged.temporary->name().constData(), staged.targetName.constData()) != 0)
        fail(staged.path, errno);
    staged.temporary->keep();
    syncFolder(staged.folder);
}

// A second name for the file a commit is about to replace, so that the commit can be undone;
// empty when there is no such file. Removed when it goes out of scope unless kept.
std::unique_ptr<Temporary> backUp(const StagedFile &staged)
{
    struct stat old {};
    // no file there, or a folder, which the rename will refuse to replace
    if (::stat(staged.targetName.constData(), &old) != 0 || S_ISDIR(old.st_mode))
        return std::make_unique<Temporary>(QByteArray());
    const QByteArray name = staged.temporary->name() + ".old";
    if (::link(staged.targetName.constData(), name.constData()) != 0 &&
        !QFile::copy(staged.path, QFile::decodeName(name)))
        fail(staged.path, errno ? errno : EIO);
    return std::make_unique<Temporary>(name);
}

// Puts back what the commit replaced: the old file, or no file where there was none.
void undo(const StagedFile &staged, Temporary &backup)
{
    if (backup.name().isEmpty()) {
        ::unlink(staged.targetName.constData());
    } else if (::rename(backup.name().constData(), staged.targetName.constData()) == 0) {
        backup.keep();
    }
    syncFolder(staged.folder);
}

} // namespace

void writeFileAtomically(const QString &path, const QByteArray &bytes)
{
    StagedFile staged =
        stage(path, [&](int fd) { return writeAll(fd, bytes.constData(), bytes.size()); });
    commit(staged);
}

void writeFilesAtomically(const std::vector<FileContents> &files)
{
    std::vector<StagedFile> staged;
    for (const FileContents &file : files) {
        staged.push_back(stage(file.path, [&](int fd) {
            QFile device;
            return device.open(fd, QIODevice::WriteOnly, QFileDevice::DontCloseHandle) &&
                   file.write(device) && device.flush() && device.error() == QFileDevice::NoError;
        }));
    }
    std::vector<std::unique_ptr<Temporary>> backups;
    for (const StagedFile &file : staged)
        backups.push_back(backUp(file));
    std::size_t committed = 0;
    try {
        for (; committed < staged.size(); ++committed)
            commit(staged[committed]);
    } catch (const FileWriteFailure &) {
        while (committed > 0) {
            --committed;
            undo(staged[committed], *backups[committed]);
        }
        throw;
    }
}
