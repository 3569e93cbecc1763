/*
 * Exercises the writers that fill a project: ProgramGeneration placing and writing programs,
 * VariableCreation creating, updating and deleting a group's variables, UnzipFile, and
 * CreateMultiTaskProject. Most tests build an OpenProject, which creates and opens a new project
 * in a temporary folder and hands the writers a ProjectContext over its state, log and database.
 * Results are checked two ways: by the texts the log collected, and by a text dump of the saved
 * project printed by the k5db-dump tool. Where a lock must be held elsewhere, a second TK5DB
 * client named "workbench" opens the saved project and closes it at the end.
 */
#include "common/CommaText.h"
#include "common/Failure.h"
#include "common/RunLog.h"
#include "project/MultiTaskProject.h"
#include "project/ProgramGeneration.h"
#include "project/ProjectContext.h"
#include "project/TK5DB.h"
#include "project/UnzipFile.h"
#include "project/VariableCreation.h"
#include "run/RunState.h"
#include "support/LineList.h"
#include "support/LogTexts.h"
#include "support/QtPrinters.h"
#include "support/ZipPackage.h"
#include "template/TCodeTab.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

namespace {

// A new project, open for one client, with the context the project writer works in.
struct OpenProject {
    // The project folder lives inside this directory and is removed with it when the fixture goes.
    QTemporaryDir dir;
    RunState state;
    RunLog log;
    TK5DB db;
    // Members are built in declaration order, so the state, log and database exist before the
    // context takes them.
    ProjectContext c{projectRunState(state), log, db, BuildSettings()};

    OpenProject()
    {
        // Result must be true before any database call; Connect, CreateProject and OpenProject
        // then run in that order, and CreateProject returns 0 on success.
        EXPECT_TRUE(db.Result);
        // The client name "test" keeps this connection apart from the "workbench" client that some
        // tests open to hold locks.
        EXPECT_TRUE(db.Connect(nullptr, 0, 0, 0, "test"));
        EXPECT_EQ(db.CreateProject(path()), 0u);
        EXPECT_TRUE(db.OpenProject(path()));
    }
    ~OpenProject()
    {
        // The project is closed before the client disconnects, the reverse of the opening order.
        db.CloseProject();
        db.Disconnect();
    }
    QString path() const { return dir.filePath("P"); }
    std::string dump()
    {
        // Saving first lets the external tool see what this client wrote. The tool gets up to 30
        // seconds, and if it cannot start or prints nothing, the dump is empty and every substring
        // check on it fails.
        EXPECT_EQ(db.SaveProject(), 0u);
        QProcess p;
        p.start(QStringLiteral(TESSILY_BIN "/k5db-dump"), {path()});
        p.waitForFinished(30000);
        return p.readAllStandardOutput().toStdString();
    }
    quint32 folder(quint32 parent, const char *name)
    {
        // A parent of 0 is the root, as LocateProgramFolder(0, ...) uses it; the handle is 0 when
        // no folder was made.
        return db.K5DB_CreateFolder(db.hClient, db.hProject, parent, name);
    }
    // Runs the lines into a group and returns the texts logged.
    QStringList create(const QString &group, const QStringList &lines, bool marker = true)
    {
        // Clearing first leaves only the texts of this one call.
        log.clear();
        VariableCreation v(c);
        // The group handle is looked up by name on each call. With marker false, the variable
        // counts as the user's own: DeleteGeneratedVariables spares it.
        EXPECT_TRUE(v.CreateGroupVariables(group, db.FindGroup(group), lines, marker));
        return logTexts(log);
    }
    quint32 var(const QString &group, const QString &name)
    {
        // Gives 0 when the group has no variable of that name, which the tests use to check
        // absence.
        return db.FindVarInGroup(db.FindGroup(group), name);
    }
};

TCodeTab program(const QString &name, const QString &folder = {})
{
    // A minimal program: section 1, period 1, enabled, overwritten on each run, one line of code.
    // An empty folder puts it at the root, logged as "Generating:\Held".
    TCodeTab tab(name);
    tab.StratonInfo.FileName = name;
    tab.StratonInfo.FolderName = folder;
    tab.StratonInfo.iSection = 1;
    tab.StratonInfo.ScanPeriod = 1;
    tab.StratonInfo.Enabled = true;
    tab.StratonInfo.Overwrite = true;
    tab.reCode = lines({"x := 1;"});
    return tab;
}

} // namespace

TEST(LocateProgramFolder, FindsExistingFoldersByNameAndMakesTheMissingOnes)
{
    OpenProject p;
    ProgramGeneration g(p.c);
    const quint32 a = p.folder(0, "Alpha");
    ASSERT_NE(a, 0u);
    // With "Alpha" already present, the path reuses it despite the different case and adds Beta
    // and Gamma beneath it; the dump shows a single Alpha.
    const quint32 c = g.LocateProgramFolder(0, "ALPHA\\Beta\\Gamma");
    EXPECT_NE(c, 0u);
    EXPECT_EQ(g.LocateProgramFolder(0, "alpha\\beta\\gamma"), c); // found again, any case
    // An empty path is the root and logs nothing.
    EXPECT_EQ(g.LocateProgramFolder(0, ""), 0u);
    EXPECT_NE(g.LocateProgramFolder(0, "My Folder"), 0u); // a blank separates two folders
    EXPECT_THAT(logTexts(p.log), IsEmpty());
    // All folders sit under the project's "Programs" folder in the dump, and "My Folder" became
    // the two nested folders My and Folder.
    EXPECT_THAT(p.dump(),
                HasSubstr("folder \"Programs\"\n"
                          "  folder \"Alpha\"\n    folder \"Beta\"\n      folder \"Gamma\"\n"
                          "  folder \"My\"\n    folder \"Folder\"\n"));
}

TEST(LocateProgramFolder, AFolderThatCannotBeMadeLeavesTheProgramAtTheRoot)
{
    OpenProject p;
    ProgramGeneration g(p.c);
    // In C++ this reads A\\B. The empty name between the two separators cannot be made, the log
    // names the rest of the path "\B", and the program falls back to the root handle 0.
    EXPECT_EQ(g.LocateProgramFolder(0, "A\\\\B"), 0u); // an empty name cannot be a folder
    EXPECT_THAT(logTexts(p.log), ElementsAre(QString("Not able to create or locate folder \\B")));
}

TEST(GenerateStratonProgram, WritesANewProgramWithItsAttributesAndSource)
{
    OpenProject p;
    ProgramGeneration g(p.c);
    TCodeTab tab = program("Scan", "Ports");
    // In the dump these show up as section=8(child), period 5, phase 1, property 4 "Struct", and
    // property 5 "#FALSE#" for the disabled program.
    tab.StratonInfo.iSection = 8;
    tab.StratonInfo.SubProgram = true;
    tab.StratonInfo.StructureType = true;
    tab.StratonInfo.Enabled = false;
    tab.StratonInfo.ScanPeriod = 5;
    tab.StratonInfo.ScanPhase = 1;
    tab.StratonInfo.Description = "Port scan é";
    tab.reCode = lines({"a := 1; (* é *)", "b := 2;"});
    // Fields run name, type, dimension, direction, one more, initial value, tag, description,
    // profile, embedded properties, string length and condition. Here only the initial value 7 is
    // set, and the variable lands in a group named after the program.
    tab.reLocVar = lines({"Count,INT,,,,7,,\"\",\"\",\"\",,"});
    EXPECT_TRUE(g.GenerateStratonProgram(tab));
    EXPECT_THAT(logTexts(p.log), ElementsAre(QString("Generating:Ports\\Scan")));
    const std::string dump = p.dump();
    EXPECT_THAT(dump,
                HasSubstr("program Scan section=8(child) language=2 period=5 phase=1 oncall=1"));
    EXPECT_THAT(dump, HasSubstr("property 4 \"Struct\""));
    EXPECT_THAT(dump, HasSubstr("property 5 \"#FALSE#\""));
    EXPECT_THAT(dump, HasSubstr("comment 2 \"Port scan é\""));
    EXPECT_THAT(dump, HasSubstr("group Scan\n  var Count INT dim=0 len=0 flags=0 init=\"7\"\n"));
    EXPECT_THAT(dump, Not(HasSubstr("!CrByGen!"))); // never in a program's own group
    QFile source(p.path() + "/Scan.st");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    // The source is written with CRLF line ends and é as the single byte 0xE9, its Windows-1252
    // form.
    EXPECT_EQ(source.readAll(), QByteArray("a := 1; (* \xE9 *)\r\nb := 2;\r\n"));
}

TEST(GenerateStratonProgram, ADeletionThatFailsIsReportedAndCreationIsStillTried)
{
    OpenProject p;
    ProgramGeneration g(p.c);
    // The program must be saved before the second client can open the project and lock it.
    ASSERT_TRUE(g.GenerateStratonProgram(program("Held")));
    ASSERT_EQ(p.db.SaveProject(), 0u);
    TK5DB other;
    ASSERT_TRUE(other.Connect(nullptr, 0, 0, 0, "workbench"));
    ASSERT_TRUE(other.OpenProject(p.path()));
    // A lock call returns 0 on success.
    ASSERT_EQ(other.K5DB_LockProgram(other.hClient, other.hProject, other.FindProgram("Held")), 0u);
    p.log.clear();
    // The other client's lock refuses the deletion. Creation is still tried and fails too, so the
    // call returns false and all three texts are logged in this order.
    EXPECT_FALSE(g.GenerateStratonProgram(program("Held")));
    EXPECT_THAT(logTexts(p.log), ElementsAre(QString("Generating:\\Held"),
                                             QString("Not able to delete program: Held"),
                                             QString("Not able to create program: Held")));
    other.CloseProject();
    other.Disconnect();
}

TEST(GenerateStratonProgram, AnExistingProgramKeepsItsSourceAndGetsItsVariables)
{
    OpenProject p;
    ProgramGeneration g(p.c);
    TCodeTab tab = program("Main");
    ASSERT_TRUE(g.GenerateStratonProgram(tab));
    // With Overwrite off, the second run keeps Main.st from the first, yet the global and local
    // variable lines are still created.
    tab.StratonInfo.Overwrite = false;
    tab.reCode = lines({"changed;"});
    tab.reGloVar = lines({"G1,INT,,,,,,\"\",\"\",\"\",,"});
    tab.reLocVar = lines({"L1,INT,,,,,,\"\",\"\",\"\",,"});
    ASSERT_TRUE(g.GenerateStratonProgram(tab));
    EXPECT_NE(p.var("(Global)", "G1"), 0u);
    EXPECT_NE(p.var("Main", "L1"), 0u);
    QFile source(p.path() + "/Main.st");
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    EXPECT_EQ(source.readAll(), QByteArray("x := 1;\r\n"));
}

TEST(CreateGroupVariables, ReportsEachBadLineAndGoesOn)
{
    OpenProject p;
    const QStringList texts =
        p.create("(Global)",
                 lines({
                     "OnlyName,INT",                         // fewer than 3 fields
                     "Bad,NOTYPE,,,,,,\"\",\"\",\"\",,",     // unknown type
                     "1abc,INT,,,,,,\"\",\"\",\"\",,",       // the project refuses the name
                     ",INT,,,,,,\"\",\"\",\"\",,",           // no name: skipped silently
                     "Skipped,INT,,,,,,\"\",\"\",\"\",,a=b", // the condition is false
                     "Kept,INT,,,,,,\"\",\"\",\"\",,3>=3",
                     "Timer,TON,,,,5,,\"\",\"\",\"\",,", // a block instance takes no initial value
                 }));
    // Bad lines are numbered from 0 in their list, and the refused name carries no number. The
    // nameless line and the false condition log nothing; Kept, whose condition 3>=3 holds, is
    // created. The TON instance given an initial value logs a text starting with "Timer: error ".
    EXPECT_THAT(
        texts,
        ElementsAre(
            QString("Missing specification for variable (0) OnlyName in variable group ((Global))"),
            QString("Invalid data type \"NOTYPE\" specified for variable (1) Bad in variable group "
                    "((Global))"),
            QString("Can not create variable \"1abc\" specified in variable group ((Global))"),
            testing::Truly([](const QString &t) { return t.startsWith("Timer: error "); })));
    EXPECT_NE(p.var("(Global)", "Kept"), 0u);
    EXPECT_EQ(p.var("(Global)", "Skipped"), 0u);
}

TEST(CreateGroupVariables, LeavesUnchangedVariablesAloneAndUpdatesChangedOnesInPlace)
{
    OpenProject p;
    const QStringList first = lines({
        "Io,INT,,INOUT,,,,\"\",\"\",\"\",,",
        "Flag,BOOL,4,,,TRUE,T1,\"desc\",\"P1\",\"P1[a=1] P2[b=2]\",,",
        "Text,STRING,,,,,,\"\",\"\",\"\",20,",
    });
    // A first run on an empty group logs nothing.
    ASSERT_THAT(p.create("(Global)", first), IsEmpty());
    const quint32 io = p.var("(Global)", "Io");
    const quint32 flag = p.var("(Global)", "Flag");
    // The tag becomes comment 1 and the description comment 2, with the marker after two blanks.
    // Of the embedded properties, only the part inside P1[...] is kept as property 1, matching the
    // profile P1.
    EXPECT_THAT(p.dump(), HasSubstr("var Flag BOOL dim=4 len=0 flags=0 init=\"TRUE\"\n"
                                    "    comment 1 \"T1\"\n    comment 2 \"desc  !CrByGen!\"\n"
                                    "    property 1 \"a=1\"\n    property 2 \"P1\"\n"));
    EXPECT_THAT(p.dump(), HasSubstr("var Text STRING dim=0 len=20 flags=0"));

    // The same lines again: every variable reads back equal, the INOUT one too.
    EXPECT_THAT(p.create("(Global)", first), IsEmpty());
    EXPECT_EQ(p.var("(Global)", "Io"), io);
    // RecreatingVarCount lives in the shared RunState and adds up across calls; it stays 0 when
    // nothing differs.
    EXPECT_EQ(p.state.RecreatingVarCount, 0);

    // A changed tag is updated in place and counted; a changed dimension recreates.
    EXPECT_THAT(p.create("(Global)", lines({"Flag,BOOL,4,,,TRUE,T2,\"desc\",\"P1\",\"P1[a=1]\",,",
                                            "Io,INT,2,INOUT,,,,\"\",\"\",\"\",,"})),
                ElementsAre(QString("Recreating Flag,BOOL,4,,,TRUE,T2,desc,P1,a=1,,"),
                            QString("Recreating Io,INT,2,INOUT,,,,,,,,")));
    EXPECT_EQ(p.var("(Global)", "Flag"), flag);
    EXPECT_NE(p.var("(Global)", "Io"), io);
    EXPECT_EQ(p.state.RecreatingVarCount, 2);
    EXPECT_THAT(p.dump(), HasSubstr("var Io INT dim=2 len=0 flags=72"));
}

// Templates write the direction as they please: "in", "Out", "inOut" set the same flags as
// the upper-case words.
TEST(CreateGroupVariables, ADirectionInAnyCaseGivesTheVariableItsFlags)
{
    // Each direction word paired with the flags its variable must get; an empty or unknown word
    // gives 0.
    const struct {
        const char *direction;
        quint32 flags;
    } cases[] = {
        {"IN", K5DB_VAR_IN},   {"in", K5DB_VAR_IN},       {"Out", K5DB_VAR_OUT},
        {"out", K5DB_VAR_OUT}, {"inOut", K5DB_VAR_INOUT}, {"", 0},
        {"inward", 0},
    };
    OpenProject p;
    QStringList declarations;
    for (std::size_t i = 0; i < std::size(cases); ++i)
        declarations
            << QStringLiteral("V%1,INT,,%2,,,,\"\",\"\",\"\",,").arg(i).arg(cases[i].direction);
    p.create("(Global)", declarations);
    const std::string dump = p.dump();
    for (std::size_t i = 0; i < std::size(cases); ++i)
        EXPECT_THAT(dump, HasSubstr("var V" + std::to_string(i) +
                                    " INT dim=0 len=0 flags=" + std::to_string(cases[i].flags)))
            << cases[i].direction;
}

TEST(CreateGroupVariables, ARecreatedVariableGetsItsInitialValueAgain)
{
    OpenProject p;
    ASSERT_THAT(p.create("(Global)", lines({"V,INT,,,,5,,\"\",\"\",\"\",,"})), IsEmpty());
    // Changing INT to DINT recreates V, and the dump shows the initial value 5 written onto the
    // new variable.
    p.create("(Global)", lines({"V,DINT,,,,5,,\"\",\"\",\"\",,"}));
    EXPECT_THAT(p.dump(), HasSubstr("var V DINT dim=0 len=0 flags=0 init=\"5\""));
}

TEST(CreateGroupVariables, KeepsSybInFrontOfNewEmbeddedPropertiesAndDropsARemovedProfile)
{
    OpenProject p;
    // The "<syb>" prefix at the front of the embedded properties survives their replacement by
    // b=2. Clearing the profile and the properties then removes every property line.
    ASSERT_THAT(p.create("(Global)", lines({"V,INT,,,,,,\"\",\"P1\",\"P1[<syb> a=1]\",,"})),
                IsEmpty());
    p.create("(Global)", lines({"V,INT,,,,,,\"\",\"P1\",\"P1[b=2]\",,"}));
    EXPECT_THAT(p.dump(), HasSubstr("property 1 \"<syb> b=2\""));
    p.create("(Global)", lines({"V,INT,,,,,,\"\",\"\",\"\",,"}));
    EXPECT_THAT(p.dump(), Not(HasSubstr("property")));
}

TEST(CreateGroupVariables, WithoutTheMarkerOptionNoMarkerIsWritten)
{
    OpenProject p;
    // Set in the shared state, this option leaves the description without the " !CrByGen!" mark.
    p.state.XmlGeneratorOptions.DisableVarIndicationCreatedByGenerator = true;
    p.create("(Global)", lines({"V,INT,,,,,,\"d\",\"\",\"\",,"}));
    EXPECT_THAT(p.dump(), HasSubstr("comment 2 \"d\"\n"));
}

TEST(CreateGroupVariables, AGroupLockedElsewhereCreatesNothing)
{
    OpenProject p;
    ASSERT_EQ(p.db.SaveProject(), 0u);
    TK5DB other;
    ASSERT_TRUE(other.Connect(nullptr, 0, 0, 0, "workbench"));
    ASSERT_TRUE(other.OpenProject(p.path()));
    // The second client takes the lock after the save, so this client cannot lock (Retain); the
    // call returns false and logs a single line.
    ASSERT_EQ(other.LockGroup(other.FindGroup("(Retain)")), 0u);
    VariableCreation v(p.c);
    EXPECT_FALSE(v.CreateGroupVariables("(Retain)", p.db.FindGroup("(Retain)"),
                                        lines({"V,INT,,,,,,\"\",\"\",\"\",,"}), true));
    EXPECT_THAT(
        logTexts(p.log),
        ElementsAre(QString("Unable to lock variable group ((Retain)), variables not created")));
    other.CloseProject();
    other.Disconnect();
}

// A group's variables are read in one call when its lines begin; a line must still see what
// the lines before it did, and the log, the project and the failures stay those of reading
// each variable on its own.
TEST(CreateGroupVariables, ReadingTheGroupInOneCallChangesNothing)
{
    const QString tooLong = QString(2100, u'd');
    // Each case holds the lines stored first and the lines then run. The last case stores a
    // 2100-character description before it.
    const struct {
        const char *what;
        QStringList before, lines;
    } cases[] = {
        {"a name twice, in another case", lines({"V,INT,,,,1,,\"a\",\"\",\"\",,"}),
         lines({"V,DINT,,,,2,,\"b\",\"\",\"\",,", "v,DINT,,,,3,T,\"b\",\"P1\",\"P1[x=1]\",,",
                "V,DINT,,,,3,T,\"b\",\"P1\",\"P1[x=1]\",,"})},
        {"unchanged, changed in place, recreated, new",
         lines({"A,INT,,,,,,\"\",\"\",\"\",,", "B,BOOL,,,,TRUE,T1,\"d\",\"P1\",\"P1[<syb> a=1]\",,",
                "C,STRING,,,,,,\"\",\"\",\"\",20,"}),
         lines({"A,INT,,,,,,\"\",\"\",\"\",,", "B,BOOL,,,,TRUE,T2,\"d\",\"P1\",\"P1[b=2]\",,",
                "C,STRING,,,,,,\"\",\"\",\"\",30,", "D,TON,,,,,,\"\",\"\",\"\",,"})},
        {"a user's variable takes the marker", {}, lines({"Mine,INT,,,,,,\"u\",\"\",\"\",,"})},
        {"a description too long to read",
         QStringList{"L,INT,,,,,,\"" + tooLong + "\",\"\",\"\",,"},
         lines({"New,INT,,,,,,\"\",\"\",\"\",,", "L,INT,,,,,,\"x\",\"\",\"\",,"})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        std::string dumps[2];
        QStringList logs[2];
        QString failures[2];
        // Each case runs twice on a fresh project, with results indexed by the flag. Index 1 holds
        // the one-call run; index 0 holds the run with K5DB_GetGroupVarInfos cleared, where
        // variables are read one at a time.
        for (const bool oneCall : {true, false}) {
            OpenProject p;
            p.create("(Global)", c.before);
            // Mine is stored without the marker, as a user's own variable; the third case then
            // declares it with the marker.
            p.create("(Global)", lines({"Mine,INT,,,,,,\"u\",\"\",\"\",,"}), false);
            if (!oneCall)
                p.db.K5DB_GetGroupVarInfos = nullptr;
            // A Failure is caught so both runs can still be compared by its message and by the
            // texts logged before it.
            try {
                logs[oneCall] = p.create("(Global)", c.lines);
            } catch (const Failure &e) {
                failures[oneCall] = e.message();
                logs[oneCall] = logTexts(p.log);
            }
            dumps[oneCall] = p.dump();
        }
        // Logs, failures and dumps must match exactly between the two ways of reading.
        EXPECT_EQ(logs[1], logs[0]);
        EXPECT_EQ(failures[1], failures[0]);
        EXPECT_EQ(dumps[1], dumps[0]);
    }
}

TEST(DeleteGeneratedVariables, RemovesOnlyMarkedVariablesAndCountsThem)
{
    OpenProject p;
    p.create("(Global)", lines({"A,INT,,,,,,\"\",\"\",\"\",,", "B,INT,,,,,,\"\",\"\",\"\",,"}));
    p.create("(Global)", lines({"Mine,INT,,,,,,\"\",\"\",\"\",,"}), false);
    p.log.clear();
    VariableCreation v(p.c);
    // Only A and B carry the marker, so two are deleted and Mine stays; the unknown group is
    // reported as unable to open.
    v.DeleteGeneratedVariables("(Global)");
    v.DeleteGeneratedVariables("(Nowhere)");
    EXPECT_THAT(logTexts(p.log), ElementsAre(QString("Deleted variables (Global)(2)"),
                                             QString("Unable to open variable group (Nowhere)")));
    EXPECT_EQ(p.var("(Global)", "A"), 0u);
    EXPECT_NE(p.var("(Global)", "Mine"), 0u);
}

TEST(UnzipFile, UnpacksFoldersAndFilesAndRefusesEntriesLeavingTheDestination)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("good.zip");
    // An entry ending in "/" is a folder; the others are files with one-letter contents.
    writeZipPackage(good,
                    {{"Top/", {}}, {"Top/a.txt", "a"}, {"Top/Sub/b.txt", "b"}, {"c.txt", "c"}});
    const QString out = dir.filePath("out");
    ASSERT_TRUE(UnzipFile(good, out));
    EXPECT_TRUE(QFile::exists(out + "/Top/Sub/b.txt"));
    EXPECT_TRUE(QFile::exists(out + "/c.txt"));

    const QString filtered = dir.filePath("filtered");
    // With the pattern "*.txt", the top-level c.txt is written but no Top folder is made.
    ASSERT_TRUE(UnzipFile(good, filtered, "*.txt"));
    EXPECT_FALSE(QFile::exists(filtered + "/Top"));
    EXPECT_TRUE(QFile::exists(filtered + "/c.txt"));

    for (const char *hostile :
         {"../evil.txt", "Top/../../evil.txt", "/tmp/evil.txt", "..\\evil.txt"}) {
        SCOPED_TRACE(hostile);
        const QString bad = dir.filePath("bad.zip");
        // ok.txt comes before the hostile entry in the archive.
        writeZipPackage(bad, {{"ok.txt", "ok"}, {hostile, "evil"}});
        const QString into = dir.filePath("inner/out");
        try {
            UnzipFile(bad, into);
            ADD_FAILURE() << "not refused";
        } catch (const Failure &e) {
            EXPECT_THAT(e.message().toStdString(), HasSubstr("would be written outside"));
        }
        EXPECT_FALSE(QFile::exists(dir.filePath("evil.txt")));
        EXPECT_FALSE(QFile::exists(dir.filePath("inner/evil.txt")));
        // Because ok.txt is absent too, every entry's path is checked before any file is
        // extracted.
        EXPECT_FALSE(QFile::exists(into + "/ok.txt")); // refused before anything is written
    }
}

TEST(CreateMultiTaskProject, APathWithoutAFolderIsRefused)
{
    MultiTaskWorkspace out;
    // "Plant" alone names no folder, so the call fails, sets Msg and leaves both paths empty.
    EXPECT_FALSE(CreateMultiTaskProject("Plant", out));
    EXPECT_EQ(out.Msg, "Invalid project folder specified:\"Plant\"");
    EXPECT_TRUE(out.WorkspaceFile.isEmpty());
    EXPECT_TRUE(out.MainTaskFolder.isEmpty());
}

TEST(CreateMultiTaskProject, TheWorkspaceListsItsProjectsAndTheTasksDifferInNumberAndPort)
{
    QTemporaryDir dir;
    MultiTaskWorkspace out;
    ASSERT_TRUE(CreateMultiTaskProject(dir.filePath("Plant"), out)) << out.Msg.toStdString();
    QFile w5l(dir.filePath("Plant/Plant.w5l"));
    ASSERT_TRUE(w5l.open(QIODevice::ReadOnly));
    const std::string workspace = w5l.readAll().toStdString();
    // The workspace file is declared in ISO-8859-1 and lists MainTask as the active project, plus
    // Library.
    EXPECT_THAT(workspace, HasSubstr("encoding=\"iso-8859-1\""));
    EXPECT_THAT(
        workspace,
        HasSubstr(
            "<PROJECT NAME=\"MainTask\" PATH=\"\\MainTask\" HISTORY=\"OFF\" ACTIVE=\"TRUE\"/>"));
    EXPECT_THAT(workspace,
                HasSubstr("<PROJECT NAME=\"Library\" PATH=\"\\Library\" HISTORY=\"OFF\"/>"));
    // Task 1 lives in MainTask and tasks 2 to 4 in TaskN. Each appli.k5p names its task number,
    // and each K5DBXS.INI a port of 501 plus that number, so task 3 uses :504.
    for (int task = 1; task <= 4; ++task) {
        const QString folder =
            dir.filePath(task == 1 ? QString("Plant/MainTask") : QString("Plant/Task%1").arg(task));
        QFile k5p(folder + "/appli.k5p"), online(folder + "/K5DBXS.INI");
        ASSERT_TRUE(k5p.open(QIODevice::ReadOnly) && online.open(QIODevice::ReadOnly));
        EXPECT_THAT(k5p.readAll().toStdString(), HasSubstr("Task=" + std::to_string(task)));
        EXPECT_THAT(online.readAll().toStdString(), HasSubstr(":" + std::to_string(501 + task)));
    }
}
