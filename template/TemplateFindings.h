/*
 * Declares one factory per template-check finding. Each returns a ready Finding whose severity, id
 * and wording are set in TemplateFindings.cpp. The declarations are grouped by the stage of
 * reading that meets the problem: raw XML, then names, programs, placeholders, macros, attribute
 * values, variable declarations and whole-template consistency. Callers pass only what they found,
 * such as names, values, suggestions and line numbers, and attach the result to a node themselves.
 */
#pragma once

#include "common/Diagnostics.h"

#include <QString>
#include <QStringList>

// Every problem the template check reports, each worded in one place: what is wrong and, where
// it helps, how to put it right.
namespace TemplateFinding {

// These findings cover a file that cannot be read as XML at all.
Finding notWellFormed(const QString &parserMessage);
Finding nestedTooDeeply(int levels);
Finding emptyFile();
Finding declarationOnly();
Finding tagMismatch(const QString &closing, const QString &open, bool openFurtherOut);
// The existing comment marks a note. It is the only factory that builds a Note; every other one
// builds an Error or a Warning.
Finding openedHere(const QString &name); // a note
Finding unclosedElement(const QString &name);
Finding unclosedCdata();
Finding notUtf8(int byte, bool declared);

// These findings cover element and attribute names the check does not know. An empty suggestion
// adds no hint.
Finding unknownElement(const QString &name, const QString &where, const QString &suggestion);
Finding misspeltWordTaken(const QString &name, const QString &where, const QString &suggestion,
                          const QString &whatTheRunMakes);
Finding unknownAttribute(const QString &name, const QString &element, const QString &suggestion);
Finding ignoredTemplateCreate(const QString &value);

// These findings cover problems found while programs, signal types and option variants are read. A
// line number refers to the first definition of a twin name.
Finding duplicateProgram(const QString &name, const QString &section, int firstLine);
Finding programNotRead(const QString &program, const QString &message);
Finding malformedRange(const QString &range, const QString &input);
Finding signalVariableNotNumber(const QString &name, const QString &text);
Finding layoutNotNumber(const QString &element, const QString &text);
Finding duplicateSignalType(const QString &name, int firstLine);
Finding signalTypeChildNotRead(const QString &type, const QString &child, const QString &message);
Finding variantCodeNotText(const QString &variant);

// These findings cover problems with placeholders and inline functions in code text.
Finding unclosedPlaceholder();
Finding unknownPlaceholder(const QString &name, const QString &suggestion);
Finding markerWithoutSection(const QString &name, const QString &suggestion);
Finding unknownInlineFunction(const QString &name, const QString &suggestion);
Finding inlineFunctionArguments(const QString &name, int expected, int given);
Finding inlineFunctionInput(const QString &function, const QString &input);

// These findings cover macro calls: names, recursion, use and depth.
Finding unknownMacro(const QString &name, const QString &suggestion);
Finding recursiveMacro(const QStringList &chain);
Finding unusedMacro(const QString &name);
Finding macroOutsideCode(const QString &name);
Finding macroNestedTooDeeply(const QString &name, int levels, int limit);

// These findings cover attribute values the run does not accept. effect continues the sentence
// "the run ...".
Finding valueNotWord(const QString &attribute, const QString &value, const QStringList &words,
                     const QString &effect, const QString &suggestion);
Finding valueNotNumber(const QString &attribute, const QString &value, const QString &effect,
                       const QString &suggestion);
Finding rangeWithoutDots(const QString &range, const QString &input, const QString &suggestion);
Finding rangeNotRead(const QString &input, const QString &type);

Finding sectionWithoutMarker(const QString &section, const QString &where);
Finding unknownBlockTemplate(const QString &name, const QString &suggestion);

// These findings cover variable declarations, from a missing name or type to a field that splits
// the declaration or a name declared twice.
Finding variableWithoutName();
Finding variableWithoutType(const QString &name);
Finding variableFieldBreaks(const QString &field, const QString &value);
Finding variableFieldQuote(const QString &field, const QString &value);
Finding unknownVariableType(const QString &type);
Finding unknownDirection(const QString &attr);
Finding duplicateVariable(const QString &name, const QString &group, int firstLine);

// These findings cover consistency across the whole template, between signal rows, blocks, options
// and names.
Finding allRowsDisabled();
Finding columnADisables();
Finding fixedNameSignalVariable(const QString &name, const QString &type);
Finding includesNoBlock(const QString &name, const QString &suggestion);
Finding mainIncludeOptionUnused(const QString &option, const QString &variant,
                                const QString &suggestion);
Finding userInputCaseTwin(const QString &name, const QString &first, int firstLine);
Finding commentInSection(const QString &section);

// These findings cover how macro calls and placeholders sit on a code line.
Finding macroArgumentMissing(const QString &macro, qsizetype given, int used, bool parentheses);
Finding macroPlaceholderLeft(const QString &placeholder);
Finding textBesideMacroCall(const QString &macro);
Finding placeholderOnlyInSignalCode(const QString &name, bool option);

} // namespace TemplateFinding
