// Measures the template check that follows the run against the dry run of the same pair (and
// the dry run with the provenance recorded, which the check needs), on
// bench_project's workbook: the check reads the template and the workbook through their own
// checks, then expands the template over the workbook with the provenance recorded and reads
// what the run made. Each run is a process of its own, in turns, so that its peak memory is
// its own and the machine's load falls on both alike.
//
//   bench_check [SIGNALS [ROUNDS]]   default 40,000 signals, 3 rounds
//   bench_check --run MODE BOOK      one run (dry, recorded: the dry run with the provenance
//                                    recorded, or check); prints
//                                    "wall-ms cpu-ms peak-kB findings"
//   bench_check --write SIGNALS      writes the pair into a new folder, kept; prints the
//                                    workbook's path (for a profiler)
#include "BenchProcess.h"
#include "BenchRun.h"
#include "BenchWorkbook.h"

#include "common/RunLog.h"
#include "common/UserPrompts.h"
#include "expand/ProvenanceRecorder.h"
#include "run/GenerationRun.h"
#include "run/RunState.h"
#include "run/TemplateRunCheck.h"
#include "run/WorkbookChooser.h"
#include "workbook/FileWorkbooks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

namespace {

bool dryRun(const QString &book, bool recorded)
{
    RunState state;
    FileWorkbooks excel;
    RunLog log;
    SilentPrompts prompts;
    GenerationRun run(state, excel, log, prompts);
    ProvenanceRecorder provenance;
    if (recorded)
        run.setProvenance(&provenance);
    const bool ok = run.GenerateFromWorkbook(WorkbookChooser::forPath(book), false);
    if (!ok)
        for (const QString &l : log.lines())
            std::fprintf(stderr, "%s\n", qPrintable(l));
    return ok;
}

int runOne(const QString &mode, const QString &book)
{
    QElapsedTimer timer;
    const long long cpuBefore = cpuMilliseconds();
    timer.start();
    std::size_t findings = 0;
    if (mode != u"check") {
        if (!dryRun(book, mode == u"recorded"))
            return 1;
    } else {
        const QString templatePath = QFileInfo(book).dir().filePath("bench.xml");
        const DiagnosticList list = CheckTemplateFollowingRun(templatePath, book);
        findings = list.grouped().size();
        for (const Diagnostic &d : list.grouped())
            std::fprintf(stderr, "%s\n", qPrintable(d.text()));
    }
    std::printf("%lld %lld %ld %zu\n", static_cast<long long>(timer.elapsed()),
                cpuMilliseconds() - cpuBefore, peakKilobytes(), findings);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--run")
        return runOne(args[2], args[3]);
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
    std::printf("%-6s %10s %10s %10s %9s\n", "mode", "wall ms", "cpu ms", "peak MB", "findings");
    std::map<QString, std::vector<long long>> wall, cpu;
    for (int round = 0; round < rounds; ++round) {
        for (const char *mode : {"dry", "recorded", "check"}) {
            const QList<QByteArray> f =
                measuredRun(app.applicationFilePath(), {"--run", mode, book}, 4, mode);
            if (f.isEmpty())
                return 1;
            wall[QString::fromLatin1(mode)].push_back(f[0].toLongLong());
            cpu[QString::fromLatin1(mode)].push_back(f[1].toLongLong());
            std::printf("%-6s %10s %10s %10.1f %9s\n", mode, f[0].constData(), f[1].constData(),
                        f[2].toDouble() / 1024.0, f[3].constData());
            std::fflush(stdout);
        }
    }
    const double dry = double(median(cpu["dry"]));
    std::printf("median wall ms: dry %lld, recorded %lld, check %lld\n", median(wall["dry"]),
                median(wall["recorded"]), median(wall["check"]));
    std::printf("median cpu ms: dry %lld, recorded %lld (%.2f), check %lld (%.2f)\n",
                median(cpu["dry"]), median(cpu["recorded"]), median(cpu["recorded"]) / dry,
                median(cpu["check"]), median(cpu["check"]) / dry);
    return 0;
}
