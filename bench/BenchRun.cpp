/*
 * Helpers for benchmarks that run each measurement as a child process and summarise the figures it
 * prints.
 */
#include "BenchRun.h"

#include <QProcess>
#include <algorithm>

QList<QByteArray> measuredRun(const QString &program, const QStringList &arguments, int fields,
                              const char *what)
{
    QProcess one;
    one.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    one.start(program, arguments);
    // The child gets ten minutes; a timeout, crash or nonzero exit is reported, and the child is
    // killed and reaped before returning empty.
    if (!one.waitForFinished(600000) || one.exitStatus() != QProcess::NormalExit ||
        one.exitCode() != 0) {
        std::fprintf(stderr, "%s failed\n", what);
        one.kill();
        one.waitForFinished();
        return {};
    }
    const QList<QByteArray> figures = one.readAllStandardOutput().trimmed().split(' ');
    if (figures.size() != fields) {
        std::fprintf(stderr, "%s printed %lld figures, not %d\n", what,
                     static_cast<long long>(figures.size()), fields);
        return {};
    }
    return figures;
}

long long median(std::vector<long long> values)
{
    // nth_element places only the middle element: for {5, 1, 3, 2}, index 2 ends up holding 3.
    std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
    return values[values.size() / 2];
}
