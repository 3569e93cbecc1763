/*
 * Cuts Structured Text source into tokens that each carry their text, their kind and the line they
 * start on. A private cutter walks the text with a position and a line counter. One dispatch step
 * reads a single token and returns its kind. The text is passed over twice: once to count the
 * tokens and once to store them.
 */
#include "export/StTokens.h"

namespace {

bool isIdentifierStart(QChar c)
{
    return c.isLetter() || c == u'_';
}

bool isIdentifierPart(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Characters a literal after '#' may hold: based digits, durations (1h_30m, -5ms), dates and
// times (2026-01-01-12:00:00.5) and reals.
bool isLiteralPart(QChar c)
{
    // The '-' and '+' allow literals such as T#-5ms, and ':' allows times such as TOD#12:00.
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'#' || c == u':' || c == u'-' ||
           c == u'+';
}

class Cutter {
public:
    explicit Cutter(QStringView s) : m_s(s) {}

    // The tokens are counted in a first pass and the vector made that size: growing it by
    // doublings would briefly hold a large program's tokens twice, and half the last block
    // unused. Counting costs a fraction of what the translation of the tokens does.
    std::vector<StToken> run()
    {
        std::size_t count = 0;
        while (m_at < m_s.size()) {
            next();
            ++count;
        }
        // The counting pass moved both the position and the line counter, so both must start again
        // before the second pass.
        m_at = 0;
        m_line = 1;
        std::vector<StToken> tokens;
        tokens.reserve(count);
        while (m_at < m_s.size()) {
            const qsizetype start = m_at;
            // The line is read before the token is consumed. A block comment spanning several
            // lines therefore carries the line it starts on.
            const int line = m_line;
            const StToken::Kind kind = next();
            tokens.push_back({m_s.mid(start, m_at - start), kind, line});
        }
        return tokens;
    }

private:
    QChar at(qsizetype offset = 0) const
    {
        // Past the end this returns a null QChar, which is neither a space, a letter nor a digit.
        // That lets at(1) and at(2) look ahead safely at the end of the text.
        return m_at + offset < m_s.size() ? m_s[m_at + offset] : QChar();
    }
    void advance()
    {
        // Lines are counted only at '\n'. A "\r\n" pair counts once, and a lone '\r' does not
        // count.
        if (m_s[m_at] == u'\n')
            ++m_line;
        ++m_at;
    }

    StToken::Kind next()
    {
        const QChar c = at();
        if (c.isSpace()) {
            while (m_at < m_s.size() && at().isSpace())
                advance();
            return StToken::Blank;
        }
        if (c == u'(' && at(1) == u'*')
            return blockComment();
        if (c == u'/' && at(1) == u'/') {
            // The comment stops before the line break, so the break becomes part of the following
            // Blank token.
            while (m_at < m_s.size() && at() != u'\n' && at() != u'\r')
                advance();
            return StToken::LineComment;
        }
        if (c == u'\'' || c == u'"')
            return string(c);
        if (isIdentifierStart(c))
            return identifierOrTypedLiteral();
        if (c.isDigit())
            return number();
        // Every branch consumes at least one character, so the loops in run() always end.
        return symbol();
    }

    StToken::Kind blockComment()
    {
        advance();
        advance();
        while (m_at < m_s.size()) {
            if (at() == u'*' && at(1) == u')') {
                advance();
                advance();
                return StToken::BlockComment;
            }
            advance();
        }
        // An unclosed comment swallows the rest of the text.
        return StToken::Unfinished;
    }

    // A string ends at its quote on the same line; '$' escapes the next character.
    StToken::Kind string(QChar quote)
    {
        advance();
        while (m_at < m_s.size() && at() != u'\n' && at() != u'\r') {
            // A '$' and the character after it are skipped as a pair, so 'it$'s' is one String. A
            // '$' at the very end of the text is consumed as an ordinary character.
            if (at() == u'$' && m_at + 1 < m_s.size()) {
                advance();
                advance();
                continue;
            }
            if (at() == quote) {
                advance();
                return quote == u'\'' ? StToken::String : StToken::WString;
            }
            advance();
        }
        // Reaching a line break or the end of the text before the closing quote gives Unfinished,
        // and the break itself is left in place.
        return StToken::Unfinished;
    }

    StToken::Kind identifierOrTypedLiteral()
    {
        while (m_at < m_s.size() && isIdentifierPart(at()))
            advance();
        if (at() != u'#')
            return StToken::Identifier;
        advance();
        // For a typed string literal, string() consumes everything from the opening quote onwards,
        // and the whole token counts as a Number.
        if (at() == u'\'' || at() == u'"') // STRING#'text'
            return string(at()) == StToken::Unfinished ? StToken::Unfinished : StToken::Number;
        while (m_at < m_s.size() && isLiteralPart(at()))
            advance();
        return StToken::Number;
    }

    StToken::Kind number()
    {
        while (m_at < m_s.size()) {
            const QChar c = at();
            if (c.isLetterOrNumber() || c == u'_' || c == u'#') {
                // an exponent's sign: 1.5E-3
                if ((c == u'E' || c == u'e') && (at(1) == u'-' || at(1) == u'+') && at(2).isDigit())
                    advance();
                advance();
            } else if (c == u'.' && at(1).isDigit()) {
                advance();
            } else {
                break;
            }
        }
        return StToken::Number;
    }

    StToken::Kind symbol()
    {
        // Two-character operators are tried before single characters. Any other character becomes
        // a one-character Symbol.
        static const char *const kPairs[] = {":=", "=>", "<=", ">=", "<>", "**", ".."};
        for (const char *pair : kPairs) {
            if (at() == QLatin1Char(pair[0]) && at(1) == QLatin1Char(pair[1])) {
                advance();
                advance();
                return StToken::Symbol;
            }
        }
        advance();
        return StToken::Symbol;
    }

    QStringView m_s;
    qsizetype m_at = 0;
    int m_line = 1;
};

} // namespace

std::vector<StToken> tokenizeSt(QStringView source)
{
    return Cutter(source).run();
}
