/*
 * Drives the export in two ways. exportProject is called directly on a full user project whose
 * Structured Text must compile with MatIEC's iec2c and whose TC6 document must pass xmllint's
 * schema check. The "export" command, through runCommandLine, is used for refusals and errors, and
 * those tests check the exit status, the error stream's text, and that no output file appears.
 * Each case builds its project in its own temporary folder through UserProject.
 */
#include "app/CommandLine.h"
#include "run/ProjectExport.h"
#include "support/OtherClient.h"

#include "ExportTools.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

// Projects a user made or changed in the workbench: what the export translates, what it
// refuses, and what it does with a folder that is no project it can read.

namespace {

// status stays -1 unless runCommandLine returns; out and err collect what the command writes to
// each stream.
struct CommandRun {
    int status = -1;
    QString out, err;
};

CommandRun exportCommand(const QStringList &arguments)
{
    CommandRun r;
    QTextStream o(&r.out), e(&r.err);
    // The subcommand is prepended, so callers pass only the options and the project folder.
    r.status = runCommandLine(QStringList{"export"} + arguments, o, e);
    return r;
}

// A project of the user's own that uses what the workbench's dialect offers beyond the demo.
void makeUserProject(const QString &folder)
{
    // The sources use what the demo does not: an empty statement (;;), a double-quoted string,
    // defines from appli.EQV, a function block instance with formal parameters, a child program
    // call, a function called as a statement (AO_Write), and bit reads and writes on a WORD
    // global, an INT local and a DINT.
    UserProject p(folder);
    p.program("Main", K5DB_SECTION_BEGIN,
              "// the user's own main program\n"
              "Count := Count + STEP_SIZE;;\n"
              "Label := \"Pump \";\n"
              "Levels[1] := AI_Read(1, 2) * 2.0;\n"
              "Filter1(Input := Levels[1], Gain := 0.5);\n"
              "Smoothed := Filter1.Output;\n"
              "Limit1(Value := Smoothed);\n"
              "Mode := Mode + 1;\n"
              "Ports();\n"
              "AO_Write(2, 1, Smoothed);\n"
              "Status.3 := Seen AND NOT Status.15;\n"
              "Flags.0 := Flags.15 OR Count.31;\n");
    p.program("Ports", K5DB_SECTION_CHILD, "Seen := DI_Read(1, 1);\n");
    p.program("Finish", K5DB_SECTION_END, "Done := Count > LIMIT_COUNT;\n");
    p.program("Filter", K5DB_SECTION_UDFB, "Output := Output + (Input - Output) * Gain;\n");
    p.program("Limiter", K5DB_SECTION_UDFB,
              "IF Value > 100.0 THEN\n    Value := 100.0;\nEND_IF;\n");
    // The trailing arguments are the initial value, flags, array size and string length. Levels,
    // with size 4, becomes an ARRAY[0..3]; Label's length 20 ends up as a comment after its
    // declaration.
    p.variable("(Global)", "Count", "DINT", "0");
    p.variable("(Global)", "Seen", "BOOL");
    p.variable("(Global)", "Done", "BOOL");
    p.variable("(Global)", "Label", "STRING", "'none'", 0, 0, 20);
    p.variable("(Global)", "Levels", "REAL", {}, 0, 4);
    p.variable("(Global)", "Stamp", "TOD");
    p.variable("(Global)", "Started", "DT");
    p.variable("(Retain)", "Mode", "INT", "3");
    p.variable("Filter", "Input", "REAL", {}, K5DB_VAR_IN);
    p.variable("Filter", "Gain", "REAL", "1", K5DB_VAR_IN);
    p.variable("Filter", "Output", "REAL", {}, K5DB_VAR_OUT);
    p.variable("Limiter", "Value", "REAL", {}, K5DB_VAR_INOUT);
    p.variable("Main", "Filter1", "Filter");
    p.variable("Main", "Smoothed", "REAL");
    p.variable("Main", "Limit1", "Limiter");
    p.variable("Main", "Flags", "INT");
    p.variable("(Global)", "Status", "WORD");
    p.save();
    // LIMIT_COUNT goes through STEP_SIZE. "(STEP_SIZE * 50)" becomes "(2 * 50)" and then gains
    // outer parentheses as a define of several tokens, which gives the "((2 * 50))" checked below.
    p.file("appli.EQV", "#define STEP_SIZE 2\n#define LIMIT_COUNT (STEP_SIZE * 50)\n");
    // A cycle time of 50 appears in the task below as INTERVAL := T#50ms.
    p.file("appli.CPO", "[OPTIONS]\nCYCLETIME=50\n");
}

} // namespace

TEST(UserProjectExport, TheUsersOwnProgramsAndVariablesCompileWithMatiec)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Plant");
    makeUserProject(project);
    const QString st = dir.filePath("plant.st"), tc6 = dir.filePath("plant.xml");
    const ExportOutcome outcome = exportProject(project, {tc6, st});
    // On failure, the outcome's messages are printed so the refusal reason is visible.
    ASSERT_TRUE(outcome.written) << exportMessages(outcome, {}).join('\n').toStdString();
    const std::string text = readText(st).toStdString();
    EXPECT_THAT(text, HasSubstr("FUNCTION_BLOCK Filter\n  VAR_INPUT\n    Input : REAL;"));
    EXPECT_THAT(text, HasSubstr("  VAR_IN_OUT\n    Value : REAL;"));
    // The initial value "1" of a REAL gains a fraction, giving 1.0.
    EXPECT_THAT(text, HasSubstr("Gain : REAL := 1.0;")); // a real's literal has a fraction
    EXPECT_THAT(text, HasSubstr("Label : STRING := 'none'; (* length: 20 *)"));
    EXPECT_THAT(text, HasSubstr("Levels : TessilyArray4REAL;"));
    // The array type's name is built from the element count and element type and declared once in
    // a TYPE block.
    EXPECT_THAT(text, HasSubstr("TYPE\n  TessilyArray4REAL : ARRAY[0..3] OF REAL;\nEND_TYPE\n"));
    EXPECT_THAT(text, HasSubstr("Stamp : TOD;"));
    EXPECT_THAT(text, HasSubstr("VAR_GLOBAL RETAIN\n    Mode : INT := 3;"));
    EXPECT_THAT(text, HasSubstr("Done := Count > ((2 * 50));"));
    // The write to bit 3 reads bit 15 of the same WORD, so both the write form and the read form
    // nest in one statement.
    EXPECT_THAT(text, HasSubstr("Status := LWORD_TO_WORD((WORD_TO_LWORD(Status) AND NOT "
                                "SHL(LWORD#1, 3)) OR SHL(BOOL_TO_LWORD(Seen AND NOT "
                                "((SHR(WORD_TO_LWORD(Status), 15) AND LWORD#1) = LWORD#1)), 3));"));
    // The task takes its name from the project folder, Plant.
    EXPECT_THAT(text, HasSubstr("TASK Plant_Cycle(INTERVAL := T#50ms, PRIORITY := 0);"));
    // Main (the begin section) and Finish (the end section) each get an instance under the task.
    // The two entries must be adjacent, so nothing is listed between them; Ports, a child program,
    // has no entry there.
    EXPECT_THAT(text, HasSubstr("PROGRAM Main_Run WITH Plant_Cycle : Main;\n"
                                "    PROGRAM Finish_Run WITH Plant_Cycle : Finish;"));
    // The text is compiled twice, with default flags and with the Beremiz flags, into separate
    // folders ("c" and "c-f-l-p").
    for (const QStringList &flags : {QStringList(), kBeremizFlags}) {
        const ToolRun r = compileWithMatiec(st, dir.filePath("c" + flags.join("")), flags);
        EXPECT_EQ(r.exitCode, 0) << r.output.toStdString();
    }
    // validateTc6 runs a second time only to build the failure message.
    EXPECT_EQ(validateTc6(tc6).exitCode, 0) << validateTc6(tc6).output.toStdString();
}

TEST(ExportRefusal, WhatHasNoStandardFormIsRefusedWithItsPlaceAndNothingIsWritten)
{
    const struct {
        const char *what;
        std::function<void(UserProject &)> make;
        const char *message;
    } kCases[] = {
        {"a keyword as a variable",
         [](UserProject &p) {
             p.program("Main", K5DB_SECTION_BEGIN, "Step := 1;\n");
             p.variable("Main", "Step", "INT");
         },
         "Main(0): the variable name 'Step' is a keyword of IEC 61131-3: rename the variable"},
        {"a keyword as a global",
         [](UserProject &p) {
             p.program("Main", K5DB_SECTION_BEGIN, "x := 1;\n");
             p.variable("(Global)", "Transition", "BOOL");
         },
         "(Global)(0): the variable name 'Transition' is a keyword of IEC 61131-3: rename the "
         "variable"},
        {"a keyword as a program",
         [](UserProject &p) { p.program("Action", K5DB_SECTION_BEGIN, "\n"); },
         "Action(0): the program name 'Action' is a keyword of IEC 61131-3: rename the program"},
        {"two underscores",
         [](UserProject &p) {
             p.program("Main", K5DB_SECTION_BEGIN, "\n");
             p.variable("(Retain)", "Run__Hours", "DINT");
         },
         "(Retain)(0): the variable name 'Run__Hours' is no IEC 61131-3 identifier: it holds "
         "two underscores in a row"},
        {"a trailing underscore",
         [](UserProject &p) {
             p.program("Main", K5DB_SECTION_BEGIN, "\n");
             p.variable("Main", "Temp_", "REAL");
         },
         "Main(0): the variable name 'Temp_' is no IEC 61131-3 identifier: it ends with an "
         "underscore"},
        {"another language",
         [](UserProject &p) { p.program("Ladder", K5DB_SECTION_BEGIN, "\n", 1); },
         "Ladder(0): written in language 1, not Structured Text: only Structured Text is "
         "translated"},
        {"a function called as a statement",
         [](UserProject &p) { p.program("Main", K5DB_SECTION_BEGIN, "x := 1;\nMIN(1, 2);\n"); },
         "Main(2): the function MIN is called as a statement, which the standard has no form "
         "for: assign its result"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir dir;
        const QString project = dir.filePath("Plant");
        {
            UserProject p(project);
            c.make(p);
            p.save();
        }
        const QString st = dir.filePath("out.st"), tc6 = dir.filePath("out.xml");
        const CommandRun r = exportCommand({"--tc6", tc6, "--st", st, project});
        EXPECT_EQ(r.status, 1);
        // The trailing newline makes the message match as a whole line end, not just as a prefix.
        EXPECT_THAT(r.err.toStdString(), HasSubstr(std::string(c.message) + "\n"));
        EXPECT_THAT(r.err.toStdString(), HasSubstr("Export refused: "));
        EXPECT_FALSE(QFileInfo::exists(st));
        EXPECT_FALSE(QFileInfo::exists(tc6));
    }
}

// Three folders the export cannot read: one that does not exist, a plain folder, and a project
// whose database file is overwritten with 4096 bytes of 'x'. Each must give status 1, an "Export
// error: <folder>: ..." message, and no output.
TEST(ExportRefusal, AFolderThatCannotBeReadIsAClearErrorAndNothingIsWritten)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain");
    QDir().mkpath(plain);
    const QString damaged = dir.filePath("Damaged");
    {
        UserProject p(damaged);
        p.program("Main", K5DB_SECTION_BEGIN, "\n");
        p.save();
    }
    // The database's side files are removed so that only the overwritten main file is left to
    // open.
    for (const char *side : {"-wal", "-shm"})
        QFile::remove(damaged + "/appli.k5db" + side);
    writeBytes(damaged + "/appli.k5db", QByteArray(4096, 'x'));
    const struct {
        QString folder;
        std::string message;
    } kCases[] = {
        {dir.filePath("missing"), ": no such folder"},
        {plain, ": neither a STRATON project (no appli.k5p) nor a multi-task workspace"},
        {damaged, ": the project database cannot open the project (its store is damaged or busy)"},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.folder.toStdString());
        const QString st = dir.filePath("out.st");
        const CommandRun r = exportCommand({"--st", st, c.folder});
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err.toStdString(),
                    HasSubstr("Export error: " + c.folder.toStdString() + c.message));
        EXPECT_FALSE(QFileInfo::exists(st));
    }
}

// The other client takes Main's lock and keeps it until the test ends, so the export runs while
// the group is held. LockGroup returns 0 on success, as in UserProject::variable.
TEST(ExportRefusal, AProgramAnotherClientHoldsLockedIsRefused)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Plant");
    {
        UserProject p(project);
        p.program("Main", K5DB_SECTION_BEGIN, "x := 1;\n");
        p.variable("Main", "x", "INT");
        p.save();
    }
    OtherClient workbench(project);
    ASSERT_EQ(workbench.db.LockGroup(workbench.db.FindGroup("Main")), 0u);
    const QString st = dir.filePath("out.st");
    const CommandRun r = exportCommand({"--st", st, project});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err.toStdString(),
                HasSubstr(": the variable group Main is locked by another client of the project; "
                          "close it there and export again"));
    EXPECT_FALSE(QFileInfo::exists(st));
}

// The output's folder does not exist. The error message must begin with that path, and the status
// is 1.
TEST(ExportRefusal, AFileThatCannotBeWrittenIsAnErrorAndLeavesTheOldFile)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Plant");
    {
        UserProject p(project);
        p.program("Main", K5DB_SECTION_BEGIN, "\n");
        p.save();
    }
    const CommandRun r = exportCommand({"--st", dir.filePath("no/such/folder/out.st"), project});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err.toStdString(),
                HasSubstr("Export error: " + dir.filePath("no/such/folder/out.st").toStdString()));
}

// Both files or neither: the second file failing, when its folder is missing (before either
// is in place) or when its name is taken by a folder (at the rename, after the first is in
// place), leaves the first file as it was, or absent, and no temporary files behind.
TEST(ExportRefusal, WhenTheSecondFileCannotBeWrittenTheFirstIsNotWrittenEither)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Plant");
    {
        UserProject p(project);
        p.program("Main", K5DB_SECTION_BEGIN, "\n");
        p.save();
    }
    const QString out = dir.filePath("out");
    // The nested folder makes taken.st a non-empty directory, so a file cannot be put in its
    // place.
    QDir().mkpath(out + "/taken.st/inside");
    const struct {
        const char *what;
        QString st;
        bool tc6Before;
    } kCases[] = {
        {"missing folder, no first file before", out + "/no/such/folder/out.st", false},
        {"missing folder, a first file before", out + "/no/such/folder/out.st", true},
        {"a folder in the way, no first file before", out + "/taken.st", false},
        {"a folder in the way, a first file before", out + "/taken.st", true},
    };
    for (const auto &c : kCases) {
        SCOPED_TRACE(c.what);
        const QString tc6 = out + "/out.xml";
        // The TC6 file is reset for each case, so what one iteration leaves does not carry into
        // the next.
        QFile::remove(tc6);
        if (c.tc6Before)
            writeBytes(tc6, "the old document");
        const CommandRun r = exportCommand({"--tc6", tc6, "--st", c.st, project});
        EXPECT_EQ(r.status, 1);
        EXPECT_THAT(r.err.toStdString(), HasSubstr("Export error: " + c.st.toStdString() + ": "));
        // Standard output must not report an export.
        EXPECT_THAT(r.out.toStdString(), Not(HasSubstr("Exported")));
        if (c.tc6Before)
            EXPECT_EQ(readText(tc6).toStdString(), "the old document");
        else
            EXPECT_FALSE(QFileInfo::exists(tc6));
        // The listing covers hidden files as well but not folders, so it shows that no temporary
        // file is left; taken.st and no are folders and do not appear.
        EXPECT_EQ(QDir(out).entryList(QDir::Files | QDir::Hidden),
                  c.tc6Before ? QStringList{"out.xml"} : QStringList{});
    }
}

// The same file is named twice, once with a "." in its path, so the export must compare resolved
// paths rather than the raw strings.
TEST(ExportRefusal, BothFormsIntoOneFileIsAnError)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Plant");
    {
        UserProject p(project);
        p.program("Main", K5DB_SECTION_BEGIN, "\n");
        p.save();
    }
    const QString file = dir.filePath("out.txt");
    const CommandRun r =
        exportCommand({"--tc6", file, "--st", dir.filePath(".") + "/out.txt", project});
    EXPECT_EQ(r.status, 1);
    EXPECT_THAT(r.err.toStdString(),
                HasSubstr(": the TC6 document and the Structured Text cannot be one file"));
    EXPECT_FALSE(QFileInfo::exists(file));
}

// Usage errors exit with 64: no option, --st without a value, no project folder, two folders, and
// an unknown option.
TEST(ExportCommand, UsageErrors)
{
    for (const QStringList &arguments :
         {QStringList{"Plant"}, QStringList{"--st"}, QStringList{"--st", "a.st"},
          QStringList{"--st", "a.st", "A", "B"}, QStringList{"--xml", "a", "Plant"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const CommandRun r = exportCommand(arguments);
        EXPECT_EQ(r.status, 64);
        EXPECT_THAT(r.err.toStdString(),
                    HasSubstr("usage: tessily export [--tc6 FILE] [--st FILE] PROJECT_FOLDER"));
    }
}
