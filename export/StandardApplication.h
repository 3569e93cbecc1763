#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

// The application in the standard's terms, what both writers (TC6 XML and plain Structured
// Text) print: POUs with their declarations, one configuration with its globals and a
// resource per task.

// What has no standard place: kept as name and value, in TC6 addData and ST comments.
using ExtraFields = std::vector<std::pair<QString, QString>>;

struct StandardVariable {
    QString name;
    QString type;       // the base type: BOOL, TOD, TP, a function block's name
    quint32 dim = 0;    // above 0: ARRAY[0..dim-1] OF the base type
    quint32 length = 0; // above 0 for STRING: STRING[length]
    QString init;       // empty: none
    QString documentation;
    ExtraFields extra;
    bool retain = false;
};

struct StandardPou {
    enum Kind { Function, FunctionBlock, Program };
    Kind kind = Program;
    QString name;
    QString returnType; // functions only
    std::vector<StandardVariable> inputs, outputs, inOuts, locals, externals;
    QString body; // statements in standard Structured Text
    QString documentation;
    ExtraFields extra;
};

struct StandardInstance {
    QString name, type;
};

struct StandardResource {
    QString name;
    QString taskName;
    QString interval; // T#100ms; empty: none known
    int priority = 0;
    std::vector<StandardVariable> globals;  // the task project's globals and retains
    std::vector<StandardInstance> programs; // in execution order
    ExtraFields extra;                      // defines, options
};

struct StandardApplication {
    QString name; // the configuration's
    std::vector<StandardPou> pous;
    std::vector<StandardVariable> globals; // of the configuration
    std::vector<StandardResource> resources;
    ExtraFields extra;
    QStringList warnings; // what the export changed or could not keep, for the user
};
