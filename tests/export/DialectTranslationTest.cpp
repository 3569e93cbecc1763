/*
 * Checks translateBody, which rewrites the workbench's Structured Text into the standard's,
 * against a table of source and expected-text pairs that all share one context. It then checks the
 * side results of a translation: the names a body uses, the discard locals keyed by result type,
 * and the problems reported with their line numbers. The last test checks iecNameProblem on single
 * names. Each table row runs under SCOPED_TRACE, so a failure names the row it came from.
 */
#include "export/BodyTranslation.h"
#include "export/IecNames.h"

#include "support/QtPrinters.h"

#include <gmock/gmock.h>

// The workbench's Structured Text translated statement by statement into the standard's.

namespace {

// Each call builds a fresh context. LIMIT2 reaches IOA_BASE through a second define, LOOP names
// itself to provoke the cycle problem, TEXT holds a double-quoted string, and PADDED carries
// blanks around its value. childInstances maps a child program to the instance a call must use.
// functionResults gives each function's result type, which names the discard local.
BodyContext demoContext()
{
    BodyContext c;
    c.defines = {{"IOA_BASE", "1000"}, {"LIMIT2", "IOA_BASE + 2"}, {"NEG", "-5"},
                 {"LOOP", "LOOP"},     {"TEXT", "\"a'b\""},        {"PADDED", "  IOA_BASE + 3\t "}};
    c.childInstances = {{"A_SPI1", "A_SPI1_Instance"}};
    c.functionResults = {{"DO_WRITE", "BOOL"}, {"AI_READ", "REAL"}};
    // QHash::value gives an empty string for an unknown name such as Nobody, and ARR maps to an
    // empty type as well, so bit access on either is reported as a problem. The cases write w, l
    // and i in lower case against these upper-case keys.
    c.variableType = [](const QString &name) {
        const QHash<QString, QString> kTypes = {
            {"W", "WORD"}, {"I", "INT"}, {"L", "LWORD"}, {"B", "BOOL"}, {"ARR", ""}};
        return kTypes.value(name);
    };
    return c;
}

// name only labels the trace. expected must match the translated text exactly, blanks and line
// breaks included.
struct Case {
    const char *name;
    const char *source;
    const char *expected;
};

// Worked example: PADDED is trimmed to "IOA_BASE + 3", expanded to "1000 + 3", and parenthesised
// because it holds several tokens, while NEG's single literal -5 stays bare. Every bit rule widens
// to LWORD, so one shift-and-mask form serves each width; l.63 is already an LWORD and needs no
// conversion.
const Case kCases[] = {
    {"a line comment becomes a block comment", "x := 1; // set\n", "x := 1; (* set *)\n"},
    {"comment markers inside a line comment are broken up", "// a (* b *) c\n",
     "(* a ( * b * ) c *)\n"},
    {"a block comment stays", "(* keep // this *)\n", "(* keep // this *)\n"},
    {"a define is replaced by its value", "x := IOA_BASE + 1;", "x := 1000 + 1;"},
    {"defines are found in any letter case", "x := ioa_base;", "x := 1000;"},
    {"a define of several tokens keeps its meaning in parentheses", "x := LIMIT2 * 2;",
     "x := (1000 + 2) * 2;"},
    {"a define's value is taken without its surrounding blanks", "x := PADDED;",
     "x := (1000 + 3);"},
    {"a negative define stays a plain literal", "CASE x OF NEG: y := 1; END_CASE;",
     "CASE x OF -5: y := 1; END_CASE;"},
    {"no define inside a string or comment", "s := 'IOA_BASE'; (* IOA_BASE *)",
     "s := 'IOA_BASE'; (* IOA_BASE *)"},
    {"a member named like a define is a member", "x := t.IOA_BASE;", "x := t.IOA_BASE;"},
    {"a double-quoted string becomes single-quoted", "s := \"it's $\"ok$\"\";",
     "s := 'it$'s \"ok\"';"},
    {"a define holding a double-quoted string", "s := TEXT;", "s := 'a$'b';"},
    {"a child program call calls its instance", "A_SPI1();\nIF x THEN a_spi1(); END_IF;",
     "A_SPI1_Instance();\nIF x THEN A_SPI1_Instance(); END_IF;"},
    {"a function called as a statement gives its result to a discard local", "DO_Write(5, 1, x);",
     "TessilyDiscardBOOL := DO_Write(5, 1, x);"},
    {"a function called in an expression stays", "y := AI_Read(1, 2) * 2.0;",
     "y := AI_Read(1, 2) * 2.0;"},
    {"a function call after THEN is a statement", "IF a THEN DO_Write(1, 1, a); END_IF;",
     "IF a THEN TessilyDiscardBOOL := DO_Write(1, 1, a); END_IF;"},
    {"a function call in a CASE branch is a statement", "CASE n OF 1: DO_Write(1, 1, a); END_CASE;",
     "CASE n OF 1: TessilyDiscardBOOL := DO_Write(1, 1, a); END_CASE;"},
    {"empty statements go", "x := 1;;\n;\ny := 2;", "x := 1;\n\ny := 2;"},
    {"an empty statement after THEN goes", "IF a THEN ; x := 1; END_IF;",
     "IF a THEN  x := 1; END_IF;"},
    {"a bit read shifts and masks the variable widened to an LWORD", "x := w.3;",
     "x := ((SHR(WORD_TO_LWORD(w), 3) AND LWORD#1) = LWORD#1);"},
    {"an LWORD's bit needs no widening; an INT's does", "x := l.63 AND I.0;",
     "x := ((SHR(l, 63) AND LWORD#1) = LWORD#1) AND ((SHR(INT_TO_LWORD(I), 0) AND LWORD#1) = "
     "LWORD#1);"},
    {"a bit write clears the bit and sets it from the value", "w.4 := x > 1;",
     "w := LWORD_TO_WORD((WORD_TO_LWORD(w) AND NOT SHL(LWORD#1, 4)) OR SHL(BOOL_TO_LWORD(x > "
     "1), 4));"},
    {"a bit write after THEN, of an INT", "IF a THEN i.15 := TRUE; END_IF;",
     "IF a THEN i := LWORD_TO_INT((INT_TO_LWORD(i) AND NOT SHL(LWORD#1, 15)) OR "
     "SHL(BOOL_TO_LWORD(TRUE), 15)); END_IF;"},
    {"a bit write of an LWORD reading another bit", "l.0 := w.1;",
     "l := (l AND NOT SHL(LWORD#1, 0)) OR SHL(BOOL_TO_LWORD(((SHR(WORD_TO_LWORD(w), 1) AND "
     "LWORD#1) = LWORD#1)), 0);"},
};

} // namespace

TEST(DialectTranslation, EachRuleOfTheMapping)
{
    // Each row must give both the exact text and no problems, so a rule that translates correctly
    // but also reports something still fails.
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        const TranslatedBody body = translateBody(QString::fromUtf8(c.source), demoContext());
        EXPECT_EQ(body.text.toStdString(), c.expected);
        EXPECT_EQ(body.problems, QStringList());
    }
}

TEST(DialectTranslation, TheNamesUsedAreKnownWithoutMembersAndFormalParameters)
{
    // The expected set is upper-cased and leaves out the formal parameters IN and PT and the
    // member Q. The child program call is counted under its instance's name.
    const TranslatedBody body =
        translateBody("Timer(IN := Cmd, PT := T#1s);\nOut := Timer.Q;\nA_SPI1();", demoContext());
    EXPECT_EQ(body.usedNames, (QSet<QString>{"TIMER", "CMD", "OUT", "A_SPI1_INSTANCE"}));
}

TEST(DialectTranslation, TheDiscardLocalIsNamedByTheResultsType)
{
    // Two calls with different result types give two entries, one discard local per type, looked
    // up by the type's name.
    const TranslatedBody body = translateBody("DO_Write(1, 1, x);\nAI_Read(1, 1);", demoContext());
    EXPECT_EQ(body.discards.size(), 2u);
    EXPECT_EQ(body.discards.at("BOOL"), "TessilyDiscardBOOL");
    EXPECT_EQ(body.discards.at("REAL"), "TessilyDiscardREAL");
}

TEST(DialectTranslation, WhatHasNoStandardFormIsAProblemOnItsLine)
{
    const struct {
        const char *source;
        const char *problem;
    } kProblems[] = {
        {"x := 1;\nMAX(1, 2);", "2: the function MAX is called as a statement, which the "
                                "standard has no form for: assign its result"},
        {"x := 1;\n\ns := 'open", "3: a string that does not end on its line"},
        {"(* open\n", "1: a comment that is never closed"},
        {"x := 1;\n%%Marker%%\n", "2: a generator placeholder left in the code"},
        {"x := LOOP;", "1: the define LOOP names itself through other defines"},
        {"x := b.1;", "1: the bit access b.1 needs a variable of an integer or bit string type "
                      "and a bit it holds"},
        {"x := 1;\nw.16 := x;", "2: the bit access w.16 needs a variable of an integer or bit "
                                "string type and a bit it holds"},
        {"x := Nobody.2;", "1: the bit access Nobody.2 needs a variable of an integer or bit "
                           "string type and a bit it holds"},
        {"x := t.Q.2;", "1: a bit access of a member or an array element has no standard form "
                        "the export writes: copy the value into a variable first"},
        {"x := arr[1].2;", "1: a bit access of a member or an array element has no standard "
                           "form the export writes: copy the value into a variable first"},
    };
    for (const auto &c : kProblems) {
        SCOPED_TRACE(c.source);
        const TranslatedBody body = translateBody(QString::fromUtf8(c.source), demoContext());
        // ASSERT stops this iteration before front() is called on an empty list.
        ASSERT_FALSE(body.problems.isEmpty());
        EXPECT_EQ(body.problems.front(), QString::fromUtf8(c.problem));
    }
}

// An empty expected problem means the name is accepted. Keywords are matched in any letter case
// ("on", "Step"), and a leading underscore is allowed.
TEST(IecNames, KeywordsAndWhatIsNoIdentifierAreNamedWithTheReason)
{
    const struct {
        const char *name;
        const char *problem; // empty: a good name
    } kNames[] = {
        {"Pump_1", ""},
        {"_hidden", ""},
        {"Step", "the variable name 'Step' is a keyword of IEC 61131-3: rename the variable"},
        {"TASK", "the variable name 'TASK' is a keyword of IEC 61131-3: rename the variable"},
        {"on", "the variable name 'on' is a keyword of IEC 61131-3: rename the variable"},
        {"Action", "the variable name 'Action' is a keyword of IEC 61131-3: rename the variable"},
        {"From", "the variable name 'From' is a keyword of IEC 61131-3: rename the variable"},
        {"EN", "the variable name 'EN' is a keyword of IEC 61131-3: rename the variable"},
        {"Transition",
         "the variable name 'Transition' is a keyword of IEC 61131-3: rename the variable"},
        {"a__b", "the variable name 'a__b' is no IEC 61131-3 identifier: it holds two "
                 "underscores in a row"},
        {"Last_", "the variable name 'Last_' is no IEC 61131-3 identifier: it ends with an "
                  "underscore"},
        {"1st", "the variable name '1st' is no IEC 61131-3 identifier: only letters, digits and "
                "underscores, not starting with a digit"},
        {"Grüße", "the variable name 'Grüße' is no IEC 61131-3 identifier: only letters, "
                  "digits and underscores, not starting with a digit"},
    };
    for (const auto &c : kNames) {
        SCOPED_TRACE(c.name);
        // The second argument is the kind of thing named, and it appears in the message as
        // "variable name".
        EXPECT_EQ(iecNameProblem(QString::fromUtf8(c.name), "variable"),
                  QString::fromUtf8(c.problem));
    }
}
