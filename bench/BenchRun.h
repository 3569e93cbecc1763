#pragma once

#include "common/UserPrompts.h"

#include <QByteArray>
#include <QList>
#include <QStringList>
#include <cstdio>
#include <vector>

// How a benchmark measures one run in a process of its own, so that the run's peak memory
// is its own and the machine's load falls on every run alike.

// A run answers no question: what would be a message box goes to standard error.
struct SilentPrompts final : UserPrompts {
    void message(const QString &, const QString &text) override
    {
        std::fprintf(stderr, "message box: %s\n", qPrintable(text));
    }
};

// Runs `program` with `arguments` (its standard error passed through) and returns the
// blank-separated figures it printed; empty, after a line on standard error naming `what`,
// when it fails, runs for more than ten minutes or prints other than `fields` figures.
QList<QByteArray> measuredRun(const QString &program, const QStringList &arguments, int fields,
                              const char *what);

// The middle value of `values` (the upper one of an even count); `values` is not empty.
long long median(std::vector<long long> values);
