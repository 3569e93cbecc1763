// Measures the generation report on bench_project's workbook: the dry run alone, with the
// provenance recorded, and with the page or the JSON written; the size of both; and how long
// headless Chromium takes to show the page and to build its whole document, against an empty
// page. Each run is a process
// of its own, in turns, so that its peak memory is its own and the machine's load falls on
// all three alike.
//
//   bench_report [SIGNALS [ROUNDS]]   default 40,000 signals, 3 rounds
//   bench_report --run MODE BOOK DIR  one run (plain, recorded, html or json); prints
//                                     "wall-ms cpu-ms peak-kB html-bytes json-bytes"
//   bench_report --write SIGNALS      writes the workbook and its template into a new
//                                     temporary folder, kept, and prints the workbook's path
#include "BenchProcess.h"
#include "BenchRun.h"
#include "BenchWorkbook.h"

#include "common/ProjectTextFile.h"
#include "common/RunLog.h"
#include "common/UserPrompts.h"
#include "expand/ProvenanceRecorder.h"
#include "run/GenerationReport.h"
#include "run/GenerationRun.h"
#include "run/RunState.h"
#include "run/WorkbookChooser.h"
#include "workbook/FileWorkbooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <map>

namespace {

int runOne(const QString &mode, const QString &book, const QString &dir)
{
    RunState state;
    FileWorkbooks excel;
    RunLog log;
    SilentPrompts prompts;
    GenerationRun run(state, excel, log, prompts);
    ProvenanceRecorder provenance;
    if (mode != u"plain")
        run.setProvenance(&provenance);
    QElapsedTimer timer;
    const long long cpuBefore = cpuMilliseconds();
    timer.start();
    if (!run.GenerateFromWorkbook(WorkbookChooser::forPath(book), false)) {
        for (const QString &l : log.lines())
            std::fprintf(stderr, "%s\n", qPrintable(l));
        return 1;
    }
    qint64 htmlBytes = 0, jsonBytes = 0;
    if (mode == u"html" || mode == u"json") {
        ReportInput input;
        input.runs = provenance.takeRuns();
        input.ok = true;
        input.mode = QStringLiteral("dry run");
        input.logLines = log.lines();
        input.errorLines = log.errorLines();
        input.started = QDateTime::currentDateTime();
        if (mode == u"html") {
            const QByteArray html = generationReportHtml(input);
            writeFileAtomically(QDir(dir).filePath("report.html"), html);
            htmlBytes = html.size();
        } else {
            const QByteArray json = generationReportJson(input);
            writeFileAtomically(QDir(dir).filePath("report.json"), json);
            jsonBytes = json.size();
        }
    }
    std::printf("%lld %lld %ld %lld %lld\n", static_cast<long long>(timer.elapsed()),
                cpuMilliseconds() - cpuBefore, peakKilobytes(), static_cast<long long>(htmlBytes),
                static_cast<long long>(jsonBytes));
    return 0;
}

// Headless Chromium's time to load a page, in milliseconds; -1 when it failed. `--screenshot`
// returns once the page is laid out and painted in the window's size (its first screen);
// `--dump-dom` once the whole document has been built and written out as text.
qint64 chromiumLoad(const QString &chromium, const QString &page, const QString &how)
{
    QTemporaryDir profile;
    QProcess p;
    p.setWorkingDirectory(profile.path()); // where --screenshot leaves its picture
    QElapsedTimer timer;
    timer.start();
    p.start(chromium, {"--headless", "--no-sandbox", "--disable-gpu",
                       "--disable-background-networking", "--disable-component-update",
                       "--disable-sync", "--no-first-run", "--user-data-dir=" + profile.path(),
                       "--window-size=1200,1600", how, QUrl::fromLocalFile(page).toString()});
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return -1;
    }
    if (p.exitCode() != 0)
        return -1;
    p.readAllStandardOutput();
    return timer.elapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == u"--run")
        return runOne(args[2], args[3], args[4]);
    if (args.size() == 3 && args[1] == u"--write") {
        QTemporaryDir kept;
        kept.setAutoRemove(false);
        std::printf("%s\n", qPrintable(writeBenchInputs(kept, args[2].toInt())));
        return 0;
    }
    const int signalCount = args.size() > 1 ? args[1].toInt() : 40000;
    const int rounds = args.size() > 2 ? args[2].toInt() : 3;
    QTemporaryDir dir;
    const QString book = writeBenchInputs(dir, signalCount);
    std::printf("%d signals; each mode %d times, in turns\n", signalCount, rounds);
    std::printf("%-10s %10s %10s %10s %12s %12s\n", "mode", "wall ms", "cpu ms", "peak MB",
                "html bytes", "json bytes");
    std::map<QString, std::vector<long long>> cpu;
    for (int round = 0; round < rounds; ++round) {
        for (const char *mode : {"plain", "recorded", "html", "json"}) {
            const QList<QByteArray> f =
                measuredRun(app.applicationFilePath(), {"--run", mode, book, dir.path()}, 5, mode);
            if (f.isEmpty())
                return 1;
            cpu[QString::fromLatin1(mode)].push_back(f[1].toLongLong());
            std::printf("%-10s %10s %10s %10.1f %12s %12s\n", mode, f[0].constData(),
                        f[1].constData(), f[2].toDouble() / 1024.0, f[3].constData(),
                        f[4].constData());
            std::fflush(stdout);
        }
    }
    const double plain = double(median(cpu["plain"]));
    const auto extra = [&](const char *mode) {
        return (double(median(cpu[mode])) - plain) / plain;
    };
    std::printf("median cpu ms: plain %lld, recorded %lld (%.2f), html %lld (%.2f), json %lld "
                "(%.2f)\n",
                median(cpu["plain"]), median(cpu["recorded"]), median(cpu["recorded"]) / plain,
                median(cpu["html"]), median(cpu["html"]) / plain, median(cpu["json"]),
                median(cpu["json"]) / plain);
    std::printf("extra over the dry run, in dry runs: recording %.2f, html report %.2f, json "
                "report %.2f\n",
                extra("recorded"), extra("html"), extra("json"));

    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty()) {
        std::printf("chromium not installed: no load time\n");
        return 0;
    }
    const QString empty = dir.filePath("empty.html");
    QFile f(empty);
    if (f.open(QIODevice::WriteOnly))
        f.write("<!DOCTYPE html><title>empty</title>");
    f.close();
    for (const char *how : {"--screenshot", "--dump-dom"}) {
        for (int round = 0; round < rounds; ++round) {
            const qint64 base = chromiumLoad(chromium, empty, how);
            const qint64 page = chromiumLoad(chromium, dir.filePath("report.html"), how);
            std::printf("chromium %s: empty page %lld ms, report %lld ms (%lld ms more)\n", how,
                        static_cast<long long>(base), static_cast<long long>(page),
                        static_cast<long long>(page - base));
            std::fflush(stdout);
        }
    }
    return 0;
}
