/*
 * Checks names against the reserved words of IEC 61131-3 and explains why a name cannot be an
 * identifier there. It also maps the workbench's elementary type names to the standard's spelling.
 * All three public functions share one upper-case keyword set, and every comparison upper-cases
 * the name first so that letter case never matters.
 */
#include "export/IecNames.h"

#include <QSet>

namespace {

const QSet<QString> &keywords()
{
    // The set is built on the first call and kept from then on. Every entry is upper case, so
    // callers must upper-case a name before looking it up. Elementary and generic type names are
    // in the set too, so a name such as Int or Any_Num also counts as reserved.
    static const QSet<QString> kKeywords = {"ACTION",
                                            "END_ACTION",
                                            "ARRAY",
                                            "OF",
                                            "AT",
                                            "CASE",
                                            "ELSE",
                                            "END_CASE",
                                            "CONFIGURATION",
                                            "END_CONFIGURATION",
                                            "CONSTANT",
                                            "EN",
                                            "ENO",
                                            "EXIT",
                                            "FALSE",
                                            "F_EDGE",
                                            "R_EDGE",
                                            "FOR",
                                            "TO",
                                            "BY",
                                            "DO",
                                            "END_FOR",
                                            "FUNCTION",
                                            "END_FUNCTION",
                                            "FUNCTION_BLOCK",
                                            "END_FUNCTION_BLOCK",
                                            "IF",
                                            "THEN",
                                            "ELSIF",
                                            "END_IF",
                                            "INITIAL_STEP",
                                            "STEP",
                                            "END_STEP",
                                            "NOT",
                                            "MOD",
                                            "AND",
                                            "OR",
                                            "XOR",
                                            "PROGRAM",
                                            "WITH",
                                            "END_PROGRAM",
                                            "READ_ONLY",
                                            "READ_WRITE",
                                            "REPEAT",
                                            "UNTIL",
                                            "END_REPEAT",
                                            "RESOURCE",
                                            "ON",
                                            "END_RESOURCE",
                                            "RETAIN",
                                            "NON_RETAIN",
                                            "RETURN",
                                            "STRUCT",
                                            "END_STRUCT",
                                            "TASK",
                                            "TRANSITION",
                                            "FROM",
                                            "END_TRANSITION",
                                            "TRUE",
                                            "TYPE",
                                            "END_TYPE",
                                            "VAR",
                                            "END_VAR",
                                            "VAR_INPUT",
                                            "VAR_OUTPUT",
                                            "VAR_IN_OUT",
                                            "VAR_TEMP",
                                            "VAR_EXTERNAL",
                                            "VAR_ACCESS",
                                            "VAR_CONFIG",
                                            "VAR_GLOBAL",
                                            "WHILE",
                                            "END_WHILE",
                                            "PRIORITY",
                                            "SINGLE",
                                            "INTERVAL",
                                            "REF",
                                            "REF_TO",
                                            "NULL",
                                            "THIS",
                                            "SUPER",
                                            "METHOD",
                                            "END_METHOD",
                                            "INTERFACE",
                                            "END_INTERFACE",
                                            "CLASS",
                                            "END_CLASS",
                                            "OVERLAP",
                                            "CONTINUE",
                                            "BOOL",
                                            "SINT",
                                            "INT",
                                            "DINT",
                                            "LINT",
                                            "USINT",
                                            "UINT",
                                            "UDINT",
                                            "ULINT",
                                            "REAL",
                                            "LREAL",
                                            "TIME",
                                            "DATE",
                                            "TIME_OF_DAY",
                                            "TOD",
                                            "DATE_AND_TIME",
                                            "DT",
                                            "STRING",
                                            "WSTRING",
                                            "BYTE",
                                            "WORD",
                                            "DWORD",
                                            "LWORD",
                                            "ANY",
                                            "ANY_DERIVED",
                                            "ANY_ELEMENTARY",
                                            "ANY_MAGNITUDE",
                                            "ANY_NUM",
                                            "ANY_REAL",
                                            "ANY_INT",
                                            "ANY_BIT",
                                            "ANY_STRING",
                                            "ANY_DATE",
                                            "VOID"};
    return kKeywords;
}

} // namespace

// The lookup ignores letter case. For example, "step" becomes "STEP", which is in the set, so the
// result is true.
bool isIecKeyword(const QString &name)
{
    return keywords().contains(name.toUpper());
}

// The checks run in a fixed order and the first one that fails gives the message. An empty result
// means that every check passed.
QString iecNameProblem(const QString &name, const QString &what)
{
    const QString quoted = u'\'' + name + u'\'';
    // An empty name has to be caught here, because the checks below call front(), which needs at
    // least one character.
    if (name.isEmpty())
        return QStringLiteral("a %1 without a name").arg(what);
    // Only ASCII letters, digits and the underscore pass, using explicit character ranges. A
    // letter such as é fails, even though QChar::isLetter would accept it.
    const bool ascii = std::all_of(name.begin(), name.end(), [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
               c == u'_';
    });
    // For example, "3way" fails because it starts with a digit, and "a-b" fails because it holds a
    // character outside the allowed set.
    if (!ascii || name.front().isDigit())
        return QStringLiteral("the %1 name %2 is no IEC 61131-3 identifier: only letters, digits "
                              "and underscores, not starting with a digit")
            .arg(what, quoted);
    // "A__B" fails here. A single leading underscore passes this check and every later one, so
    // "_x" is accepted.
    if (name.contains(QStringLiteral("__")))
        return QStringLiteral("the %1 name %2 is no IEC 61131-3 identifier: it holds two "
                              "underscores in a row")
            .arg(what, quoted);
    // "x_" fails here, and so does the lone name "_", which has no double underscore but does end
    // with one.
    if (name.endsWith(u'_'))
        return QStringLiteral("the %1 name %2 is no IEC 61131-3 identifier: it ends with an "
                              "underscore")
            .arg(what, quoted);
    // This check comes last, so a name with a character problem gets that message rather than this
    // one. Here %1 appears twice and both places take `what`. For "Step" given as a variable, the
    // message ends with "rename the variable".
    if (isIecKeyword(name))
        return QStringLiteral("the %1 name %2 is a keyword of IEC 61131-3: rename the %1")
            .arg(what, quoted);
    return {};
}

// The two long type names become their short forms. Any other word in the keyword set comes back
// upper case, and the set holds more than types, so "real" gives "REAL" and "if" gives "IF". A
// name outside the set, such as "Timer1", comes back exactly as passed, with its letter case kept.
QString standardTypeName(const QString &type)
{
    const QString upper = type.toUpper();
    if (upper == u"TIME_OF_DAY")
        return QStringLiteral("TOD");
    if (upper == u"DATE_AND_TIME")
        return QStringLiteral("DT");
    return isIecKeyword(upper) ? upper : type;
}
