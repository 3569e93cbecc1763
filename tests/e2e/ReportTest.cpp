#include "app/CommandLine.h"
#include "support/QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QString examplesFolder()
{
    return QDir(QStringLiteral(TESSILY_FIXTURES "/../../examples")).absolutePath();
}

// The demo's workbook and template, copied: the runs never touch the repository's folder.
struct DemoFolder {
    QTemporaryDir dir;
    DemoFolder()
    {
        for (const char *name : {"substation.xlsx", "substation.xml"})
            QFile::copy(examplesFolder() + u'/' + QLatin1String(name),
                        dir.filePath(QLatin1String(name)));
    }
    int generate(QStringList arguments, QString *err = nullptr)
    {
        QString out, error;
        QTextStream o(&out), e(&error);
        arguments.prepend("generate");
        arguments << dir.filePath("substation.xlsx");
        const int status = runCommandLine(arguments, o, e);
        if (err)
            *err = error;
        return status;
    }
    QByteArray read(const QString &name) const
    {
        QFile f(dir.filePath(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

// The page as Chromium builds it: its DOM after loading, script-free as the page is.
QString chromiumDom(const QString &page, const QString &profile)
{
    const QString chromium = QStandardPaths::findExecutable("chromium");
    if (chromium.isEmpty())
        return {};
    QProcess p;
    p.start(chromium,
            {"--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking",
             "--disable-component-update", "--disable-sync", "--no-first-run",
             "--user-data-dir=" + profile, "--dump-dom", QUrl::fromLocalFile(page).toString()});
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
    const qsizetype idAt = dom.indexOf(QStringLiteral(" id=\"%1\"").arg(id));
    const qsizetype at = idAt < 0 ? -1 : dom.lastIndexOf(QStringLiteral("<tr"), idAt);
    if (at < 0)
        return {};
    qsizetype end = dom.indexOf(QStringLiteral("<tr"), at + 3);
    const qsizetype tableEnd = dom.indexOf(QStringLiteral("</table>"), at);
    if (end < 0 || (tableEnd >= 0 && tableEnd < end))
        end = tableEnd;
    QString row = dom.mid(at, end - at);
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
    ASSERT_EQ(json["runs"].toArray().size(), 1);
    const QJsonObject run = json["runs"].toArray()[0].toObject();
    const QJsonArray rows = run["rows"].toArray();
    ASSERT_GT(rows.size(), 40);

    QTemporaryDir profile;
    const QString dom = chromiumDom(demo.dir.filePath("report.html"), profile.path());
    if (QStandardPaths::findExecutable("chromium").isEmpty())
        GTEST_SKIP() << "chromium is not installed (scripts/install-deps --office installs it)";
    ASSERT_FALSE(dom.isEmpty()) << "Chromium did not load the page";
    EXPECT_GE(dom.count(QStringLiteral("<svg")), 3) << "the figures";
    int expanded = 0, disabled = 0, end = 0;
    for (const QJsonValue &value : rows) {
        const QJsonObject row = value.toObject();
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
                EXPECT_TRUE(text.contains(variable["name"].toString() + u' ' +
                                          variable["group"].toString() + u' ' +
                                          variable["type"].toString()))
                    << text.toStdString();
            }
            for (const QJsonValue &t : row["targets"].toArray()) {
                const QJsonObject target = t.toObject();
                const QString block = target["block"].toString();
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
        EXPECT_EQ(block["template"].toString(), "PortScan");
        EXPECT_LE(block["signals"].toInt(), block["maxIO"].toInt());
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
        if (variable["row"].toInt() < 0)
            continue;
        ++fromRows;
        const QJsonArray made = rowsByNumber[variable["row"].toInt()]["variables"].toArray();
        EXPECT_TRUE(std::any_of(made.begin(), made.end(), [&](const QJsonValue &m) {
            return m.toObject()["name"] == variable["name"];
        })) << variable["name"].toString().toStdString();
    }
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
        QDir(demo.dir.path()).mkdir("taken");
        for (const char *option : {"--report", "--report-json"}) {
            QString err;
            EXPECT_EQ(demo.generate({option, demo.dir.filePath(c.path)}, &err), 1);
            EXPECT_TRUE(err.contains(demo.dir.filePath(c.path)) && err.contains(c.message))
                << err.toStdString();
            EXPECT_FALSE(QDir(demo.dir.filePath("Nordhavn_RTU1")).exists())
                << "the project was written";
        }
    }
}

} // namespace
