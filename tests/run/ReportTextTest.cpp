#include "common/CommaText.h"
#include "run/HtmlBuffer.h"
#include "run/ReportView.h"

#include <array>
#include <gtest/gtest.h>

namespace {

// The page's texts are escaped and encoded as QString's own escaping and UTF-8 encoding
// would: the same bytes, whatever characters a workbook holds.
TEST(HtmlBuffer, TextsAreEscapedAndEncodedAsQtWould)
{
    const QString texts[] = {
        QString(),
        QStringLiteral("Sig_1 := DI(1, 2);"),
        QStringLiteral("a < b && c > \"d\""),
        QStringLiteral("Überdruck 5 °C, 3 €"),
        QStringLiteral("ends with &"),
        QString::fromUtf8("\xF0\x9D\x84\x9E clef, a pair of UTF-16 units"),
        QStringLiteral("tab\there\nnew line"),
        // Long enough to be copied eight units at a time: an entity or a character beyond
        // ASCII at each place of an eight-unit block, and at the very end.
        QStringLiteral("abcdefgh&bcdefgh<ijklmno>pqrstuvwxy\"z0123456"),
        QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef"),
        QStringLiteral("1234567é1234567\u00801234567\u07FF12345678\u0800end"),
        QStringLiteral("Signal number 12345678 <in> \"quotes\" & more text after it"),
        QStringLiteral("exactly8exactly8exactly8&"),
        QString::fromUtf8("twelve units\xF0\x9D\x84\x9Etwelve units"),
    };
    for (const QString &text : texts) {
        SCOPED_TRACE(text.toStdString());
        HtmlBuffer out;
        out << text;
        EXPECT_EQ(out.take(), text.toHtmlEscaped().toUtf8());
    }
}

TEST(HtmlBuffer, EveryCharacterAtEveryPlaceOfALongTextIsEncoded)
{
    // Each special or non-ASCII unit at each place of two eight-unit blocks, in content and
    // as markup (not escaped), against Qt's own escaping and encoding.
    const char16_t specials[] = {u'&', u'<', u'>', u'"', 0x7F, 0x80, 0xE9, 0x20AC, 0xFFFF};
    for (const char16_t special : specials) {
        for (int place = 0; place < 17; ++place) {
            QString text = QStringLiteral("abcdefghijklmnopq");
            text[place] = QChar(special);
            SCOPED_TRACE(place);
            HtmlBuffer out;
            out << text;
            out.markup(text);
            EXPECT_EQ(out.take(), text.toHtmlEscaped().toUtf8() + text.toUtf8()) << int(special);
        }
    }
}

TEST(HtmlBuffer, HalfASurrogatePairBecomesTheReplacementCharacter)
{
    const char16_t units[] = {u'a', 0xD834, u'b', 0xDD1E};
    HtmlBuffer out;
    out << QStringView(units, 4);
    EXPECT_EQ(out.take(), QByteArray("a\xEF\xBF\xBD"
                                     "b\xEF\xBF\xBD"));
}

TEST(HtmlBuffer, MarkupNumbersAndColumnsGoInAsTheyAre)
{
    HtmlBuffer out;
    out << "<td>" << 'x' << 42 << -7 << qsizetype(1234567890123) << QByteArray("<b>");
    out.markup(u"<svg>é</svg>");
    out.padded(7, 4);
    out.padded(12345, 3);
    out.leftJustified(u"ab", 4) << '|';
    out.leftJustified(u"<long>", 2) << '|';
    EXPECT_EQ(out.take(), QByteArray("<td>x42-71234567890123<b><svg>\xC3\xA9</svg>   712345ab  "
                                     "|&lt;long&gt;|"));
}

TEST(HtmlBuffer, APageLargerThanItsFirstReserveComesOutWhole)
{
    HtmlBuffer out;
    out.reserve(16);
    QByteArray expected;
    for (int i = 0; i < 20000; ++i) {
        out << "<tr id=r" << i << '>' << QStringLiteral("ä&");
        expected += "<tr id=r" + QByteArray::number(i) + ">\xC3\xA4&amp;";
    }
    EXPECT_EQ(out.size(), expected.size());
    EXPECT_EQ(out.take(), expected);
    EXPECT_EQ(out.take(), QByteArray()) << "taken: empty";
}

// The report reads only a variable line's name and type; it must read them as the run does.
TEST(VariableNameAndType, ReadsTheFirstTwoItemsAsCommaTextDoes)
{
    const QString lines[] = {
        QStringLiteral("Sig_1,INT"),
        QStringLiteral("Sig_1,INT,\"desc=Signal 1, first\",retain"),
        QStringLiteral("  Sig_2  REAL  x"),
        QStringLiteral("Sig_3 , BOOL"),
        QStringLiteral("\"quoted \"\"name\"\"\",DINT"),
        QStringLiteral("\"open quote,DINT"),
        QStringLiteral(",TIME"),
        QStringLiteral("Only"),
        QStringLiteral("Trailing,"),
        QStringLiteral(""),
        QStringLiteral("   "),
        QStringLiteral("a,\"b c\",d"),
        QStringLiteral("\tTab\tSTRING"),
    };
    for (const QString &line : lines) {
        SCOPED_TRACE(line.toStdString());
        const QStringList items = splitCommaText(line);
        const auto [name, type] = variableNameAndType(line);
        EXPECT_EQ(name, items.value(0));
        EXPECT_EQ(type, items.value(1));
    }
}

// Each row's view holds the variables it made and its code lines as ranges of adjacent lines,
// a new range where a line is skipped or the program changes.
TEST(RunView, RowsGetTheirVariablesAndAdjacentCodeLinesAsRanges)
{
    GenerationProvenance p;
    p.rows.resize(3);
    p.rows[0].row = 2;
    p.rows[1].row = 3;
    p.rows[2].row = 5; // a row after a gap: found by its number, not its place
    p.origins = {{2, -1, OriginKind::SignalCode},
                 {3, -1, OriginKind::SignalCode},
                 {5, -1, OriginKind::SignalVariable},
                 {-1, -1, OriginKind::TemplateText}};
    ProgramRecord main;
    main.name = QStringLiteral("Main");
    main.written = true;
    main.lines[int(LineList::Code)] = QStringList(6, QStringLiteral("x;"));
    main.origins[int(LineList::Code)] = {0, 1, 1, 1, 3, 1};
    main.lines[int(LineList::Global)] = {QStringLiteral("A,INT"), QStringLiteral("B,BOOL")};
    main.origins[int(LineList::Global)] = {2, 1};
    ProgramRecord block;
    block.name = QStringLiteral("FB");
    block.lines[int(LineList::Code)] = QStringList(2, QStringLiteral("y;"));
    block.origins[int(LineList::Code)] = {3, 0};
    block.lines[int(LineList::Local)] = {QStringLiteral("C,REAL")};
    block.origins[int(LineList::Local)] = {0};
    p.programs = {main, block};

    const RunView view(p);
    const auto ranges = [&](std::size_t row) {
        std::vector<std::array<int, 3>> result;
        for (const CodeRange &c : view.rows[row].code)
            result.push_back({c.program, c.first, c.last});
        return result;
    };
    const auto names = [&](std::size_t row) {
        QStringList result;
        for (const ReportVariable &v : view.rows[row].variables)
            result << v.name + u' ' + v.type;
        return result;
    };
    EXPECT_EQ(ranges(0), (std::vector<std::array<int, 3>>{{0, 1, 1}, {1, 2, 2}}));
    EXPECT_EQ(ranges(1), (std::vector<std::array<int, 3>>{{0, 2, 4}, {0, 6, 6}}));
    EXPECT_TRUE(ranges(2).empty());
    EXPECT_EQ(names(0), QStringList{QStringLiteral("C REAL")});
    EXPECT_EQ(names(1), QStringList{QStringLiteral("B BOOL")});
    EXPECT_EQ(names(2), QStringList{QStringLiteral("A INT")});
}

TEST(SheetColumn, LettersAsOnTheSheet)
{
    const struct {
        int column;
        const char *letters;
    } cases[] = {{0, ""},    {-3, ""},    {1, "A"},     {26, "Z"},      {27, "AA"},
                 {52, "AZ"}, {702, "ZZ"}, {703, "AAA"}, {16384, "XFD"}, {2147483647, "FXSHRXW"}};
    for (const auto &c : cases)
        EXPECT_EQ(sheetColumn(c.column), QLatin1String(c.letters)) << c.column;
}

} // namespace
