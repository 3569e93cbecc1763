/*
 * Aborts a test program that outruns a per-test or per-program limit in seconds, read from
 * TESSILY_TEST_SECONDS and TESSILY_PROGRAM_SECONDS, after writing gdb stacks of this process and
 * all its descendants to stderr. A gtest listener writes the running test's name and deadline into
 * a WatchedRun under its mutex, and a detached thread polls that record every 500 ms. When neither
 * variable gives a positive number, no listener or thread is started.
 */
#include "support/TestWatchdog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

std::chrono::seconds secondsFrom(const char *name)
{
    bool ok = false;
    const int seconds = qEnvironmentVariableIntValue(name, &ok);
    // Unset, non-numeric, zero and negative values all give 0, meaning no limit.
    return std::chrono::seconds(ok && seconds > 0 ? seconds : 0);
}

// The processes started by `pid`, and theirs (LibreOffice runs in a process group of its
// own, but is still our child).
std::vector<qint64> descendants(qint64 pid)
{
    std::vector<qint64> found;
    for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
        QFile stat("/proc/" + entry + "/stat");
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray text = stat.readAll();
        // "pid (name) state ppid ...": the name may hold blanks and parentheses
        const QList<QByteArray> fields = text.mid(text.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields[1].toLongLong() == pid) {
            found.push_back(entry.toLongLong());
            // Recursing gives grandchildren too.
            for (qint64 child : descendants(entry.toLongLong()))
                found.push_back(child);
        }
    }
    return found;
}

void printStacks(qint64 pid)
{
    QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
    const QByteArray command =
        cmdline.open(QIODevice::ReadOnly) ? cmdline.readAll().replace('\0', ' ') : QByteArray();
    std::fprintf(stderr, "\n=== stacks of process %lld: %s\n", pid, command.constData());
    std::fflush(stderr);
    // timeout bounds a stuck gdb to 120 s; the grep drops gdb's per-thread "[New LWP" lines and
    // sends the rest to stderr.
    const std::string gdb = "timeout 120 gdb -nx -batch -p " + std::to_string(pid) +
                            " -ex 'thread apply all bt' 2>&1 | grep -v '^\\[New LWP' 1>&2";
    if (std::system(gdb.c_str()) != 0)
        std::fprintf(stderr, "(gdb did not give the stacks: is it installed?)\n");
}

// What the watchdog's thread reads; never freed, as the thread outlives the test program's
// objects at exit.
struct WatchedRun {
    std::chrono::seconds perTest{0};
    std::chrono::seconds perProgram{0};
    Clock::time_point programEnd = Clock::time_point::max();
    std::mutex mutex;
    std::string current = "the set-up of the test program";
    Clock::time_point testEnd = Clock::time_point::max();
};

[[noreturn]] void reportAndAbort(WatchedRun &run, bool testLate)
{
    std::string what;
    {
        std::lock_guard lock(run.mutex);
        // The message is built under the lock and the lock released before the slow gdb runs.
        what = testLate ? run.current + " has run longer than " +
                              std::to_string(run.perTest.count()) + " s"
                        : "the test program has run longer than " +
                              std::to_string(run.perProgram.count()) + " s, in " + run.current;
    }
    std::fprintf(stderr,
                 "\n*** Test watchdog: %s; the stacks of every thread follow, then the program "
                 "aborts\n",
                 what.c_str());
    // The test process's own stacks come first, then those of each descendant.
    printStacks(::getpid());
    for (qint64 pid : descendants(::getpid()))
        printStacks(pid);
    std::fprintf(stderr, "*** Test watchdog: aborting: %s\n", what.c_str());
    std::abort();
}

void watch(WatchedRun &run)
{
    for (;;) {
        // A deadline is thus noticed up to half a second late.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const Clock::time_point now = Clock::now();
        std::unique_lock lock(run.mutex);
        const bool testLate = now >= run.testEnd;
        if (testLate || now >= run.programEnd) {
            // Unlocked first because reportAndAbort takes the same non-recursive mutex.
            lock.unlock();
            reportAndAbort(run, testLate);
        }
    }
}

class Listener final : public ::testing::EmptyTestEventListener {
public:
    explicit Listener(WatchedRun &run) : m_run(run) {}

    void OnTestStart(const ::testing::TestInfo &test) override
    {
        std::lock_guard lock(m_run.mutex);
        m_run.current = std::string(test.test_suite_name()) + '.' + test.name();
        // With no per-test limit testEnd stays at max, so only the program limit can fire.
        if (m_run.perTest.count() > 0)
            m_run.testEnd = Clock::now() + m_run.perTest;
    }
    void OnTestEnd(const ::testing::TestInfo &) override
    {
        std::lock_guard lock(m_run.mutex);
        m_run.current = "the set-up or tear-down of the test program";
        // Reset so the time between tests is not charged to the test that just ended.
        m_run.testEnd = Clock::time_point::max();
    }

private:
    WatchedRun &m_run;
};

} // namespace

void startTestWatchdog(::testing::TestEventListeners &listeners)
{
    const auto perTest = secondsFrom("TESSILY_TEST_SECONDS");
    const auto perProgram = secondsFrom("TESSILY_PROGRAM_SECONDS");
    if (perTest.count() == 0 && perProgram.count() == 0)
        return;
    static WatchedRun *const run = new WatchedRun;
    run->perTest = perTest;
    run->perProgram = perProgram;
    if (perProgram.count() > 0)
        run->programEnd = Clock::now() + perProgram;
    // gtest takes ownership of the appended listener.
    listeners.Append(new Listener(*run));
    // Detached: the thread runs until the process exits or aborts.
    std::thread([] { watch(*run); }).detach();
}
