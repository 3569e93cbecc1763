/*
 * Runs whole generations from an XML plant template into a project, then checks the log texts, the
 * project dump and the files beside it. PlantProject, built on ProjectFixture, fills the
 * template's two placeholders, writes it, and keeps the signal sheet rows that generate() reads;
 * texts() and dump() give the outcome of the last run. Many tests generate twice to show that a
 * second run over an unchanged project changes nothing. OtherClient opens a second connection to
 * add, lock or inspect variables between runs.
 */
#include "support/LineList.h"
#include "support/OtherClient.h"
#include "support/ProjectFixture.h"

#include "common/Windows1252.h"

#include <QSettings>
#include <gmock/gmock.h>

using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

namespace {

// A plant template: a main program with global, retain and local variables, two function
// blocks of which one is included, and one signal type making a global per signal. %OPTIONS%
// and %MAIN% are replaced by the tests.
const QByteArray kTemplate = R"(<?xml version="1.0"?>
<Plant>
  <GeneratorOptions>%OPTIONS%</GeneratorOptions>
  <MainCode>
    <Main>
      <globalvar name="Life" type="INT" init="0"><varinfo type="desc" data="Heartbeat"/></globalvar>
      <retainvar name="Hours" type="DINT"/>
      <var name="Step" type="INT" init="1"/>
      <IncludeFB>helper</IncludeFB>
      <GlobalDefines>#define PLANT 1</GlobalDefines>
      <StratonProjectOption>CTSEG=OFF</StratonProjectOption>
      <StratonProjectOption>X=a=b</StratonProjectOption>
      <StratonProjectOption>NoEquals</StratonProjectOption>
      <TextFile FileName="notes.txt" Overwrite="0">first notes</TextFile>
      %MAIN%
      <CODE FileName="Main" Folder="Programs" Desc="Main program"><![CDATA[
        Life := Life + 1;
        %%Inputs%%
      ]]></CODE>
    </Main>
  </MainCode>
  <FunctionBlocks>
    <Helper><CODE FileName="Helper" Folder="Blocks\Lib" Section="UDFB" Overwrite="0" ScanPhase="2">help;</CODE></Helper>
    <Unused><CODE FileName="Unused">unused;</CODE></Unused>
  </FunctionBlocks>
  <SignalTypes>
    <Variables>
      <SignalTypeSheet>2</SignalTypeSheet>
      <SignalTypeStartRow>2</SignalTypeStartRow>
      <SignalTypeColon>1</SignalTypeColon>
      <RowDisableColon>2</RowDisableColon>
      <Tag>3</Tag>
      <Text>4</Text>
    </Variables>
    <DI>
      <globalvar name="%%Tag%%" type="BOOL"><varinfo type="desc" data="%%Text%%"/></globalvar>
      <Inputs>%%Tag%% := TRUE;</Inputs>
    </DI>
  </SignalTypes>
</Plant>
)";

struct PlantProject : ProjectFixture {
    // The header row lines up with the template's column numbers: Type in column 1
    // (SignalTypeColon), Off in 2 (RowDisableColon), Tag in 3 and Text in 4. Signals start at row
    // 2, so signalRows[1] is the first signal.
    explicit PlantProject(const QByteArray &options = {}, const QByteArray &main = {})
    {
        setTemplate(options, main);
        signalRows = {{"Type", "Off", "Tag", "Text"}};
    }
    void setTemplate(const QByteArray &options, const QByteArray &main = {})
    {
        QByteArray xml = kTemplate;
        // An empty argument removes the placeholder, leaving the template without options or extra
        // main content.
        xml.replace("%OPTIONS%", options);
        xml.replace("%MAIN%", main);
        writeTemplate(xml);
    }
    void signal(const QString &tag, const QString &text)
    {
        // Each signal is a DI row with an empty Off column. Its Tag becomes a global BOOL with
        // Text as description, and its Inputs line is added to the main program.
        signalRows.push_back({"DI", QVariant(), tag, text});
    }
    QString source(const QString &program) const
    {
        // Program sources are read back as Windows-1252.
        return fromWindows1252(fileBytes(projectPath(program + ".st")));
    }
};

std::vector<std::string> stdTexts(const QStringList &texts)
{
    // gmock's HasSubstr works on std::string, so log texts are converted before
    // Contains(HasSubstr(...)) checks.
    std::vector<std::string> all;
    for (const QString &t : texts)
        all.push_back(t.toStdString());
    return all;
}

QStringList linesWith(const QStringList &texts, const QString &part)
{
    // Keeps the matching lines in log order.
    QStringList found;
    for (const QString &t : texts)
        if (t.contains(part))
            found << t;
    return found;
}

} // namespace

TEST(ProjectBuild, FirstGenerationCreatesTheProjectWithItsParentFolders)
{
    PlantProject p;
    // Neither "deep" nor "er" exists yet, so the run must create both.
    p.project = "deep/er/Plant";
    p.signal("Door", "Door open");
    ASSERT_TRUE(p.generate()) << p.texts().join('\n').toStdString();
    const QStringList texts = p.texts();
    // The block is generated although IncludeFB spells it "helper", while Unused, never included,
    // appears nowhere in the log. The (0) counts show that no generated variables existed yet.
    EXPECT_THAT(texts, IsSupersetOf({QString("Finished code generation, creating STRATON project"),
                                     QString("Deleted variables (Global)(0)"),
                                     QString("Deleted variables (Retain)(0)"),
                                     QString("Generating:Blocks\\Lib\\Helper"),
                                     QString("Generating:Programs\\Main"),
                                     QString("Following Straton Project Options are Enabled:"),
                                     QString("Finished STRATON project generation")}));
    EXPECT_THAT(stdTexts(texts), Not(Contains(HasSubstr("Unused"))));
    EXPECT_THAT(stdTexts(texts), Not(Contains(HasSubstr("Recreat"))));
    EXPECT_THAT(texts, Not(Contains(QString("Deleting appli.xml")))); // a new project has none
    // In a single-task project, the project list holds just the project path.
    EXPECT_EQ(p.state.ProjectName, p.dir.filePath("deep/er/Plant"));
    EXPECT_EQ(p.state.BenchoraProjectList, p.state.ProjectName);

    const QString dump = p.dump();
    EXPECT_THAT(dump.toStdString(), HasSubstr("folder \"Blocks\"\n    folder \"Lib\"\n"
                                              "      program Helper section=16(udfb)"));
    EXPECT_THAT(dump.toStdString(), HasSubstr("comment 2 \"Main program\""));
    EXPECT_THAT(dump.toStdString(), HasSubstr("var Door BOOL"));
    EXPECT_THAT(dump.toStdString(), HasSubstr("comment 2 \"Door open  !CrByGen!\""));
    EXPECT_THAT(dump.toStdString(), HasSubstr("var Hours DINT"));
    EXPECT_THAT(dump.toStdString(),
                HasSubstr("group Main\n  var Step INT dim=0 len=0 flags=0 init=\"1\"\n"));
    // The code's own %%Inputs%% line stays as written, and the DI signal's Inputs line follows it
    // with %%Tag%% replaced by Door.
    EXPECT_THAT(p.source("Main").toStdString(),
                testing::EndsWith("\r\nLife := Life + 1;\r\n%%Inputs%%\r\nDoor := TRUE;\r\n\r\n"));
    EXPECT_EQ(p.fileBytes(p.projectPath("notes.txt")), "first notes\r\n");
    // The GlobalDefines text is written between the two marker lines.
    EXPECT_EQ(p.fileBytes(p.projectPath("appli.EQV")),
              "// ++ AddedByConfigurator\r\n#define PLANT 1\r\n// -- AddedByConfigurator\r\n");
}

TEST(ProjectBuild, ASecondUnchangedGenerationRecreatesNothing)
{
    PlantProject p;
    p.signal("Door", "Door open");
    p.signal("Fire", "Fire alarm");
    ASSERT_TRUE(p.generate());
    const QString first = p.dump();
    ASSERT_TRUE(p.generate());
    const QStringList texts = p.texts();
    EXPECT_THAT(stdTexts(texts), Not(Contains(HasSubstr("Recreat"))));
    // DeleteAppliXML is on by default, so the second run deletes appli.xml. It also removes its
    // three generated globals, Life, Door and Fire, before making them again, and the dump comes
    // out identical.
    EXPECT_THAT(texts, Contains(QString("Deleting appli.xml")));
    EXPECT_THAT(texts, Contains(QString("Deleted variables (Global)(3)")));
    EXPECT_EQ(p.dump(), first);
}

TEST(ProjectBuild, KeptVariablesAreComparedAndAChangedOneIsRecreatedAndCounted)
{
    // With KeepGeneratedVars on, generated variables are kept rather than deleted, so the second
    // run neither deletes nor recreates anything.
    PlantProject p("<KeepGeneratedVars>1</KeepGeneratedVars>");
    p.signal("Door", "Door open");
    p.signal("Fire", "Fire alarm");
    ASSERT_TRUE(p.generate());
    ASSERT_TRUE(p.generate());
    EXPECT_THAT(stdTexts(p.texts()), Not(Contains(HasSubstr("Recreat"))));
    EXPECT_THAT(stdTexts(p.texts()), Not(Contains(HasSubstr("Deleted variables"))));

    // Row 2 is Fire, and column 3 is its Text.
    p.signalRows[2][3] = "Fire alarm, hall 2"; // a changed description
    ASSERT_TRUE(p.generate());
    const QStringList texts = p.texts();
    // The changed line is logged with its comma-holding description in quotes, followed by the
    // total of 1.
    EXPECT_THAT(
        linesWith(texts, "Recreat"),
        testing::ElementsAre(QString("Recreating Fire,BOOL,,,,,,\"Fire alarm, hall 2\",,,,"),
                             QString("Recreated 1 variables")));
    EXPECT_THAT(p.dump().toStdString(), HasSubstr("comment 2 \"Fire alarm, hall 2  !CrByGen!\""));
}

TEST(ProjectBuild, ATrailingBlankInAKeptDescriptionIsNoChange)
{
    PlantProject p("<KeepGeneratedVars>1</KeepGeneratedVars>");
    p.signal("Door", "Door open");
    ASSERT_TRUE(p.generate());
    // Blanks added to the end of Door's description count as no change.
    p.signalRows[1][3] = "Door open   ";
    ASSERT_TRUE(p.generate());
    EXPECT_THAT(stdTexts(p.texts()), Not(Contains(HasSubstr("Recreat"))));
}

// The project database gives type names back in its catalogue's spelling and a dimension or
// string length of 0 as an empty field; a template that writes them otherwise, or declares
// variables in the older five-field form, must not make each rebuild recreate them.
TEST(ProjectBuild, UnchangedLinesInAnyTypeSpellingOrTheShortFormAreLeftAlone)
{
    const struct {
        const char *what;
        QByteArray main;
    } cases[] = {
        {"lower-case types",
         R"(<globalvar name="Flag" type="bool"/><retainvar name="Total" type="dInt"/>
                               <var name="Count" type="int"/>)"},
        {"five-field lines",
         R"(<GLOBALVARIABLE><name>OldFlag</name><type>BOOL</type></GLOBALVARIABLE>
                               <VARIABLE><name>OldCount</name><type>INT</type><dim>4</dim></VARIABLE>)"},
        // the project gives a dimension or string length of 0 back as an empty field
        {"a dimension and a string length of 0",
         R"(<globalvar name="gLegacy" type="INT" dim="0"/>
                               <retainvar name="rText" type="STRING" len="0"/>
                               <var name="Padded" type="INT" dim=" 0 "/>)"},
        {"a five-field line of dimension 0",
         R"(<GLOBALVARIABLE><name>OldZero</name><type>INT</type><dim>0</dim></GLOBALVARIABLE>)"},
    };
    // Each case gets its own project, and the second run must leave the dump exactly as the first.
    for (const auto &c : cases) {
        PlantProject p("<KeepGeneratedVars>1</KeepGeneratedVars>", c.main);
        p.signal("Door", "Door open");
        ASSERT_TRUE(p.generate()) << c.what;
        const QString first = p.dump();
        ASSERT_TRUE(p.generate()) << c.what;
        EXPECT_THAT(stdTexts(p.texts()), Not(Contains(HasSubstr("Recreat")))) << c.what;
        EXPECT_EQ(p.dump(), first) << c.what;
    }
}

TEST(ProjectBuild, AUserVariableInGlobalIsKeptAndTakesTheLineAndTheMarker)
{
    PlantProject p;
    ASSERT_TRUE(p.generate());
    {
        // A second client adds Mine to (Global) without the generator's mark and saves. It is
        // closed at the end of the block, before the next generation.
        OtherClient user(p.projectPath());
        const quint32 global = user.db.FindGroup("(Global)");
        ASSERT_EQ(user.db.LockGroup(global), 0u);
        const quint32 hVar =
            user.db.CreateVar(global, K5DB_POS_APPEND, user.db.FindType("BOOL"), 0, 0, 0, "Mine");
        ASSERT_NE(hVar, 0u);
        user.db.K5DB_SetComment(user.db.hClient, user.db.hProject, hVar, K5DB_COMMENT_DESC,
                                "kept by the user");
        user.db.UnlockGroup(global);
        user.save();
    }
    ASSERT_TRUE(p.generate()); // not the generator's: not deleted
    // Only Life is counted as deleted; Mine, unmarked, survives with no initial value.
    EXPECT_THAT(p.texts(), Contains(QString("Deleted variables (Global)(1)")));
    EXPECT_THAT(p.dump().toStdString(), HasSubstr("var Mine BOOL dim=0 len=0 flags=0 init=-\n"
                                                  "    comment 2 \"kept by the user\"\n"));

    // Once the template declares Mine, the next run gives it the template's initial value,
    // description and mark without recreating it.
    p.setTemplate(
        {},
        R"(<globalvar name="Mine" type="BOOL" init="TRUE"><varinfo type="desc" data="from the template"/></globalvar>)");
    ASSERT_TRUE(p.generate());
    EXPECT_THAT(stdTexts(p.texts()), Not(Contains(HasSubstr("Recreat"))));
    EXPECT_THAT(p.dump().toStdString(),
                HasSubstr("var Mine BOOL dim=0 len=0 flags=0 init=\"TRUE\"\n"
                          "    comment 2 \"from the template  !CrByGen!\"\n"));
}

TEST(ProjectBuild, OverwriteOffKeepsAnExistingProgramsSourceAndSchedule)
{
    PlantProject p;
    p.signal("Door", "Door open");
    ASSERT_TRUE(p.generate());
    // The template gives Helper Overwrite="0" and ScanPhase="2".
    EXPECT_THAT(p.dump().toStdString(),
                HasSubstr("program Helper section=16(udfb) language=2 period=1 phase=2"));
    p.writeFileBytes(p.projectPath("Helper.st"), "edited by hand;\r\n");
    p.writeFileBytes(p.projectPath("Main.st"), "edited by hand;\r\n");
    // Helper keeps the hand edit and phase 2, while Main, with no Overwrite attribute, is written
    // again from the template.
    ASSERT_TRUE(p.generate());
    EXPECT_EQ(p.source("Helper"), "edited by hand;\r\n");
    EXPECT_THAT(p.source("Main").toStdString(),
                testing::EndsWith("\r\nLife := Life + 1;\r\n%%Inputs%%\r\nDoor := TRUE;\r\n\r\n"));
    EXPECT_THAT(p.dump().toStdString(),
                HasSubstr("program Helper section=16(udfb) language=2 period=1 phase=2"));
}

TEST(ProjectBuild, DeleteFolderRemovesMatchingNestedFoldersWithTheirPrograms)
{
    PlantProject p;
    ASSERT_TRUE(p.generate());
    {
        OtherClient user(p.projectPath());
        const auto folder = [&](quint32 parent, const char *name) {
            return user.db.K5DB_CreateFolder(user.db.hClient, user.db.hProject, parent, name);
        };
        // Old holds Stays directly, and it also holds Nested, which holds Gone.
        const quint32 old = folder(0, "Old");
        const quint32 nested = folder(old, "Nested");
        ASSERT_NE(nested, 0u);
        ASSERT_NE(user.db.CreateProgramEx(2, 1, 0, "Gone", 0, nested), 0u);
        ASSERT_NE(user.db.CreateProgramEx(2, 1, 0, "Stays", 0, old), 0u);
        user.save();
    }
    // "nested" matches the folder Nested despite the case and below the top level, and the
    // folder's program goes with it.
    p.setTemplate({}, R"(<DeleteFolder Folder="nested" Recursive="yes"/>)");
    ASSERT_TRUE(p.generate());
    // Deleted paths are logged in upper case with the program's own name, the program first and
    // then its folder.
    EXPECT_THAT(p.texts(), IsSupersetOf({QString("Deleting: <PROGRAMS\\OLD\\NESTED\\Gone>"),
                                         QString("Deleting: <PROGRAMS\\OLD\\NESTED\\>")}));
    const std::string dump = p.dump().toStdString();
    EXPECT_THAT(dump, Not(HasSubstr("Nested")));
    EXPECT_THAT(dump, Not(HasSubstr("Gone")));
    // Old and Stays remain.
    EXPECT_THAT(dump, HasSubstr("folder \"Old\"\n    program Stays"));
}

TEST(ProjectBuild, DefinesAndOptionsKeepTheUsersPartsOfTheirFiles)
{
    PlantProject p;
    p.settings.DebugGen = true;
    // DebugGen is set before the run, so the options file gets debug=ON.
    p.useSettings();
    p.writeFileBytes(p.projectPath("appli.EQV"),
                     "user 1\r\n// ++ AddedByConfigurator\r\nold define\r\n"
                     "// -- AddedByConfigurator\r\nuser 2\r\n");
    p.writeFileBytes(p.projectPath("appli.CPO"),
                     "; kept\r\n[Options]\r\ndebug=OFF\r\nKEEP=1\r\n[Other]\r\nCTSEG=7\r\n");
    ASSERT_TRUE(p.generate());
    // The user's lines outside the markers stay in order, and the marked block moves to the end
    // with its old define replaced.
    EXPECT_EQ(p.fileBytes(p.projectPath("appli.EQV")),
              "user 1\r\nuser 2\r\n// ++ AddedByConfigurator\r\n#define PLANT 1\r\n"
              "// -- AddedByConfigurator\r\n");
    // In [Options], the user's KEEP=1 stays, debug turns ON, and CTSEG=OFF, LARGEJUMP=ON,
    // EMBEDSYMBOLS=ON and X=a=b are added. [Other] keeps its own CTSEG=7.
    EXPECT_EQ(p.fileBytes(p.projectPath("appli.CPO")),
              "; kept\r\n[Options]\r\ndebug=ON\r\nKEEP=1\r\nCTSEG=OFF\r\nLARGEJUMP=ON\r\n"
              "EMBEDSYMBOLS=ON\r\nX=a=b\r\n[Other]\r\nCTSEG=7\r\n");
    EXPECT_THAT(p.texts(),
                IsSupersetOf({QString(" - Store complex variables in a separate segment"),
                              QString(" - Debug code generation"),
                              QString(" - Straton Project Options: CTSEG=OFF"),
                              QString(" - Straton Project Options: X=a=b")}));
    // NoEquals, which holds no '=', is left out of the log.
    EXPECT_THAT(stdTexts(p.texts()), Not(Contains(HasSubstr("NoEquals"))));

    // An option once written stays when a later run no longer asks for it.
    p.settings.DebugGen = false;
    p.settings.ForceVSI = true;
    p.useSettings();
    ASSERT_TRUE(p.generate());
    const QByteArray cpo = p.fileBytes(p.projectPath("appli.CPO"));
    // Turning DebugGen off leaves the debug=ON written earlier, and ForceVSI adds VSI=ON. The log
    // lists only the options asked for in this run.
    EXPECT_THAT(cpo.toStdString(), HasSubstr("debug=ON\r\n"));
    EXPECT_THAT(cpo.toStdString(), HasSubstr("VSI=ON\r\n"));
    EXPECT_THAT(p.texts(), Not(Contains(QString(" - Debug code generation"))));
}

TEST(ProjectBuild, AUsersVariableWithACommentOfFiveThousandCharactersKeepsItWhole)
{
    PlantProject p;
    p.signal("Door", "Door open");
    ASSERT_TRUE(p.generate());
    // "Área " repeated 1000 times is 5000 characters, including a non-ASCII letter.
    const QString comment = QStringLiteral("Área ").repeated(1000);
    // The temporary OtherClient adds the variable and is destroyed at the end of this statement,
    // before the generation runs.
    OtherClient(p.projectPath()).addGlobal("UserLong", comment);
    ASSERT_TRUE(p.generate()) << p.texts().join('\n').toStdString();
    OtherClient workbench(p.projectPath());
    const quint32 group = workbench.db.FindGroup("(Global)");
    EXPECT_EQ(
        workbench.db.GetComment(workbench.db.FindVarInGroup(group, "UserLong"), K5DB_COMMENT_DESC),
        comment);
    EXPECT_THAT(p.texts(), Contains(QString("Finished STRATON project generation")));
}

TEST(ProjectBuild, EveryByteOfTheUsersLinesOfAppliEqvStays)
{
    PlantProject p;
    // the five codes Windows-1252 leaves undefined, and UTF-8 text the user wrote there
    const QByteArray user = "// \x81\x8d\x8f\x90\x9d \xc3\x81rea \xc4\x8d"
                            "as "
                            "\xd0\x9f\xd0\xb0\xd0\xbf\xd0\xba\xd0\xb0\r\n";
    p.writeFileBytes(p.projectPath("appli.EQV"), user);
    ASSERT_TRUE(p.generate());
    // Two runs show that rewriting a file that already holds the generated block still keeps the
    // user's bytes.
    ASSERT_TRUE(p.generate());
    EXPECT_EQ(p.fileBytes(p.projectPath("appli.EQV")),
              user +
                  "// ++ AddedByConfigurator\r\n#define PLANT 1\r\n// -- AddedByConfigurator\r\n");
}

TEST(ProjectBuild, TextFilesAreWrittenOnceWhenTheyAskNotToBeOverwritten)
{
    PlantProject p;
    ASSERT_TRUE(p.generate());
    // The user's change after the first run must survive the second, because notes.txt asks not to
    // be overwritten.
    p.writeFileBytes(p.projectPath("notes.txt"), "the user's notes\r\n");
    ASSERT_TRUE(p.generate());
    EXPECT_EQ(p.fileBytes(p.projectPath("notes.txt")), "the user's notes\r\n");
}

TEST(ProjectBuild, AGroupLockedByAnotherClientIsReportedAndTheBuildGoesOn)
{
    PlantProject p;
    p.signal("Door", "Door open");
    ASSERT_TRUE(p.generate());
    OtherClient workbench(p.projectPath());
    // The workbench keeps the lock through the whole next generation.
    ASSERT_EQ(workbench.db.LockGroup(workbench.db.FindGroup("(Global)")), 0u);
    ASSERT_TRUE(p.generate());
    const QString refused = "Unable to lock variable group ((Global)), variables not created";
    // The refusal appears twice, once when deleting generated globals and once when creating the
    // main program's. (Retain) still has Hours deleted, and the run finishes.
    EXPECT_EQ(linesWith(p.texts(), refused).size(), 2); // the deletion and the main program
    EXPECT_THAT(p.texts(), Contains(QString("Deleted variables (Retain)(1)")));
    EXPECT_THAT(p.texts(), Contains(QString("Finished STRATON project generation")));
}

TEST(ProjectBuild, AnErrorRaisedInsideClosesTheProjectUnsavedAndDisconnects)
{
    PlantProject p;
    ASSERT_TRUE(p.generate());
    // appli.EQV cannot be replaced by a file while a folder stands in its place
    ASSERT_TRUE(QFile::remove(p.projectPath("appli.EQV")));
    ASSERT_TRUE(QDir().mkpath(p.projectPath("appli.EQV/inside")));
    // Writing appli.EQV fails, so the run returns false and logs an update error naming the file.
    ASSERT_FALSE(p.generate());
    EXPECT_THAT(stdTexts(p.texts()), Contains(HasSubstr("STRATON project update error:")));
    EXPECT_THAT(stdTexts(p.texts()), Contains(HasSubstr("appli.EQV")));
    // The failed run left no lock and no open transaction behind.
    OtherClient workbench(p.projectPath());
    EXPECT_EQ(workbench.db.LockGroup(workbench.db.FindGroup("(Global)")), 0u);
    EXPECT_NE(workbench.db.CreateVar(workbench.db.FindGroup("(Global)"), K5DB_POS_APPEND,
                                     workbench.db.FindType("INT"), 0, 0, 0, "After"),
              0u);
}

TEST(ProjectBuild, AMissingLibraryIsReportedAndNothingIsWritten)
{
    GenerationFixture f;
    f.writeTemplate(kTemplate);
    // A TK5DB aimed at a library that does not exist; replacing the updater makes the run use it.
    TK5DB missing(QStringLiteral("NoSuchProjectDatabase"));
    f.run.setProjectUpdater(makeProjectUpdater(f.run, f.state, f.log, missing, BuildSettings()));
    EXPECT_FALSE(f.generate());
    // The failure is logged, the closing text is still written, and no project folder appears.
    EXPECT_THAT(f.texts(), IsSupersetOf({QString("Error finding STRATON DLL"),
                                         QString("Finished STRATON project generation")}));
    EXPECT_FALSE(QFileInfo::exists(f.dir.filePath("Plant")));
}

TEST(ProjectBuild, MultiTaskWorkspaceIsCreatedOnceThenReused)
{
    // With GenerateMultiTaskApp on, the project path becomes a workspace of several task projects.
    PlantProject p("<GenerateMultiTaskApp default=\"TRUE\"/>");
    p.project = "Work/Plant";
    ASSERT_TRUE(p.generate()) << p.texts().join('\n').toStdString();
    const QString workspace = p.dir.filePath("Work/Plant");
    const QString mainTask = workspace + "/MainTask";
    EXPECT_THAT(p.texts(), IsSupersetOf({QString("MultiTasking template created successfully"),
                                         "MTask folder is:" + mainTask,
                                         "WB project name:" + workspace + "/Plant.w5l"}));
    EXPECT_EQ(p.state.ProjectName, mainTask);
    // ProjectName points at the MainTask project, while the project list names the workspace file.
    EXPECT_EQ(p.state.BenchoraProjectList, workspace + "/Plant.w5l");
    for (const char *name : {"Plant.w5l", "Plant.arc", "Task2/appli.k5p", "Task4/K5DBXS.INI",
                             "Library/appli.EQV", "MainTask/Main.st", "MainTask/appli.CPO"})
        EXPECT_TRUE(QFileInfo::exists(workspace + '/' + name)) << name;
    // MTaskTmpl and its zip, made beside the workspace, are removed after a successful build.
    EXPECT_FALSE(QFileInfo::exists(p.dir.filePath("Work/MTaskTmpl")));
    EXPECT_FALSE(QFileInfo::exists(p.dir.filePath("Work/MTaskTmpl.zip")));
    EXPECT_THAT(p.dump(mainTask).toStdString(), HasSubstr("program Main"));

    // The second run finds the workspace and does not make it again.
    ASSERT_TRUE(p.generate());
    EXPECT_THAT(p.texts(), Not(Contains(QString("MultiTasking template created successfully"))));
    EXPECT_THAT(p.texts(), Contains("MTask folder is:" + mainTask));
}

TEST(ProjectBuild, MultiTaskIntoAFolderWithoutMainTaskFailsAtTheMove)
{
    PlantProject p("<GenerateMultiTaskApp default=\"TRUE\"/>");
    p.project = "Work/Plant";
    // A plain file makes Work/Plant an existing folder without MainTask.
    p.writeFileBytes(p.dir.filePath("Work/Plant/readme.txt"), "not a workspace");
    EXPECT_FALSE(p.generate());
    const QStringList texts = p.texts();
    // The error text is followed by its reason, which must mention that the target exists already.
    const qsizetype at = texts.indexOf("Error creating MultiTaskApp:");
    ASSERT_GE(at, 0);
    ASSERT_LT(at + 1, texts.size());
    EXPECT_THAT(texts[at + 1].toStdString(), HasSubstr("exists already"));
    // The unpacked template is left in MTaskTmpl, the user's file is untouched, and no project
    // list is set.
    EXPECT_TRUE(QFileInfo::exists(p.dir.filePath("Work/MTaskTmpl/MainTask/appli.k5p")));
    EXPECT_EQ(p.fileBytes(p.dir.filePath("Work/Plant/readme.txt")), "not a workspace");
    EXPECT_TRUE(p.state.BenchoraProjectList.isEmpty());
}
