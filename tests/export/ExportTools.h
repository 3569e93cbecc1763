/*
 * Helpers the export tests share. They run an external program with a timeout and capture its
 * merged output, run iec2c and xmllint on exported files, read and write files, and build projects
 * through the TK5DB database as a user would. The tool and schema paths come from the
 * TESSILY_MATIEC and TESSILY_TC6_SCHEMA macros.
 */
#pragma once

#include "common/Windows1252.h"
#include "interfaces/K5dbApi.h"
#include "project/TK5DB.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>

// What the export's tests run: MatIEC's iec2c, xmllint, the C compiler.

struct ToolRun {
    // Stays -1 when the program did not start, timed out, or ended by a crash.
    int exitCode = -1;
    QString output; // standard output and error
};

// The timeout applies to starting and to finishing separately. On either failure the process is
// killed and waited for, and output holds the reason instead of the tool's text.
inline ToolRun runTool(const QString &program, const QStringList &arguments,
                       const QString &workDir = {}, int timeoutMs = 180000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!workDir.isEmpty())
        p.setWorkingDirectory(workDir);
    p.start(program, arguments);
    ToolRun r;
    if (!p.waitForStarted(timeoutMs) || !p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        r.output = program + QStringLiteral(" did not finish: ") + p.errorString();
        return r;
    }
    r.output = QString::fromUtf8(p.readAll());
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

// The flags Beremiz compiles with: full error locations, relaxed datatype equivalence,
// forward references.
inline const QStringList kBeremizFlags = {QStringLiteral("-f"), QStringLiteral("-l"),
                                          QStringLiteral("-p")};

// iec2c on a Structured Text file, its C written into outDir.
inline ToolRun compileWithMatiec(const QString &st, const QString &outDir,
                                 const QStringList &flags = {})
{
    // The output folder is created first, so iec2c's -T has somewhere to write.
    QDir().mkpath(outDir);
    return runTool(QStringLiteral(TESSILY_MATIEC "/iec2c"),
                   flags + QStringList{QStringLiteral("-I"), QStringLiteral(TESSILY_MATIEC "/lib"),
                                       QStringLiteral("-T"), outDir, st});
}

inline ToolRun validateTc6(const QString &xml)
{
    return runTool(QStringLiteral("xmllint"),
                   {QStringLiteral("--noout"), QStringLiteral("--schema"),
                    QStringLiteral(TESSILY_TC6_SCHEMA), xml});
}

inline QString readText(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Missing parent folders are created. The ASSERTs return from this helper only, so the calling
// test carries on after a failed write.
inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A project made as a user makes one in the workbench: programs with their sources and
// variables, written through the stand-in project database and saved.
class UserProject {
public:
    // Connects as client "user", then creates and opens the project. CreateProject reports success
    // with 0.
    explicit UserProject(const QString &folder) : m_folder(folder)
    {
        EXPECT_TRUE(db.Result);
        EXPECT_TRUE(db.Connect(nullptr, 0, 0, 0, QStringLiteral("user")));
        EXPECT_EQ(db.CreateProject(folder), 0u);
        EXPECT_TRUE(db.OpenProject(folder));
    }
    // Closing and disconnecting here is what lets an export open the project once a UserProject's
    // scope ends.
    ~UserProject()
    {
        db.CloseProject();
        db.Disconnect();
    }
    UserProject(const UserProject &) = delete;
    UserProject &operator=(const UserProject &) = delete;

    // The source is stored with CR LF line ends in Windows-1252 at the path the database gives for
    // the program. language defaults to 2; the refusal test passes 1 to get the "not Structured
    // Text" message.
    void program(const QString &name, quint32 section, const QString &source, quint32 language = 2)
    {
        const quint32 h = db.CreateProgramEx(language, section, 0, name, 0, 0);
        ASSERT_NE(h, 0u) << name.toStdString();
        QString text = source;
        text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
        writeBytes(db.GetProgramPath(h), toWindows1252(text));
    }
    // group: "(Global)", "(Retain)" or a program's name.
    void variable(const QString &group, const QString &name, const QString &type,
                  const QString &init = {}, quint32 flags = 0, quint32 dim = 0, quint32 length = 0)
    {
        // The group must be locked around CreateVar and is unlocked afterwards. Because
        // CreateVar's failure is only an EXPECT, the unlock still runs, and the initial value is
        // skipped when no variable was made.
        const quint32 hGroup = db.FindGroup(group);
        ASSERT_NE(hGroup, 0u) << group.toStdString();
        ASSERT_EQ(db.LockGroup(hGroup), 0u);
        const quint32 hVar =
            db.CreateVar(hGroup, K5DB_POS_APPEND, db.FindType(type), dim, length, flags, name);
        EXPECT_NE(hVar, 0u) << name.toStdString();
        if (hVar && !init.isEmpty())
            db.K5DB_SetVarInitValue(db.hClient, db.hProject, hGroup, hVar,
                                    TK5DB::ansiText(init).constData());
        db.UnlockGroup(hGroup);
    }
    void file(const QString &name, const QString &text)
    {
        // A side file in the project folder, converted the same way as the program sources.
        writeBytes(m_folder + u'/' + name, toWindows1252(QString(text).replace(
                                               QStringLiteral("\n"), QStringLiteral("\r\n"))));
    }
    void save() { EXPECT_EQ(db.SaveProject(), 0u); }

    // Public so that tests can reach the database calls directly.
    TK5DB db;

private:
    QString m_folder;
};
