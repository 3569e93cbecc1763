// Times the window's run log: how the window keeps up with a run's lines.
//
//   bench_window                  both measures below
//   bench_window lines [N]        adding 1,000 (or N) and ten times as many lines to the shown
//                                 window's log, each handled and painted as it comes; the
//                                 ratio of the two (at most 12 when the cost is linear)
//   bench_window run [SIGNALS]    the window's Generate of the benchmark's workbook (20,000
//                                 and 40,000 signals unless told), until the window is idle
//                                 again, against `tessily generate` of the same workbook; the
//                                 ratio of the two (the window keeps up within 1.5); and the
//                                 window's first Generate of the three, which fills the
//                                 template view's rows
//
// The window is shown on the offscreen platform unless QT_QPA_PLATFORM names another. Stored
// options are read from and written to a configuration folder of the benchmark's own.
#include "BenchProcess.h"
#include "BenchWorkbook.h"

#include "common/RunLog.h"
#include "download/MiddlewareLibrary.h"
#include "project/TK5DB.h"
#include "window/MainWindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace {

struct Cost {
    qint64 wallMs = 0;
    long long cpuMs = 0;
};

// A log line as a run writes them: mostly short, now and then a long one.
QString lineText(int i)
{
    if (i % 50 == 0)
        return QStringLiteral("Error in variable line %1: ").arg(i) + QString(160, u'x');
    return QStringLiteral("Writing variable SIG_%1 of group Block_%2").arg(i).arg(i / 16);
}

// Adds `count` lines to an emptied log, letting the window handle and paint each.
Cost addLines(MainWindow &window, int count)
{
    window.log().clear();
    QApplication::processEvents();
    QElapsedTimer timer;
    const long long cpuBefore = cpuMilliseconds();
    timer.start();
    for (int i = 0; i < count; ++i) {
        window.log().LogLine(lineText(i));
        QApplication::processEvents();
    }
    return {timer.elapsed(), cpuMilliseconds() - cpuBefore};
}

int timeLines(MainWindow &window, int fewer)
{
    const int more = fewer * 10;
    std::printf("%-28s %10s %10s\n", "log lines added", "wall ms", "cpu ms");
    // The fewest of three: the machine's other load only ever adds.
    Cost small{1 << 30, 1LL << 40}, large{1 << 30, 1LL << 40};
    for (int round = 0; round < 3; ++round) {
        const Cost s = addLines(window, fewer);
        const Cost l = addLines(window, more);
        small = {std::min(small.wallMs, s.wallMs), std::min(small.cpuMs, s.cpuMs)};
        large = {std::min(large.wallMs, l.wallMs), std::min(large.cpuMs, l.cpuMs)};
    }
    std::printf("%-28d %10lld %10lld\n", fewer, static_cast<long long>(small.wallMs), small.cpuMs);
    std::printf("%-28d %10lld %10lld\n", more, static_cast<long long>(large.wallMs), large.cpuMs);
    std::printf("%-28s %10.1f %10.1f   (at most 12)\n", "ratio",
                double(large.wallMs) / std::max<qint64>(1, small.wallMs),
                double(large.cpuMs) / std::max(1LL, small.cpuMs));
    return 0;
}

// One `tessily generate` of the workbook, in a process of its own.
qint64 commandLineMs(const QString &book)
{
    QProcess tessily;
    tessily.setStandardOutputFile(QProcess::nullDevice());
    QElapsedTimer timer;
    timer.start();
    tessily.start(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("tessily")),
                  {QStringLiteral("generate"), book});
    // The benchmark's template leaves marker lines the stand-in compiler refuses: the
    // compilation fails on both sides alike, after the whole run.
    if (!tessily.waitForFinished(600000) || tessily.exitStatus() != QProcess::NormalExit ||
        tessily.exitCode() > 1) {
        std::fprintf(stderr, "tessily generate failed\n");
        return -1;
    }
    return timer.elapsed();
}

// The window's Generate of the workbook, until the window has handled every line and is idle.
qint64 windowMs(MainWindow &window, int &lines)
{
    QEventLoop loop;
    bool ok = false;
    const auto finished = QObject::connect(&window, &MainWindow::generateFinished, &loop,
                                           [&](const GenerationOutcome &outcome) {
                                               ok = outcome.generated;
                                               // idle: every event before this one is handled
                                               QTimer::singleShot(0, &loop, &QEventLoop::quit);
                                           });
    QElapsedTimer timer;
    timer.start();
    window.BtnGenerateClick();
    loop.exec();
    const qint64 elapsed = timer.elapsed();
    QObject::disconnect(finished);
    lines = int(window.log().lines().size()); // the run empties the log at its start
    return ok ? elapsed : -1;
}

int timeRun(MainWindow &window, int signalCount)
{
    QTemporaryDir dir;
    const QString book = writeBenchInputs(dir, signalCount);
    window.setFilePicker([book](QWidget *) { return book; });
    window.ButtonBrowseClick(0);
    window.settings().Download = false;
    window.settings().StartStraton = false;
    window.settings().ShowChanges = false;
    // The first generation makes the project; the timed ones are unchanged rebuilds, the
    // command line's and the window's in turn.
    if (commandLineMs(book) < 0)
        return 1;
    qint64 bestCommand = -1, bestWindow = -1, firstWindow = -1;
    int lines = 0;
    for (int round = 0; round < 3; ++round) {
        const qint64 command = commandLineMs(book);
        const qint64 shown = windowMs(window, lines);
        if (command < 0 || shown < 0)
            return 1;
        bestCommand = bestCommand < 0 ? command : std::min(bestCommand, command);
        bestWindow = bestWindow < 0 ? shown : std::min(bestWindow, shown);
        if (round == 0)
            firstWindow = shown;
    }
    std::printf("%-28s %10s %10s %10s\n", "unchanged rebuild", "signals", "wall ms", "log lines");
    std::printf("%-28s %10d %10lld\n", "tessily generate", signalCount,
                static_cast<long long>(bestCommand));
    std::printf("%-28s %10d %10lld %10d\n", "window, until idle", signalCount,
                static_cast<long long>(bestWindow), lines);
    std::printf("%-28s %10s %10.2f   (at most 1.5)\n", "ratio", "",
                double(bestWindow) / double(bestCommand));
    // The window's first Generate fills the template view's rows; the later ones reuse them.
    std::printf("%-28s %10d %10lld\n", "window, first of the three", signalCount,
                static_cast<long long>(firstWindow));
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString mode = args.value(1);
    TK5DB db;
    MiddlewareLibrary middleware;
    MainWindow window(db, middleware, config.filePath(QStringLiteral("tessily-window.ini")));
    window.resize(760, 720);
    window.show();
    QApplication::processEvents();
    int status = 0;
    if (mode.isEmpty() || mode == u"lines")
        status = timeLines(window, mode.isEmpty() || args.size() < 3 ? 1000 : args[2].toInt());
    if (mode.isEmpty() || mode == u"run") {
        const QList<int> signalCounts = mode == u"run" && args.size() > 2
                                            ? QList<int>{args[2].toInt()}
                                            : QList<int>{20000, 40000};
        for (int i = 0; status == 0 && i < signalCounts.size(); ++i)
            status = timeRun(window, signalCounts[i]);
    }
    return status;
}
