/*
 * Parses the statement part of a Structured Text program by recursive descent, checking its syntax
 * and recording how it uses names instead of building a tree. Tokens come from a Lexer with one
 * token of look-ahead. The first error throws SyntaxError, which run catches, so the result
 * carries that one problem. Every designator, call, assigned variable, output target, control
 * variable and named case label is appended to the result's uses. Expressions return a ValueShape
 * with what little is known of their value, which call arguments keep for the name check, and a
 * Nesting guard bounds how deep statements, expressions, brackets and argument lists may go.
 */
#include "Parser.h"

#include "Diagnostics.h"
#include "Lexer.h"
#include "Names.h"

#include <array>
#include <charconv>
#include <optional>
#include <utility>

namespace k5cmp {

namespace {

// Thrown by fail and caught only in run, so the first syntax problem ends the whole parse.
struct SyntaxError {
    Problem problem;
};

// Binary operators by precedence, loosest first; unary minus and NOT, then "**", bind
// tighter than all of them.
struct Operator {
    TokenKind kind;
    Keyword keyword;
    Symbol symbol;
};
// binary starts at row 0 and calls the next row for its operands, so later rows bind tighter: a OR
// b AND c parses as a OR (b AND c). Each row holds up to four operators.
constexpr std::array<std::array<Operator, 4>, 7> kLevels = {{
    {{{TokenKind::Keyword, Keyword::Or, Symbol::None}}},
    {{{TokenKind::Keyword, Keyword::Xor, Symbol::None}}},
    {{{TokenKind::Keyword, Keyword::And, Symbol::None},
      {TokenKind::Symbol, Keyword::None, Symbol::Ampersand}}},
    {{{TokenKind::Symbol, Keyword::None, Symbol::Equal},
      {TokenKind::Symbol, Keyword::None, Symbol::NotEqual}}},
    {{{TokenKind::Symbol, Keyword::None, Symbol::Less},
      {TokenKind::Symbol, Keyword::None, Symbol::LessEqual},
      {TokenKind::Symbol, Keyword::None, Symbol::Greater},
      {TokenKind::Symbol, Keyword::None, Symbol::GreaterEqual}}},
    {{{TokenKind::Symbol, Keyword::None, Symbol::Plus},
      {TokenKind::Symbol, Keyword::None, Symbol::Minus}}},
    {{{TokenKind::Symbol, Keyword::None, Symbol::Star},
      {TokenKind::Symbol, Keyword::None, Symbol::Slash},
      {TokenKind::Keyword, Keyword::Mod, Symbol::None}}},
}};

// The levels of kLevels whose operators compare: their result is a BOOL.
constexpr std::size_t kFirstComparisonLevel = 3;
// Level 3 holds = and <>, level 4 the ordering comparisons.
constexpr std::size_t kLastComparisonLevel = 4;

ValueShape typedValue(std::string type)
{
    ValueShape value;
    value.kind = ValueShape::Kind::Typed;
    value.type = std::move(type);
    return value;
}

// An integer written in `base`, '_' separators allowed.
ValueShape integerValue(std::string_view digits, int base)
{
    // Underscores are removed first: "1_000" becomes "1000".
    std::string plain;
    for (const char c : digits) {
        if (c != '_')
            plain += c;
    }
    ValueShape value;
    value.kind = ValueShape::Kind::IntegerLiteral;
    const auto [end, error] =
        std::from_chars(plain.data(), plain.data() + plain.size(), value.integer, base);
    // A value beyond long long still counts as an integer literal, flagged too large. Any other
    // conversion failure gives an Unknown shape.
    value.integerTooLarge = error == std::errc::result_out_of_range;
    if (error != std::errc() && !value.integerTooLarge)
        return ValueShape{};
    return value;
}

// 5, 1_000, 16#FF, 1.5E3, INT#5, REAL#1.5
ValueShape numberValue(std::string_view text)
{
    // The '#' test comes first, so a literal like 16#E0 is not taken for a real because of its
    // 'E'.
    const std::size_t hash = text.find('#');
    if (hash == std::string_view::npos) {
        if (text.find_first_of(".eE") != std::string_view::npos) {
            ValueShape value;
            value.kind = ValueShape::Kind::RealLiteral;
            return value;
        }
        return integerValue(text, 10);
    }
    // A prefix of 2, 8 or 16 is a base, e.g. 16#FF gives the integer 255. Any other prefix names a
    // type, e.g. INT#5 gives a typed INT, not an integer literal.
    const std::string prefix = foldedName(text.substr(0, hash));
    for (const int base : {2, 8, 16}) {
        if (prefix == std::to_string(base))
            return integerValue(text.substr(hash + 1), base);
    }
    return typedValue(prefix);
}

// T#1s, TIME#2h, D#2024-01-01, TOD#12:00:00, DT#...: the type the prefix names.
ValueShape durationOrDateValue(std::string_view text)
{
    // Maps the written prefix, in folded form, to a type name. A prefix not listed is taken as the
    // type itself, so TIME#2h gives TIME, while TIME_OF_DAY#... gives TOD.
    static const std::pair<const char *, const char *> kPrefixTypes[] = {
        {"T", "TIME"}, {"LT", "LTIME"},         {"D", "DATE"},  {"TIME_OF_DAY", "TOD"},
        {"DT", "DT"},  {"DATE_AND_TIME", "DT"}, {"TOD", "TOD"},
    };
    const std::string prefix = foldedName(text.substr(0, text.find('#')));
    for (const auto &[written, type] : kPrefixTypes) {
        if (prefix == written)
            return typedValue(type);
    }
    return typedValue(prefix);
}

// Keywords that end a statement list; the construct that opened the list checks which.
constexpr Keyword kListEnds[] = {Keyword::EndIf,   Keyword::Elsif,    Keyword::Else,
                                 Keyword::EndCase, Keyword::EndFor,   Keyword::EndWhile,
                                 Keyword::Until,   Keyword::EndRepeat};

class Parser {
public:
    // Reads the first token at once, so cur() is valid from the start.
    explicit Parser(std::string_view source) : m_lexer(source), m_current(m_lexer.next()) {}

    ParseResult run()
    {
        try {
            // The program is one statement list. A list-ending keyword at top level, such as a
            // stray END_IF, stops it and is then reported as unexpected.
            statementList(false);
            if (cur().kind != TokenKind::End)
                fail(cur().line, unexpected(describe(cur())));
        } catch (const SyntaxError &e) {
            // Only the first syntax problem is kept, and uses recorded before it stay in the
            // result.
            m_result.syntaxError = e.problem;
        }
        return std::move(m_result);
    }

private:
    // Counts one level of nesting for as long as it lives.
    class Nesting {
    public:
        Nesting(Parser &parser, int line) : m_parser(parser)
        {
            // Each guard adds one level for as long as it lives. Copying is deleted so the
            // destructor undoes the level exactly once.
            if (++m_parser.m_depth > kMaxNesting)
                m_parser.fail(line, nestedTooDeeply(kMaxNesting));
        }
        ~Nesting() { --m_parser.m_depth; }
        Nesting(const Nesting &) = delete;
        Nesting &operator=(const Nesting &) = delete;

    private:
        Parser &m_parser;
    };

    [[noreturn]] void fail(int line, std::string text) const
    {
        throw SyntaxError{Problem{line, std::move(text)}};
    }

    // The current token; a lexical problem there ends the parse with its own message.
    const Token &cur() const
    {
        // An Error token from the lexer carries its message as its text and stops the parse as
        // soon as it becomes current.
        if (m_current.kind == TokenKind::Error)
            fail(m_current.line, m_current.text);
        return m_current;
    }
    // The token after the current one; the only look-ahead the grammar needs.
    const Token &next()
    {
        // Fills m_next lazily and leaves m_current untouched, so references to cur() stay valid.
        // advance uses m_next before reading the lexer again, so tokens keep their order.
        if (!m_next)
            m_next = m_lexer.next();
        return *m_next;
    }
    void advance()
    {
        // Remembers the line of the token being consumed, for expectSemicolon.
        m_previousLine = m_current.line;
        if (m_next) {
            m_current = std::move(*m_next);
            m_next.reset();
        } else {
            m_current = m_lexer.next();
        }
    }
    int previousLine() const { return m_previousLine; }

    static bool isKeyword(const Token &t, Keyword k)
    {
        return t.kind == TokenKind::Keyword && t.keyword == k;
    }
    static bool isSymbol(const Token &t, Symbol s)
    {
        return t.kind == TokenKind::Symbol && t.symbol == s;
    }
    bool at(Keyword k) const { return isKeyword(cur(), k); }
    bool at(Symbol s) const { return isSymbol(cur(), s); }

    static std::string describe(const Token &t)
    {
        return t.kind == TokenKind::End ? std::string("the end of the program")
                                        : quotedName(t.text);
    }

    void expect(Keyword k)
    {
        if (!at(k))
            fail(cur().line, expectedButFound(quotedName(keywordText(k)), describe(cur())));
        advance();
    }
    void expect(Symbol s)
    {
        if (!at(s))
            fail(cur().line, expectedButFound(quotedName(symbolText(s)), describe(cur())));
        advance();
    }
    // A missing ';' is reported on the line of the statement that lacks it.
    void expectSemicolon()
    {
        if (!at(Symbol::Semicolon))
            fail(previousLine(), expectedButFound("';'", describe(cur())));
        advance();
    }
    void expectClosing(Keyword closing, const Token &opening)
    {
        if (!at(closing))
            fail(cur().line, notClosed(opening.text, opening.line, keywordText(closing)));
        advance();
    }

    bool atListEnd(bool inCase)
    {
        const Token &t = cur();
        if (t.kind == TokenKind::End)
            return true;
        if (t.kind == TokenKind::Keyword) {
            // Any list-ending keyword stops any list, and the construct around it then checks
            // whether it is its own end. Inside a CASE branch, the next label also ends the list.
            for (const Keyword k : kListEnds) {
                if (t.keyword == k)
                    return true;
            }
        }
        return inCase && atCaseLabel();
    }

    void statementList(bool inCase)
    {
        while (!atListEnd(inCase)) {
            if (at(Symbol::Semicolon)) {
                advance(); // an empty statement
                continue;
            }
            statement();
        }
    }

    void statement()
    {
        const Token &first = cur();
        // Every statement adds a nesting level, so nested IFs and loops are bounded by
        // kMaxNesting.
        const Nesting nesting(*this, first.line);
        // Counted before the kind is known, so a statement that then fails is counted too.
        ++m_result.statements;
        if (first.kind == TokenKind::Name)
            return assignmentOrCall();
        if (first.kind == TokenKind::Keyword) {
            switch (first.keyword) {
            case Keyword::If:
                return ifStatement();
            case Keyword::Case:
                return caseStatement();
            case Keyword::For:
                return forStatement();
            case Keyword::While:
                return whileStatement();
            case Keyword::Repeat:
                return repeatStatement();
            case Keyword::Exit:
                // m_loops counts the enclosing loop bodies, so EXIT inside an IF inside a loop is
                // allowed.
                if (m_loops == 0)
                    fail(first.line, exitOutsideLoop());
                advance();
                return expectSemicolon();
            case Keyword::Return:
                advance();
                return expectSemicolon();
            default:
                break;
            }
        }
        fail(first.line, unexpected(describe(first)));
    }

    void assignmentOrCall()
    {
        NameUse use = designator();
        if (use.kind == NameUse::Kind::Call) {
            m_result.uses.push_back(std::move(use));
            return expectSemicolon();
        }
        if (!at(Symbol::Assign))
            fail(cur().line, expectedButFound("':='", describe(cur())));
        advance();
        // The target is recorded as a write before its value is parsed, so its use comes before
        // the uses found in the expression.
        use.kind = NameUse::Kind::Write;
        m_result.uses.push_back(std::move(use));
        expression();
        expectSemicolon();
    }

    // name { .member | .bit | [index, ...] }, or name(arguments). Starts at a name.
    NameUse designator()
    {
        NameUse use;
        use.line = cur().line;
        use.path.push_back(PathPart{cur().text, false});
        advance();
        // A name directly followed by '(' is a call of that name.
        if (at(Symbol::LeftParen)) {
            use.kind = NameUse::Kind::Call;
            arguments(use);
            return use;
        }
        // Each pass consumes at least one token, so the source bounds the loop.
        for (;;) {
            if (at(Symbol::Dot)) {
                advance();
                if (cur().kind == TokenKind::Name) {
                    use.path.push_back(PathPart{cur().text, false});
                    advance();
                } else if (cur().kind == TokenKind::Number) {
                    advance(); // a bit of an integer ends the path
                    use.bitAccess = true;
                    break;
                } else {
                    fail(cur().line, expectedButFound("a member name", describe(cur())));
                }
            } else if (at(Symbol::LeftBracket)) {
                const Nesting nesting(*this, cur().line);
                advance();
                expression();
                while (at(Symbol::Comma)) {
                    advance();
                    expression();
                }
                expect(Symbol::RightBracket);
                // Every index expression is parsed, and its names become uses, but only the flag
                // is kept: a[i, j] and a[i][j] both just mark the part indexed.
                use.path.back().indexed = true;
            } else if (at(Symbol::LeftParen)) {
                // fbs[i](...) calls one of an array of instances; a member is never called
                if (use.path.size() != 1 || !use.path.back().indexed)
                    fail(cur().line, notCallableForm());
                use.kind = NameUse::Kind::Call;
                arguments(use);
                return use;
            } else {
                break;
            }
        }
        return use;
    }

    void arguments(NameUse &call)
    {
        const Nesting nesting(*this, cur().line);
        advance(); // '('
        // Empty parentheses give a call with no arguments.
        if (at(Symbol::RightParen)) {
            advance();
            return;
        }
        for (;;) {
            // A reference to the current token. next() leaves it in place, and its text is copied
            // into the formal before advance overwrites it.
            const Token &name = cur();
            // A name followed by ':=' is an input formal and one followed by '=>' an output
            // formal. Anything else, a lone name included, starts a positional expression.
            const bool formal = name.kind == TokenKind::Name && (isSymbol(next(), Symbol::Assign) ||
                                                                 isSymbol(next(), Symbol::Output));
            if (formal) {
                const bool output = isSymbol(next(), Symbol::Output);
                call.formals.push_back(NameUse::Formal{name.text, output, name.line, {}});
                // Steps over the name, then over the ':=' or '=>'.
                advance();
                advance();
                // An output formal's value shape stays empty; its target is recorded as a written
                // use instead.
                if (output)
                    outputTarget();
                else
                    call.formals.back().value = expression();
            } else {
                call.positional.push_back(expression());
            }
            // Positional and named arguments may be mixed in any order.
            if (at(Symbol::Comma)) {
                advance();
                continue;
            }
            if (!at(Symbol::RightParen))
                fail(cur().line, expectedButFound("',' or ')'", describe(cur())));
            advance();
            return;
        }
    }

    void outputTarget()
    {
        if (cur().kind != TokenKind::Name)
            fail(cur().line, expectedButFound("a variable", describe(cur())));
        NameUse target = designator();
        // A call cannot receive an output value.
        if (target.kind == NameUse::Kind::Call)
            fail(target.line, notAssignable());
        target.kind = NameUse::Kind::Write;
        m_result.uses.push_back(std::move(target));
    }

    ValueShape expression()
    {
        const Nesting nesting(*this, cur().line);
        return binary(0);
    }

    // A comparison gives a BOOL; what other operators give is left to the compiler proper.
    ValueShape binary(std::size_t level)
    {
        if (level == kLevels.size())
            return unary();
        ValueShape value = binary(level + 1);
        while (atOperator(level)) {
            advance();
            // The right operand's shape is not needed; the combined shape is decided below.
            binary(level + 1);
            const bool comparison = level >= kFirstComparisonLevel && level <= kLastComparisonLevel;
            // a < b gives a BOOL and a + 1 gives Unknown. Only the last operator applied counts,
            // so a = b AND c gives Unknown, because AND is not a comparison.
            value = comparison ? typedValue("BOOL") : ValueShape{};
        }
        return value;
    }

    bool atOperator(std::size_t level) const
    {
        const Token &t = cur();
        for (const Operator &op : kLevels[level]) {
            if (op.kind == TokenKind::Keyword && isKeyword(t, op.keyword))
                return true;
            if (op.kind == TokenKind::Symbol && isSymbol(t, op.symbol))
                return true;
        }
        return false;
    }

    // A sign keeps a literal a literal (-5 is an integer), NOT keeps a BOOL a BOOL.
    ValueShape unary()
    {
        // -5 stays the integer literal -5 and NOT TRUE stays a BOOL, while -x or NOT 5 become
        // Unknown. The operand is parsed by unary, which handles '**', so -2 ** 2 parses as -(2 **
        // 2) and gives Unknown.
        if (at(Symbol::Minus) || at(Symbol::Plus) || at(Keyword::Not)) {
            const Nesting nesting(*this, cur().line);
            const bool minus = at(Symbol::Minus), negation = at(Keyword::Not);
            advance();
            ValueShape value = unary();
            const bool literal = value.kind == ValueShape::Kind::IntegerLiteral ||
                                 value.kind == ValueShape::Kind::RealLiteral;
            const bool boolean = value.kind == ValueShape::Kind::Typed && value.type == "BOOL";
            if (negation ? !boolean : !literal)
                return ValueShape{};
            if (minus)
                value.integer = -value.integer;
            return value;
        }
        ValueShape value = primary();
        // A power's result is never a literal. The exponent is parsed by unary, so 2 ** -1 is
        // accepted.
        while (at(Symbol::Power)) {
            advance();
            unary();
            value = ValueShape{};
        }
        return value;
    }

    ValueShape primary()
    {
        const Token &t = cur();
        switch (t.kind) {
        case TokenKind::Number: {
            ValueShape value = numberValue(t.text);
            advance();
            return value;
        }
        case TokenKind::Literal: {
            ValueShape value = durationOrDateValue(t.text);
            advance();
            return value;
        }
        case TokenKind::String:
            advance();
            return typedValue("STRING");
        case TokenKind::Keyword:
            if (t.keyword == Keyword::True || t.keyword == Keyword::False) {
                advance();
                return typedValue("BOOL");
            }
            break;
        case TokenKind::Symbol:
            if (t.symbol == Symbol::LeftParen) {
                advance();
                // Parentheses pass the inner shape through, so (5) is still an integer literal.
                ValueShape value = expression();
                expect(Symbol::RightParen);
                return value;
            }
            break;
        case TokenKind::Name: {
            // designator may record its own uses, for indexes and arguments, before this push, so
            // size() - 1 is this use's own index.
            m_result.uses.push_back(designator());
            ValueShape value;
            value.kind = ValueShape::Kind::Name;
            value.use = m_result.uses.size() - 1;
            return value;
        }
        default:
            break;
        }
        fail(t.line, expectedButFound("an expression", describe(t)));
    }

    void ifStatement()
    {
        // Copied, not referenced: advance overwrites the current token, and expectClosing needs
        // the opening keyword's text and line.
        const Token opening = cur();
        advance();
        expression();
        expect(Keyword::Then);
        statementList(false);
        while (at(Keyword::Elsif)) {
            advance();
            expression();
            expect(Keyword::Then);
            statementList(false);
        }
        if (at(Keyword::Else)) {
            advance();
            statementList(false);
        }
        expectClosing(Keyword::EndIf, opening);
        expectSemicolon();
    }

    bool atCaseLabel()
    {
        const Token &t = cur();
        // A label is a number, a signed number, or a name followed by ':', ',' or '..'. A name
        // followed by ':=' starts a statement instead, since ':=' is a different symbol.
        if (t.kind == TokenKind::Number)
            return true;
        if (isSymbol(t, Symbol::Minus) || isSymbol(t, Symbol::Plus))
            return next().kind == TokenKind::Number;
        if (t.kind != TokenKind::Name)
            return false;
        const Token &following = next();
        return isSymbol(following, Symbol::Colon) || isSymbol(following, Symbol::Comma) ||
               isSymbol(following, Symbol::Range);
    }

    void caseValue()
    {
        if (at(Symbol::Minus) || at(Symbol::Plus))
            advance();
        if (cur().kind == TokenKind::Number)
            return advance();
        // A named label is recorded as a single-part use so the name check sees it.
        if (cur().kind == TokenKind::Name) {
            NameUse use;
            use.line = cur().line;
            use.path.push_back(PathPart{cur().text, false});
            m_result.uses.push_back(std::move(use));
            return advance();
        }
        fail(cur().line, expectedButFound("a case value", describe(cur())));
    }

    void caseStatement()
    {
        const Token opening = cur();
        advance();
        expression();
        expect(Keyword::Of);
        // Each pass reads one label list, such as 1, 3..5:, and then its statements up to the next
        // label or the end of the CASE.
        while (atCaseLabel()) {
            for (;;) {
                caseValue();
                if (at(Symbol::Range)) {
                    advance();
                    caseValue();
                }
                if (!at(Symbol::Comma))
                    break;
                advance();
            }
            expect(Symbol::Colon);
            // Passing true lets the next label end this branch.
            statementList(true);
        }
        if (at(Keyword::Else)) {
            advance();
            statementList(false);
        }
        expectClosing(Keyword::EndCase, opening);
        expectSemicolon();
    }

    void loopBody()
    {
        ++m_loops;
        statementList(false);
        --m_loops;
    }

    void forStatement()
    {
        const Token opening = cur();
        advance();
        if (cur().kind != TokenKind::Name)
            fail(cur().line, expectedButFound("the control variable", describe(cur())));
        NameUse control;
        // The control variable is recorded as written. FOR takes only a plain name here, not a
        // path.
        control.kind = NameUse::Kind::Write;
        control.line = cur().line;
        control.path.push_back(PathPart{cur().text, false});
        m_result.uses.push_back(std::move(control));
        advance();
        expect(Symbol::Assign);
        expression();
        expect(Keyword::To);
        expression();
        if (at(Keyword::By)) {
            advance();
            expression();
        }
        expect(Keyword::Do);
        loopBody();
        expectClosing(Keyword::EndFor, opening);
        expectSemicolon();
    }

    void whileStatement()
    {
        const Token opening = cur();
        advance();
        expression();
        expect(Keyword::Do);
        loopBody();
        expectClosing(Keyword::EndWhile, opening);
        expectSemicolon();
    }

    void repeatStatement()
    {
        const Token opening = cur();
        advance();
        // The body ends at UNTIL, which is a list end. The condition follows, and END_REPEAT
        // closes the statement.
        loopBody();
        expectClosing(Keyword::Until, opening);
        expression();
        expect(Keyword::EndRepeat);
        expectSemicolon();
    }

    Lexer m_lexer;
    Token m_current;
    std::optional<Token> m_next;
    // Starts at 1 so a line exists even before anything is consumed.
    int m_previousLine = 1;
    int m_depth = 0;
    int m_loops = 0;
    ParseResult m_result;
};

} // namespace

ParseResult parseProgram(std::string_view source)
{
    // Each call builds a fresh Parser, and its ParseResult is moved out.
    return Parser(source).run();
}

} // namespace k5cmp
