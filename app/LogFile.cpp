/*
 * Saves the run log as a text file in the temporary folder and opens it in the user's editor.
 * OpenLogInEditor chains logFilePath, saveLogFile, editorCommand and startDetached in that order.
 * A failure to place or write the file becomes a log line and stops there. A failure to start the
 * editor becomes a message box carrying the error number.
 */
#include "app/LogFile.h"

#include "common/AtomicFile.h"
#include "common/Failure.h"
#include "common/RunLog.h"
#include "common/UserPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringEncoder>
#include <cerrno>

QString logFilePath()
{
    const QString name = QStringLiteral("LOG.TXT");
    const QString folder = QDir::tempPath();
    // Qt gives no folder at all when TMPDIR names one that does not exist: the bare name would
    // put the file in whatever folder the program was started from.
    if (folder.isEmpty()) {
        // Naming the path under TMPDIR shows which folder is missing, since Qt's own answer is
        // empty.
        const QString wanted = QDir(qEnvironmentVariable("TMPDIR")).filePath(name);
        throw Failure(QStringLiteral("Cannot create file \"%1\". %2")
                          .arg(wanted, QStringLiteral("The temporary folder does not exist")));
    }
    return QDir(folder).filePath(name);
}

void saveLogFile(const QStringList &lines, const QString &path)
{
    QStringEncoder encode(QStringEncoder::System);
    QByteArray bytes;
    for (const QString &line : lines) {
        // Each line is encoded on its own and followed by CR LF, so the last line also ends with a
        // break; an empty log gives an empty file.
        bytes += encode(line);
        bytes += "\r\n";
    }
    try {
        writeFileAtomically(path, bytes);
    } catch (const FileWriteFailure &e) {
        throw Failure(QStringLiteral("Cannot write file \"%1\". %2").arg(path, e.reason()));
    }
}

QStringList editorCommand(const QString &file)
{
    for (const char *variable : {"VISUAL", "EDITOR"}) {
        const QString value = qEnvironmentVariable(variable).trimmed();
        if (!value.isEmpty()) {
            // splitCommand honours quotes, so EDITOR="code -w" gives {code, -w, file}; a value of
            // blanks only is trimmed to empty and the next variable is tried.
            QStringList command = QProcess::splitCommand(value);
            if (!command.isEmpty())
                return command << file;
        }
    }
    return {QStringLiteral("xdg-open"), file};
}

int startDetached(const QStringList &command)
{
    if (command.isEmpty())
        return ENOENT;
    const QString program = QStandardPaths::findExecutable(command.front());
    // A name with a slash is kept as a path when findExecutable gives nothing, so a program that
    // exists but is not executable reports EACCES instead of ENOENT.
    const bool hasPath = command.front().contains(u'/');
    if (program.isEmpty() && !hasPath)
        return ENOENT;
    const QFileInfo info(program.isEmpty() ? command.front() : program);
    if (!info.exists())
        return ENOENT;
    if (!info.isExecutable())
        return EACCES;
    QProcess process;
    process.setProgram(info.absoluteFilePath());
    process.setArguments(command.mid(1));
    process.setStandardInputFile(QProcess::nullDevice());
    if (!process.startDetached())
        return errno != 0 ? errno : EIO;
    return 0;
}

void OpenLogInEditor(RunLog &log, UserPrompts &prompts)
{
    QString path;
    try {
        path = logFilePath();
        saveLogFile(log.lines(), path);
    } catch (const Failure &e) {
        log.LogLine(e.message());
        return;
    }
    if (const int error = startDetached(editorCommand(path)); error != 0)
        prompts.message(QStringLiteral("Error"), QStringLiteral("Error %1 returned").arg(error));
}
