#include "app/CommandLine.h"
#include "run/ProjectExport.h"

#include "ExportTools.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <gmock/gmock.h>

using ::testing::HasSubstr;

// The demo, generated as the README's demo generates it, exported, compiled by MatIEC and run.

namespace {

const QString kExamples = QStringLiteral(TESSILY_FIXTURES "/../../examples");

// Copies the demo into `dir` (with the template changed by `edit`) and generates it with
// the given extra arguments; the project folder is dir/Nordhavn_RTU1.
void generateDemo(const QString &dir, const QStringList &extra = {},
                  const std::function<void(QByteArray &)> &edit = {})
{
    // A failed ASSERT here leaves only this helper; the caller goes on, and its checks then fail
    // on missing files.
    QFile xml(kExamples + "/substation.xml");
    ASSERT_TRUE(xml.open(QIODevice::ReadOnly));
    QByteArray text = xml.readAll();
    // Only the template is edited, before it is written; the workbook is copied as it is.
    if (edit)
        edit(text);
    writeBytes(dir + "/substation.xml", text);
    ASSERT_TRUE(QFile::copy(kExamples + "/substation.xlsx", dir + "/substation.xlsx"));
    QString out, err;
    QTextStream o(&out), e(&err);
    // The extra arguments come between "generate" and the workbook path, which stays last.
    ASSERT_EQ(runCommandLine(
                  QStringList{"generate"} + extra + QStringList{dir + "/substation.xlsx"}, o, e),
              0)
        << out.toStdString() << err.toStdString();
}

// The firmware's I/O functions, their stand-in bodies replaced by calls of the harness's C
// functions (MatIEC writes the text of a {{ }} pragma into the C as it is).
QString withHarnessFirmware(QString st)
{
    const std::pair<const char *, const char *> kBodies[] = {
        {"DI_Read", "DI_READ = harness_di_read(PORT, CHANNEL);"},
        {"DP_Read", "DP_READ = harness_dp_read(PORT, CHANNELON, CHANNELOFF);"},
        {"AI_Read", "AI_READ = harness_ai_read(PORT, CHANNEL);"},
        {"CNT_Read", "CNT_READ = harness_cnt_read(PORT, CHANNEL);"},
        {"DO_Write", "DO_WRITE = harness_do_write(PORT, CHANNEL, VALUE);"},
        {"AO_Write", "AO_WRITE = harness_ao_write(PORT, CHANNEL, VALUE);"},
    };
    for (const auto &[name, call] : kBodies) {
        const QRegularExpression body(QStringLiteral("\\n%1 := [^;]*;\\nEND_FUNCTION").arg(name));
        EXPECT_TRUE(st.contains(body)) << name;
        st.replace(body, QStringLiteral("\n{{ %1 }}\nEND_FUNCTION").arg(call));
    }
    return st;
}

struct Cycle {
    int life = 0, spring = 0, local = 0, q0pos = 0, open = 0;
    double ptotal = 0;
    long eimport = 0;
};

std::vector<Cycle> cyclesOf(const QString &output)
{
    // The seven groups follow the line's order, while Cycle's fields do not: captures 1, 2, 3, 4,
    // 7, 5, 6 fill life, spring, local, q0pos, open, ptotal and eimport.
    static const QRegularExpression line(
        QStringLiteral("cycle=\\d+ life=(-?\\d+) spring=(\\d) local=(\\d) q0pos=(-?\\d+) "
                       "ptotal=(\\S+) eimport=(-?\\d+) open=(\\d)"));
    std::vector<Cycle> cycles;
    for (auto it = line.globalMatch(output); it.hasNext();) {
        const auto m = it.next();
        cycles.push_back({m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                          m.captured(4).toInt(), m.captured(7).toInt(), m.captured(5).toDouble(),
                          m.captured(6).toLong()});
    }
    // Output lines that do not match are ignored.
    return cycles;
}

class DemoExport : public ::testing::Test {
protected:
    // One generated demo for the suite: a generation under the sanitizers takes a while.
    static void SetUpTestSuite()
    {
        // Allocated on the heap so that it lives across the whole suite; TearDownTestSuite deletes
        // it, and all the tests share these statics.
        s_dir = new QTemporaryDir;
        generateDemo(s_dir->path());
        s_project = s_dir->filePath("Nordhavn_RTU1");
        s_st = s_dir->filePath("demo.st");
        s_tc6 = s_dir->filePath("demo.xml");
        // One call writes both the TC6 document and the Structured Text.
        const ExportOutcome outcome = exportProject(s_project, {s_tc6, s_st});
        ASSERT_TRUE(outcome.written) << exportMessages(outcome, {}).join('\n').toStdString();
    }
    static void TearDownTestSuite() { delete s_dir; }

    static QTemporaryDir *s_dir;
    static QString s_project, s_st, s_tc6;
};

QTemporaryDir *DemoExport::s_dir = nullptr;
QString DemoExport::s_project, DemoExport::s_st, DemoExport::s_tc6;

} // namespace

TEST_F(DemoExport, ThePlainTextCompilesWithMatiecInItsDefaultModeAndWithBeremizFlags)
{
    // The output folder is named after the joined flags, "c" alone for none, so the two
    // compilations never share a folder.
    for (const QStringList &flags : {QStringList(), kBeremizFlags}) {
        SCOPED_TRACE(flags.join(' ').toStdString());
        const QString out = s_dir->filePath("c" + flags.join(""));
        const ToolRun r = compileWithMatiec(s_st, out, flags);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
        EXPECT_TRUE(QFileInfo::exists(out + "/POUS.c"));
    }
}

TEST_F(DemoExport, TheTc6DocumentIsValidAgainstTheSchemaAndKeepsWhatHasNoStandardPlace)
{
    const ToolRun r = validateTc6(s_tc6);
    EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    const QString xml = readText(s_tc6);
    EXPECT_THAT(xml.toStdString(), HasSubstr("<pou name=\"A_SPI1\" pouType=\"functionBlock\">"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("<pouInstance name=\"Main_Run\" typeName=\"Main\"/>"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("interval=\"T#100ms\""));
    EXPECT_THAT(xml.toStdString(), HasSubstr("handleUnknown=\"preserve\""));
    // Workbook fields with no place in the standard are kept as elements in the tessily namespace.
    EXPECT_THAT(xml.toStdString(),
                HasSubstr("<tessily:field name=\"tag\">IOA1001</tessily:field>"));
    EXPECT_THAT(xml.toStdString(),
                HasSubstr("<tessily:field name=\"define\">IOA_BASE 1000</tessily:field>"));
    EXPECT_THAT(xml.toStdString(), HasSubstr("Heartbeat of the application  !CrByGen!"));
}

TEST_F(DemoExport, TheApplicationMatiecBuildsRunsTheDemosLogic)
{
    const QString st = s_dir->filePath("harness.st");
    // The rewritten text goes beside the export; the shared export itself stays unchanged for the
    // other tests.
    writeBytes(st, withHarnessFirmware(readText(s_st)).toUtf8());
    const QString out = s_dir->filePath("run");
    const ToolRun compiled = compileWithMatiec(st, out);
    ASSERT_EQ(compiled.exitCode, 0) << compiled.output.toStdString();
    QStringList sources{QStringLiteral(TESSILY_FIXTURES "/../export/DemoHarness.c")};
    // Compiling POUS.c on its own as well would define its functions a second time.
    for (const QString &c : QDir(out).entryList({"*.c"}, QDir::Files))
        if (c != "POUS.c") // the resource's file includes it
            sources << out + '/' + c;
    const QString program = s_dir->filePath("demo-app");
    // -w silences warnings; the include paths give MatIEC's C library and the generated headers,
    // and -lm links the math library.
    const ToolRun built = runTool(
        QStringLiteral(TESSILY_CC),
        QStringList{"-w", "-I", QStringLiteral(TESSILY_MATIEC "/lib/C"), "-I", out, "-o", program} +
            sources + QStringList{"-lm"});
    ASSERT_EQ(built.exitCode, 0) << built.output.toStdString();
    // The argument sets the number of cycles, 30, and one output line is expected per cycle.
    const ToolRun ran = runTool(program, {"30"});
    ASSERT_EQ(ran.exitCode, 0) << ran.output.toStdString();
    const std::vector<Cycle> cycles = cyclesOf(ran.output);
    ASSERT_EQ(cycles.size(), 30u) << ran.output.toStdString();
    for (int i = 0; i < 30; ++i) {
        SCOPED_TRACE(i);
        const Cycle &c = cycles[std::size_t(i)];
        EXPECT_EQ(c.life, i + 1);              // the heartbeat counts every cycle
        EXPECT_EQ(c.spring, i >= 10 ? 0 : 1);  // an inverted input reads inverted
        EXPECT_EQ(c.local, 0);                 // a plain one as it is
        EXPECT_EQ(c.q0pos, i >= 5 ? 1 : 0);    // a double point from its two channels
        EXPECT_DOUBLE_EQ(c.ptotal, 407 * 1.5); // a measurement scaled
        EXPECT_EQ(c.eimport, 6001);
        // the open command of cycle 3 is a pulse of the template's 500 ms: five cycles of 100
        EXPECT_EQ(c.open, i >= 3 && i < 8 ? 1 : 0);
    }
}

TEST(DemoExportCommands, GenerateExportsAfterItsBuildAndTheExportCommandWritesTheSame)
{
    QTemporaryDir dir;
    const QString st = dir.filePath("generated.st"), tc6 = dir.filePath("generated.xml");
    // Export during generate runs after the build and also writes a TC6 document, which must
    // validate.
    generateDemo(dir.path(), {"--export-st", st, "--export-tc6", tc6});
    EXPECT_EQ(validateTc6(tc6).exitCode, 0);
    QString out, err;
    QTextStream o(&out), e(&err);
    const QString again = dir.filePath("again.st");
    // The export command, run on the generated folder, must write the same text byte for byte.
    EXPECT_EQ(runCommandLine({"export", "--st", again, dir.filePath("Nordhavn_RTU1")}, o, e), 0)
        << err.toStdString();
    EXPECT_EQ(readText(again), readText(st));
    EXPECT_THAT(out.toStdString(), HasSubstr("Exported Structured Text: " + again.toStdString()));
}

TEST(DemoExportCommands, AMultiTaskWorkspaceExportsAsOneConfigurationThatMatiecCompiles)
{
    QTemporaryDir dir;
    generateDemo(dir.path(), {}, [](QByteArray &xml) {
        // Turns on multi-task generation in the template, so the workspace gets a folder per task.
        xml.replace("<GenerateMultiTaskApp default=\"FALSE\"/>",
                    "<GenerateMultiTaskApp default=\"TRUE\"/>");
    });
    const QString workspace = dir.filePath("Nordhavn_RTU1");
    ASSERT_TRUE(QFileInfo::exists(workspace + "/MainTask/appli.k5db"));
    const QString st = dir.filePath("ws.st"), tc6 = dir.filePath("ws.xml");
    const ExportOutcome outcome = exportProject(workspace, {tc6, st});
    ASSERT_TRUE(outcome.written) << exportMessages(outcome, {}).join('\n').toStdString();
    const QString text = readText(st);
    // All tasks export as one configuration; a resource without programs still appears, as a
    // comment.
    EXPECT_EQ(text.count("\nCONFIGURATION "), 1);
    EXPECT_THAT(text.toStdString(), HasSubstr("RESOURCE MainTask_Resource ON PLC"));
    EXPECT_THAT(text.toStdString(), HasSubstr("(* Task2_Resource: no programs *)"));
    for (const QStringList &flags : {QStringList(), kBeremizFlags}) {
        const ToolRun r = compileWithMatiec(st, dir.filePath("c" + flags.join("")), flags);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    }
    EXPECT_EQ(validateTc6(tc6).exitCode, 0);
}
