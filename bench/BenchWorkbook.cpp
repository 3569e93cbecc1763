/*
 * Builds the benchmark's input pair in a temporary folder. The first part is an expansion template
 * written as bench.xml. The second is a workbook, bench.xlsx, with a Settings sheet and a Signals
 * sheet of the requested size. The workbook is written in one of three forms chosen by BenchForm.
 * benchFormArgument and benchFormFromArgument convert each form to and from its argument spelling,
 * and benchFormName gives its label for printed tables.
 */
#include "BenchWorkbook.h"

#include "ToolWrittenXlsx.h"
#include "tools/WorkbookWriter.h"

#include <QFile>
#include <QTemporaryDir>

namespace {

// Six signal types over twelve columns; SPI and MEAS collect into blocks of 16 signals made
// from two function-block templates; IOA, Port and Chan are user inputs with ranges.
const char *const kTemplate = R"(<?xml version="1.0"?>
<Bench>
  <VersionInfo version="1.0" sheet="1" row="7" col="2"/>
  <Macros><Count><CODE>%%0%% := %%0%% + 1;</CODE></Count></Macros>
  <MainCode>
    <Main>
      <UserInput name="CASDU" sheet="1" row="8" col="2" default="1" type="int" range="1..65534"/>
      <globalvar name="Cycles" type="DINT"/>
      <CODE FileName="Main"><![CDATA[
        %%Count(Cycles)%%
        (* %%Calls%% *)
        (* %%Doubles%% *)
        (* %%Commands%% *)
        (* %%Counters%% *)
        (* %%Setpoints%% *)
      ]]></CODE>
    </Main>
  </MainCode>
  <FunctionBlocks>
    <InputBlock>
      <Calls TemplateCreate="yes">%%option%%();</Calls>
      <CODE MaxIO="16" Section="CHILD" SubProgram="1"><![CDATA[
        (* %%Scan%% *)
      ]]></CODE>
    </InputBlock>
    <MeasBlock>
      <Calls TemplateCreate="yes">%%option%%();</Calls>
      <CODE MaxIO="16" Section="CHILD" SubProgram="1"><![CDATA[
        (* %%Cyclic%% *)
      ]]></CODE>
    </MeasBlock>
  </FunctionBlocks>
  <SignalTypes>
    <Variables>
      <SignalTypeSheet>2</SignalTypeSheet>
      <SignalTypeStartRow>2</SignalTypeStartRow>
      <SignalTypeColon>1</SignalTypeColon>
      <RowDisableColon>2</RowDisableColon>
      <Tag>3</Tag><Desc>4</Desc><Scale>8</Scale><Unit>9</Unit><Group>10</Group><Note>11</Note><Extra>12</Extra>
      <UserInput name="IOA" sheet="2" row="2" col="5" default="0" type="int" range="1..16777215"/>
      <UserInput name="Port" sheet="2" row="2" col="6" default="1" type="int" range="1..64"/>
      <UserInput name="Chan" sheet="2" row="2" col="7" default="1" type="int" range="1..64"/>
    </Variables>
    <SPI>
      <globalvar name="%%Tag%%" type="BOOL"><varinfo type="desc" data="%%Desc%%"/></globalvar>
      <Scan option="_I%%Port%%" template="InputBlock">%%Tag%% := DI(%%Port%%, %%Chan%%); (* %%IOA%% *)</Scan>
    </SPI>
    <DPI>
      <globalvar name="%%Tag%%" type="INT"><varinfo type="desc" data="%%Desc%%"/></globalvar>
      <Doubles>%%Tag%% := DP(%%Port%%, %%Chan%%, %%#INC#Chan%%); (* %%IOA%% %%Group%% *)</Doubles>
    </DPI>
    <MEAS>
      <globalvar name="%%Tag%%" type="REAL"><varinfo type="desc" data="%%Desc%% [%%Unit%%]"/></globalvar>
      <Cyclic option="_M%%Port%%" template="MeasBlock">%%Tag%% := AI(%%Port%%, %%Chan%%) * %%Scale%%;</Cyclic>
    </MEAS>
    <SCO>
      <globalvar name="%%Tag%%_Cmd" type="BOOL"/>
      <Commands>DO(%%Port%%, %%Chan%%, %%Tag%%_Cmd); (* %%IOA%% %%Note%% *)</Commands>
    </SCO>
    <CNT>
      <retainvar name="%%Tag%%" type="DINT"/>
      <Counters>%%Tag%% := CNT(%%Port%%, %%Chan%%); (* %%Extra%% *)</Counters>
    </CNT>
    <SP>
      <globalvar name="%%Tag%%" type="REAL"/>
      <Setpoints>AO(%%Port%%, %%Chan%%, %%Tag%%);</Setpoints>
    </SP>
  </SignalTypes>
</Bench>
)";

// These are the same names as the template's SignalTypes elements; signal i gets kTypes[i % 6], so
// the six types share the rows evenly.
const char *const kTypes[] = {"SPI", "DPI", "MEAS", "SCO", "CNT", "SP"};

} // namespace

const char *benchFormName(BenchForm form)
{
    switch (form) {
    case BenchForm::Synthetic:
        return "synthetic";
    case BenchForm::InlineStrings:
        return "inline strings";
    case BenchForm::SharedStringsAndStyles:
        return "shared strings, styles";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

QString benchFormArgument(BenchForm form)
{
    switch (form) {
    case BenchForm::Synthetic:
        return QStringLiteral("synthetic");
    case BenchForm::InlineStrings:
        return QStringLiteral("inline");
    case BenchForm::SharedStringsAndStyles:
        return QStringLiteral("shared");
    }
    return {};
}

std::optional<BenchForm> benchFormFromArgument(const QString &argument)
{
    for (const BenchForm form :
         {BenchForm::Synthetic, BenchForm::InlineStrings, BenchForm::SharedStringsAndStyles}) {
        // Matches the exact spelling benchFormArgument gives: "inline" gives InlineStrings, while
        // "Inline" gives none.
        if (benchFormArgument(form) == argument)
            return form;
    }
    return std::nullopt;
}

QString writeBenchInputs(const QTemporaryDir &dir, int signalCount, BenchForm form)
{
    QFile xml(dir.filePath("bench.xml"));
    // A template that cannot be written ends the process, since no run can follow without it.
    if (!xml.open(QIODevice::WriteOnly) || xml.write(kTemplate) < 0)
        qFatal("cannot write the template");
    xml.close();
    // Rows 7 and 8 of this sheet hold the version 1.0 and CASDU 7 in column 2, the cells the
    // template's VersionInfo and CASDU UserInput name. Template names bench.xml, written beside
    // the workbook.
    SheetContent settings{"Settings",
                          {{"Bench"},
                           {"Template", "bench.xml"},
                           {"Project", "Bench"},
                           {"Address", "127.0.0.1"},
                           {"Main type", "Main"},
                           {"Main name", "Main"},
                           {"Version", "1.0"},
                           {"CASDU", 7}}};
    // The header row matches the template's column numbers: Type in 1, the row-disable column Off
    // in 2, IOA, Port and Chan in 5 to 7, and Tag to Extra where its Variables place them. Signal
    // rows start at row 2.
    SheetContent sheet{"Signals",
                       {{"Type", "Off", "Tag", "Desc", "IOA", "Port", "Chan", "Scale", "Unit",
                         "Group", "Note", "Extra"}}};
    // One header, signalCount signals and the END row.
    sheet.rows.reserve(signalCount + 2);
    for (int i = 0; i < signalCount; ++i) {
        // Traced for i = 130: type CNT, Off empty (130 % 97 is 33), tag Sig_130, IOA 1130, Port 1
        // + 2 = 3, Chan 1 + 2 = 3, group G0. Port and Chan stay in 1..64, the range the template's
        // UserInputs allow; every 97th signal from 0 gets x in Off.
        sheet.rows.push_back({kTypes[i % 6], i % 97 == 0 ? QVariant("x") : QVariant(),
                              QStringLiteral("Sig_%1").arg(i),
                              QStringLiteral("Signal number %1").arg(i), 1000 + i,
                              1 + (i / 64) % 64, 1 + i % 64, 0.5, "kV",
                              QStringLiteral("G%1").arg(i % 10), "note", i});
    }
    sheet.rows.push_back({"END"});
    const QString book = dir.filePath("bench.xlsx");
    if (form == BenchForm::Synthetic) {
        writeXlsx(book, {settings, sheet});
    } else {
        // The other two forms go through writeToolXlsx; the rows are moved, since settings and
        // sheet are not used after this.
        writeToolXlsx(
            book, {{settings.name, std::move(settings.rows)}, {sheet.name, std::move(sheet.rows)}},
            form == BenchForm::InlineStrings ? ToolForm::InlineStrings
                                             : ToolForm::SharedStringsAndStyles);
    }
    return book;
}
