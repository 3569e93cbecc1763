/*
 * Checks that where the template check predicts a run's behaviour, a dry run of the same template
 * behaves that way. kSound checks clean and generates. Each Agreement names a text to find in it,
 * a replacement, the id the check must report for the altered template and a predicate over a
 * DryRun of that same template. The parameterized test applies the replacement, requires the id
 * among ids() and then requires the predicate to hold. The last test takes the guide's smallest
 * template from its markdown and requires it to check clean and to generate.
 */
#include "check/TemplateCheck.h"
#include "support/GenerationFixture.h"

#include <QRegularExpression>
#include <functional>
#include <gmock/gmock.h>

// Where the check says what a run would do, a dry run of the same template does it: each
// case puts one fault into a sound template, finds the check's finding, and looks for its
// effect in what the run assembled.

namespace {

// With both signals present, the DI Inputs give "S1 := TRUE;", Twice(X) expands to "X := X * 2;",
// and MaxIO 1 gives the blocks A_P and B_P, one per signal. Each case edits one piece of this
// text.
const QByteArray kSound = R"(<T>
<Macros><Twice><CODE>%%0%% := %%0%% * 2;</CODE></Twice></Macros>
<MainCode><Main>
<UserInput name="Base" sheet="-1" default="7" type="int"/>
<var name="X" type="INT"/>
<DeleteFolder Folder="Old"/>
<CODE FileName="Main">%%Twice(X)%%
X := %%Base%%;
(* %%Inputs%% *)
(* %%Calls%% *)</CODE>
</Main></MainCode>
<FunctionBlocks><Port><Calls TemplateCreate="yes">%%option%%();</Calls><CODE MaxIO="1">(* %%Scan%% *)</CODE></Port></FunctionBlocks>
<SignalTypes><Variables><SignalTypeSheet>2</SignalTypeSheet><SignalTypeStartRow>2</SignalTypeStartRow><SignalTypeColon>1</SignalTypeColon><RowDisableColon>2</RowDisableColon><Tag>3</Tag></Variables>
<DI><Inputs>%%Tag%% := TRUE;</Inputs><Scan option="_P" template="Port">%%Tag%%;</Scan></DI>
</SignalTypes>
</T>
)";

// The constructor writes the template, gives two DI rows, S1 and S2, between the header and END,
// and generates; ok keeps the result, so predicates can test success and output separately.
struct DryRun : GenerationFixture {
    bool ok = false;
    explicit DryRun(const QByteArray &xml)
    {
        writeTemplate(xml);
        signalRows = {
            {"Type", "Off", "Tag"}, {"DI", QVariant(), "S1"}, {"DI", QVariant(), "S2"}, {"END"}};
        ok = generate();
    }
    // Returns an empty string when no GenTab exists, so predicates over a failed run see no text
    // instead of reading through a null pointer.
    QString code() const { return state.GenTab ? state.GenTab->reCode.join(u'\n') : QString(); }
    // The result of find is dereferenced directly, so the parsed template must hold a Main entry;
    // none of the replacements removes the <Main> element.
    const TCodeTab &main() const { return **state.Template.MainCode.find("Main"); }
};

// Returns the check's finding ids in sorted order; an empty list means the template checks clean.
QStringList ids(const QByteArray &xml)
{
    QStringList found;
    for (const Diagnostic &d : CheckTemplateText(xml, QStringLiteral("t.xml")).sorted())
        found.append(d.id);
    return found;
}

// find must occur in kSound, and QByteArray::replace substitutes replace for every occurrence of
// it; id must be among the check's findings, and runDoesIt must hold for the dry run.
struct Agreement {
    const char *name;
    const char *find;
    const char *replace;
    const char *id; // what the check reports
    std::function<bool(const DryRun &)> runDoesIt;
};

// Converts the UTF-8 literal and tests containment case-sensitively.
bool has(const QString &text, const char *part)
{
    return text.contains(QString::fromUtf8(part));
}

const Agreement kCases[] = {
    {"MissingRowDisableColonDisablesEveryRow", "<RowDisableColon>2</RowDisableColon>", "",
     "all-rows-disabled", [](const DryRun &r) { return r.ok && !has(r.code(), "S1 := TRUE;"); }},
    {"MisspeltProjectOptionGoesBeforeTheFirstLine", "</Main>",
     "<StratonProjectOptions>VSI=ON</StratonProjectOptions></Main>", "misspelt-element",
     [](const DryRun &r) {
         // The misspelt option element inside Main is not read as project options; its text turns
         // up as the first code line instead, and the StratonProjectOptions field stays empty.
         return r.state.GenTab->reCode.value(0).trimmed() == u"VSI=ON" &&
                r.state.Template.StratonProjectOptions.isEmpty();
     }},
    {"MisspeltIncludePutsBlockNamesIntoTheCode", "</DI>", "<IncludeFb>Port</IncludeFb></DI>",
     "misspelt-element",
     [](const DryRun &r) { return r.state.GenTab->reCode.value(0).trimmed() == u"Port"; }},
    {"OverwriteNoReplacesTheProgram", "<CODE FileName", "<CODE Overwrite=\"no\" FileName",
     "value-not-accepted", [](const DryRun &r) { return r.main().StratonInfo.Overwrite; }},
    {"SectionInTheWrongCaseMakesABeginProgram", "<CODE FileName", "<CODE Section=\"udfb\" FileName",
     "value-not-accepted", [](const DryRun &r) { return r.main().StratonInfo.iSection == 1; }},
    {"MaxIOInWordsSetsNoLimit", "MaxIO=\"1\"", "MaxIO=\"eight\"", "value-not-number",
     [](const DryRun &r) { return r.block("A_P") && !r.block("B_P"); }},
    {"ScanPeriodWithAUnitIsOne", "<CODE FileName", "<CODE ScanPeriod=\"10ms\" FileName",
     "value-not-number", [](const DryRun &r) { return r.main().StratonInfo.ScanPeriod == 1; }},
    {"RecursiveInCapitalsIsNotRecursive", "Folder=\"Old\"", "Folder=\"Old\" Recursive=\"Yes\"",
     "value-not-accepted",
     [](const DryRun &r) {
         // "Yes" in capitals is not accepted, so the folder is still listed once but without the
         // recursive flag.
         return r.main().DeleteFolderName.size() == 1 && !r.main().DeleteFolderName[0].recursive;
     }},
    {"VarinfoTypeInCapitalsIsIgnored", "<var name=\"X\" type=\"INT\"/>",
     "<var name=\"X\" type=\"INT\"><varinfo type=\"Desc\" data=\"Counter\"/></var>",
     "value-not-accepted",
     [](const DryRun &r) {
         // The varinfo type "Desc" is not accepted, so the declaration still starts "X,INT" but
         // carries no "Counter" description.
         return r.state.GenTab->reLocVar.join(u'\n').startsWith(u"X,INT") &&
                !has(r.state.GenTab->reLocVar.join(u'\n'), "Counter");
     }},
    {"MacroCallWithoutItsArgumentLeavesThePlaceholder", "%%Twice(X)%%", "%%Twice()%%",
     "macro-argument-missing", [](const DryRun &r) { return has(r.code(), "%%0%% := %%0%%"); }},
    {"MacroNamedWithoutParenthesesLeavesThePlaceholder", "%%Twice(X)%%", "%%Twice%%",
     "macro-argument-missing", [](const DryRun &r) { return has(r.code(), "%%0%% := %%0%%"); }},
    {"SecondPlaceholderOfAMacroLineStays", "%%0%% := %%0%% * 2;", "%%0%% := %%1%% * 2;",
     "macro-placeholder-left", [](const DryRun &r) { return has(r.code(), "X := %%1%% * 2;"); }},
    {"TextBeforeAMacroCallIsDropped", "%%Twice(X)%%", "Y := %%Twice(X)%%", "text-beside-macro-call",
     [](const DryRun &r) { return !has(r.code(), "Y :="); }},
    {"SignalVariableInMainCodeStays", "X := %%Base%%;", "X := %%Tag%%;", "placeholder-left-in-code",
     [](const DryRun &r) { return has(r.code(), "X := %%Tag%%;"); }},
    {"OptionInBlockCodeStays", "(* %%Scan%% *)", "(* %%Scan%% *) %%option%%;",
     "placeholder-left-in-code",
     [](const DryRun &r) {
         // %%option%% is not filled inside block code, so it stays in block A_P.
         return r.block("A_P") && has(r.block("A_P")->reCode.join(u'\n'), "%%option%%");
     }},
    {"TwoCommentsInMainCodeLogADuplicate", "<MainCode><Main>",
     "<MainCode><!-- a --><!-- b --><Main>", "comment-in-section",
     [](const DryRun &r) { return r.texts().contains("Dublicate symbol in XML file :#comment"); }},
    {"FixedNameSignalVariableIsDeclaredPerSignal", "</DI>",
     "<globalvar name=\"Count\" type=\"INT\"/></DI>", "fixed-name-signal-variable",
     [](const DryRun &r) {
         // One globalvar with a fixed name inside DI is declared for each of the two DI rows, so
         // two lines start with "Count,".
         return r.state.GenTab->reGloVar.filter(QRegularExpression("^Count,")).size() == 2;
     }},
    {"UserInputsDifferingInCaseBothGetTheFirst", "<var name=\"X\"",
     "<UserInput name=\"base\" sheet=\"-1\" default=\"9\" type=\"int\"/><var name=\"X\"",
     "user-input-case-twin",
     [](const DryRun &r) { return has(r.code(), "X := 7;") && !has(r.code(), "X := 9;"); }},
    {"VariantOfAMainIncludeOptionNobodyAddsIsNeverUsed", "<Inputs>",
     "<Inputs MainIncludeOption=\"Extra\">", "main-include-option-unused",
     [](const DryRun &r) { return r.ok && !has(r.code(), "S1 := TRUE;"); }},
};

class RunAgreement : public ::testing::TestWithParam<Agreement> {};

} // namespace

// This baseline proves kSound itself is clean and generates, so a passing case owes its finding to
// the one replacement.
TEST(RunAgreement, TheSoundTemplateChecksCleanAndGenerates)
{
    EXPECT_EQ(ids(kSound), QStringList());
    const DryRun r(kSound);
    ASSERT_TRUE(r.ok) << r.texts().join('\n').toStdString();
    EXPECT_TRUE(has(r.code(), "S1 := TRUE;")) << r.code().toStdString();
    EXPECT_TRUE(has(r.code(), "X := X * 2;")) << r.code().toStdString();
    EXPECT_TRUE(r.block("A_P") && r.block("B_P")); // MaxIO 1: one block per signal
}

TEST_P(RunAgreement, TheRunDoesWhatTheCheckSays)
{
    const Agreement &a = GetParam();
    QByteArray xml = kSound;
    // Asserting the find text first makes a case whose text no longer occurs in kSound fail,
    // instead of testing the unchanged template.
    ASSERT_TRUE(xml.contains(a.find)) << a.find;
    xml.replace(a.find, a.replace);
    // Contains, not equality: a replacement may also cause other findings.
    EXPECT_THAT(ids(xml), ::testing::Contains(QString::fromLatin1(a.id)));
    const DryRun r(xml);
    EXPECT_TRUE(a.runDoesIt(r)) << r.code().toStdString() << "\n--- log:\n"
                                << r.texts().join('\n').toStdString();
}

// Each instance is named after its case, which needs case names that are valid test names.
INSTANTIATE_TEST_SUITE_P(Cases, RunAgreement, ::testing::ValuesIn(kCases),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(RunAgreement, TheGuidesSmallestTemplateChecksCleanAndRuns)
{
    QFile guide(QStringLiteral(TESSILY_FIXTURES "/../../docs/templates.md"));
    ASSERT_TRUE(guide.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(guide.readAll());
    const qsizetype from = text.indexOf("The smallest template that runs");
    ASSERT_GE(from, 0);
    // Adding 7 skips the "```xml\n" fence; the template runs up to the next "```".
    const qsizetype start = text.indexOf("```xml\n", from) + 7;
    const QByteArray xml = text.mid(start, text.indexOf("```", start) - start).toUtf8();

    EXPECT_EQ(ids(xml), QStringList());
    GenerationFixture run;
    run.writeTemplate(xml);
    // The rows hold only a header and END, so the smallest template must generate with no signals.
    run.signalRows = {{"Type"}, {"END"}};
    ASSERT_TRUE(run.generate()) << run.texts().join('\n').toStdString();
    EXPECT_TRUE(run.state.GenTab->reCode.join('\n').contains("Count := Count + 1;"));
}
