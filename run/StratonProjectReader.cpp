/*
 * Reads a STRATON application from a folder: either one project (appli.k5p present) or a workspace
 * whose single .w5l file lists task projects and a library. Each project's defines and options
 * come from its text files, while its programs and variable groups come from one snapshot of the
 * project database. OpenProject holds the database open only while the snapshot is taken and the
 * locks are tested, and program sources are read from disk after it closes. Variable groups go to
 * the globals, the retains, or the program of the same name in any letter case. Every problem is
 * thrown as a Failure that starts with the file or folder it concerns.
 */
#include "run/StratonProjectReader.h"

#include "common/Failure.h"
#include "common/IniDocument.h"
#include "common/ProjectTextFile.h"
#include "common/Windows1252.h"
#include "project/ProjectSnapshot.h"
#include "project/TK5DB.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace {

// Program sources and the project's small files are read whole; a larger file is no source
// the workbench would have written.
constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;
// A workspace names a handful of projects; the bound keeps a damaged file from naming many.
constexpr int kMaxWorkspaceProjects = 64;

const QString kProjectFile = QStringLiteral("appli.k5p");
const QString kStoreFile = QStringLiteral("appli.k5db");

// Throws on an open error, on a file over kMaxFileSize (tested before anything is read), and on a
// read error, so a caller never gets a partial file.
QByteArray readWhole(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Failure(path + QStringLiteral(": ") + file.errorString());
    if (file.size() > kMaxFileSize)
        throw Failure(
            path +
            QStringLiteral(": the file is larger than %1 MiB").arg(kMaxFileSize / (1024 * 1024)));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw Failure(path + QStringLiteral(": ") + file.errorString());
    return bytes;
}

// Copies one snapshot variable into the export's form: its texts through VariableState::text, and
// its dim, length and flags as they are.
ProjectVariable variableOf(const VariableState &v)
{
    ProjectVariable p;
    p.name = v.text(VariableState::Name);
    p.type = v.text(VariableState::Type);
    p.dim = v.dim;
    p.length = v.length;
    p.flags = v.flags;
    p.init = v.text(VariableState::Init);
    p.tag = v.text(VariableState::Tag);
    p.description = v.text(VariableState::Description);
    p.profile = v.text(VariableState::Profile);
    p.embed = v.text(VariableState::Embed);
    return p;
}

std::vector<ProjectVariable> variablesOf(const GroupState &group)
{
    std::vector<ProjectVariable> out;
    out.reserve(group.variables.size());
    for (const VariableState &v : group.variables)
        out.push_back(variableOf(v));
    return out;
}

// "#define NAME value" lines of appli.EQV, in the file's order.
std::vector<ProjectDefine> readDefines(const QString &folder)
{
    const QString path = folder + QStringLiteral("/appli.EQV");
    if (!QFileInfo::exists(path))
        return {};
    // For "  #define MAX_IO   16  " the name is MAX_IO and the value is 16, because the lazy
    // capture leaves the trailing blanks to \s*$. A line with no value after the name does not
    // match and is skipped, and each define keeps its line number counted from 1.
    static const QRegularExpression define(QStringLiteral("^\\s*#define\\s+(\\w+)\\s+(.*?)\\s*$"));
    std::vector<ProjectDefine> defines;
    const QStringList lines = projectTextLines(readWhole(path));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch m = define.match(lines[i]);
        if (m.hasMatch())
            defines.push_back({m.captured(1), m.captured(2), int(i + 1)});
    }
    return defines;
}

// appli.CPO's options as KEY=value, from its OPTIONS section in any letter case.
QStringList readOptions(const QString &folder)
{
    const QString path = folder + QStringLiteral("/appli.CPO");
    if (!QFileInfo::exists(path))
        return {};
    const IniDocument ini = IniDocument::parse(readWhole(path));
    QStringList options;
    // One KEY=value text per key of the section, in the order IniDocument gives them, with key and
    // value decoded as Windows-1252.
    for (const QByteArray &key : ini.keys("OPTIONS"))
        options << fromWindows1252(key) + u'=' +
                       fromWindows1252(ini.value("OPTIONS", key).value_or(QByteArray()));
    return options;
}

// Closes the project and the connection on every way out.
class OpenProject {
public:
    // Each step requires the previous one. A constructor that throws runs no destructor, so a
    // failed OpenProject must disconnect here by hand; the earlier failures have nothing yet to
    // undo.
    OpenProject(TK5DB &db, const QString &folder) : m_db(db)
    {
        if (!m_db.Result)
            throw Failure(QStringLiteral("the project database library K5DBSRV cannot be loaded"));
        if (!m_db.Connect(nullptr, 0, 0, 0, QStringLiteral("Tessily export")))
            throw Failure(QStringLiteral("the project database refuses a connection"));
        if (!m_db.OpenProject(folder)) {
            m_db.Disconnect();
            throw Failure(folder + QStringLiteral(": the project database cannot open the "
                                                  "project (its store is damaged or busy)"));
        }
    }
    ~OpenProject()
    {
        m_db.CloseProject();
        m_db.Disconnect();
    }
    OpenProject(const OpenProject &) = delete;
    OpenProject &operator=(const OpenProject &) = delete;

private:
    TK5DB &m_db;
};

// A program or group that another client holds locked is being edited: what the store holds
// is not what its user sees, so the export refuses rather than write an old state.
void requireUnlocked(TK5DB &db, const QString &folder, const ProjectSnapshot &snapshot)
{
    // Returns true only when the lock was taken, so the callers unlock exactly what they locked. A
    // lock held elsewhere throws, and any other status passes silently.
    auto check = [&](quint32 handle, quint32 status, const QString &what) {
        if (status == K5DB_ERR_LOCKED)
            throw Failure(folder + QStringLiteral(": %1 is locked by another client of the "
                                                  "project; close it there and export again")
                                       .arg(what));
        if (status == K5DB_OK)
            return true;
        Q_UNUSED(handle);
        return false;
    };
    for (const GroupState &group : snapshot.groups) {
        const quint32 h = db.FindGroup(group.name);
        // A zero handle means the store does not know the group, and such a group is not tested.
        if (h && check(h, db.LockGroup(h), QStringLiteral("the variable group ") + group.name))
            db.UnlockGroup(h);
    }
    for (const ProgramState &program : snapshot.programs) {
        const quint32 h = db.FindProgram(program.name);
        if (h && check(h, db.K5DB_LockProgram(db.hClient, db.hProject, h),
                       QStringLiteral("the program ") + program.name))
            db.K5DB_UnlockProgram(db.hClient, db.hProject, h);
    }
}

StratonProject readProject(TK5DB &db, const QString &folder)
{
    StratonProject project;
    project.folder = folder;
    project.name = QFileInfo(folder).fileName();
    project.defines = readDefines(folder);
    project.options = readOptions(folder);
    // A task project the workbench has never opened has no store, and nothing in it.
    if (!QFileInfo::exists(folder + u'/' + kStoreFile))
        return project;
    ProjectSnapshot snapshot;
    {
        // The lock test uses the snapshot's own list of groups and programs, so it runs after the
        // snapshot is read. Leaving the block closes the project and disconnects, even when
        // requireUnlocked throws.
        OpenProject open(db, folder);
        snapshot = readProjectSnapshot(db);
        requireUnlocked(db, folder, snapshot);
    }
    for (const ProgramState &p : snapshot.programs) {
        ProjectProgram program;
        program.name = p.name;
        program.folder = p.folder;
        program.section = p.section;
        program.language = p.language;
        program.description = p.description;
        program.structure = p.structure;
        program.enabled = p.enabled;
        program.scheduleKnown = p.scheduleKnown;
        program.period = p.period;
        program.phase = p.phase;
        program.onCall = p.onCall;
        // Source paths in the store are resolved against the project folder. A source that is not
        // on disk leaves program.source empty and is not a failure.
        program.sourcePath = QDir(folder).absoluteFilePath(p.sourcePath);
        if (QFileInfo::exists(program.sourcePath))
            program.source = readWhole(program.sourcePath);
        project.programs.push_back(std::move(program));
    }
    for (const GroupState &group : snapshot.groups) {
        if (group.name == u"(Global)") {
            project.globals = variablesOf(group);
        } else if (group.name == u"(Retain)") {
            project.retains = variablesOf(group);
        } else {
            // Every program whose name matches gets the group's variables. A group that matches no
            // program is dropped.
            for (ProjectProgram &program : project.programs)
                if (program.name.compare(group.name, Qt::CaseInsensitive) == 0)
                    program.variables = variablesOf(group);
        }
    }
    return project;
}

struct WorkspaceEntry {
    QString name, folder;
};

std::vector<WorkspaceEntry> workspaceEntries(const QString &workspaceFile)
{
    // Every PROJECT start element counts, at any depth. The limit is tested before an entry is
    // added, so the 65th entry throws.
    QXmlStreamReader xml(readWhole(workspaceFile));
    std::vector<WorkspaceEntry> entries;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"PROJECT")
            continue;
        if (int(entries.size()) >= kMaxWorkspaceProjects)
            throw Failure(workspaceFile +
                          QStringLiteral(": more than %1 projects").arg(kMaxWorkspaceProjects));
        QString path =
            xml.attributes().value(QStringLiteral("PATH")).toString().replace(u'\\', u'/');
        // Backslashes are turned to slashes and leading slashes are stripped, so the path joins as
        // relative to the workspace file's folder. For example, "\Task1" becomes "<folder>/Task1".
        while (path.startsWith(u'/'))
            path.remove(0, 1);
        entries.push_back({xml.attributes().value(QStringLiteral("NAME")).toString(),
                           QFileInfo(workspaceFile).absolutePath() + u'/' + path});
    }
    if (xml.hasError())
        throw Failure(workspaceFile + QStringLiteral(": ") + xml.errorString());
    return entries;
}

// The project file's key in any letter case, or empty.
QString projectKey(const QString &folder, const QByteArray &key)
{
    const QString path = folder + u'/' + kProjectFile;
    if (!QFileInfo::exists(path))
        return {};
    const IniDocument ini = IniDocument::parse(readWhole(path));
    return fromWindows1252(ini.value("Project", key).value_or(QByteArray()));
}

StratonApplication readWorkspace(TK5DB &db, const QString &folder, const QString &workspaceFile)
{
    StratonApplication app;
    app.name = QFileInfo(folder).fileName();
    // Entries are read in the workspace's order. A missing appli.k5p throws before the entry's
    // project is read.
    for (const WorkspaceEntry &entry : workspaceEntries(workspaceFile)) {
        if (!QFileInfo::exists(entry.folder + u'/' + kProjectFile))
            throw Failure(
                workspaceFile +
                QStringLiteral(": the project %1 is missing (%2)").arg(entry.name, entry.folder));
        // An entry without a Task key, or with an empty one, is the library. If several entries
        // qualify, the last one read replaces the earlier ones.
        if (projectKey(entry.folder, "Task").isEmpty()) {
            app.hasLibrary = true;
            app.library = readProject(db, entry.folder);
        } else {
            app.tasks.push_back(readProject(db, entry.folder));
        }
    }
    // A workspace made only of a library, or with no PROJECT elements, is refused.
    if (app.tasks.empty())
        throw Failure(workspaceFile + QStringLiteral(": the workspace names no task project"));
    return app;
}

} // namespace

// A folder holding appli.k5p is a one-task application named after the folder. Otherwise the
// folder must hold exactly one .w5l file; none or several give the Failure below.
StratonApplication readStratonApplication(TK5DB &db, const QString &folder)
{
    const QFileInfo info(folder);
    if (!info.isDir())
        throw Failure(folder + QStringLiteral(": no such folder"));
    const QString path = info.absoluteFilePath();
    if (QFileInfo::exists(path + u'/' + kProjectFile)) {
        StratonApplication app;
        app.name = info.fileName();
        app.tasks.push_back(readProject(db, path));
        return app;
    }
    // Only regular files ending in .w5l are listed. Subfolders are not searched.
    const QStringList workspaces = QDir(path).entryList({QStringLiteral("*.w5l")}, QDir::Files);
    if (workspaces.size() == 1)
        return readWorkspace(db, path, path + u'/' + workspaces.front());
    throw Failure(folder + QStringLiteral(": neither a STRATON project (no appli.k5p) nor a "
                                          "multi-task workspace (no single .w5l file)"));
}
