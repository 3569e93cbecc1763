#include "install/UsageText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using ::testing::Contains;

namespace {

const char *const kBashCompletion = "/usr/share/bash-completion/bash_completion";

// Loads bash-completion and the file under test (%1, %2), splits the line $1 into words as
// bash would for completion and calls the function registered for its first word.
const char *const kCompleteLine = R"(
source %1
source '%2'
COMP_LINE=$1; COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<< "$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
registered=$(complete -p "${COMP_WORDS[0]}") || exit 3
function=$(sed 's/.*-F \([^ ]*\).*/\1/' <<< "$registered")
"$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort
)";

// What bash completes for `line` (the cursor at its end) in `folder`, through bash-completion
// and our completion file, sorted.
QStringList complete(const QString &folder, const QString &line)
{
    const QString script =
        QString::fromLatin1(kCompleteLine)
            .arg(QLatin1String(kBashCompletion), packagingFile("tessily.bash-completion"));
    QProcess bash;
    bash.setWorkingDirectory(folder);
    bash.start(QStringLiteral("bash"),
               {QStringLiteral("-c"), script, QStringLiteral("bash"), line});
    EXPECT_TRUE(bash.waitForFinished(30000));
    EXPECT_EQ(bash.exitCode(), 0) << line.toStdString()
                                  << bash.readAllStandardError().toStdString();
    return QString::fromUtf8(bash.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

} // namespace

// Every command and option of the usage text is a word the completion offers.
TEST(BashCompletion, KnowsEveryCommandAndOptionOfTheUsage)
{
    QFile file(packagingFile("tessily.bash-completion"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList words =
        QString::fromUtf8(file.readAll())
            .split(QRegularExpression(QStringLiteral(R"([\s"'()|]+)")), Qt::SkipEmptyParts);
    std::vector<std::string> known;
    for (const QString &word : words)
        known.push_back(word.toStdString());
    const QString usage = usageText();
    for (const QString &word : usageCommands(usage) + usageOptions(usage))
        EXPECT_THAT(known, Contains(word.toStdString())) << "not in tessily.bash-completion";
}

// Commands, options and the files each argument takes, completed in a folder of workbooks,
// a template, other files and a sub-folder.
TEST(BashCompletion, CompletesCommandsOptionsAndTheFilesEachTakes)
{
    if (!QFileInfo::exists(QLatin1String(kBashCompletion)))
        GTEST_SKIP() << "bash-completion is not installed (scripts/install-deps --package)";
    QTemporaryDir dir;
    for (const char *name :
         {"a.xlsx", "b.ODS", "c.xls", "d.xlsm", "t.xml", "notes.txt", "plan.json"}) {
        QFile f(dir.filePath(QLatin1String(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("sub")));

    const QStringList workbooks{"a.xlsx", "b.ODS", "c.xls", "d.xlsm", "sub"};
    struct Case {
        const char *line;
        QStringList expected;
    };
    const Case cases[] = {
        {"tessily ", {"--version", "cells", "check", "export", "generate", "office"}},
        {"tessily ch", {"check"}},
        {"tessily generate --pl", {"--plan", "--plan-json"}},
        {"tessily generate --no-d", {"--no-debug-gen", "--no-delete-appli-xml"}},
        {"tessily generate ", workbooks},
        {"tessily generate --dry-run a.xlsx ", workbooks},
        {"tessily generate --dump ", {"plan.json", "sub"}},
        {"tessily generate --plan --plan-json ", {"plan.json", "sub"}},
        {"tessily cells ", workbooks},
        {"tessily cells --office ", workbooks},
        {"tessily cells a.xlsx ", {}},
        {"tessily cells --", {"--office"}},
        {"tessily check ", {"sub", "t.xml"}},
        {"tessily check --json t.xml ", workbooks},
        {"tessily check t.xml a.xlsx ", {}},
        {"tessily office ", {}},
        {"tessily-window ", workbooks},
        {"k5db-dump ", {"sub"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(complete(dir.path(), QLatin1String(c.line)), c.expected) << c.line;
}
