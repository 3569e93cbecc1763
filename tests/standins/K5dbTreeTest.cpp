/*
 * Checks the project tree of the K5DB API on the project the K5dbProject fixture opens: folders
 * with their names, parents and deletion, program lookup and naming rules, the group and variables
 * each program brings, the source path of a program, and its schedule and on-call flag. Calls that
 * make something return a handle, or 0 when refused; the other calls return K5DB_OK or a K5DB_ERR_
 * code. The fixture's helpers program(), group(), variable() and topFolder() are used beside the
 * raw K5DB_ calls, and program() gives 0 on refusal just as the raw creation calls do.
 */
#include "K5dbFixture.h"

#include <QFileInfo>

#include <vector>

using K5dbTree = K5dbProject;

TEST_F(K5dbTree, FolderZeroMeansTheTopFolderAndAnExistingNameGivesZero)
{
    const uint32_t gen = K5DB_CreateFolder(client, project, 0, "Gen");
    ASSERT_NE(gen, 0u);
    // Refused although the case differs: folder names are compared without regard to case.
    EXPECT_EQ(K5DB_CreateFolder(client, project, 0, "GEN"), 0u);
    // Also refused, so a parent of 0 and topFolder() name the same folder.
    EXPECT_EQ(K5DB_CreateFolder(client, project, topFolder(), "gen"), 0u);
    const uint32_t sub = K5DB_CreateFolder(client, project, gen, "Gen");
    EXPECT_NE(sub, 0u); // the same name under another parent is another folder

    // Only direct children are counted: sub sits under gen, so the top folder holds 1.
    ASSERT_EQ(K5DB_GetNbFolder(client, project, topFolder()), 1u);
    uint32_t child = 0;
    ASSERT_EQ(K5DB_GetFolders(client, project, topFolder(), &child), 1u);
    EXPECT_EQ(child, gen);
    // The name reads back as given at creation, not as a path.
    EXPECT_EQ(k5Text(K5DB_GetFolderDesc(client, project, sub)), "Gen");
}

TEST_F(K5dbTree, InvalidFolderNamesAndParentsAreRefused)
{
    const std::string tooLong(256, 'x');
    // The null name and a name of 256 characters are refused along with the empty name, path
    // separators, dot names and a control character.
    const char *names[] = {"", "a\\b", "a/b", "..", ".", "tab\there", tooLong.c_str(), nullptr};
    for (const char *name : names) {
        SCOPED_TRACE(name ? name : "<null>");
        EXPECT_EQ(K5DB_CreateFolder(client, project, 0, name), 0u);
    }
    // Blanks and signs are accepted, so the refusals above are not about every character outside
    // letters and digits.
    EXPECT_NE(K5DB_CreateFolder(client, project, 0, "With blanks & signs"), 0u);
    const uint32_t main = program("Main");
    // None of these names a folder; main is a program's handle, so a program cannot be a parent.
    for (const uint32_t parent : {0x1FFFFFFFu, main, 7u}) {
        SCOPED_TRACE(parent);
        EXPECT_EQ(K5DB_CreateFolder(client, project, parent, "Sub"), 0u);
    }
}

TEST_F(K5dbTree, OnlyAnEmptyFolderOtherThanTheTopIsDeleted)
{
    const uint32_t gen = K5DB_CreateFolder(client, project, 0, "Gen");
    const uint32_t sub = K5DB_CreateFolder(client, project, gen, "Sub");
    const uint32_t prog = program("InSub", sub);
    ASSERT_NE(prog, 0u);
    // gen holds no program itself, only sub, so a folder holding a subfolder also counts as not
    // empty.
    EXPECT_EQ(K5DB_DeleteFolder(client, project, gen), K5DB_ERR_NOT_EMPTY);
    EXPECT_EQ(K5DB_DeleteFolder(client, project, sub), K5DB_ERR_NOT_EMPTY);
    // The top folder is refused as not allowed while it still holds gen, so this check comes
    // before the emptiness check.
    EXPECT_EQ(K5DB_DeleteFolder(client, project, topFolder()), K5DB_ERR_NOT_ALLOWED);
    EXPECT_EQ(K5DB_DeleteProgram(client, project, prog), K5DB_OK);
    // Once the program is gone the folders can be deleted, innermost first.
    EXPECT_EQ(K5DB_DeleteFolder(client, project, sub), K5DB_OK);
    EXPECT_EQ(K5DB_DeleteFolder(client, project, gen), K5DB_OK);
    // A deleted folder's handle is no longer valid.
    EXPECT_EQ(K5DB_DeleteFolder(client, project, gen), K5DB_ERR_HANDLE);
    EXPECT_EQ(K5DB_GetNbFolder(client, project, topFolder()), 0u);
}

TEST_F(K5dbTree, ProgramsAreFoundWithoutRegardToCase)
{
    const uint32_t gen = K5DB_CreateFolder(client, project, 0, "Gen");
    // Language 2 and section 1, placed in folder gen.
    const uint32_t main = K5DB_CreateProgramEx(client, project, 2, 1, 0, "Main", 0, gen);
    ASSERT_NE(main, 0u);
    // Lookup ignores case but needs the whole name: "Mai" finds nothing.
    EXPECT_EQ(K5DB_FindProgram(client, project, "MAIN"), main);
    EXPECT_EQ(K5DB_FindProgram(client, project, "main"), main);
    EXPECT_EQ(K5DB_FindProgram(client, project, "Mai"), 0u);
    // A second program whose name differs only in case is refused.
    EXPECT_EQ(program("mAIN"), 0u);

    // Each out-value starts at a number the call must overwrite; parent starts at 99.
    uint32_t language = 0, section = 0, parent = 99;
    EXPECT_EQ(k5Text(K5DB_GetProgramDesc(client, project, main, &language, &section, &parent)),
              "Main");
    EXPECT_EQ(language, 2u);
    EXPECT_EQ(section, 1u);
    // parent reads back 0, not gen: the folder is not reported through this value.
    EXPECT_EQ(parent, 0u);
    // Null out-pointers are accepted and the name still comes back.
    EXPECT_EQ(k5Text(K5DB_GetProgramDesc(client, project, main, nullptr, nullptr, nullptr)),
              "Main");

    uint32_t listed = 0;
    ASSERT_EQ(K5DB_GetNbFolderProg(client, project, gen), 1u);
    ASSERT_EQ(K5DB_GetFolderProgs(client, project, gen, &listed), 1u);
    EXPECT_EQ(listed, main);
}

TEST_F(K5dbTree, ProgramsInFolderZeroSitAtTheRoot)
{
    const uint32_t loose = program("Loose");
    ASSERT_NE(loose, 0u);
    // For programs, folder 0 is a place of its own: the program counts there and not under
    // topFolder(), unlike folder creation, where 0 means the top folder.
    EXPECT_EQ(K5DB_GetNbFolderProg(client, project, 0), 1u);
    EXPECT_EQ(K5DB_GetNbFolderProg(client, project, topFolder()), 0u);
}

TEST_F(K5dbTree, InvalidProgramsAreRefused)
{
    const std::string tooLong(300, 'P');
    struct Case {
        const char *name;
        uint32_t section;
        uint32_t folder;
    };
    // Each case changes one thing from an accepted program: a leading digit, a blank, parentheses,
    // the word TON, an empty, null or 300-character name, section 3, folder 12345 that was never
    // made, and letters outside ASCII.
    const Case cases[] = {
        {"1st", 1, 0},      {"has blank", 1, 0}, {"(Global)", 1, 0},      {"TON", 1, 0},
        {"", 1, 0},         {nullptr, 1, 0},     {tooLong.c_str(), 1, 0}, {"Good", 3, 0},
        {"Good", 1, 12345}, {"Ünïcode", 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name ? c.name : "<null>");
        EXPECT_EQ(program(c.name, c.folder, c.section), 0u);
    }
    // The same name with the default folder and section is accepted, so each refusal above comes
    // from its one changed field.
    EXPECT_NE(program("Good"), 0u);
}

TEST_F(K5dbTree, EveryProgramHasAGroupNamedLikeIt)
{
    const uint32_t main = program("Main");
    // The group is found by the program's name written in another case.
    const uint32_t local = group("MAIN");
    ASSERT_NE(local, 0u);
    ASSERT_NE(variable(local, "Counter", "INT"), 0u);
    ASSERT_EQ(K5DB_SetComment(client, project, main, 2, "main program"), K5DB_OK);

    ASSERT_EQ(K5DB_DeleteProgram(client, project, main), K5DB_OK);
    EXPECT_EQ(K5DB_FindProgram(client, project, "Main"), 0u);
    // Deleting the program removes its group and that group's variables; the old group handle then
    // counts 0 variables.
    EXPECT_EQ(group("Main"), 0u);
    EXPECT_EQ(K5DB_GetNbVar(client, project, local), 0u);
    // A second delete of the same handle is refused.
    EXPECT_EQ(K5DB_DeleteProgram(client, project, main), K5DB_ERR_HANDLE);

    // A program made again under the same name starts without the old one's things.
    const uint32_t again = program("Main");
    ASSERT_NE(again, 0u);
    // The remade program's group and its kind-2 comment start empty.
    EXPECT_EQ(K5DB_GetNbVar(client, project, group("Main")), 0u);
    EXPECT_EQ(K5DB_GetCommentLength(client, project, again, 2), 0u);
}

TEST_F(K5dbTree, TheSourceFileIsNamedForTheProgramInTheProjectFolder)
{
    const uint32_t main = program("Main", K5DB_CreateFolder(client, project, 0, "Gen"));
    // Pre-filled so the test sees that each call writes the buffer.
    char source[K5DB_PATH_BUFFER] = "junk";
    ASSERT_EQ(K5DB_GetProgramPath(client, project, main, source), K5DB_OK);
    // The folder Gen plays no part: the file lies directly in the project path, named after the
    // program with ".st".
    EXPECT_EQ(std::string(source), path + "/Main.st");
    EXPECT_EQ(K5DB_GetProgramPath(client, project, main + 1, source), K5DB_ERR_HANDLE);
    // On a refused handle the buffer is emptied rather than left as it was.
    EXPECT_EQ(std::string(source), "");
}

TEST_F(K5dbTree, APathThatDoesNotFitTheBufferIsRefusedWhole)
{
    // A project folder of some 300 bytes and a long program name: the source's path needs more
    // than the 512 bytes the buffer holds.
    QString deep = folder;
    // Grows the path by whole segments until it holds at least 300 characters.
    while (deep.size() < 300)
        deep += QStringLiteral("/deeper_folder_name");
    const std::string deepPath = deep.toStdString();
    ASSERT_EQ(K5DB_CreateProject(client, deepPath.c_str()), K5DB_OK);
    const uint32_t other = K5DB_OpenProject(client, deepPath.c_str());
    const std::string name(250, 'P');
    // The source path then needs at least 300 + 1 + 250 + 3 = 554 bytes, more than the 512 the
    // buffer holds.
    const uint32_t longName = K5DB_CreateProgramEx(client, other, 2, 1, 0, name.c_str(), 0, 0);
    ASSERT_NE(longName, 0u);
    char source[K5DB_PATH_BUFFER] = "junk";
    EXPECT_EQ(K5DB_GetProgramPath(client, other, longName, source), K5DB_ERR_BUFFER);
    // Nothing is truncated into the buffer: it is left empty.
    EXPECT_EQ(std::string(source), "");
    const uint32_t shortName = K5DB_CreateProgramEx(client, other, 2, 1, 0, "Main", 0, 0);
    EXPECT_EQ(K5DB_GetProgramPath(client, other, shortName, source), K5DB_OK);
    EXPECT_EQ(std::string(source), deepPath + "/Main.st");
    // Closes the second project; the fixture's project stays open.
    K5DB_CloseProject(client, other);
}

TEST_F(K5dbTree, ScheduleAndOnCallFlagNeedAProgram)
{
    const uint32_t main = program("Main");
    EXPECT_EQ(K5DB_SetProgramSchedule(client, project, main, 5, 2), K5DB_OK);
    EXPECT_EQ(K5DB_SetProgramOnCallFlag(client, project, main, 1), K5DB_OK);
    // The group named like the program is not a program, so its handle is refused.
    EXPECT_EQ(K5DB_SetProgramSchedule(client, project, group("Main"), 5, 2), K5DB_ERR_HANDLE);
    EXPECT_EQ(K5DB_SetProgramOnCallFlag(client, project, 0, 1), K5DB_ERR_HANDLE);
}

TEST_F(K5dbTree, ScheduleAndOnCallFlagReadBackAsSetAndSaved)
{
    const uint32_t main = program("Main");
    const uint32_t child = program("Child", 0, K5DB_SECTION_CHILD);
    // offset and onCall start at 9 so the defaults of 0 must be written by the calls.
    uint32_t period = 0, offset = 9, onCall = 9;
    ASSERT_EQ(K5DB_GetProgramSchedule(client, project, main, &period, &offset), K5DB_OK);
    ASSERT_EQ(K5DB_GetProgramOnCallFlag(client, project, main, &onCall), K5DB_OK);
    // A new program starts with period 1, offset 0 and on-call flag 0.
    EXPECT_EQ(std::vector<uint32_t>({period, offset, onCall}), std::vector<uint32_t>({1, 0, 0}));

    ASSERT_EQ(K5DB_SetProgramSchedule(client, project, main, 10, 3), K5DB_OK);
    ASSERT_EQ(K5DB_SetProgramOnCallFlag(client, project, child, 1), K5DB_OK);
    // After reopen(true) the programs are looked up again by name, so the values below are read
    // from the reopened project.
    reopen(true);
    const uint32_t mainAgain = K5DB_FindProgram(client, project, "Main");
    const uint32_t childAgain = K5DB_FindProgram(client, project, "Child");
    ASSERT_EQ(K5DB_GetProgramSchedule(client, project, mainAgain, &period, &offset), K5DB_OK);
    ASSERT_EQ(K5DB_GetProgramOnCallFlag(client, project, mainAgain, &onCall), K5DB_OK);
    EXPECT_EQ(std::vector<uint32_t>({period, offset, onCall}), std::vector<uint32_t>({10, 3, 0}));
    ASSERT_EQ(K5DB_GetProgramSchedule(client, project, childAgain, &period, &offset), K5DB_OK);
    ASSERT_EQ(K5DB_GetProgramOnCallFlag(client, project, childAgain, &onCall), K5DB_OK);
    // The child's schedule was never set, so it keeps the defaults while its flag reads 1.
    EXPECT_EQ(std::vector<uint32_t>({period, offset, onCall}), std::vector<uint32_t>({1, 0, 1}));

    // null out-pointers are allowed; what is no program is refused and leaves them alone
    EXPECT_EQ(K5DB_GetProgramSchedule(client, project, mainAgain, nullptr, nullptr), K5DB_OK);
    EXPECT_EQ(K5DB_GetProgramOnCallFlag(client, project, mainAgain, nullptr), K5DB_OK);
    // Values the failing calls below must leave untouched.
    period = offset = onCall = 7;
    EXPECT_EQ(K5DB_GetProgramSchedule(client, project, group("Main"), &period, &offset),
              K5DB_ERR_HANDLE);
    EXPECT_EQ(K5DB_GetProgramOnCallFlag(client, project, 0, &onCall), K5DB_ERR_HANDLE);
    // A client handle that names no client gives K5DB_ERR_CLIENT rather than a handle error.
    EXPECT_EQ(K5DB_GetProgramOnCallFlag(client + 99, project, mainAgain, &onCall), K5DB_ERR_CLIENT);
    EXPECT_EQ(std::vector<uint32_t>({period, offset, onCall}), std::vector<uint32_t>({7, 7, 7}));
}
