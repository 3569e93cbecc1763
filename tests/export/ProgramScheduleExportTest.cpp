/*
 * Builds a project of four programs and two globals, gives Slow a period and phase and makes Alarm
 * and the child Ports on call, then exports it to Structured Text and a TC6 XML document in one
 * run. Only the programs whose settings have no standard form, Slow and Alarm, get a note in the
 * warnings and in the text. Both stay bound to the cycle task, and their period, phase and onCall
 * values are kept as fields in both outputs. The XML must then validate and the text must compile
 * with matiec.
 */
#include "run/ProjectExport.h"

#include "ExportTools.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

using ::testing::HasSubstr;
using ::testing::Not;

// A program's schedule and on-call flag, read from the project, have no form in a standard
// task: the export runs the program every cycle, says so, and keeps them as additional data.

namespace {

// Writes only the settings that differ from the defaults of period 1, phase 0 and not on call. An
// ASSERT in this void helper returns only from the helper, not from the calling test.
void setSchedule(UserProject &p, const QString &program, quint32 period, quint32 phase,
                 quint32 onCall)
{
    // A handle of 0 is taken as a program that was not found, so no setter is ever called with it.
    const quint32 h = p.db.FindProgram(program);
    ASSERT_NE(h, 0u) << program.toStdString();
    if (period != 1 || phase != 0) {
        ASSERT_EQ(p.db.SetProgramSchedule(h, period, phase), 0u);
    }
    if (onCall) {
        ASSERT_EQ(p.db.SetProgramOnCallFlag(h, onCall), 0u);
    }
}

} // namespace

TEST(ProgramScheduleExport, ASlowOrOnCallProgramRunsEveryCycleWithANoteAndKeepsItsSettings)
{
    QTemporaryDir dir;
    const QString project = dir.filePath("Plant");
    {
        UserProject p(project);
        p.program("Main", K5DB_SECTION_BEGIN, "Count := Count + 1;\nPorts();\n");
        p.program("Slow", K5DB_SECTION_BEGIN, "Count := Count + 10;\n");
        p.program("Alarm", K5DB_SECTION_END, "Seen := Count > 100;\n");
        p.program("Ports", K5DB_SECTION_CHILD, "Seen := DI_Read(1, 1);\n");
        p.variable("(Global)", "Count", "DINT", "0");
        p.variable("(Global)", "Seen", "BOOL");
        setSchedule(p, "Slow", 10, 3, 0);
        setSchedule(p, "Alarm", 1, 0, 1);
        setSchedule(p, "Ports", 1, 0, 1); // a child program on call: the usual form
        p.save();
        p.file("appli.CPO", "[OPTIONS]\nCYCLETIME=100\n");
    }
    const QString st = dir.filePath("plant.st"), tc6 = dir.filePath("plant.xml");
    // One call writes both files. Whether it wrote them is checked first, and the joined messages
    // are printed only when that check fails.
    const ExportOutcome outcome = exportProject(project, {tc6, st});
    ASSERT_TRUE(outcome.written) << exportMessages(outcome, {}).join('\n').toStdString();
    const std::string notes = outcome.warnings.join('\n').toStdString();
    EXPECT_THAT(notes, HasSubstr("Slow: runs every 10 cycles (phase 3) in the workbench; the "
                                 "standard task has no such schedule, so it runs every cycle "
                                 "in the export"));
    EXPECT_THAT(notes, HasSubstr("Alarm: runs only when called in the workbench; the standard "
                                 "task has no such form, so it runs every cycle in the export"));
    // Ports is a child program, where being on call is the usual form, and Main has no settings,
    // so neither may be named in any note.
    EXPECT_THAT(notes, Not(HasSubstr("Ports")));
    EXPECT_THAT(notes, Not(HasSubstr("Main")));

    const std::string text = readText(st).toStdString();
    EXPECT_THAT(text, HasSubstr("(* Note: Slow: runs every 10 cycles (phase 3)"));
    // The scheduled programs are bound to the same cycle task, Plant_Cycle, as any other program.
    EXPECT_THAT(text, HasSubstr("PROGRAM Slow_Run WITH Plant_Cycle : Slow;"));
    EXPECT_THAT(text, HasSubstr("PROGRAM Alarm_Run WITH Plant_Cycle : Alarm;"));
    // Each program's own settings survive as data, in the order period, phase, onCall.
    EXPECT_THAT(text, HasSubstr("period: 10; phase: 3; onCall: 0"));
    EXPECT_THAT(text, HasSubstr("period: 1; phase: 0; onCall: 1"));

    // the document's elements without the indentation between them
    const std::string xml = readText(tc6).replace(QRegularExpression(">\\s+<"), "><").toStdString();
    // With the whitespace between elements removed, the three field elements must stand next to
    // each other and can be matched as one string.
    EXPECT_THAT(xml, HasSubstr("<tessily:field name=\"period\">10</tessily:field>"
                               "<tessily:field name=\"phase\">3</tessily:field>"
                               "<tessily:field name=\"onCall\">0</tessily:field>"));
    EXPECT_THAT(xml, HasSubstr("<tessily:field name=\"period\">1</tessily:field>"
                               "<tessily:field name=\"phase\">0</tessily:field>"
                               "<tessily:field name=\"onCall\">1</tessily:field>"));
    // The notes and the kept data must be in forms that both the schema check and the compiler
    // accept.
    EXPECT_EQ(validateTc6(tc6).exitCode, 0) << validateTc6(tc6).output.toStdString();
    const ToolRun compiled = compileWithMatiec(st, dir.filePath("c"));
    EXPECT_EQ(compiled.exitCode, 0) << compiled.output.toStdString();
}
