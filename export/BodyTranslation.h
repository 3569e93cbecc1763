#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <map>

// What the translation of a program's statements needs to know of the rest of the project.
struct BodyContext {
    QHash<QString, QString> defines;         // upper-case name -> value text
    QHash<QString, QString> childInstances;  // upper-case child program -> its instance
    QHash<QString, QString> functionResults; // upper-case firmware function -> return type
    // The type (upper case) of a variable the program sees by that upper-case name, empty for
    // an array or a name it does not declare; for bit access.
    std::function<QString(const QString &)> variableType;
};

// A program's statements in standard Structured Text, and what they use.
struct TranslatedBody {
    QString text;
    QSet<QString> usedNames;             // upper-case names read or written (not members)
    std::map<QString, QString> discards; // return type -> the local that takes the result
    QStringList problems;                // "line: message"
};

// The name of the local that takes the ignored result of a function of `type` called as a
// statement.
QString discardVariableName(const QString &type);

// Translates the statements of a program from the workbench's dialect: // comments become
// (* *), defines their values, double-quoted strings single-quoted, child program calls calls
// of their instances, function calls as statements assignments to a discard local, empty
// statements go, bit access w.3 of an integer or bit string variable shifts and masks. What
// has no standard form is a problem naming its line.
TranslatedBody translateBody(const QString &source, const BodyContext &context);

// A text that can stand inside (* *): "(*" and "*)" broken up by a blank.
QString commentSafe(QString text);
