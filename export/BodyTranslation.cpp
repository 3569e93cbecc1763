#include "export/BodyTranslation.h"

#include "export/BitAccess.h"
#include "export/StTokens.h"

namespace {

// A define's value may name another define; a chain longer than this is a loop.
constexpr int kMaxDefineDepth = 16;

// Keywords after which a new statement starts.
bool opensStatements(const QString &upper)
{
    return upper == u"THEN" || upper == u"ELSE" || upper == u"DO" || upper == u"REPEAT";
}

// Standard functions, which the standard has no statement form for.
bool isStandardFunction(const QString &upper)
{
    static const QSet<QString> kFunctions = {
        "ABS",   "SQRT", "LN",     "LOG",    "EXP",    "SIN",     "COS", "TAN", "ASIN",
        "ACOS",  "ATAN", "EXPT",   "ADD",    "SUB",    "MUL",     "DIV", "MOD", "MOVE",
        "TRUNC", "SHL",  "SHR",    "ROL",    "ROR",    "SEL",     "MAX", "MIN", "LIMIT",
        "MUX",   "GT",   "GE",     "EQ",     "LE",     "LT",      "NE",  "LEN", "LEFT",
        "RIGHT", "MID",  "CONCAT", "INSERT", "DELETE", "REPLACE", "FIND"};
    return kFunctions.contains(upper) || upper.contains(QStringLiteral("_TO_"));
}

// "text" in the workbench is 'text' in the standard: $" needs no escape there, ' does.
QString singleQuoted(const QString &doubleQuoted)
{
    QString out = QStringLiteral("'");
    const QString inner = doubleQuoted.mid(1, doubleQuoted.size() - 2);
    for (qsizetype i = 0; i < inner.size(); ++i) {
        if (inner[i] == u'$' && i + 1 < inner.size()) {
            if (inner[i + 1] == u'"')
                out += u'"';
            else
                out += inner.mid(i, 2);
            ++i;
        } else if (inner[i] == u'\'') {
            out += QStringLiteral("$'");
        } else {
            out += inner[i];
        }
    }
    return out + u'\'';
}

class Translator {
public:
    Translator(const BodyContext &context, TranslatedBody &out) : c(context), m_out(out) {}

    void run(const std::vector<StToken> &tokens, int depth)
    {
        for (std::size_t i = 0; i < tokens.size(); ++i) {
            if (m_skip > 0) {
                --m_skip; // taken by the token before
                continue;
            }
            token(tokens, i, depth);
        }
    }

private:
    // The next token that is no blank or comment, or null.
    static const StToken *nextSignificant(const std::vector<StToken> &tokens, std::size_t i)
    {
        for (++i; i < tokens.size(); ++i)
            if (!isTrivia(tokens[i]))
                return &tokens[i];
        return nullptr;
    }

    void problem(int line, const QString &message)
    {
        const QString text = QStringLiteral("%1: %2").arg(line).arg(message);
        if (m_out.problems.isEmpty() || m_out.problems.back() != text) // %%Name%% is one
            m_out.problems << text;
    }

    void token(const std::vector<StToken> &tokens, std::size_t i, int depth)
    {
        const StToken &t = tokens[i];
        switch (t.kind) {
        case StToken::Blank:
        case StToken::BlockComment:
            m_out.text += t.text;
            return;
        case StToken::LineComment:
            m_out.text += QStringLiteral("(*") + commentSafe(t.text.mid(2).toString()) +
                          QStringLiteral(" *)");
            return;
        case StToken::Unfinished:
            problem(t.line, t.text.startsWith(u"(*")
                                ? QStringLiteral("a comment that is never closed")
                                : QStringLiteral("a string that does not end on its line"));
            m_out.text += t.text;
            return;
        case StToken::WString:
            m_out.text += singleQuoted(t.text.toString());
            break;
        case StToken::Identifier:
            identifier(tokens, i, depth);
            return;
        case StToken::Symbol:
            symbol(tokens, i);
            return;
        default:
            m_out.text += t.text;
            break;
        }
        m_atStatementStart = false;
        m_afterDot = t.text == u".";
    }

    void symbol(const std::vector<StToken> &tokens, std::size_t i)
    {
        const StToken &t = tokens[i];
        if (t.text == u";") {
            if (m_atStatementStart)
                return; // an empty statement: the standard has none
            m_out.text += m_bitWriteEnd;
            m_out.text += t.text;
            m_bitWriteEnd.clear();
            m_atStatementStart = true;
        } else {
            if (t.text == u"%")
                problem(t.line, QStringLiteral("a generator placeholder left in the code"));
            // a bit access of a variable is taken with its name; this one is of a member or
            // an element
            const StToken *next = nextSignificant(tokens, i);
            if (t.text == u"." && next && next->kind == StToken::Number)
                problem(t.line, QStringLiteral("a bit access of a member or an array element "
                                               "has no standard form the export writes: copy "
                                               "the value into a variable first"));
            if (t.text == u"(")
                ++m_parens;
            else if (t.text == u")" && m_parens > 0)
                --m_parens;
            m_out.text += t.text;
            // a CASE label ends with a lone colon
            m_atStatementStart = t.text == u":";
        }
        m_afterDot = t.text == u".";
    }

    void identifier(const std::vector<StToken> &tokens, std::size_t i, int depth)
    {
        const StToken &t = tokens[i];
        const QString upper = t.text.toString().toUpper();
        const StToken *next = nextSignificant(tokens, i);
        const bool member = m_afterDot;
        const bool formal = m_parens > 0 && next && (next->text == u":=" || next->text == u"=>");
        const bool start = m_atStatementStart;
        m_atStatementStart = opensStatements(upper);
        m_afterDot = t.text == u".";
        if (member || formal) {
            m_out.text += t.text;
            return;
        }
        if (bitAccess(tokens, i, start))
            return;
        if (const auto define = c.defines.constFind(upper); define != c.defines.cend()) {
            m_atStatementStart = start;
            defineValue(t, *define, depth);
            return;
        }
        const bool call = next && next->text == u"(";
        if (start && call) {
            if (const auto child = c.childInstances.constFind(upper);
                child != c.childInstances.cend()) {
                m_out.text += *child;
                m_out.usedNames.insert(child->toUpper());
                return;
            }
            if (const auto result = c.functionResults.constFind(upper);
                result != c.functionResults.cend()) {
                const QString discard = discardVariableName(*result);
                m_out.discards.emplace(*result, discard);
                m_out.text += discard + QStringLiteral(" := ");
                m_out.text += t.text;
                return;
            }
            if (isStandardFunction(upper)) {
                problem(t.line, QStringLiteral("the function %1 is called as a statement, which "
                                               "the standard has no form for: assign its result")
                                    .arg(t.text));
            }
        }
        if (!m_atStatementStart)
            m_out.usedNames.insert(upper);
        m_out.text += t.text;
    }

    // name.N: a bit of an integer or bit string variable, read or (at a statement's start,
    // before :=) written. True when the tokens up to N (and the :=) are taken.
    bool bitAccess(const std::vector<StToken> &tokens, std::size_t i, bool start)
    {
        std::size_t dot = i + 1;
        while (dot < tokens.size() && isTrivia(tokens[dot]))
            ++dot;
        std::size_t number = dot + 1;
        while (number < tokens.size() && isTrivia(tokens[number]))
            ++number;
        if (number >= tokens.size() || tokens[dot].text != u"." ||
            tokens[number].kind != StToken::Number)
            return false;
        const StToken &name = tokens[i];
        bool isInteger = false;
        const int bit = tokens[number].text.toInt(&isInteger);
        const QString type =
            c.variableType ? c.variableType(name.text.toString().toUpper()) : QString();
        const int width = bitWidth(type);
        if (!isInteger || width == 0 || bit < 0 || bit >= width) {
            problem(name.line,
                    QStringLiteral("the bit access %1.%2 needs a variable of an integer or bit "
                                   "string type and a bit it holds")
                        .arg(name.text, tokens[number].text));
            return false;
        }
        m_out.usedNames.insert(name.text.toString().toUpper());
        m_skip = number - i;
        const StToken *after = nextSignificant(tokens, number);
        if (start && after && after->text == u":=") {
            const BitWrite parts = bitWriteParts(name.text.toString(), type, bit);
            m_out.text += parts.before;
            m_bitWriteEnd = parts.after;
            std::size_t last = std::size_t(after - &tokens[0]);
            while (last + 1 < tokens.size() && tokens[last + 1].kind == StToken::Blank)
                ++last; // the value follows the opening parenthesis directly
            m_skip = last - i;
            m_atStatementStart = false;
            m_afterDot = false;
            return true;
        }
        m_out.text += bitReadExpression(name.text.toString(), type, bit);
        m_atStatementStart = false;
        m_afterDot = false;
        return true;
    }

    // A define's value in place of its name: a value of one token as it is, a longer one in
    // parentheses so that it keeps its meaning inside an expression.
    void defineValue(const StToken &name, const QString &value, int depth)
    {
        if (depth >= kMaxDefineDepth) {
            problem(
                name.line,
                QStringLiteral("the define %1 names itself through other defines").arg(name.text));
            m_out.text += name.text;
            return;
        }
        const QString trimmed = value.trimmed(); // the tokens view it
        std::vector<StToken> tokens = tokenizeSt(trimmed);
        int significant = 0;
        for (StToken &t : tokens) {
            t.line = name.line; // problems inside the value are the using line's
            significant += isTrivia(t) ? 0 : 1;
        }
        const bool signedNumber = significant == 2 && (tokens.front().text == u"-") &&
                                  tokens.back().kind == StToken::Number;
        const bool wrap = significant > 1 && !signedNumber;
        const bool start = m_atStatementStart;
        if (wrap)
            m_out.text += u'(';
        for (std::size_t i = 0; i < tokens.size(); ++i)
            token(tokens, i, depth + 1);
        if (wrap)
            m_out.text += u')';
        m_atStatementStart = start && significant == 0;
    }

    const BodyContext &c;
    TranslatedBody &m_out;
    bool m_atStatementStart = true;
    int m_parens = 0;
    bool m_afterDot = false; // the last significant token was "."
    std::size_t m_skip = 0;  // tokens taken ahead by the one before
    QString m_bitWriteEnd;   // what closes a bit write at its statement's end
};

} // namespace

QString discardVariableName(const QString &type)
{
    return QStringLiteral("TessilyDiscard") + type;
}

QString commentSafe(QString text)
{
    text.replace(QStringLiteral("(*"), QStringLiteral("( *"));
    text.replace(QStringLiteral("*)"), QStringLiteral("* )"));
    return text;
}

TranslatedBody translateBody(const QString &source, const BodyContext &context)
{
    TranslatedBody out;
    // the translation is about as long as the source: reserved, the text is not copied on
    // each doubling
    out.text.reserve(source.size() + source.size() / 8);
    Translator(context, out).run(tokenizeSt(source), 0);
    return out;
}
