#pragma once

#include <sys/types.h>

// Ends a process group when this process ends, however it ends (killed too): a small shell
// started here in that group reads a socket whose other end only this process holds, and
// kills the group when it closes without a word. Letting go of the watcher first tells
// it the group needs no ending.
class GroupWatcher {
public:
    explicit GroupWatcher(pid_t group);
    // Lets the group run on: the watcher ends without killing it.
    ~GroupWatcher();
    GroupWatcher(const GroupWatcher &) = delete;
    GroupWatcher &operator=(const GroupWatcher &) = delete;

private:
    pid_t m_watcher = -1;
    int m_socket = -1; // our end
};
