/*
 * Tests the TK5DB wrapper around the project database library. It covers how the wrapper binds
 * entry points when the library is missing, lacks one entry point, or is complete, and how it
 * converts text to and from Windows-1252. It also covers how its helpers create, find, list,
 * comment and delete programs, variables and folders. The TK5DBProject fixture connects, then
 * creates and opens a project in a temporary folder whose name needs Windows-1252, and closes and
 * disconnects after each test. TK5DBFolderDeletion adds a small folder tree with one program per
 * folder for the DeleteProjectFolder tests.
 */
#include "project/TK5DB.h"

#include "common/Failure.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

using ::testing::ElementsAre;

namespace {

// The number of entry-point fields that hold an address.
int boundEntryPoints(const TK5DB &db)
{
    // K5DB_Connect is counted apart from the TK5DB_ENTRY_POINTS list. The macro expands that list
    // into one increment per field whose pointer is non-null.
    int bound = db.K5DB_Connect ? 1 : 0;
#define COUNT_BOUND(name) bound += db.name ? 1 : 0;
    TK5DB_ENTRY_POINTS(COUNT_BOUND)
#undef COUNT_BOUND
    return bound;
}

// The count boundEntryPoints gives when every entry point binds. The library that lacks one must
// give exactly one fewer.
constexpr int kEntryPoints = 43;

// Only the names of a listing, in their listed order, so ElementsAre can check both content and
// order.
QStringList names(const TK5DB::HandleList &list)
{
    QStringList all;
    for (const auto &entry : list)
        all.append(entry.name);
    return all;
}

} // namespace

TEST(TK5DBLoading, AMissingLibraryLeavesResultFalseAndNothingBound)
{
    // A name that cannot be loaded leaves Handle null, so nothing can bind and Result stays false.
    const TK5DB db(QStringLiteral("NoSuchProjectDatabase"));
    EXPECT_FALSE(db.Result);
    EXPECT_EQ(db.Handle, nullptr);
    EXPECT_EQ(boundEntryPoints(db), 0);
}

TEST(TK5DBLoading, ALibraryLackingOneEntryPointLeavesResultFalseAndTheRestBound)
{
    // TESSILY_BIN is the build's binary folder. The library there loads, but K5DB_FindType is the
    // only entry point left unbound, and that one gap is enough for Result to be false.
    const TK5DB db(QStringLiteral(TESSILY_BIN "/incomplete_k5db"));
    ASSERT_NE(db.Handle, nullptr);
    EXPECT_FALSE(db.Result);
    EXPECT_EQ(db.K5DB_FindType, nullptr);
    EXPECT_NE(db.K5DB_Connect, nullptr);
    EXPECT_NE(db.K5DB_CreateProgramEx, nullptr);
    EXPECT_EQ(boundEntryPoints(db), kEntryPoints - 1);
}

TEST(TK5DBLoading, TheStandInBesideTheProgramIsFoundByItsBareName)
{
    // The default constructor loads by bare name, and the file it resolves to is the one in the
    // binary folder.
    const TK5DB db;
    EXPECT_TRUE(db.Result);
    EXPECT_EQ(boundEntryPoints(db), kEntryPoints);
    EXPECT_EQ(QFileInfo(db.Handle->fileName()).absolutePath(),
              QFileInfo(QStringLiteral(TESSILY_BIN)).absoluteFilePath());
}

TEST(TK5DBText, ConvertsBetweenUnicodeAndWindows1252)
{
    // Accented letters and the euro sign each become one byte, and Ω, which the code page lacks,
    // becomes '?'. A null pointer converts to an empty string.
    EXPECT_EQ(TK5DB::ansiText(QStringLiteral("Été €")), QByteArray("\xC9t\xE9 \x80"));
    EXPECT_EQ(TK5DB::ansiText(QStringLiteral("Ω")), QByteArray("?"));
    EXPECT_EQ(TK5DB::nativeText("\xC9t\xE9 \x80"), QStringLiteral("Été €"));
    EXPECT_EQ(TK5DB::nativeText(nullptr), QString());
}

// The wrapper over the real stand-in, connected to a new project in a folder whose name
// needs Windows-1252.
class TK5DBProject : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(db.Result);
        ASSERT_TRUE(db.Connect(nullptr, 0, 0, 0, QStringLiteral("Orvane_Tessilator")));
        // The space and accented letter make every path argument depend on the wrapper's
        // Windows-1252 conversion.
        folder = dir.path() + QStringLiteral("/Usine Été");
        ASSERT_EQ(db.CreateProject(folder), K5DB_OK);
        ASSERT_TRUE(db.OpenProject(folder));
    }
    void TearDown() override
    {
        db.CloseProject();
        db.Disconnect();
    }
    // Calls the library directly, so the name passes untranslated. A parent of 0 places the folder
    // under the top folder, Programs.
    quint32 folderIn(quint32 parent, const char *name)
    {
        return db.K5DB_CreateFolder(db.hClient, db.hProject, parent, name);
    }
    quint32 program(const QString &name, quint32 hFolder)
    {
        return db.CreateProgramEx(2, 1, 0, name, 0, hFolder);
    }
    // Comments go through ansiText, so the text must exist in Windows-1252 to read back unchanged.
    quint32 setComment(quint32 object, quint32 kind, const QString &text)
    {
        return db.K5DB_SetComment(db.hClient, db.hProject, object, kind,
                                  TK5DB::ansiText(text).constData());
    }

    TK5DB db;
    QTemporaryDir dir;
    QString folder;
};

TEST_F(TK5DBProject, ProgramsAndPathsTravelAsNativeText)
{
    const quint32 main = program(QStringLiteral("Main"), 0);
    ASSERT_NE(main, 0u);
    // Lookup ignores case: MAIN finds the program created as Main.
    EXPECT_EQ(db.FindProgram(QStringLiteral("MAIN")), main);
    // The path is the project folder, accents intact, plus the program name and .st. An unknown
    // handle gives an empty string.
    EXPECT_EQ(db.GetProgramPath(main), folder + QStringLiteral("/Main.st"));
    EXPECT_EQ(db.GetProgramPath(main + 1000), QString());
    EXPECT_EQ(db.SetProgramSchedule(main, 2, 1), K5DB_OK);
    EXPECT_EQ(db.SetProgramOnCallFlag(main, 1), K5DB_OK);
    // Marking the project modified and saving writes appli.xml into the project folder.
    EXPECT_TRUE(db.SetProjectModified());
    EXPECT_EQ(db.SaveProject(), K5DB_OK);
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/appli.xml")));
    EXPECT_EQ(db.DeleteProgram(main), K5DB_OK);
    // After deletion the name no longer resolves, so FindProgram returns 0.
    EXPECT_EQ(db.FindProgram(QStringLiteral("Main")), 0u);
}

TEST_F(TK5DBProject, VariablesReadBackWithTheirDescription)
{
    const quint32 global = db.FindGroup(QStringLiteral("(Global)"));
    // The group is locked around the edits and unlocked before the variable is deleted.
    ASSERT_EQ(db.LockGroup(global), K5DB_OK);
    const quint32 hType = db.FindType(QStringLiteral("string"));
    const quint32 var = db.CreateVar(global, K5DB_POS_APPEND, hType, 2, 40, K5DB_VAR_OUT,
                                     QStringLiteral("Libellé"));
    EXPECT_EQ(var, 0u); // not an identifier
    const quint32 text =
        db.CreateVar(global, K5DB_POS_APPEND, hType, 2, 40, K5DB_VAR_OUT, QStringLiteral("Label"));
    ASSERT_NE(text, 0u);
    // Variable lookup within a group ignores case as well.
    EXPECT_EQ(db.FindVarInGroup(global, QStringLiteral("LABEL")), text);
    quint32 readType = 0, dim = 0, length = 0, flags = 0;
    // GetVarDesc returns the name and fills the four out-parameters, which come back as they were
    // passed to CreateVar.
    EXPECT_EQ(db.GetVarDesc(global, text, readType, dim, length, flags), QStringLiteral("Label"));
    EXPECT_EQ(readType, hType);
    EXPECT_EQ(dim, 2u);
    EXPECT_EQ(length, 40u);
    EXPECT_EQ(flags, K5DB_VAR_OUT);
    EXPECT_EQ(db.SetProperty(text, K5DB_PROP_PROFILE, QStringLiteral("Prôfil")), K5DB_OK);
    // Reading the profile back through the raw entry point and nativeText shows SetProperty stored
    // text that converts both ways.
    EXPECT_EQ(TK5DB::nativeText(db.K5DB_GetProperty(db.hClient, db.hProject, text, 2)),
              QStringLiteral("Prôfil"));
    EXPECT_EQ(db.UnlockGroup(global), K5DB_OK);
    EXPECT_EQ(db.DeleteVar(global, text), K5DB_OK);
}

TEST_F(TK5DBProject, GetCommentReadsACommentOfAnyLengthWhole)
{
    const quint32 global = db.FindGroup(QStringLiteral("(Global)"));
    const quint32 var = db.CreateVar(global, K5DB_POS_APPEND, db.FindType(QStringLiteral("BOOL")),
                                     0, 0, 0, QStringLiteral("V"));
    // Lengths on either side of 2048 and well above it. Each é is one Windows-1252 byte, so
    // characters and bytes agree.
    for (const int length : {2048, 2049, 5000}) {
        SCOPED_TRACE(length);
        const QString text = QStringLiteral("é").repeated(length);
        ASSERT_EQ(setComment(var, K5DB_COMMENT_DESC, text), K5DB_OK);
        EXPECT_EQ(db.GetComment(var, K5DB_COMMENT_DESC), text);
    }
    // An object with no comment of that kind reads as an empty string.
    EXPECT_EQ(db.GetComment(var, K5DB_COMMENT_TAG), QString());
}

TEST_F(TK5DBProject, ListingsGiveNamesWithHandlesInTheLibrarysOrder)
{
    const quint32 global = db.FindGroup(QStringLiteral("(Global)"));
    const quint32 bool_ = db.FindType(QStringLiteral("BOOL"));
    const quint32 a = db.CreateVar(global, K5DB_POS_APPEND, bool_, 0, 0, 0, QStringLiteral("A"));
    const quint32 b = db.CreateVar(global, K5DB_POS_APPEND, bool_, 0, 0, 0, QStringLiteral("B"));
    setComment(a, K5DB_COMMENT_DESC, QStringLiteral("first  !CrByGen!"));
    TK5DB::HandleList list;
    // A stale entry goes in first, so the check proves GetVarsDescriptions clears the list before
    // filling it.
    list.add(QStringLiteral("stale"), 99);
    db.GetVarsDescriptions(global, list);
    // Entries are named by description, not by variable name. B has no description, so its entry
    // is empty, and entries follow creation order.
    EXPECT_THAT(names(list), ElementsAre(QStringLiteral("first  !CrByGen!"), QString()));
    EXPECT_EQ(list.valueAt(0), a);
    EXPECT_EQ(list.valueAt(1), b);

    // Gen is made before Alpha, yet the listing gives Alpha before Gen: the order is the
    // library's, not creation order.
    const quint32 gen = folderIn(0, "Gen");
    folderIn(0, "Alpha");
    const quint32 main = program(QStringLiteral("Main"), gen);
    db.GetFolders(0, list);
    EXPECT_THAT(names(list), ElementsAre(QStringLiteral("Programs")));
    // The only top-level folder's handle lists its subfolders.
    db.GetFolders(list.valueAt(0), list);
    EXPECT_THAT(names(list), ElementsAre(QStringLiteral("Alpha"), QStringLiteral("Gen")));
    // find() ignores case and returns a pointer to the handle, or null when no name matches.
    ASSERT_NE(list.find(QStringLiteral("GEN")), nullptr);
    EXPECT_EQ(*list.find(QStringLiteral("GEN")), gen);
    db.GetFolderPrograms(gen, list);
    EXPECT_THAT(names(list), ElementsAre(QStringLiteral("Main")));
    EXPECT_EQ(list.valueAt(0), main);
    db.GetFolderPrograms(0, list);
    // Handle 0 has no programs here, so the list is emptied rather than left holding Main.
    EXPECT_TRUE(list.isEmpty());
}

class TK5DBFolderDeletion : public TK5DBProject {
protected:
    void SetUp() override
    {
        TK5DBProject::SetUp();
        // Programs\Gen\Sub, Programs\OldGenerated, Programs\Keep, with a program in each.
        gen = folderIn(0, "Gen");
        sub = folderIn(gen, "Sub");
        old = folderIn(0, "OldGenerated");
        keep = folderIn(0, "Keep");
        program(QStringLiteral("Main"), gen);
        program(QStringLiteral("Helper"), sub);
        program(QStringLiteral("Legacy"), old);
        program(QStringLiteral("Kept"), keep);
    }
    QStringList deleteFolder(const QString &name)
    {
        QStringList log;
        // Collects every message the callback receives, in order. The trailing arguments are an
        // empty string and zero.
        db.DeleteProjectFolder(
            name, true, [&log](const QString &Msg) { log.append(Msg); }, QString(), 0);
        return log;
    }
    QStringList remainingFolders()
    {
        // GetFolders(0) yields only the top folder, and its children are the folders that remain.
        TK5DB::HandleList top, list;
        db.GetFolders(0, top);
        db.GetFolders(top.valueAt(0), list);
        return names(list);
    }
    quint32 gen = 0, sub = 0, old = 0, keep = 0;
};

TEST_F(TK5DBFolderDeletion, EveryFolderWhosePathContainsTheTextGoesBottomUp)
{
    // Matching is by case-insensitive substring of the path, so "gen" hits both GEN and
    // OLDGENERATED. Inside each match, deeper folders go first and a folder's programs go before
    // the folder itself. Paths are logged in upper case with backslashes, and program names as
    // created.
    EXPECT_THAT(deleteFolder(QStringLiteral("gen")),
                ElementsAre(QStringLiteral("Deleting: <PROGRAMS\\GEN\\SUB\\Helper>"),
                            QStringLiteral("Deleting: <PROGRAMS\\GEN\\SUB\\>"),
                            QStringLiteral("Deleting: <PROGRAMS\\GEN\\Main>"),
                            QStringLiteral("Deleting: <PROGRAMS\\GEN\\>"),
                            QStringLiteral("Deleting: <PROGRAMS\\OLDGENERATED\\Legacy>"),
                            QStringLiteral("Deleting: <PROGRAMS\\OLDGENERATED\\>")));
    EXPECT_THAT(remainingFolders(), ElementsAre(QStringLiteral("Keep")));
    EXPECT_EQ(db.FindProgram(QStringLiteral("Helper")), 0u);
    EXPECT_NE(db.FindProgram(QStringLiteral("Kept")), 0u);
}

TEST_F(TK5DBFolderDeletion, AnEmptyOrUnmatchedTextDeletesNothing)
{
    // An empty text matches no path rather than every one.
    EXPECT_TRUE(deleteFolder(QString()).isEmpty());
    EXPECT_TRUE(deleteFolder(QStringLiteral("NOWHERE")).isEmpty());
    EXPECT_THAT(remainingFolders(), ElementsAre(QStringLiteral("Gen"), QStringLiteral("Keep"),
                                                QStringLiteral("OldGenerated")));
}

TEST_F(TK5DBFolderDeletion, AProgramThatCannotGoIsReportedAndItsFolderStillTried)
{
    // Saved first so the second client opening the folder finds the programs.
    ASSERT_EQ(db.SaveProject(), K5DB_OK);
    TK5DB workbench;
    ASSERT_TRUE(workbench.Connect(nullptr, 0, 0, 0, QStringLiteral("workbench")));
    ASSERT_TRUE(workbench.OpenProject(folder));
    const quint32 legacy = workbench.FindProgram(QStringLiteral("Legacy"));
    // The other client's lock on Legacy makes its deletion fail. The error is logged with the
    // library's code, deletion still moves on to the folder, and that folder's deletion is
    // reported as failing too.
    ASSERT_EQ(workbench.K5DB_LockProgram(workbench.hClient, workbench.hProject, legacy), K5DB_OK);

    EXPECT_THAT(deleteFolder(QStringLiteral("OLDGEN")),
                ElementsAre(QStringLiteral("Deleting: <PROGRAMS\\OLDGENERATED\\Legacy>"),
                            QStringLiteral("Error 6 while deleting PROGRAMS\\OLDGENERATED\\Legacy"),
                            QStringLiteral("Deleting: <PROGRAMS\\OLDGENERATED\\>"),
                            QStringLiteral("Error 7 while deleting PROGRAMS\\OLDGENERATED\\")));
    workbench.CloseProject();
    workbench.Disconnect();
}

TEST_F(TK5DBFolderDeletion, TheTopFolderLosesItsContentButStays)
{
    const QStringList log = deleteFolder(QStringLiteral("Programs"));
    // The top folder's own deletion fails and is the last message, but everything under it,
    // including the program Kept, is gone.
    EXPECT_EQ(log.last(), QStringLiteral("Error 8 while deleting PROGRAMS\\"));
    EXPECT_TRUE(remainingFolders().isEmpty());
    EXPECT_EQ(db.FindProgram(QStringLiteral("Kept")), 0u);
}
