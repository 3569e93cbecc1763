#pragma once

#include <sys/types.h>

// A process group that never outlives this process, however it ends (killed too). Its leader
// is a small shell that reads a socket whose other end only this process holds, and kills the
// whole group when the socket closes without a word. The watcher comes first and the watched
// programs are started into its group afterwards, so no moment exists in which one of them
// runs unwatched; and the group's id stays taken until the watcher is reaped here, so a kill
// of the group never reaches a stranger.
class GroupWatcher {
public:
    // Starts the watcher; throws Failure when it cannot be started.
    GroupWatcher();
    // Ends the watcher without killing the rest of the group, and reaps it.
    ~GroupWatcher();
    GroupWatcher(const GroupWatcher &) = delete;
    GroupWatcher &operator=(const GroupWatcher &) = delete;

    // The group to start the watched programs in (posix_spawnattr_setpgroup).
    pid_t group() const { return m_watcher; }
    // Kills every process of the group, the watcher too. Safe from any thread while the
    // object lives.
    void killGroup() const;

private:
    pid_t m_watcher = -1;
    int m_socket = -1; // our end
};
