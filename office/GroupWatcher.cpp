#include "office/GroupWatcher.h"

#include "common/Failure.h"

#include <QString>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Ignores the signals a terminal or a session's end sends, and waits for the end of its input:
// nothing is ever written there, so it ends only when the process holding the other end
// ended. It then kills its own group (0: the caller's).
constexpr const char *kWatch = "trap '' HUP INT QUIT TERM; read -r word; kill -9 0";

[[noreturn]] void cannotWatch(int error)
{
    throw Failure(QStringLiteral("LibreOffice cannot be started: the process that ends it "
                                 "with Tessily did not start (") +
                  QString::fromLocal8Bit(std::strerror(error)) + u')');
}

} // namespace

GroupWatcher::GroupWatcher()
{
    // our end is closed on exec, so no program started later holds it open
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        cannotWatch(errno);
    char *const argv[] = {const_cast<char *>("sh"), const_cast<char *>("-c"),
                          const_cast<char *>(kWatch), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // it holds none of our output open: a test runner waits for its pipes to close
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // the leader of a new group: the terminal's Ctrl-C that ends Tessily does not reach it
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (error != 0) {
        ::close(ends[1]);
        cannotWatch(error);
    }
    m_watcher = pid;
    m_socket = ends[1];
}

// The watcher alone is killed, so the group runs on; killed rather than asked, so that
// letting go never waits on it.
GroupWatcher::~GroupWatcher()
{
    ::kill(m_watcher, SIGKILL);
    ::close(m_socket);
    while (::waitpid(m_watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
}

void GroupWatcher::killGroup() const
{
    ::kill(-m_watcher, SIGKILL);
}
