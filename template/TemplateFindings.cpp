/*
 * Builds the Finding values that the template check reports, one function per problem, so that
 * each message is worded in one place. Each function sets a severity, a short id string and an
 * English message, and fills the message from its arguments with QString::arg. The helpers in the
 * anonymous namespace keep this uniform: error and warning pair a severity with an id, and
 * didYouMean turns an optional suggestion into a trailing hint. The functions hold no state, so
 * callers may build findings in any order and as often as they like.
 */
#include "template/TemplateFindings.h"

#include <algorithm>

namespace TemplateFinding {

namespace {

// The id goes through fromLatin1, which suits the plain ASCII ids that every caller in this file
// passes.
Finding error(const char *id, const QString &message)
{
    return {Severity::Error, message, QString::fromLatin1(id)};
}

Finding warning(const char *id, const QString &message)
{
    return {Severity::Warning, message, QString::fromLatin1(id)};
}

// An empty suggestion yields an empty string, so callers can append the result without checking
// it; "Start" gives ' (did you mean "Start"?)'.
QString didYouMean(const QString &suggestion)
{
    return suggestion.isEmpty() ? QString()
                                : QStringLiteral(" (did you mean \"%1\"?)").arg(suggestion);
}

} // namespace

// The parser's message is appended unchanged after the fixed prefix.
Finding notWellFormed(const QString &parserMessage)
{
    return error("not-well-formed", QStringLiteral("not well-formed XML: %1").arg(parserMessage));
}

// The message treats levels as the limit that was passed, not the depth that was reached: 3 reads
// "elements nested deeper than 3 levels".
Finding nestedTooDeeply(int levels)
{
    return error("nested-too-deeply",
                 QStringLiteral("elements nested deeper than %1 levels").arg(levels));
}

Finding emptyFile()
{
    return error("empty-file", QStringLiteral("the file is empty; a template is one document "
                                              "element, such as <Template>...</Template>"));
}

// This finding has its own id, distinct from emptyFile's, so that a file holding nothing but the
// declaration is told apart from an empty one.
Finding declarationOnly()
{
    return error("no-document-element",
                 QStringLiteral("the file holds only the XML declaration; the document element "
                                "that holds the template, such as <Template>...</Template>, is "
                                "missing"));
}

// The hint is added only when openFurtherOut is set. With closing "Code", open "Row" and true, the
// message ends "...does not match <Row>, the element still open here; is </Row> missing before
// it?".
Finding tagMismatch(const QString &closing, const QString &open, bool openFurtherOut)
{
    return error("tag-mismatch",
                 QStringLiteral("closing tag </%1> does not match <%2>, the element still open "
                                "here%3")
                     .arg(closing, open,
                          openFurtherOut ? QStringLiteral("; is </%1> missing before it?").arg(open)
                                         : QString()));
}

// This is the only function here that builds a Note, and it carries an empty id instead of one of
// its own.
Finding openedHere(const QString &name)
{
    return {Severity::Note, QStringLiteral("<%1> opened here").arg(name), QString()};
}

// A single arg call fills both %1 markers, so "Row" gives "element <Row> is never closed: </Row>
// is missing".
Finding unclosedElement(const QString &name)
{
    return error("unclosed-element",
                 QStringLiteral("element <%1> is never closed: </%1> is missing").arg(name));
}

Finding unclosedCdata()
{
    return error("unclosed-cdata",
                 QStringLiteral("CDATA section without its closing \"]]>\"; everything after "
                                "it would be its text"));
}

// The byte is printed as two lowercase hex digits padded with '0': 233 gives "0xe9" and 5 gives
// "0x05". The declared flag only selects which reason goes in the parentheses.
Finding notUtf8(int byte, bool declared)
{
    return error("not-utf8",
                 QStringLiteral("byte 0x%1 is not UTF-8, which the file is read as (%2); save "
                                "the file as UTF-8, or name its encoding in its first line: "
                                "<?xml version=\"1.0\" encoding=\"windows-1252\"?>")
                     .arg(byte, 2, 16, QChar(u'0'))
                     .arg(declared ? QStringLiteral("its declaration says so")
                                   : QStringLiteral("it names no other encoding")));
}

// This is a warning because the element is ignored. The error form of the same text is
// misspeltWordTaken.
Finding unknownElement(const QString &name, const QString &where, const QString &suggestion)
{
    return warning("unknown-element",
                   QStringLiteral("unknown element \"%1\" in %2%3; it is ignored")
                       .arg(name, where, didYouMean(suggestion)));
}

// This is an error, not a warning, because whatTheRunMakes ends the sentence by saying what the
// run does with the word instead of ignoring it.
Finding misspeltWordTaken(const QString &name, const QString &where, const QString &suggestion,
                          const QString &whatTheRunMakes)
{
    return error("misspelt-element",
                 QStringLiteral("unknown element \"%1\" in %2%3; %4")
                     .arg(name, where, didYouMean(suggestion), whatTheRunMakes));
}

Finding unknownAttribute(const QString &name, const QString &element, const QString &suggestion)
{
    return warning("unknown-attribute",
                   QStringLiteral("unknown attribute \"%1\" on %2%3; it is ignored")
                       .arg(name, element, didYouMean(suggestion)));
}

// The value is echoed exactly as written, so a value such as "Yes" shows the caller which spelling
// was refused.
Finding ignoredTemplateCreate(const QString &value)
{
    return warning("ignored-template-create",
                   QStringLiteral("TemplateCreate=\"%1\" makes the element contribute nothing; "
                                  "write \"yes\" (lower case) or leave the attribute out")
                       .arg(value));
}

// The multi-argument arg fills %1 and %2 with the strings. The int needs a call of its own, which
// then fills %3, the lowest marker left.
Finding duplicateProgram(const QString &name, const QString &section, int firstLine)
{
    return error("duplicate-program",
                 QStringLiteral("%1 \"%2\" is defined twice (names ignore case; the first is "
                                "on line %3); the second cannot be reached")
                     .arg(section, name)
                     .arg(firstLine));
}

// The caller's message comes first and the program name second, matching the order of %1 and %2.
Finding programNotRead(const QString &program, const QString &message)
{
    return error("program-not-read",
                 QStringLiteral("%1; the rest of \"%2\" is not read").arg(message, program));
}

// This shares the id "malformed-range" with rangeWithoutDots. The two differ only in the wording
// of the cause.
Finding malformedRange(const QString &range, const QString &input)
{
    return error("malformed-range",
                 QStringLiteral("range \"%1\" of user input \"%2\" is not MIN..MAX with whole "
                                "numbers; the input is not range-checked")
                     .arg(range, input));
}

Finding signalVariableNotNumber(const QString &name, const QString &text)
{
    return error("signal-variable-not-number",
                 QStringLiteral("signal variable \"%1\" needs a column number, not \"%2\"; "
                                "it would read column A")
                     .arg(name, text));
}

Finding layoutNotNumber(const QString &element, const QString &text)
{
    return error("layout-not-number",
                 QStringLiteral("%1 needs a whole number, not \"%2\"; the rest of Variables is "
                                "not read")
                     .arg(element, text));
}

// This has the same shape as duplicateProgram, but the section word is fixed to "signal type".
Finding duplicateSignalType(const QString &name, int firstLine)
{
    return error("duplicate-signal-type",
                 QStringLiteral("signal type \"%1\" is defined twice (names ignore case; the "
                                "first is on line %2); the second cannot be reached")
                     .arg(name)
                     .arg(firstLine));
}

// The arguments fill the markers in the order message, child, type, which is not the order of the
// parameters.
Finding signalTypeChildNotRead(const QString &type, const QString &child, const QString &message)
{
    return error(
        "signal-type-child-not-read",
        QStringLiteral("%1; \"%2\" of signal type \"%3\" is not read").arg(message, child, type));
}

Finding variantCodeNotText(const QString &variant)
{
    return error("variant-code-not-text",
                 QStringLiteral("the code of option variant \"%1\" is not a single text (a "
                                "comment or an element inside it?); it is ignored")
                     .arg(variant));
}

// No arg call is made here, so the literal is the message exactly as it is written.
Finding unclosedPlaceholder()
{
    return error("unclosed-placeholder",
                 QStringLiteral("\"%%\" without its closing \"%%\" on this line"));
}

// Only %1 and %2 are substituted. The percent signs around %1 are no arg markers, so they stay in
// the message as written.
Finding unknownPlaceholder(const QString &name, const QString &suggestion)
{
    return error("unknown-placeholder",
                 QStringLiteral("placeholder %%%1%% names no user input, signal variable or "
                                "code section%2; it stays in the text as written")
                     .arg(name, didYouMean(suggestion)));
}

Finding markerWithoutSection(const QString &name, const QString &suggestion)
{
    return warning("marker-without-section",
                   QStringLiteral("no code section fills marker %%%1%%, and no user input or "
                                  "signal variable has that name%2")
                       .arg(name, didYouMean(suggestion)));
}

Finding unknownInlineFunction(const QString &name, const QString &suggestion)
{
    return warning("unknown-inline-function",
                   QStringLiteral("unknown inline function \"%1\"%2; the value is inserted "
                                  "unchanged")
                       .arg(name, didYouMean(suggestion)));
}

// Each single-value arg fills the lowest marker left. Expected 2 and given 1 gives "takes 2
// arguments, not 1", while expected 1 drops the "s".
Finding inlineFunctionArguments(const QString &name, int expected, int given)
{
    return warning("inline-function-arguments",
                   QStringLiteral("inline function %1 takes %2 argument%3, not %4")
                       .arg(name)
                       .arg(expected)
                       .arg(expected == 1 ? "" : "s")
                       .arg(given));
}

Finding inlineFunctionInput(const QString &function, const QString &input)
{
    return error("inline-function-input",
                 QStringLiteral("inline function %1 is applied to \"%2\", which is no user "
                                "input; the placeholder stays in the text as written")
                     .arg(function, input));
}

Finding unknownMacro(const QString &name, const QString &suggestion)
{
    return error("unknown-macro",
                 QStringLiteral("macro call \"%1\" names no macro%2; the line stays as written")
                     .arg(name, didYouMean(suggestion)));
}

// chain.front() needs a non-empty chain. {"A", "B", "A"} gives 'macro "A" calls itself (A -> B ->
// A)'.
Finding recursiveMacro(const QStringList &chain)
{
    return error("recursive-macro",
                 QStringLiteral("macro \"%1\" calls itself (%2); the repeated call is not "
                                "expanded")
                     .arg(chain.front(), chain.join(QStringLiteral(" -> "))));
}

Finding unusedMacro(const QString &name)
{
    return warning("unused-macro", QStringLiteral("macro \"%1\" is never called").arg(name));
}

// Three chained arg calls fill %1, %2 and %3 in turn, with the depth reached first and the limit
// second.
Finding macroNestedTooDeeply(const QString &name, int levels, int limit)
{
    return error("macro-nested-too-deeply",
                 QStringLiteral("macro \"%1\" calls macros %2 levels deep; calls deeper than %3 "
                                "levels are not expanded")
                     .arg(name)
                     .arg(levels)
                     .arg(limit));
}

Finding macroOutsideCode(const QString &name)
{
    return error("macro-outside-code",
                 QStringLiteral("macro \"%1\" is called in a code section, where macros are not "
                                "expanded; call it in a CODE element")
                     .arg(name));
}

// Each accepted word is quoted and the quoted words are joined with ", ". The note "(letter case
// counts)" is added only if some word has a letter: {"0", "1"} gets no note, while {"yes", "no"}
// gets '"yes", "no" (letter case counts)'. The effect completes the clause that starts "the run".
Finding valueNotWord(const QString &attribute, const QString &value, const QStringList &words,
                     const QString &effect, const QString &suggestion)
{
    // Holds the accepted words, each wrapped in double quotes.
    QStringList quoted;
    bool caseCounts = false; // said only of words with letters
    for (const QString &w : words) {
        quoted.append(u'"' + w + u'"');
        caseCounts =
            caseCounts || std::any_of(w.begin(), w.end(), [](QChar ch) { return ch.isLetter(); });
    }
    return error("value-not-accepted",
                 QStringLiteral("%1=\"%2\" is none of %3%4; the run %5%6")
                     .arg(attribute, value, quoted.join(QStringLiteral(", ")),
                          caseCounts ? QStringLiteral(" (letter case counts)") : QString(), effect,
                          didYouMean(suggestion)));
}

// As in valueNotWord, effect continues the sentence after "the run", and the suggestion hint
// follows it.
Finding valueNotNumber(const QString &attribute, const QString &value, const QString &effect,
                       const QString &suggestion)
{
    return error("value-not-number", QStringLiteral("%1=\"%2\" is no whole number; the run %3%4")
                                         .arg(attribute, value, effect, didYouMean(suggestion)));
}

// This uses the same id as malformedRange. It takes a suggestion and does not mention whole
// numbers.
Finding rangeWithoutDots(const QString &range, const QString &input, const QString &suggestion)
{
    return error("malformed-range",
                 QStringLiteral("range \"%1\" of user input \"%2\" is not MIN..MAX; the run "
                                "checks no range for it%3")
                     .arg(range, input, didYouMean(suggestion)));
}

// The message names "int" as the only type whose range is read; type is the declared type that was
// found instead.
Finding rangeNotRead(const QString &input, const QString &type)
{
    return warning("range-not-read",
                   QStringLiteral("the range of user input \"%1\" is read only for type "
                                  "\"int\", not \"%2\"; the run checks no range for it")
                       .arg(input, type));
}

// A single arg call fills both %1 markers with the section name, and %2 with where.
Finding sectionWithoutMarker(const QString &section, const QString &where)
{
    return error("section-without-marker",
                 QStringLiteral("no marker %%%1%% in %2 receives code section \"%1\"; its "
                                "code would go before the first line")
                     .arg(section, where));
}

Finding unknownBlockTemplate(const QString &name, const QString &suggestion)
{
    return error("unknown-block-template",
                 QStringLiteral("template \"%1\" names no function block%2; the blocks made "
                                "from it would be empty")
                     .arg(name, didYouMean(suggestion)));
}

Finding variableWithoutName()
{
    return error("variable-without-name", QStringLiteral("variable without a name"));
}

Finding variableWithoutType(const QString &name)
{
    return error("variable-without-type", QStringLiteral("variable \"%1\" has no type").arg(name));
}

// field names the part of the declaration, such as a name or type, and value is its text, quoted
// in the message.
Finding variableFieldBreaks(const QString &field, const QString &value)
{
    return error("variable-field-breaks",
                 QStringLiteral("%1 \"%2\" holds a blank or a comma, which splits the "
                                "declaration into more fields")
                     .arg(field, value));
}

Finding variableFieldQuote(const QString &field, const QString &value)
{
    return error("variable-field-quote",
                 QStringLiteral("%1 \"%2\" holds a double quote, which ends its quoted field")
                     .arg(field, value));
}

Finding unknownVariableType(const QString &type)
{
    return warning("unknown-variable-type",
                   QStringLiteral("type \"%1\" is neither an IEC 61131-3 elementary type, a "
                                  "standard function block nor a function block of this "
                                  "template (it may come from a library)")
                       .arg(type));
}

Finding unknownDirection(const QString &attr)
{
    return warning("unknown-direction",
                   QStringLiteral("attr \"%1\" is none of IN, OUT and INOUT").arg(attr));
}

// The name and group fill %1 and %2, then the separate int arg fills %3.
Finding duplicateVariable(const QString &name, const QString &group, int firstLine)
{
    return error("duplicate-variable",
                 QStringLiteral("variable \"%1\" is declared twice in %2 (names ignore case; the "
                                "first is on line %3)")
                     .arg(name, group)
                     .arg(firstLine));
}

// This finding takes no arguments. Its text names both ways out: RowDisableColon 0, or the real
// disable column.
Finding allRowsDisabled()
{
    return error("all-rows-disabled",
                 QStringLiteral("no RowDisableColon: the run takes column A as the disable "
                                "column, and column A holds the signal type, so every signal row "
                                "is disabled and nothing is generated; add "
                                "<RowDisableColon>0</RowDisableColon> for no disable column, or "
                                "the column of the disable marks"));
}

Finding columnADisables()
{
    return warning("column-a-disables",
                   QStringLiteral("no RowDisableColon: the run takes column A as the disable "
                                  "column, so every row with anything in column A is skipped; "
                                  "add <RowDisableColon>0</RowDisableColon> for no disable "
                                  "column"));
}

// A single arg call fills every %1, including the one in the example name after the placeholder.
Finding fixedNameSignalVariable(const QString &name, const QString &type)
{
    return error("fixed-name-signal-variable",
                 QStringLiteral("variable \"%1\" of signal type \"%2\" has a fixed name, but "
                                "the run declares it again for every signal of the type; put a "
                                "signal variable in its name (such as %%Tag%%_%1), or declare "
                                "it once in the main program")
                     .arg(name, type));
}

// The id "include-names-no-block" differs in wording from the function's name.
Finding includesNoBlock(const QString &name, const QString &suggestion)
{
    return warning("include-names-no-block",
                   QStringLiteral("IncludeFB names \"%1\", which is no function block of the "
                                  "template%2; the run includes nothing for it")
                       .arg(name, didYouMean(suggestion)));
}

// option fills both %1 markers, so the quoted AddMainIncludeOption example repeats the exact word
// that was not found.
Finding mainIncludeOptionUnused(const QString &option, const QString &variant,
                                const QString &suggestion)
{
    return warning("main-include-option-unused",
                   QStringLiteral("MainIncludeOption \"%1\" of option variant \"%2\" is added "
                                  "by no main program (AddMainIncludeOption Use=\"%1\", letter "
                                  "case counts)%3; the run never uses the variant")
                       .arg(option, variant, didYouMean(suggestion)));
}

// %2 appears twice and is filled by one call; firstLine goes into %3 through its own arg call.
Finding userInputCaseTwin(const QString &name, const QString &first, int firstLine)
{
    return warning("user-input-case-twin",
                   QStringLiteral("user input \"%1\" differs from \"%2\" (line %3) only in "
                                  "letter case; placeholders of either name get the value of "
                                  "\"%2\"")
                       .arg(name, first)
                       .arg(firstLine));
}

Finding commentInSection(const QString &section)
{
    return error("comment-in-section",
                 QStringLiteral("a second comment directly in %1: the run takes each comment "
                                "there for an entry named \"#comment\" and logs \"Dublicate "
                                "symbol in XML file :#comment\" for this one; put comments "
                                "inside an entry")
                     .arg(section));
}

// The five single-value arg calls fill %1 to %5 in order. Given 0 without parentheses and used 2,
// the message reads "gives 0 arguments (a call without parentheses gives none), but its body uses"
// followed by the placeholder for 2.
Finding macroArgumentMissing(const QString &macro, qsizetype given, int used, bool parentheses)
{
    return error("macro-argument-missing",
                 QStringLiteral("macro call \"%1\" gives %2 argument%3%4, but its body uses "
                                "%%%5%%, which stays in the code as written")
                     .arg(macro)
                     .arg(given)
                     .arg(given == 1 ? "" : "s")
                     .arg(parentheses ? QString()
                                      : QStringLiteral(" (a call without parentheses gives none)"))
                     .arg(used));
}

Finding macroPlaceholderLeft(const QString &placeholder)
{
    return error("macro-placeholder-left",
                 QStringLiteral("only the first placeholder of a macro line is filled: %1 stays "
                                "in the code as written; give it a line of its own")
                     .arg(placeholder));
}

Finding textBesideMacroCall(const QString &macro)
{
    return error("text-beside-macro-call",
                 QStringLiteral("the line of a call to macro \"%1\" is replaced by the macro's "
                                "body: the other text on it is dropped; give the call a line of "
                                "its own")
                     .arg(macro));
}

// The option flag selects both phrases together: true explains a block option that is filled only
// in TemplateCreate="yes" sections, and false explains a signal variable that is filled only in
// signal type code.
Finding placeholderOnlyInSignalCode(const QString &name, bool option)
{
    return error("placeholder-left-in-code",
                 QStringLiteral("%%%1%% is %2, filled only in %3; in this code it stays as "
                                "written")
                     .arg(name,
                          option ? QStringLiteral("the option of a block made from a template")
                                 : QStringLiteral("a signal variable"),
                          option ? QStringLiteral("code sections with TemplateCreate=\"yes\"")
                                 : QStringLiteral("the code of a signal type")));
}

} // namespace TemplateFinding
