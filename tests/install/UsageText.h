#pragma once

#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <gtest/gtest.h>

// The files installed beside the programs, as they are in the source tree.
inline QString packagingFile(const char *name)
{
    return QStringLiteral(TESSILY_FIXTURES "/../../packaging/") + QLatin1String(name);
}

// The usage text as the program prints it for a command it does not know.
inline QString usageText()
{
    QProcess p;
    p.start(QStringLiteral(TESSILY_BIN "/tessily"), {QStringLiteral("no-such-command")});
    EXPECT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 64);
    return QString::fromUtf8(p.readAllStandardError());
}

// The commands of a usage text: the word after "tessily" at the start of a line.
inline QStringList usageCommands(const QString &usage)
{
    static const QRegularExpression command(
        QStringLiteral(R"(^\s*(?:usage:\s*)?tessily\s+([a-z][a-z-]*))"),
        QRegularExpression::MultilineOption);
    QStringList found;
    for (const auto &match : command.globalMatch(usage))
        found << match.captured(1);
    found.removeDuplicates();
    return found;
}

// Every option a usage text names: --word or --word-word, wherever it stands ("--no-" in
// front of a setting is a prefix, not an option).
inline QStringList usageOptions(const QString &usage)
{
    static const QRegularExpression option(
        QStringLiteral(R"(--[a-z][a-z0-9-]*[a-z0-9](?![a-z0-9-]))"));
    QStringList found;
    for (const auto &match : option.globalMatch(usage))
        found << match.captured(0);
    found.removeDuplicates();
    return found;
}
