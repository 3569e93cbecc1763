/*
 * Checks that CheckTemplateText turns text that is not well-formed XML into exactly one finding,
 * worded for the template author. Each kBroken row gives the bytes, the single expected printed
 * finding and its notes. The parameterised test compares the row with the finding and its notes. A
 * separate test feeds a byte that is not UTF-8 and checks both the finding and that declaring the
 * encoding makes the same bytes pass.
 */
#include "check/TemplateCheck.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

// A template that is no well-formed XML is reported in its author's terms: what is wrong, at
// the place to mend, with the other place it concerns as a note.

namespace {

// One table row: name is used as the generated test name, so it must be a valid identifier and
// unique in the table.
struct Broken {
    const char *name;
    QByteArray xml;
    QString expected;       // the one finding, as printed
    // Empty for findings that point at a single place; a mismatch also points back at the opening
    // tag.
    QStringList notes = {}; // "line:column: message"
};

// In ClosingTagMisspelt, "<T>" takes columns 1 to 3 and "<MainCode>" takes 4 to 13, so the finding
// sits at 1:14 and the note at 1:4.
const Broken kBroken[] = {
    {"EmptyFile", "",
     R"(t.xml: error: the file is empty; a template is one document element, such as <Template>...</Template> [empty-file])"},
    {"BlankFile", "  \n\n",
     R"(t.xml: error: the file is empty; a template is one document element, such as <Template>...</Template> [empty-file])"},
    {"DeclarationOnly", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n",
     R"(t.xml:1:1: error: the file holds only the XML declaration; the document element that holds the template, such as <Template>...</Template>, is missing [no-document-element])"},
    {"ClosingTagOfAnotherElement",
     "<T>\n<MainCode>\n  <Main><CODE>x;</CODE>\n</MainCode>\n</T>",
     R"(t.xml:4:1: error: closing tag </MainCode> does not match <Main>, the element still open here; is </Main> missing before it? [tag-mismatch])",
     {"3:3: <Main> opened here"}},
    {"ClosingTagMisspelt",
     "<T><MainCode></MainCdoe></T>",
     R"(t.xml:1:14: error: closing tag </MainCdoe> does not match <MainCode>, the element still open here [tag-mismatch])",
     {"1:4: <MainCode> opened here"}},
    {"UnclosedCdata",
     "<T><MainCode><Main>\n<CODE><![CDATA[\n  x := 1;\n</CODE>\n</Main></MainCode></T>\n",
     R"(t.xml:2:7: error: CDATA section without its closing "]]>"; everything after it would be its text [unclosed-cdata])"},
    {"ElementNeverClosed", "<T>\n  <MainCode>\n",
     R"(t.xml:2:3: error: element <MainCode> is never closed: </MainCode> is missing [unclosed-element])"},
};

class XmlError : public ::testing::TestWithParam<Broken> {};

} // namespace

TEST_P(XmlError, IsReportedInTheAuthorsTerms)
{
    const Broken &b = GetParam();
    const DiagnosticList list = CheckTemplateText(b.xml, QStringLiteral("t.xml"));
    // ASSERT rather than EXPECT, because front() on an empty list would be undefined.
    ASSERT_EQ(list.items().size(), 1u);
    const Diagnostic &d = list.items().front();
    EXPECT_EQ(d.text(), b.expected);
    // Notes are rebuilt in the same "line:column: message" form as Broken::notes, so a failure
    // prints both lists readably.
    QStringList notes;
    for (const DiagnosticNote &n : d.notes)
        notes.append(QStringLiteral("%1:%2: %3").arg(n.line).arg(n.column).arg(n.message));
    EXPECT_EQ(notes, b.notes);
}

// The fourth argument names each instance after Broken::name instead of an index.
INSTANTIATE_TEST_SUITE_P(Cases, XmlError, ::testing::ValuesIn(kBroken),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(XmlError, ByteThatIsNotUtf8IsPlacedWithItsFix)
{
    // "Café" written in Windows-1252 without a declaration saying so.
    const QByteArray xml = "<T>\n<MainCode><Main><CODE>(* Caf\xE9 *)</CODE></Main></MainCode></T>";
    QStringList found;
    // sorted() gives a fixed order, so the comparison with a one-element list does not depend on
    // the order findings were raised.
    for (const Diagnostic &d : CheckTemplateText(xml, QStringLiteral("t.xml")).sorted())
        found.append(d.text());
    EXPECT_EQ(
        found,
        QStringList{
            R"(t.xml:2:29: error: byte 0xe9 is not UTF-8, which the file is read as (it names no other encoding); save the file as UTF-8, or name its encoding in its first line: <?xml version="1.0" encoding="windows-1252"?> [not-utf8])"});

    // Declared, it is read as such.
    EXPECT_TRUE(CheckTemplateText("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n" + xml,
                                  QStringLiteral("t.xml"))
                    .items()
                    .empty());
}
