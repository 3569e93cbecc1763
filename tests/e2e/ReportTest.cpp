/*
 * Tests of the generation report: each test copies the demo workbook and template into a fresh
 * temporary folder through DemoFolder and calls runCommandLine in the test's own process with
 * "generate", the given options and the workbook path. The HTML report is loaded by a headless
 * Chromium, and each row of the JSON report is matched against the text of the page row with the
 * same id. The JSON is also checked for its links between blocks, elements, rows and variables.
 * The failure cases make the report unwritable before the run, during it and through a file size
 * limit, and check the exit code, the single error line and what remains on disk.
 */
#include "app/CommandLine.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

QString examplesFolder()
{
    // TESSILY_FIXTURES is a path set by the build; the examples folder lies two levels above it.
    return QDir(QStringLiteral(TESSILY_FIXTURES "/../../examples")).absolutePath();
}

// The demo's workbook and template, copied: the runs never touch the repository's folder.
struct DemoFolder {
    QTemporaryDir dir;
    DemoFolder()
    {
        // Copy results are not checked; a failed copy shows up later as a failed generation.
        for (const char *name : {"substation.xlsx", "substation.xml"})
            QFile::copy(examplesFolder() + u'/' + QLatin1String(name),
                        dir.filePath(QLatin1String(name)));
    }
    int generate(QStringList arguments, QString *err = nullptr)
    {
        QString out;
        QTextStream o(&out);
        return generate(arguments, o, err);
    }
    // "generate" goes first and the workbook path last, with the test's options in between; errors
    // go to their own stream and reach `err` only when a pointer is given.
    int generate(QStringList arguments, QTextStream &out, QString *err = nullptr)
    {
        QString error;
        QTextStream e(&error);
        arguments.prepend("generate");
        arguments << dir.filePath("substation.xlsx");
        const int status = runCommandLine(arguments, out, e);
        if (err)
            *err = error;
        return status;
    }
    QByteArray read(const QString &name) const
    {
        QFile f(dir.filePath(name));
        // A file that cannot be opened reads as empty, which the tests take to mean it was not
        // written.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The project's files, by path under the folder, with their sizes.
    QStringList projectFiles() const
    {
        QStringList files;
        // Nordhavn_RTU1 is the project folder that the demo generates.
        const QDir project(dir.filePath("Nordhavn_RTU1"));
        QDirIterator it(project.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            // Each entry reads as "relative/path size", and the list is sorted so that two runs
            // compare equal whatever order the iteration takes.
            files << project.relativeFilePath(it.filePath()) + u' ' +
                         QString::number(it.fileInfo().size());
        }
        files.sort();
        return files;
    }
};

// The command's output stream, that does something once a text has appeared in it: so a test
// acts at a moment of the run that only the run log shows.
class WatchedOutput final : public QIODevice {
public:
    // The device opens itself write-only at once, so a QTextStream can write to it without further
    // setup.
    WatchedOutput(QByteArray trigger, std::function<void()> action)
        : m_trigger(std::move(trigger)), m_action(std::move(action))
    {
        open(QIODevice::WriteOnly);
    }
    bool acted() const { return m_acted; }

protected:
    // All bytes written so far are kept, so a trigger split over two writes still matches; the
    // action runs once, inside the write that completes the trigger, at the moment the command's
    // stream hands that text over.
    qint64 writeData(const char *data, qint64 size) override
    {
        m_seen.append(data, size);
        if (!m_acted && m_seen.contains(m_trigger)) {
            m_acted = true;
            m_action();
        }
        // Every write reports all its bytes as written.
        return size;
    }
    // Reading is not supported on this write-only device.
    qint64 readData(char *, qint64) override { return -1; }

private:
    QByteArray m_trigger;
    std::function<void()> m_action;
    QByteArray m_seen;
    bool m_acted = false;
};

// Files this process writes may not grow beyond `bytes` while it lives: a write past that
// fails as on a full disk (EFBIG, with the signal that would end the process ignored).
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        // The current limit and the SIGXFSZ disposition are saved, so the destructor can restore
        // both.
        getrlimit(RLIMIT_FSIZE, &m_old);
        // With SIGXFSZ ignored, a write past the limit returns EFBIG instead of ending the
        // process.
        m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered; the hard limit stays as it was, so raising the soft one
        // again in the destructor is allowed.
        const rlimit limit{bytes, m_old.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_oldHandler);
    }

private:
    rlimit m_old{};
    void (*m_oldHandler)(int) = nullptr;
};

// The page as Chromium builds it: its DOM after loading, script-free as the page is.
QString chromiumDom(const QString &page, const QString &profile)
{
    // An empty result when Chromium is not on the PATH; the caller then skips.
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty())
        return {};
    QProcess p;
    // --dump-dom prints the serialized DOM on standard output; the separate user data folder and
    // the disabled background services keep the run on the test's own profile.
    p.start(chromium,
            {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run",
             "--user-data-dir=" + profile, "--dump-dom", QUrl::fromLocalFile(page).toString()});
    // After 120 s the browser is killed and reaped, and an empty DOM reports the failure.
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        return {};
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The text of the table row with this id, markup removed.
QString rowText(const QString &dom, const QString &id)
{
    // Finds the id attribute, then the nearest "<tr" before it, which opens the row that holds the
    // id; if either is missing the result is empty.
    const qsizetype idAt = dom.indexOf(QStringLiteral(" id=\"%1\"").arg(id));
    const qsizetype at = idAt < 0 ? -1 : dom.lastIndexOf(QStringLiteral("<tr"), idAt);
    if (at < 0)
        return {};
    // The row ends at the next "<tr" or at "</table>", whichever comes first; searching from at +
    // 3 skips this row's own "<tr".
    qsizetype end = dom.indexOf(QStringLiteral("<tr"), at + 3);
    const qsizetype tableEnd = dom.indexOf(QStringLiteral("</table>"), at);
    if (end < 0 || (tableEnd >= 0 && tableEnd < end))
        end = tableEnd;
    QString row = dom.mid(at, end - at);
    // Tags become spaces, so adjacent cells do not run together, and simplified() collapses the
    // gaps: cells "A", "B" read as "A B".
    row.replace(QRegularExpression("<[^>]*>"), QStringLiteral(" "));
    return row.simplified();
}

TEST(GenerationReport, TheDemosReportInChromiumShowsEveryRowWithWhatItMade)
{
    DemoFolder demo;
    ASSERT_EQ(demo.generate({"--dry-run", "--report", demo.dir.filePath("report.html"),
                             "--report-json", demo.dir.filePath("report.json")}),
              0);
    const QJsonObject json = QJsonDocument::fromJson(demo.read("report.json")).object();
    // A single generate command yields exactly one run in the JSON.
    ASSERT_EQ(json["runs"].toArray().size(), 1);
    const QJsonObject run = json["runs"].toArray()[0].toObject();
    const QJsonArray rows = run["rows"].toArray();
    ASSERT_GT(rows.size(), 40);

    QTemporaryDir profile;
    const QString dom = chromiumDom(demo.dir.filePath("report.html"), profile.path());
    // The skip comes after the call, which returns empty in either case, so an absent browser is
    // told apart from a page that failed to load.
    if (QStandardPaths::findExecutable("chromium").isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps --office installs it)";
    ASSERT_FALSE(dom.isEmpty()) << "Chromium did not load the page";
    // The page's figures are drawn as at least three SVG elements.
    EXPECT_GE(dom.count(QStringLiteral("<svg")), 3) << "the figures";
    int expanded = 0, disabled = 0, end = 0;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
        // A page row's id is "ar" followed by the row number from the JSON.
        const QString id = QStringLiteral("ar%1").arg(row["row"].toInt());
        SCOPED_TRACE(id.toStdString());
        const QString text = rowText(dom, id);
        ASSERT_FALSE(text.isEmpty());
        const QString outcome = row["outcome"].toString();
        if (outcome == u"expanded") {
            ++expanded;
            EXPECT_TRUE(text.contains(row["type"].toString()));
            const QJsonArray variables = row["variables"].toArray();
            EXPECT_FALSE(variables.isEmpty());
            for (const QJsonValue &v : variables) {
                const QJsonObject variable = v.toObject();
                // Name, group and type must appear next to each other with single spaces, the form
                // rowText gives to adjacent cells.
                EXPECT_TRUE(text.contains(variable["name"].toString() + u' ' +
                                          variable["group"].toString() + u' ' +
                                          variable["type"].toString()))
                    << text.toStdString();
            }
            for (const QJsonValue &t : row["targets"].toArray()) {
                const QJsonObject target = t.toObject();
                const QString block = target["block"].toString();
                // A target with an empty block is shown under the name Main.
                EXPECT_TRUE(text.contains(block.isEmpty() ? QStringLiteral("Main") : block))
                    << text.toStdString();
                EXPECT_TRUE(text.contains(target["section"].toString()));
            }
        } else if (outcome == u"disabled") {
            ++disabled;
            EXPECT_TRUE(text.contains("disabled: the disable cell holds text"));
        } else if (outcome == u"end") {
            ++end;
            EXPECT_TRUE(text.contains("END: the list ends here"));
        }
    }
    EXPECT_EQ(expanded, 42); // the demo's signals, the disabled and END rows apart
    EXPECT_EQ(disabled, 1);
    EXPECT_EQ(end, 1);
}

TEST(GenerationReport, JsonTracesTheDemosRowsToTheirBlocksAndElements)
{
    DemoFolder demo;
    ASSERT_EQ(demo.generate({"--dry-run", "--report-json", demo.dir.filePath("report.json")}), 0);
    const QJsonObject run =
        QJsonDocument::fromJson(demo.read("report.json")).object()["runs"].toArray()[0].toObject();
    const QJsonArray elements = run["elements"].toArray();
    const QJsonArray blocks = run["blocks"].toArray();
    ASSERT_FALSE(blocks.isEmpty());
    for (const QJsonValue &b : blocks) {
        const QJsonObject block = b.toObject();
        SCOPED_TRACE(block["name"].toString().toStdString());
        // Every block of the demo comes from the PortScan template and holds no more signals than
        // its maxIO.
        EXPECT_EQ(block["template"].toString(), "PortScan");
        EXPECT_LE(block["signals"].toInt(), block["maxIO"].toInt());
        // A block's "element" is an index into the run's elements array.
        EXPECT_EQ(elements[block["element"].toInt()].toObject()["path"].toString(),
                  "FunctionBlocks/PortScan");
    }
    // Every generated signal variable names its row, and that row lists it.
    QHash<int, QJsonObject> rowsByNumber;
    for (const QJsonValue &r : run["rows"].toArray())
        rowsByNumber.insert(r.toObject()["row"].toInt(), r.toObject());
    int fromRows = 0;
    for (const QJsonValue &v : run["variables"].toArray()) {
        const QJsonObject variable = v.toObject();
        // A negative row marks a variable that no workbook row produced; only variables from rows
        // are checked.
        if (variable["row"].toInt() < 0)
            continue;
        ++fromRows;
        // A row number absent from the hash yields an empty object and so an empty list, which
        // makes the check fail instead of crashing.
        const QJsonArray made = rowsByNumber[variable["row"].toInt()]["variables"].toArray();
        EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const QJsonValue &m) {
            return m.toObject()["name"] == variable["name"];
        })) << variable["name"].toString().toStdString();
    }
    // At least 42, the count of expanded rows in the demo.
    EXPECT_GE(fromRows, 42);
}

TEST(GenerationReport, APathThatCannotBeWrittenEndsTheCommandBeforeTheProjectIsTouched)
{
    const struct {
        const char *what;
        const char *path; // relative to the demo's folder
        const char *message;
    } cases[] = {
        {"a missing folder", "missing/report.html", "does not exist"},
        {"a folder in the file's place", "taken", "is a folder, not a file"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        DemoFolder demo;
        // The folder is made in every demo folder; the second case points the report at it, and it
        // does not matter to the first.
        QDir(demo.dir.path()).mkdir("taken");
        for (const char *option : {"--report", "--report-json"}) {
            QString err;
            // Both report options are tried against each path: exit code 1, and an error naming
            // the path and the reason.
            EXPECT_EQ(demo.generate({option, demo.dir.filePath(c.path)}, &err), 1);
            EXPECT_TRUE(err.contains(demo.dir.filePath(c.path)) && err.contains(c.message))
                << err.toStdString();
            // The path is checked before generation starts, so the project folder must not exist.
            EXPECT_FALSE(QDir(demo.dir.filePath("Nordhavn_RTU1")).exists())
                << "the project was written";
        }
    }
}

// The checks before the runs pass, and the write after them fails: the command fails with the
// path and the reason, and what the run wrote stays as it would be without a report.
TEST(GenerationReport, AWriteThatFailsAfterTheRunFailsTheCommandAndLeavesTheProject)
{
    // A run without a report gives the files and sizes the failing runs must leave.
    DemoFolder reference;
    ASSERT_EQ(reference.generate({}), 0);
    const QStringList projectFiles = reference.projectFiles();
    ASSERT_FALSE(projectFiles.isEmpty());

    for (const char *option : {"--report", "--report-json"}) {
        SCOPED_TRACE(option);
        DemoFolder demo;
        ASSERT_TRUE(QDir(demo.dir.path()).mkdir("reports"));
        const QString path = demo.dir.filePath("reports/report");
        // The folder goes once the project is written, before the report is.
        WatchedOutput out("Finished STRATON project generation",
                          [&] { QDir(demo.dir.filePath("reports")).removeRecursively(); });
        // The command writes its output through the watched device, so the folder is removed as
        // soon as the line that ends project generation appears.
        QTextStream stream(&out);
        QString err;
        EXPECT_EQ(
            demo.generate({option, path, "--dump", demo.dir.filePath("dump.json")}, stream, &err),
            1);
        // Confirms that the trigger line appeared, so the folder really went during the run.
        EXPECT_TRUE(out.acted());
        EXPECT_TRUE(err.contains(path)) << err.toStdString();
        // Exactly one newline: the failure is reported on a single line.
        EXPECT_EQ(err.count(u'\n'), 1) << "one line: " << err.toStdString();
        // The project holds the same files with the same sizes as the reference run's.
        EXPECT_EQ(demo.projectFiles(), projectFiles);
        EXPECT_FALSE(demo.read("dump.json").isEmpty()) << "the dump is still written";
    }
}

TEST(GenerationReport, AReportTheDiskCannotHoldFailsTheCommandAndLeavesNoPartOfIt)
{
    for (const char *option : {"--report", "--report-json"}) {
        SCOPED_TRACE(option);
        DemoFolder demo;
        const QString path = demo.dir.filePath("report");
        QString err;
        // The inner braces end the limit right after the command, before any check writes a file.
        int status = 0;
        {
            const FileSizeLimit limit(4096); // the demo's page is some 25 kB, its JSON 80 kB
            status = demo.generate({"--dry-run", option, path}, &err);
        }
        EXPECT_EQ(status, 1);
        // "File too large" is the standard text for EFBIG.
        EXPECT_TRUE(err.contains(path) && err.contains("File too large")) << err.toStdString();
        // No partial report is left at the path.
        EXPECT_FALSE(QFile::exists(path));
        // The folder's top level holds only the two copied files: no temporary or partial file
        // remains beside them.
        EXPECT_EQ(QDir(demo.dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2)
            << "only the workbook and the template: "
            << QDir(demo.dir.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
    }
}

} // namespace
