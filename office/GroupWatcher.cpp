#include "office/GroupWatcher.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Reads one line; a connection closed without "done" means the process holding it ended.
constexpr const char *kWatch = "read -r word; [ \"$word\" = done ] || kill -9 -\"$0\"";

} // namespace

GroupWatcher::GroupWatcher(pid_t group)
{
    // a socket pair rather than a pipe: the word is sent without SIGPIPE when the watcher is
    // gone already
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return; // the group still ends with the bridge, only not when we are killed
    const std::string groupText = std::to_string(group);
    char *const argv[] = {const_cast<char *>("sh"), const_cast<char *>("-c"),
                          const_cast<char *>(kWatch), const_cast<char *>(groupText.c_str()),
                          nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[0], STDIN_FILENO);
    // it holds none of our output open: a test runner waits for its pipes to close
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // in the watched group: the terminal's Ctrl-C that ends Tessily does not end its watcher
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, group);
    pid_t pid = 0;
    const int error = posix_spawn(&pid, "/bin/sh", &actions, &attributes, argv, environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    ::close(ends[0]);
    if (error != 0) {
        ::close(ends[1]);
        return;
    }
    m_watcher = pid;
    m_socket = ends[1];
}

GroupWatcher::~GroupWatcher()
{
    if (m_watcher < 0)
        return;
    // fails quietly when the watcher ended with its group
    while (::send(m_socket, "done\n", 5, MSG_NOSIGNAL) < 0 && errno == EINTR) {
    }
    ::close(m_socket);
    while (::waitpid(m_watcher, nullptr, 0) < 0 && errno == EINTR) {
    }
}
