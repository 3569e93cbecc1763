/*
 * Reports template attribute values that a run would read other than as written, using a fixed
 * table of rules per element kind. CheckAttributeValues walks the root, the programs of the
 * Macros, MainCode and FunctionBlocks sections, and the children of SignalTypes, handing each
 * element found at its level to one ValueChecker. The checker applies every rule for the element's
 * kind and, for user inputs, also checks the range, adding each finding to the context's
 * diagnostics with the rule's effect text. A value holding "%%" is never checked, and each finding
 * carries a suggestion built from synonyms, the rule's words, number words or the value's own
 * leading digits.
 */
#include "check/ValuePass.h"

#include "check/CheckContext.h"
#include "common/LenientInt.h"
#include "template/TemplateFindings.h"
#include "template/TemplateVocabulary.h"

#include <QRegularExpression>

namespace {

using enum ElementKind;

// Integer: the value must pass tryReadInt; Words: the value must equal one of the rule's words
// exactly, case included.
enum class Accepts { Words, Integer };

// How the run reads one attribute. An attribute whose value holds a placeholder is filled in
// before it matters and is not checked.
struct ValueRule {
    ElementKind element;
    const char16_t *attribute;
    Accepts accepts;
    const char16_t *words;  // Words: the values the run tells apart, exact case, by blanks
    const char16_t *effect; // what the run does with any other value
};

// A kind may have several rules and element() applies all of them, so a UserInput element is
// checked for type, sheet, row and col. Integer rules leave words empty; check() never reads it
// for them.
constexpr ValueRule kRules[] = {
    {Code, u"MaxIO", Accepts::Integer, u"", u"sets no limit: every signal goes into one block"},
    {Code, u"Section", Accepts::Words, u"UDFB BEGIN END SFC CHILD",
     u"makes the program a BEGIN program"},
    {Code, u"Property", Accepts::Words, u"Struct", u"makes no structure of it"},
    {Code, u"SubProgram", Accepts::Words, u"0 1", u"takes it as \"0\": no sub-program"},
    {Code, u"Overwrite", Accepts::Words, u"0 1",
     u"takes it as \"1\": the program is replaced at every run (only \"0\" keeps it)"},
    {Code, u"UseMainVar", Accepts::Words, u"0 1",
     u"takes it as \"1\": the main program's user inputs fill it"},
    {Code, u"ScanPeriod", Accepts::Integer, u"", u"uses 1"},
    {Code, u"ScanPhase", Accepts::Integer, u"", u"uses 0"},
    {Code, u"Enabled", Accepts::Integer, u"", u"takes it as 1: the program is enabled"},
    {TextFile, u"Overwrite", Accepts::Words, u"0 1",
     u"takes any other number as \"0\" and any other text as \"1\": the file is overwritten"},
    {DeleteFolder, u"Recursive", Accepts::Words, u"yes no",
     u"takes it as \"no\": the folder's subfolders stay"},
    {UserInput, u"type", Accepts::Words, u"int bool real string", u"checks no value of this input"},
    {UserInput, u"sheet", Accepts::Integer, u"", u"takes it as -1: the default is used"},
    {UserInput, u"row", Accepts::Integer, u"", u"takes it as -1"},
    {UserInput, u"col", Accepts::Integer, u"", u"takes it as -1"},
    {VarInfo, u"type", Accepts::Words, u"desc tag profile embed", u"ignores this varinfo"},
    {VersionInfo, u"sheet", Accepts::Integer, u"", u"checks no version"},
    {VersionInfo, u"row", Accepts::Integer, u"", u"checks no version"},
    {VersionInfo, u"col", Accepts::Integer, u"", u"checks no version"},
    {GeneratorFlag, u"row", Accepts::Integer, u"", u"reads no cell: the default is used"},
    {GeneratorFlag, u"col", Accepts::Integer, u"", u"reads no cell: the default is used"},
};

// Words authors write for a flag, and the value the run would need for them.
struct Synonym {
    const char16_t *written;
    const char16_t *zeroOne; // for "0 1"
    const char16_t *yesNo;   // for "yes no"
};
// Matched case-insensitively after trimming, first match wins; for example "True" suggests "1"
// when the rule's words are "0 1" and "yes" when they are "yes no".
constexpr Synonym kSynonyms[] = {
    {u"no", u"0", u"no"},    {u"false", u"0", u"no"}, {u"off", u"0", u"no"}, {u"yes", u"1", u"yes"},
    {u"true", u"1", u"yes"}, {u"on", u"1", u"yes"},   {u"0", u"0", u"no"},   {u"1", u"1", u"yes"},
};

// The index is the number suggested: "Three" gives "3". Only zero to ten are known.
const char16_t *const kNumberWords[] = {u"zero", u"one",   u"two",   u"three", u"four", u"five",
                                        u"six",  u"seven", u"eight", u"nine",  u"ten"};

QStringList wordsOf(const char16_t *text)
{
    // Blanks are split with empty parts skipped, so a doubled blank makes no empty word and an
    // empty text gives an empty list.
    return QString::fromUtf16(text).split(u' ', Qt::SkipEmptyParts);
}

QString wordSuggestion(const QString &value, const QStringList &words)
{
    // List equality is ordered, so only the exact orders "0 1" and "yes no" used in kRules get
    // synonyms; other word lists go straight to nearestName.
    const bool zeroOne = words == QStringList{"0", "1"};
    const bool yesNo = words == QStringList{"yes", "no"};
    if (zeroOne || yesNo) {
        for (const Synonym &s : kSynonyms) {
            if (value.trimmed().compare(QStringView(s.written), Qt::CaseInsensitive) == 0)
                return QString::fromUtf16(zeroOne ? s.zeroOne : s.yesNo);
        }
    }
    return nearestName(value.trimmed(), words);
}

QString numberSuggestion(const QString &value)
{
    for (int n = 0; n < int(std::size(kNumberWords)); ++n) {
        if (value.trimmed().compare(QStringView(kNumberWords[n]), Qt::CaseInsensitive) == 0)
            return QString::number(n);
    }
    // Falls back to the leading integer, with an optional minus after any whitespace: "12 ms"
    // suggests "12"; a value without leading digits gives an empty suggestion because captured()
    // of a failed match is empty.
    static const QRegularExpression leading(QStringLiteral(R"(^\s*(-?\d+))"));
    return leading.match(value).captured(1);
}

// "10-10000" and the like: two numbers meant as a range.
QString rangeSuggestion(const QString &range)
{
    // The whole text must be two integers joined by a hyphen, en dash, colon, comma, dot, three
    // dots or "to": "10-10000" becomes "10..10000" and "-5 to 5" becomes "-5..5"; anything else
    // gives an empty suggestion.
    static const QRegularExpression pair(
        QStringLiteral(R"(^\s*(-?\d+)\s*(?:-|–|:|,|\.|\.\.\.|to)\s*(-?\d+)\s*$)"));
    const QRegularExpressionMatch m = pair.match(range);
    return m.hasMatch() ? m.captured(1) + QStringLiteral("..") + m.captured(2) : QString();
}

// Holds the context by reference; every finding goes to m_c.diagnostics, so the context must
// outlive the checker.
class ValueChecker {
public:
    explicit ValueChecker(CheckContext &c) : m_c(c) {}

    void element(const QDomElement &e, ElementKind kind)
    {
        for (const ValueRule &rule : kRules) {
            if (rule.element == kind)
                check(e, rule);
        }
        // The range check runs after the rules, so a user input's type finding comes before its
        // range finding.
        if (kind == UserInput)
            range(e);
    }

private:
    // An absent attribute or one holding a placeholder adds nothing; an Integer rule reports only
    // when tryReadInt fails, and a Words rule accepts an empty value. Example: Recursive="Yes" is
    // not in "yes no" (exact case), so it is reported with the suggestion "yes" from kSynonyms.
    void check(const QDomElement &e, const ValueRule &rule)
    {
        const QString name = QString::fromUtf16(rule.attribute);
        if (!e.hasAttribute(name))
            return;
        const QString value = e.attribute(name);
        if (value.contains(QStringLiteral("%%")))
            return;
        const auto at = m_c.diagnostics.attributeStart(e, name);
        const QString effect = QString::fromUtf16(rule.effect);
        if (rule.accepts == Accepts::Integer) {
            if (!tryReadInt(value))
                m_c.diagnostics.add(at, TemplateFinding::valueNotNumber(name, value, effect,
                                                                        numberSuggestion(value)));
            return;
        }
        const QStringList words = wordsOf(rule.words);
        if (value.isEmpty() || words.contains(value))
            return;
        m_c.diagnostics.add(at, TemplateFinding::valueNotWord(name, value, words, effect,
                                                              wordSuggestion(value, words)));
    }

    void range(const QDomElement &e)
    {
        const QString range = e.attribute(QStringLiteral("range"));
        const QString type = e.attribute(QStringLiteral("type"));
        if (range.isEmpty() || range.contains(QStringLiteral("%%")))
            return;
        const auto at = m_c.diagnostics.attributeStart(e, QStringLiteral("range"));
        const QString input = e.attribute(QStringLiteral("name"));
        if (type != u"int") {
            // A type in the wrong case is reported already; its range follows from it.
            if (type.compare(u"int", Qt::CaseInsensitive) != 0)
                m_c.diagnostics.add(at, TemplateFinding::rangeNotRead(input, type));
            return;
        }
        // indexOf returns -1 when ".." is absent and 0 when it opens the text, so both "10-100"
        // and "..10" are reported while "5.." passes.
        if (range.indexOf(QStringLiteral("..")) <= 0)
            m_c.diagnostics.add(
                at, TemplateFinding::rangeWithoutDots(range, input, rangeSuggestion(range)));
    }

    CheckContext &m_c;
};

// visit and visitChildren call each other, so one must be declared first.
void visitChildren(ValueChecker &check, const QDomElement &parent, Level level);

// The element is checked first; only variable elements and generator options have their children
// walked, each at its own level, and other kinds' children are not visited.
void visit(ValueChecker &check, const QDomElement &e, const ElementWord &word)
{
    check.element(e, word.kind);
    switch (word.kind) {
    case LocalVar:
    case GlobalVar:
    case RetainVar:
        visitChildren(check, e, Level::Variable);
        break;
    case ElementKind::GeneratorOptions:
        visitChildren(check, e, Level::GeneratorOptions);
        break;
    default:
        break;
    }
}

void visitChildren(ValueChecker &check, const QDomElement &parent, Level level)
{
    // Children whose names findElement does not know at this level are skipped here, along with
    // everything beneath them.
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (const ElementWord *word = findElement(level, e.nodeName()))
            visit(check, e, *word);
    }
}

} // namespace

// The walk covers the root, then the programs of each code section in turn, then the signal types.
void CheckAttributeValues(CheckContext &c)
{
    ValueChecker check(c);
    visitChildren(check, c.body, Level::Root);
    for (const char *section : {"Macros", "MainCode", "FunctionBlocks"})
        forEachProgram(c.body, QString::fromLatin1(section),
                       [&](const QDomElement &p) { visitChildren(check, p, Level::Program); });
    // Without a SignalTypes element this is a null element, whose firstChildElement is null too,
    // so the loop does not run.
    const QDomElement types = c.body.firstChildElement(QStringLiteral("SignalTypes"));
    for (QDomElement t = types.firstChildElement(); !t.isNull(); t = t.nextSiblingElement()) {
        // A child whose name is a word of the SignalTypes level is walked as a block of signal
        // variables; any other child is walked as a signal type.
        const bool variables = findElement(Level::SignalTypes, t.nodeName()) != nullptr;
        visitChildren(check, t, variables ? Level::SignalVariables : Level::SignalType);
    }
}
