/*
 * Checks the template check by running it on XML text and comparing its sorted findings, each
 * rendered as a "file:line:col: severity: message [id]" line, with what is expected. Most cases
 * start from kSound, which must check clean, make one text substitution in it and expect exactly
 * the listed lines. The other tests build small templates of their own to cover macro cycles,
 * nesting depth, positions inside CDATA and attributes, and names of code sections. One test also
 * runs the template parser on chains of macro calls, so the check and the run are shown to stop
 * expanding at the same depth.
 */
#include "check/TemplateCheck.h"
#include "common/RunLog.h"
#include "support/LogTexts.h"
#include "support/QtPrinters.h"
#include "support/RecordingPrompts.h"
#include "support/XmlFixture.h"
#include "template/TemplateParser.h"

#include <gmock/gmock.h>

namespace {

// A sound template: every placeholder names something, every section has its marker, every
// macro is called. Each case below puts one fault into it.
const QByteArray kSound = R"(<T>
<Macros><Twice><CODE>%%0%% := %%0%% * 2;</CODE></Twice></Macros>
<MainCode><Main>
<UserInput name="Base" sheet="-1" default="1" type="int"/>
<var name="X" type="INT"/>
<CODE>%%Twice(X)%%
X := %%Base%%;
(* %%Inputs%% *)</CODE>
</Main></MainCode>
<FunctionBlocks><Port><CODE>(* %%Scan%% *)</CODE></Port></FunctionBlocks>
<SignalTypes><Variables><SignalTypeSheet>2</SignalTypeSheet><SignalTypeColon>1</SignalTypeColon><Tag>2</Tag><RowDisableColon>0</RowDisableColon></Variables>
<DI><Inputs>%%Tag%% := TRUE;</Inputs><Scan option="P" template="Port">%%Tag%%;</Scan></DI>
</SignalTypes>
</T>
)";

// Runs the check on the bytes under the name "t.xml", so every expected line begins with that
// name. It returns the text of each finding in sorted order, so tests compare whole lists, and an
// empty list means no finding.
QStringList check(const QByteArray &xml)
{
    QStringList lines;
    // The sorted list is the one compared, so cases with more than one expected line do not depend
    // on the order in which the check emits its findings.
    for (const Diagnostic &d : CheckTemplateText(xml, QStringLiteral("t.xml")).sorted())
        lines.append(d.text());
    return lines;
}

// One case of OneFault. name becomes the suffix of the test's name, find is text that must occur
// in kSound, replace is put in its place, and expected is the full list of lines the check must
// then give.
struct Fault {
    const char *name;
    const char *find;
    const char *replace;
    QStringList expected;
};

// Fixture for the parameterised cases over Fault. It adds nothing to TestWithParam, so each case
// depends only on kSound and its own Fault.
class OneFault : public ::testing::TestWithParam<Fault> {};

// Every OneFault case depends on this baseline: any finding on kSound itself would show up in
// every case's result.
TEST(TemplateCheck, TheSoundTemplateChecksClean)
{
    EXPECT_EQ(check(kSound), QStringList());
}

TEST_P(OneFault, IsReportedAtItsPlace)
{
    const Fault &f = GetParam();
    // A working copy, because kSound is const and shared by every case.
    QByteArray xml = kSound;
    // QByteArray::replace leaves the text unchanged when find is absent, so a stale find string
    // would silently check kSound itself. ASSERT stops the case here, and the streamed find shows
    // which text was not found.
    ASSERT_TRUE(xml.contains(f.find)) << f.find;
    // Every occurrence is replaced. Each find text used below occurs only once in kSound, so
    // exactly one place changes.
    xml.replace(f.find, f.replace);
    // The whole list is compared, so the case fails both when its own finding is missing and when
    // the substitution sets off any other finding.
    EXPECT_EQ(check(xml), f.expected);
}

const Fault kFaults[] =
    {
        {"NotWellFormed",
         "</Main></MainCode>",
         "</Main>",
         {"t.xml:14:1: error: closing tag </T> does not match <MainCode>, the element still "
          "open "
          "here; is </MainCode> missing before it? [tag-mismatch]"}},
        {"UnknownSection",
         "<Macros>",
         "<VersionInfos/><Macros>",
         {R"(t.xml:2:1: warning: unknown element "VersionInfos" in the template (did you mean "VersionInfo"?); it is ignored [unknown-element])"}},
        {"UnknownAttribute",
         "<CODE>%%Twice",
         "<CODE Filename=\"Main\">%%Twice",
         {R"(t.xml:6:7: warning: unknown attribute "Filename" on CODE (did you mean "FileName"?); it is ignored [unknown-attribute])"}},
        {"MisspeltProgramElement",
         "<var name=\"X\"",
         "<Cdoe>x;</Cdoe><var name=\"X\"",
         {R"(t.xml:5:1: error: unknown element "Cdoe" in program "Main" (did you mean "CODE"?); its text becomes code section "Cdoe", which no marker receives: it goes before the first line of the main program [misspelt-element])"}},
        {"MalformedRange",
         "type=\"int\"",
         "type=\"int\" range=\"1..x\"",
         {R"(t.xml:4:58: error: range "1..x" of user input "Base" is not MIN..MAX with whole numbers; the input is not range-checked [malformed-range])"}},
        {"DuplicateMacro",
         "</Twice>",
         "</Twice><twice><CODE>y;</CODE></twice>",
         {R"(t.xml:2:56: error: macro "twice" is defined twice (names ignore case; the first is on line 2); the second cannot be reached [duplicate-program])"}},
        {"DuplicateFunctionBlock",
         "</Port>",
         "</Port><PORT/>",
         {R"(t.xml:10:57: error: function block "PORT" is defined twice (names ignore case; the first is on line 10); the second cannot be reached [duplicate-program])"}},
        {"ProgramElementWithoutText",
         "</Main>",
         "<GlobalDefines/></Main>",
         {R"(t.xml:9:1: error: Element "GlobalDefines" has no text; the rest of "Main" is not read [program-not-read])"}},
        {"SignalVariableNotANumber",
         "<Tag>2</Tag>",
         "<Tag>two</Tag>",
         {R"(t.xml:11:97: error: signal variable "Tag" needs a column number, not "two"; it would read column A [signal-variable-not-number])"}},
        {"LayoutNotANumber",
         "</Variables>",
         "<RowDisableColon>none</RowDisableColon></Variables>",
         {R"(t.xml:11:145: error: RowDisableColon needs a whole number, not "none"; the rest of Variables is not read [layout-not-number])"}},
        {"DuplicateSignalType",
         "</DI>",
         "</DI><di/>",
         {R"(t.xml:12:91: error: signal type "di" is defined twice (names ignore case; the first is on line 12); the second cannot be reached [duplicate-signal-type])"}},
        {"VariantCodeWithAComment",
         "TRUE;</Inputs>",
         "TRUE;<!-- c --></Inputs>",
         {R"(t.xml:12:5: error: the code of option variant "Inputs" is not a single text (a comment or an element inside it?); it is ignored [variant-code-not-text])"}},
        {"UnclosedPlaceholder",
         "X := %%Base%%;",
         "X := %%Base;",
         {R"(t.xml:7:6: error: "%%" without its closing "%%" on this line [unclosed-placeholder])"}},
        {"UnknownPlaceholderInAValue",
         "type=\"INT\"/>",
         "type=\"INT\" init=\"%%Bsae%%\"/>",
         {R"(t.xml:5:26: error: placeholder %%Bsae%% names no user input, signal variable or code section (did you mean "Base"?); it stays in the text as written [unknown-placeholder])"}},
        {"MarkerNoSectionFills",
         "X := %%Base%%;",
         "X := %%Nothing%%;",
         {R"(t.xml:7:6: warning: no code section fills marker %%Nothing%%, and no user input or signal variable has that name [marker-without-section])"}},
        {"UnknownInlineFunction",
         "%%Base%%;",
         "%%#INCR#Base%%;",
         {R"(t.xml:7:6: warning: unknown inline function "INCR" (did you mean "INC"?); the value is inserted unchanged [unknown-inline-function])"}},
        {"InlineFunctionWithoutItsArgument",
         "%%Base%%;",
         "%%#ADD#Base%%;",
         {R"(t.xml:7:6: warning: inline function ADD takes 1 argument, not 0 [inline-function-arguments])"}},
        {"InlineFunctionOnNoUserInput",
         "%%Base%%;",
         "%%#INC#Bsae%%;",
         {R"(t.xml:7:6: error: inline function INC is applied to "Bsae", which is no user input; the placeholder stays in the text as written [inline-function-input])"}},
        {"UnknownMacro",
         "%%Twice(X)%%",
         "%%Twcie(X)%%",
         // "Twice" is not reported as never called: that follows from the slip.
         {R"(t.xml:6:7: error: macro call "Twcie" names no macro (did you mean "Twice"?); the line stays as written [unknown-macro])"}},
        {"MacroCallingItself",
         "<CODE>%%0%% := %%0%% * 2;</CODE>",
         "<CODE>%%Twice(X)%%</CODE>",
         {R"(t.xml:2:9: error: macro "Twice" calls itself (Twice -> Twice); the repeated call is not expanded [recursive-macro])"}},
        {"MacroCalledInACodeSection",
         "<var name=\"X\"",
         "<Inputs>%%Twice(X)%%</Inputs><var name=\"X\"",
         {R"(t.xml:5:9: error: macro "Twice" is called in a code section, where macros are not expanded; call it in a CODE element [macro-outside-code])"}},
        {"UnusedMacro",
         "</Macros>",
         "<Spare><CODE>y;</CODE></Spare></Macros>",
         {R"(t.xml:2:56: warning: macro "Spare" is never called [unused-macro])"}},
        {"SectionWithoutMarker", "(* %%Inputs%% *)", "(* Inputs *)", {R"(t.xml:12:5: error: no marker %%Inputs%% in the main programs receives code section "Inputs"; its code would go before the first line [section-without-marker])"}},
        {"UnknownBlockTemplate",
         "template=\"Port\"",
         "template=\"Prot\"",
         {R"(t.xml:12:55: error: template "Prot" names no function block (did you mean "Port"?); the blocks made from it would be empty [unknown-block-template])"}},
        {"FieldWithABlank",
         "type=\"INT\"/>",
         "type=\"INT\" init=\"1 2\"/>",
         {R"(t.xml:5:1: error: init "1 2" holds a blank or a comma, which splits the declaration into more fields [variable-field-breaks])"}},
        {"DescriptionWithAQuote",
         "type=\"INT\"/>",
         "type=\"INT\"><varinfo type=\"desc\" data='say \"hi\"'/></var>",
         {R"(t.xml:5:1: error: desc "say "hi"" holds a double quote, which ends its quoted field [variable-field-quote])"}},
        {"UnknownType",
         "type=\"INT\"/>",
         "type=\"INTEGER\"/>",
         {R"(t.xml:5:15: warning: type "INTEGER" is neither an IEC 61131-3 elementary type, a standard function block nor a function block of this template (it may come from a library) [unknown-variable-type])"}},
        {"DuplicateVariable",
         "<CODE>%%Twice",
         "<var name=\"x\" type=\"BOOL\"/><CODE>%%Twice",
         {R"(t.xml:6:1: error: variable "x" is declared twice in the locals (names ignore case; the first is on line 5) [duplicate-variable])"}},
        {"VariableWithoutName",
         "<var name=\"X\" type=\"INT\"/>",
         "<var name=\"X\" type=\"INT\"/><var type=\"INT\"/>",
         {R"(t.xml:5:27: error: variable without a name [variable-without-name])"}},
        {"TemplateCreateInCapitals",
         "</Port>",
         "<Calls TemplateCreate=\"YES\">x;</Calls></Port>",
         {R"(t.xml:10:57: warning: TemplateCreate="YES" makes the element contribute nothing; write "yes" (lower case) or leave the attribute out [ignored-template-create])"}},
        {"UnknownVariantAttribute",
         "template=\"Port\"",
         "template=\"Port\" initCode=\"x\"",
         {R"(t.xml:12:71: warning: unknown attribute "initCode" on Scan (did you mean "initcode"?); it is ignored [unknown-attribute])"}},
        {"UnknownDirection",
         "type=\"INT\"/>",
         "type=\"INT\" attr=\"OUTPUT\"/>",
         {R"(t.xml:5:26: warning: attr "OUTPUT" is none of IN, OUT and INOUT [unknown-direction])"}},
        // Attribute values the run reads other than as written.
        {"SectionInTheWrongCase",
         "<CODE>(* %%Scan",
         "<CODE Section=\"udfb\">(* %%Scan",
         {R"(t.xml:10:29: error: Section="udfb" is none of "UDFB", "BEGIN", "END", "SFC", "CHILD" (letter case counts); the run makes the program a BEGIN program (did you mean "UDFB"?) [value-not-accepted])"}},
        {"OverwriteNo",
         "<CODE>%%Twice",
         "<CODE Overwrite=\"no\">%%Twice",
         {R"(t.xml:6:7: error: Overwrite="no" is none of "0", "1"; the run takes it as "1": the program is replaced at every run (only "0" keeps it) (did you mean "0"?) [value-not-accepted])"}},
        {"MaxIOInWords",
         "<CODE>(* %%Scan",
         "<CODE MaxIO=\"eight\">(* %%Scan",
         {R"(t.xml:10:29: error: MaxIO="eight" is no whole number; the run sets no limit: every signal goes into one block (did you mean "8"?) [value-not-number])"}},
        {"ScanPeriodWithAUnit",
         "<CODE>%%Twice",
         "<CODE ScanPeriod=\"10ms\">%%Twice",
         {R"(t.xml:6:7: error: ScanPeriod="10ms" is no whole number; the run uses 1 (did you mean "10"?) [value-not-number])"}},
        {"RecursiveInCapitals",
         "</Main>",
         "<DeleteFolder Folder=\"Old\" Recursive=\"Yes\"/></Main>",
         {R"(t.xml:9:28: error: Recursive="Yes" is none of "yes", "no" (letter case counts); the run takes it as "no": the folder's subfolders stay (did you mean "yes"?) [value-not-accepted])"}},
        {"UserInputTypeInCapitals",
         "type=\"int\"",
         "type=\"Int\"",
         {R"(t.xml:4:47: error: type="Int" is none of "int", "bool", "real", "string" (letter case counts); the run checks no value of this input (did you mean "int"?) [value-not-accepted])"}},
        {"RangeWithADash",
         "type=\"int\"",
         "type=\"int\" range=\"10-10000\"",
         {R"(t.xml:4:58: error: range "10-10000" of user input "Base" is not MIN..MAX; the run checks no range for it (did you mean "10..10000"?) [malformed-range])"}},
        {"RangeOfAStringInput", "type=\"int\"", "type=\"string\" range=\"1..5\"", {R"(t.xml:4:61: warning: the range of user input "Base" is read only for type "int", not "string"; the run checks no range for it [range-not-read])"}},
        {"VarinfoTypeInCapitals",
         "<var name=\"X\" type=\"INT\"/>",
         "<var name=\"X\" type=\"INT\"><varinfo type=\"Desc\" data=\"x\"/></var>",
         {R"(t.xml:5:35: error: type="Desc" is none of "desc", "tag", "profile", "embed" (letter case counts); the run ignores this varinfo (did you mean "desc"?) [value-not-accepted])"}},
        // Unknown elements with text: what the run makes of them.
        {"MisspeltProjectOption",
         "</Main>",
         "<StratonProjectOptions>VSI=ON</StratonProjectOptions></Main>",
         {R"(t.xml:9:1: error: unknown element "StratonProjectOptions" in program "Main" (did you mean "StratonProjectOption"?); its text becomes code section "StratonProjectOptions", which no marker receives: it goes before the first line of the main program [misspelt-element])"}},
        {"MisspeltIncludeInASignalType",
         "</DI>",
         "<IncludeFb>Port</IncludeFb></DI>",
         {R"(t.xml:12:86: error: unknown element "IncludeFb" in signal type "DI" (did you mean "IncludeFB"?); it is an option variant: its text goes for every signal of the type into code section "IncludeFb", which no marker receives: it goes before the first line of the main program [misspelt-element])"}},
        // What the template alone shows the run would do wrongly.
        {"MissingRowDisableColon",
         "<RowDisableColon>0</RowDisableColon>",
         "",
         {R"(t.xml:11:14: error: no RowDisableColon: the run takes column A as the disable column, and column A holds the signal type, so every signal row is disabled and nothing is generated; add <RowDisableColon>0</RowDisableColon> for no disable column, or the column of the disable marks [all-rows-disabled])"}},
        {"FixedNameSignalVariable",
         "</DI>",
         "<var name=\"Count\" type=\"INT\"/></DI>",
         {R"(t.xml:12:86: error: variable "Count" of signal type "DI" has a fixed name, but the run declares it again for every signal of the type; put a signal variable in its name (such as %%Tag%%_Count), or declare it once in the main program [fixed-name-signal-variable])"}},
        {"IncludeNamingNoBlock",
         "</Main>",
         "<IncludeFB>Prot</IncludeFB></Main>",
         {R"(t.xml:9:1: warning: IncludeFB names "Prot", which is no function block of the template (did you mean "Port"?); the run includes nothing for it [include-names-no-block])"}},
        {"MainIncludeOptionNoMainProgramAdds", "template=\"Port\"", "template=\"Port\" MainIncludeOption=\"Ports\"", {R"(t.xml:12:71: warning: MainIncludeOption "Ports" of option variant "Scan" is added by no main program (AddMainIncludeOption Use="Ports", letter case counts); the run never uses the variant [main-include-option-unused])"}},
        {"UserInputsDifferingInCase",
         "<var name=\"X\"",
         "<UserInput name=\"base\" sheet=\"-1\" default=\"2\" type=\"int\"/><var name=\"X\"",
         {R"(t.xml:5:12: warning: user input "base" differs from "Base" (line 4) only in letter case; placeholders of either name get the value of "Base" [user-input-case-twin])"}},
        {"TwoCommentsDirectlyInMainCode",
         "<MainCode><Main>",
         "<MainCode><!-- a --><!-- b --><Main>",
         {R"(t.xml:3:21: error: a second comment directly in MainCode: the run takes each comment there for an entry named "#comment" and logs "Dublicate symbol in XML file :#comment" for this one; put comments inside an entry [comment-in-section])"}},
        // Placeholders the run would leave, text it would drop.
        {"MacroCallWithoutItsArgument",
         "%%Twice(X)%%",
         "%%Twice()%%",
         {R"(t.xml:6:7: error: macro call "Twice" gives 0 arguments, but its body uses %%0%%, which stays in the code as written [macro-argument-missing])"}},
        {"MacroNamedWithoutParentheses",
         "%%Twice(X)%%",
         "%%Twice%%",
         {R"(t.xml:6:7: error: macro call "Twice" gives 0 arguments (a call without parentheses gives none), but its body uses %%0%%, which stays in the code as written [macro-argument-missing])"}},
        {"SecondPlaceholderOnAMacroLine",
         "%%0%% := %%0%% * 2;",
         "%%0%% := %%1%% * 2;",
         {R"(t.xml:2:31: error: only the first placeholder of a macro line is filled: %%1%% stays in the code as written; give it a line of its own [macro-placeholder-left])"}},
        {"TextBeforeAMacroCall",
         "%%Twice(X)%%",
         "Y := %%Twice(X)%%",
         {R"(t.xml:6:7: error: the line of a call to macro "Twice" is replaced by the macro's body: the other text on it is dropped; give the call a line of its own [text-beside-macro-call])"}},
        {"SignalVariableInMainCode",
         "X := %%Base%%;",
         "X := %%Tag%%;",
         {R"(t.xml:7:6: error: %%Tag%% is a signal variable, filled only in the code of a signal type; in this code it stays as written [placeholder-left-in-code])"}},
        {"OptionInBlockCode",
         "(* %%Scan%% *)",
         "(* %%Scan%% *) %%option%%;",
         {R"(t.xml:10:44: error: %%option%% is the option of a block made from a template, filled only in code sections with TemplateCreate="yes"; in this code it stays as written [placeholder-left-in-code])"}},
};

// The generator makes each Fault's name the name of its test, so a failing case shows as
// Faults/OneFault.IsReportedAtItsPlace/<name>. The names must therefore be unique and made of
// characters gtest accepts; all of them here are plain letters.
INSTANTIATE_TEST_SUITE_P(Faults, OneFault, ::testing::ValuesIn(kFaults),
                         [](const auto &info) { return std::string(info.param.name); });

// Code2 is close to CODE but gives no misspelt-element finding, because %%Code2%% in the CODE
// element receives its text, which makes it a code section. Compare MisspeltProgramElement, where
// no marker receives Cdoe.
TEST(TemplateCheck, ANameNearAWordIsASectionWhenItsMarkerIsThere)
{
    const QByteArray xml = "<T><MainCode><Main>\n"
                           "<Code2>x;</Code2>\n"
                           "<CODE>(* %%Code2%% *)</CODE>\n"
                           "</Main></MainCode></T>";
    EXPECT_EQ(check(xml), QStringList());
}

TEST(TemplateCheck, MacrosCallingEachOtherAreOneCycle)
{
    const QByteArray xml = "<T><Macros>\n"
                           "<A><CODE>%%B%%</CODE></A>\n"
                           "<B><CODE>%%C(1)%%\n%%A%%</CODE></B>\n"
                           "<C><CODE>%%0%%;</CODE></C>\n"
                           "</Macros><MainCode><Main><CODE>%%A%%</CODE></Main></MainCode></T>";
    EXPECT_EQ(check(xml), QStringList{"t.xml:2:1: error: macro \"A\" calls itself (A -> B -> A); "
                                      "the repeated call is not expanded [recursive-macro]"});
}

TEST(TemplateCheck, MacroCallsNestedDeeperThanTheExpansionFollows)
{
    // M0 calls M1 ... calls M<last>: the expansion follows 64 levels.
    const auto chain = [](int macros) {
        QByteArray xml = "<T><Macros>\n";
        for (int i = 0; i < macros; ++i)
            xml += QByteArray("<M") + QByteArray::number(i) + "><CODE>" +
                   (i + 1 < macros ? "%%M" + QByteArray::number(i + 1) + "%%" : "x;") +
                   "</CODE></M" + QByteArray::number(i) + ">\n";
        return xml + "</Macros><MainCode><Main><CODE>%%M0%%</CODE></Main></MainCode></T>";
    };
    // The run's own expansion refuses at the same depth.
    const auto runLog = [](const QByteArray &xml) {
        TemplateModel model;
        RunLog log;
        RecordingPrompts prompts;
        TemplateParser(model, log, prompts)
            .ParseProgramSections(xmlElement(QString::fromUtf8(xml)));
        return logTexts(log);
    };
    EXPECT_EQ(runLog(chain(64)), QStringList());
    // Only the wording of the refusal is checked, anywhere in the joined log.
    EXPECT_TRUE(runLog(chain(65)).join('\n').contains("nested more than 64"));

    // The check must agree with the run: clean at 64 levels, and one finding at 65 levels on M0's
    // line.
    EXPECT_EQ(check(chain(64)), QStringList());
    EXPECT_EQ(check(chain(65)),
              QStringList{
                  "t.xml:2:1: error: macro \"M0\" calls macros 65 levels "
                  "deep; calls deeper than 64 levels are not expanded [macro-nested-too-deeply]"});
}

TEST(TemplateCheck, RefusesNestingBeyondTheBound)
{
    QByteArray xml = "<T>\n";
    for (int i = 0; i < 1200; ++i)
        xml += "<a>";
    EXPECT_EQ(
        check(xml),
        QStringList{"t.xml:2: error: elements nested deeper than 1000 levels [nested-too-deeply]"});
}

TEST(TemplateCheck, PlacesTheTextOfCdataAndAttributesOnTheirOwnLines)
{
    const QByteArray xml = "<T><MainCode><Main>\n"
                           "  <CODE><![CDATA[\n"
                           "    a := 1;\n"
                           "    b := %%Missing%%;\n"
                           "  ]]></CODE>\n"
                           "  <var name=\"v\"\n"
                           "       type=\"INT\" init=\"%%Gone%%\"/>\n"
                           "</Main></MainCode></T>";
    // The extra parentheses keep the commas of the braced list from being read as arguments of the
    // EXPECT_EQ macro.
    EXPECT_EQ(
        check(xml),
        (QStringList{
            "t.xml:4:10: warning: no code section fills marker %%Missing%%, and no "
            "user input or signal variable has that name [marker-without-section]",
            "t.xml:7:19: error: placeholder %%Gone%% names no user input, signal "
            "variable or code section; it stays in the text as written [unknown-placeholder]"}));
}

} // namespace

// A section written as Port.Extra inside Main fills the %%Extra%% marker in the code of function
// block Port. With both the section and the marker added, kSound must stay clean: there is no
// misspelt-element finding for the section and no marker-without-section finding for the marker.
TEST(TemplateCheck, ABlockDotNameSectionFillsThatBlocksMarker)
{
    QByteArray xml = kSound;
    xml.replace("<var name=\"X\"", "<Port.Extra>y := 1;</Port.Extra><var name=\"X\"");
    xml.replace("(* %%Scan%% *)", "(* %%Scan%% *) (* %%Extra%% *)");
    EXPECT_EQ(check(xml), QStringList());
}
