/*
 * Turns the embedded declaration source of the device's firmware I/O functions into
 * FirmwareFunction records and finds them by name. DeclarationReader tokenizes the whole source up
 * front and walks it with an index. Each helper consumes one token and throws std::runtime_error
 * when that token is not the one the form requires. firmwareFunctions parses the embedded bytes on
 * first use and keeps the result for the life of the program, and findFirmwareFunction searches
 * that list.
 */
#include "FirmwareLibrary.h"

#include "Lexer.h"
#include "Names.h"

#include <cstddef>
#include <stdexcept>

extern const unsigned char kK5cmpFirmwareIo[];
extern const std::size_t kK5cmpFirmwareIo_size;

namespace k5cmp {

namespace {

// Walks the tokens of the declarations; every step checks what it takes, so a source of
// another form is an error, never a wrong table.
class DeclarationReader {
public:
    explicit DeclarationReader(std::string_view source) : m_tokens(tokenize(source)) {}

    std::vector<FirmwareFunction> read()
    {
        std::vector<FirmwareFunction> functions;
        // Stops only at the End token. take never moves past End or Error, so the index never runs
        // beyond that token.
        while (m_tokens[m_at].kind != TokenKind::End)
            functions.push_back(function());
        return functions;
    }

private:
    const Token &take()
    {
        const Token &t = m_tokens[m_at];
        // An Error token from the lexer counts as an early end, its text naming the problem.
        if (t.kind == TokenKind::End || t.kind == TokenKind::Error)
            throw std::runtime_error("firmware declarations end early at line " +
                                     std::to_string(t.line) + ": " + t.text);
        ++m_at;
        return t;
    }
    std::string name()
    {
        const Token &t = take();
        if (t.kind != TokenKind::Name)
            throw std::runtime_error("firmware declarations: a name expected at line " +
                                     std::to_string(t.line));
        return t.text;
    }
    void word(const char *expected)
    {
        // Compares the folded name, so the keywords match in any letter case.
        if (foldedName(name()) != expected)
            throw std::runtime_error(std::string("firmware declarations: ") + expected +
                                     " expected");
    }
    void symbol(Symbol expected)
    {
        if (take().symbol != expected)
            throw std::runtime_error(std::string("firmware declarations: '") +
                                     symbolText(expected) + "' expected");
    }

    FirmwareFunction function()
    {
        FirmwareFunction f;
        word("FUNCTION");
        f.name = name();
        symbol(Symbol::Colon);
        // Types are stored folded so they compare with the upper-case type names elsewhere, while
        // function and input names keep their written spelling.
        f.returnType = foldedName(name());
        word("VAR_INPUT");
        // Each input is "name : type ;". The loop ends when the name read is END_VAR, so an empty
        // VAR_INPUT block is accepted.
        for (;;) {
            const std::string input = name();
            if (foldedName(input) == "END_VAR")
                break;
            symbol(Symbol::Colon);
            f.inputs.push_back({input, foldedName(name())});
            symbol(Symbol::Semicolon);
        }
        // the body stands in for the firmware; the compiler needs only the declaration
        while (!(m_tokens[m_at].kind == TokenKind::Name &&
                 foldedName(m_tokens[m_at].text) == "END_FUNCTION"))
            take();
        // Consumes END_FUNCTION itself, since the skip loop stops in front of it. Because take
        // throws at End, a body missing END_FUNCTION ends in an error rather than an endless loop.
        take();
        return f;
    }

    std::vector<Token> m_tokens;
    std::size_t m_at = 0;
};

} // namespace

std::vector<FirmwareFunction> readFirmwareFunctions(std::string_view source)
{
    return DeclarationReader(source).read();
}

const std::vector<FirmwareFunction> &firmwareFunctions()
{
    // A function-local static, parsed on the first call only. If parsing throws, the exception
    // reaches the caller and the next call tries again.
    static const std::vector<FirmwareFunction> kFunctions = readFirmwareFunctions(
        std::string_view(reinterpret_cast<const char *>(kK5cmpFirmwareIo), kK5cmpFirmwareIo_size));
    return kFunctions;
}

const FirmwareFunction *findFirmwareFunction(std::string_view name)
{
    // Both sides are folded, so any letter case matches. The first match in declaration order
    // wins, and the pointer stays valid because the list never changes after it is built.
    const std::string folded = foldedName(name);
    for (const FirmwareFunction &f : firmwareFunctions()) {
        if (foldedName(f.name) == folded)
            return &f;
    }
    return nullptr;
}

} // namespace k5cmp
