#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <map>

// What the translation of a program's statements needs to know of the rest of the project.
struct BodyContext {
    QHash<QString, QString> defines;         // upper-case name -> value text
    QHash<QString, QString> childInstances;  // upper-case child program -> its instance
    QHash<QString, QString> functionResults; // upper-case firmware function -> return type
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
// statements go. What has no standard form is a problem naming its line.
TranslatedBody translateBody(const QString &source, const BodyContext &context);

// A text that can stand inside (* *): "(*" and "*)" broken up by a blank.
QString commentSafe(QString text);
