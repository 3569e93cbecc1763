#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A STRATON project as the export reads it: what the project database holds and the files of
// the project folder, in the workbench's own terms. Filled by whoever reads the project; the
// export only translates it.

struct ProjectVariable {
    QString name, type;
    quint32 dim = 0;    // 0: a single value, else the number of elements
    quint32 length = 0; // a string's length
    quint32 flags = 0;  // K5DB_VAR_IN, K5DB_VAR_OUT, K5DB_VAR_INOUT
    QString init, tag, description, profile, embed;
};

struct ProjectProgram {
    QString name;
    QString folder; // "\"-separated path below the root
    quint32 section = 0, language = 0;
    QString description, structure, enabled;
    // The schedule and on-call flag; known only when the project database tells them.
    bool scheduleKnown = false;
    quint32 period = 1, phase = 0, onCall = 0;
    QString sourcePath;
    QByteArray source; // the file's bytes, Windows-1252
    std::vector<ProjectVariable> variables;
};

struct ProjectDefine {
    QString name, value;
    int line = 0; // in appli.EQV
};

// One project: a single project, or one task or the library of a multi-task workspace.
struct StratonProject {
    QString name; // the project folder's name
    QString folder;
    std::vector<ProjectProgram> programs;
    std::vector<ProjectVariable> globals, retains;
    std::vector<ProjectDefine> defines;
    QStringList options; // appli.CPO's options as KEY=value, in the file's order
};

// What is exported: one project, or the tasks of a workspace with their library.
struct StratonApplication {
    QString name;
    std::vector<StratonProject> tasks; // one for a single project
    bool hasLibrary = false;
    StratonProject library;
};
