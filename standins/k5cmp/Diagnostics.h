/*
 * Builds every message text the compiler reports, one function for each kind of message, so a
 * wording changes in one place. The functions are pure string builders grouped by phase: reading
 * the source, syntax, names and calls, and the project as a whole. They keep no state and may be
 * called in any order. Names are wrapped by quotedName, while pieces passed in as expected, found,
 * kind, type or given text go in as they are, so callers quote those themselves where needed.
 */
#pragma once

#include <cstdio>
#include <string>

// Every text the compiler reports, each built in one place. A message reaches the user as
// "ProgramName(line): text".
namespace k5cmp {

inline std::string quotedName(const std::string &name)
{
    // Wraps the text in single quotes with no escaping: x becomes 'x'.
    return '\'' + name + '\'';
}

// Reading the source.
inline std::string commentNotClosed()
{
    return "comment '(*' not closed by '*)'";
}
inline std::string stringNotClosed()
{
    return "string not closed on its line";
}
inline std::string invalidEscape()
{
    return "invalid '$' sequence in a string";
}
inline std::string invalidCharacter(unsigned char c)
{
    char text[48];
    // Printable ASCII other than space is shown as itself. Space, control bytes and bytes above
    // 126 are shown by number, e.g. a tab gives "invalid character (code 9)". The longest text,
    // for code 255, needs 29 bytes with its terminator, well within the 48-byte buffer.
    if (c > 32 && c < 127)
        std::snprintf(text, sizeof text, "invalid character '%c'", c);
    else
        std::snprintf(text, sizeof text, "invalid character (code %u)", unsigned(c));
    return text;
}
inline std::string invalidNumber(const std::string &text)
{
    return "invalid number " + quotedName(text);
}
inline std::string invalidLiteral(const std::string &text)
{
    return "invalid literal " + quotedName(text);
}
inline std::string placeholderLeft(const std::string &text)
{
    return "placeholder " + quotedName(text) +
           " left in the code; a marker line belongs in a comment";
}
inline std::string unknownLiteralType(const std::string &prefix)
{
    return "unknown type " + quotedName(prefix) + " before '#'";
}

// Syntax.
inline std::string expectedButFound(const std::string &expected, const std::string &found)
{
    // Both parts are inserted unquoted: expectedButFound("';'", "'END_IF'") gives "expected ';'
    // but found 'END_IF'".
    return "expected " + expected + " but found " + found;
}
inline std::string notClosed(const std::string &opening, int line, const std::string &closing)
{
    return quotedName(opening) + " of line " + std::to_string(line) + " is not closed by " +
           quotedName(closing);
}
inline std::string unexpected(const std::string &found)
{
    return "unexpected " + found;
}
inline std::string exitOutsideLoop()
{
    return "EXIT outside a loop";
}
inline std::string nestedTooDeeply(int limit)
{
    // The limit is printed as a plain decimal number, e.g. "nested more than 10 levels deep" for
    // 10.
    return "nested more than " + std::to_string(limit) + " levels deep";
}
inline std::string notAssignable()
{
    return "only a variable can be assigned";
}
inline std::string notCallableForm()
{
    return "only a function, a function block instance or a program can be called";
}

// Names.
inline std::string undeclared(const std::string &name)
{
    return quotedName(name) + " is not declared";
}
inline std::string noSuchMember(const std::string &owner, const std::string &type,
                                const std::string &member)
{
    // The owner's type follows unquoted in parentheses: noSuchMember("m", "MOTOR", "run") gives
    // "'run' is not a member of 'm' (MOTOR)".
    return quotedName(member) + " is not a member of " + quotedName(owner) + " (" + type + ")";
}
inline std::string hasNoMembers(const std::string &name, const std::string &type)
{
    return quotedName(name) + " (" + type + ") has no members";
}
inline std::string notAnArray(const std::string &name)
{
    return quotedName(name) + " is not an array";
}
inline std::string notCallable(const std::string &name)
{
    return quotedName(name) + " is not a function, a function block instance or a child program";
}
inline std::string blockTypeCalled(const std::string &name)
{
    return quotedName(name) + " is a function block type: call an instance of it";
}
inline std::string notAVariable(const std::string &name, const std::string &kind)
{
    // kind is a phrase carrying its own article: ("x", "a function") gives "'x' is a function, not
    // a variable".
    return quotedName(name) + " is " + kind + ", not a variable";
}
inline std::string notAnInput(const std::string &formal, const std::string &type)
{
    return quotedName(formal) + " is not an input of " + type;
}
inline std::string notAnOutput(const std::string &formal, const std::string &type)
{
    return quotedName(formal) + " is not an output of " + type;
}
inline std::string constantAssigned(const std::string &name)
{
    return quotedName(name) + " is a constant and cannot be assigned";
}
inline std::string wrongArgumentCount(const std::string &function, std::size_t expected,
                                      std::size_t given)
{
    // ("F", 2, 3) gives "'F' takes 2 arguments, not 3".
    return quotedName(function) + " takes " + std::to_string(expected) + " arguments, not " +
           std::to_string(given);
}
inline std::string argumentGivenTwice(const std::string &function, const std::string &input)
{
    return quotedName(input) + " of " + quotedName(function) + " is given twice";
}
// given: what the argument is, "a REAL", "the integer 70000", ...
inline std::string argumentDoesNotFit(const std::string &function, std::size_t position,
                                      const std::string &input, const std::string &type,
                                      const std::string &given)
{
    // position counts from 1 as the user does: ("F", 2, "X", "INT", "the integer 70000") gives
    // "argument 2 of 'F' (X : INT) cannot take the integer 70000".
    return "argument " + std::to_string(position) + " of " + quotedName(function) + " (" + input +
           " : " + type + ") cannot take " + given;
}
inline std::string tooManyProblems()
{
    return "too many problems; the rest of this program is not checked";
}

// The project.
inline std::string sourceUnreadable(const std::string &file)
{
    // The file name is inserted unquoted, as given.
    return "the source file " + file + " cannot be read";
}
inline std::string sourceTooLarge(const std::string &file, long long limit)
{
    // The limit is printed as a plain decimal count of bytes.
    return "the source file " + file + " is larger than " + std::to_string(limit) + " bytes";
}
inline std::string languageNotSupported(unsigned language)
{
    // The language arrives as its numeric code and is printed as that number.
    return "only Structured Text can be compiled; the program's language is " +
           std::to_string(language);
}
inline std::string projectUnreadable(const std::string &reason)
{
    // The reason is appended after the colon exactly as given.
    return "the project cannot be read: " + reason;
}
inline std::string applicationNotWritten(const std::string &reason)
{
    return "the application file cannot be written: " + reason;
}

} // namespace k5cmp
