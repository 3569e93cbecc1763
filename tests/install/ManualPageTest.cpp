#include "common/ExitStatus.h"
#include "install/UsageText.h"

#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::IsEmpty;
using ::testing::UnorderedElementsAreArray;

namespace {

// A manual page's tagged paragraphs (the line after each .TP) by section (.SH), with roff's
// hyphen and font escapes undone.
QMap<QString, QStringList> taggedParagraphs(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    static const QRegularExpression font(QStringLiteral(R"(\\f[BIRP])"));
    static const QRegularExpression macro(QStringLiteral(R"(^\.(B|I|BR|RB|BI|IB|IR|RI)\s+)"));
    QMap<QString, QStringList> tags;
    QString section;
    bool tagNext = false;
    for (QString line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        line.replace(QStringLiteral("\\-"), QStringLiteral("-")).remove(font);
        if (line.startsWith(QStringLiteral(".SH "))) {
            section = line.mid(4).remove(u'"').trimmed();
        } else if (line.startsWith(QStringLiteral(".TP"))) {
            tagNext = true;
        } else if (tagNext) {
            tags[section] << line.remove(macro).remove(u'"').trimmed();
            tagNext = false;
        }
    }
    return tags;
}

// The words of the tags, "--dump FILE" giving "--dump" and "FILE".
QStringList tagWords(const QStringList &tags)
{
    QStringList words;
    for (const QString &tag : tags)
        words << tag.split(QRegularExpression(QStringLiteral(R"([\s,|=]+)")), Qt::SkipEmptyParts);
    return words;
}

std::vector<std::string> toStd(const QStringList &list)
{
    std::vector<std::string> out;
    for (const QString &s : list)
        out.push_back(s.toStdString());
    return out;
}

} // namespace

// Every command and every option the usage text names has its paragraph in the manual page,
// so a new option cannot go out undocumented.
TEST(ManualPage, DescribesEveryCommandAndOptionOfTheUsage)
{
    const QString usage = usageText();
    const QStringList commands = usageCommands(usage);
    const QStringList options = usageOptions(usage);
    ASSERT_THAT(toStd(commands), Contains("generate"));
    ASSERT_THAT(toStd(options), Contains("--dry-run"));

    const auto tags = taggedParagraphs(packagingFile("tessily.1"));
    QStringList commandNames;
    for (const QString &tag : tags.value(QStringLiteral("COMMANDS")))
        commandNames << tag.section(u' ', 0, 0);
    const std::vector<std::string> optionWords = toStd(tagWords(tags.value("OPTIONS")));
    for (const QString &command : commands)
        EXPECT_THAT(toStd(commandNames), Contains(command.toStdString()))
            << "not in COMMANDS of tessily(1)";
    for (const QString &option : options)
        EXPECT_THAT(optionWords, Contains(option.toStdString())) << "not in OPTIONS of tessily(1)";
}

// The page lists each exit status the program has, and no other.
TEST(ManualPage, ListsEveryExitStatus)
{
    const auto tags = taggedParagraphs(packagingFile("tessily.1"));
    const std::vector<std::string> expected{"0", "1", std::to_string(kPlanChangesStatus),
                                            std::to_string(kUsageStatus)};
    EXPECT_THAT(toStd(tags.value(QStringLiteral("EXIT STATUS"))),
                UnorderedElementsAreArray(expected));
}

// Each page is valid roff: man formats it without a warning.
TEST(ManualPage, EveryPageFormatsWithoutWarnings)
{
    for (const char *page : {"tessily.1", "tessily-window.1", "k5db-dump.1", "orvane-rtu-sim.1"}) {
        QProcess man;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("MANWIDTH"), QStringLiteral("80"));
        man.setProcessEnvironment(env);
        man.start(QStringLiteral("man"),
                  {QStringLiteral("--warnings"), QStringLiteral("-l"), packagingFile(page)});
        ASSERT_TRUE(man.waitForFinished(30000)) << page;
        EXPECT_EQ(man.exitCode(), 0) << page;
        EXPECT_THAT(man.readAllStandardError().toStdString(), IsEmpty()) << page;
        EXPECT_GT(man.readAllStandardOutput().size(), 300) << page;
    }
}

// The version is the project's, with the commit's date and hash when built from a checkout.
TEST(Version, IsTheProjectsVersionAndTheCommit)
{
    QProcess p;
    p.start(QStringLiteral(TESSILY_BIN "/tessily"), {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), 0);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    const QRegularExpression form(QStringLiteral(R"(^tessily )") +
                                  QRegularExpression::escape(TESSILY_PROJECT_VERSION) +
                                  QStringLiteral(R"((\+git[0-9]{8}\.[0-9a-f]{7,})?\n$)"));
    EXPECT_TRUE(form.match(out).hasMatch()) << out.toStdString();
}
