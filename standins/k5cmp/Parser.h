#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace k5cmp {

// One part of a variable path: a.b[i].c gives "a", "b" (indexed) and "c".
struct PathPart {
    std::string name;
    bool indexed = false;
};

// What the parser can tell of an expression's type before names are resolved: enough to see
// whether an argument fits a function's input.
struct ValueShape {
    enum class Kind : unsigned char {
        Unknown,        // an expression the check leaves alone
        Typed,          // a value of the elementary type `type` (BOOL, STRING, TIME, INT#5, ...)
        IntegerLiteral, // a plain integer; `integer` holds it unless it is too large
        RealLiteral,    // a plain real number
        Name,           // the variable or call uses[use] of the parse result
    };
    Kind kind = Kind::Unknown;
    std::string type;
    long long integer = 0;
    bool integerTooLarge = false;
    std::size_t use = 0;
};

// A name the program uses, for the name check: read, written or called, where.
struct NameUse {
    enum class Kind : unsigned char { Read, Write, Call };
    struct Formal {
        std::string name;
        bool output = false; // "name => variable" rather than "name := value"
        int line = 0;
        ValueShape value; // of an input
    };
    Kind kind = Kind::Read;
    int line = 0;
    std::vector<PathPart> path; // a bit access (x.3) ends the path
    bool bitAccess = false;
    std::vector<ValueShape> positional; // a call's arguments without a name, in order
    std::vector<Formal> formals;
};

struct Problem {
    int line = 0;
    std::string text;
};

struct ParseResult {
    std::vector<NameUse> uses;          // in source order
    int statements = 0;                 // every statement, nested ones included
    std::optional<Problem> syntaxError; // parsing stops at the first
};

// Statements and expressions nest at most this deep. Recursive descent spends stack on every
// level; the bound turns a pathological source into a message instead of a stack overflow,
// and sits far above what any hand-written or generated program needs.
constexpr int kMaxNesting = 100;

// Parses the body of a program: a list of Structured Text statements.
ParseResult parseProgram(std::string_view source);

} // namespace k5cmp
