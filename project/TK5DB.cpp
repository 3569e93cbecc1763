/*
 * Binds the project database entry points of an outside library to member function pointers once,
 * in the constructor, and wraps them so each call passes the stored hClient and hProject: Connect
 * must succeed first, then an open, before any call about a program, group, variable or comment.
 * Text goes to the library as Windows-1252 and paths through nativePath. The handle list readers
 * ask for a count, fill a buffer of that size and keep the smaller of the two counts. Folder
 * deletion walks the tree from the leaves up, logging each step instead of throwing.
 */
#include "project/TK5DB.h"

#include "common/Failure.h"
#include "common/NativePath.h"
#include "common/OutsideLibrary.h"
#include "common/Windows1252.h"

#include <QCoreApplication>
#include <QDir>

#include <cstring>
#include <vector>

namespace {

// A comment is read with the length the library gives; one that keeps changing between the two
// calls, or claims more than any comment the workbench could hold, is a failure.
constexpr int kCommentReadAttempts = 4;
// 64 MiB; a length at or above it throws before any buffer is allocated.
constexpr quint32 kMaxCommentBytes = 64 * 1024 * 1024;
// A program folder tree deeper than this is not followed. The library only makes folders
// under existing ones; the bound keeps a damaged store from recursing without end.
constexpr int kMaxFolderDepth = 256;

// Called with the length plus one, the buffer size a terminating zero needs.
QString needBufferSize(quint32 length)
{
    return QString::asprintf("Need buffer size of %d bytes in GetComment", int(length));
}
QString deletingMessage(const QString &path)
{
    return QStringLiteral("Deleting: <") + path + QStringLiteral(">");
}
QString deleteErrorMessage(quint32 status, const QString &path)
{
    return QString::asprintf("Error %d while deleting %s", int(status), qPrintable(path));
}

// The field is null when the name is missing, which is how the optional entries are tested later.
template <typename Pointer> bool bindEntry(QLibrary &library, const char *name, Pointer &field)
{
    field = reinterpret_cast<Pointer>(library.resolve(name));
    return field != nullptr;
}

} // namespace

TK5DB::TK5DB(const QString &libraryName) : Handle(loadOutsideLibrary(libraryName))
{
    // A library that does not load binds nothing; Handle stays null.
    if (!Handle)
        return;
    // Every name is looked up, also after one is missing, so each field says what it found.
    bool all = bindEntry(*Handle, "K5DB_Connect", K5DB_Connect);
#define TK5DB_BIND(name) all = bindEntry(*Handle, #name, name) && all;
    TK5DB_ENTRY_POINTS(TK5DB_BIND)
#undef TK5DB_BIND
    Result = all;
    // These four are optional: they are bound after Result is set, so missing ones leave it true,
    // and the methods using them test the pointer first.
    bindEntry(*Handle, "K5DB_OpenProjectCopy", K5DB_OpenProjectCopy);
    bindEntry(*Handle, "K5DB_GetGroupVarInfos", K5DB_GetGroupVarInfos);
    bindEntry(*Handle, "K5DB_GetProgramSchedule", K5DB_GetProgramSchedule);
    bindEntry(*Handle, "K5DB_GetProgramOnCallFlag", K5DB_GetProgramOnCallFlag);
}

TK5DB::~TK5DB()
{
    if (Handle)
        Handle->unload();
}

QByteArray TK5DB::ansiText(const QString &text)
{
    return toWindows1252(text);
}

// A null answer becomes an empty string.
QString TK5DB::nativeText(const char *text)
{
    return text ? fromWindows1252(QByteArrayView(text, qsizetype(std::strlen(text)))) : QString();
}

bool TK5DB::Connect(void *hwndCallback, quint32 msgCallback, quint32 dwFlags, quint32 dwData,
                    const QString &szClientName)
{
    // A zero client handle means the connection failed.
    hClient = K5DB_Connect(hwndCallback, msgCallback, dwFlags, dwData,
                           ansiText(szClientName).constData());
    return hClient != 0;
}

void TK5DB::Disconnect()
{
    K5DB_Disconnect(hClient);
}

bool TK5DB::OpenProject(const QString &ProjectPath)
{
    // Replaces hProject with the new handle, zero when the open failed.
    hProject = K5DB_OpenProject(hClient, nativePath(ProjectPath).constData());
    return hProject != 0;
}

bool TK5DB::OpenProjectCopy(const QString &ProjectPath)
{
    // Without the optional entry hProject becomes zero and the open reports failure.
    hProject = K5DB_OpenProjectCopy
                   ? K5DB_OpenProjectCopy(hClient, nativePath(ProjectPath).constData())
                   : 0;
    return hProject != 0;
}

quint32 TK5DB::CreateProject(const QString &ProjectPath)
{
    // Returns the library's status and leaves the project closed; the build opens it with
    // OpenProject afterwards.
    return K5DB_CreateProject(hClient, nativePath(ProjectPath).constData());
}

quint32 TK5DB::SaveProject()
{
    return K5DB_SaveProject(hClient, hProject);
}

void TK5DB::CloseProject()
{
    K5DB_CloseProject(hClient, hProject);
}

bool TK5DB::SetProjectModified()
{
    return K5DB_SetProjectModified(hClient, hProject) == K5DB_OK;
}

quint32 TK5DB::FindProgram(const QString &ProgName)
{
    return K5DB_FindProgram(hClient, hProject, ansiText(ProgName).constData());
}

quint32 TK5DB::DeleteProgram(quint32 hProgram)
{
    return K5DB_DeleteProgram(hClient, hProject, hProgram);
}

quint32 TK5DB::CreateProgramEx(quint32 dwLanguage, quint32 dwSection, quint32 hParent,
                               const QString &ProgName, quint32 dwFlags, quint32 hParentFolder)
{
    return K5DB_CreateProgramEx(hClient, hProject, dwLanguage, dwSection, hParent,
                                ansiText(ProgName).constData(), dwFlags, hParentFolder);
}

quint32 TK5DB::SetProgramSchedule(quint32 hProgram, quint32 dwPeriod, quint32 dwOffset)
{
    return K5DB_SetProgramSchedule(hClient, hProject, hProgram, dwPeriod, dwOffset);
}

quint32 TK5DB::SetProgramOnCallFlag(quint32 hProgram, quint32 dwOnCall)
{
    return K5DB_SetProgramOnCallFlag(hClient, hProject, hProgram, dwOnCall);
}

QString TK5DB::GetProgramPath(quint32 hProgram)
{
    char buffer[K5DB_PATH_BUFFER] = {};
    if (K5DB_GetProgramPath(hClient, hProject, hProgram, buffer) != K5DB_OK)
        return QString();
    // The last byte is forced to zero so a path filling the whole buffer still ends inside it.
    buffer[K5DB_PATH_BUFFER - 1] = '\0';
    return fromNativePath(buffer);
}

bool TK5DB::GetProgramSchedule(quint32 hProgram, quint32 &dwPeriod, quint32 &dwOffset,
                               quint32 &dwOnCall)
{
    if (!K5DB_GetProgramSchedule || !K5DB_GetProgramOnCallFlag)
        return false;
    // Both calls must return K5DB_OK; when the schedule is read and the flag is not, dwPeriod and
    // dwOffset are already overwritten.
    return K5DB_GetProgramSchedule(hClient, hProject, hProgram, &dwPeriod, &dwOffset) == K5DB_OK &&
           K5DB_GetProgramOnCallFlag(hClient, hProject, hProgram, &dwOnCall) == K5DB_OK;
}

quint32 TK5DB::FindGroup(const QString &GroupName)
{
    return K5DB_FindGroup(hClient, hProject, ansiText(GroupName).constData());
}

quint32 TK5DB::LockGroup(quint32 hGroup)
{
    return K5DB_LockGroup(hClient, hProject, hGroup);
}

quint32 TK5DB::UnlockGroup(quint32 hGroup)
{
    return K5DB_UnlockGroup(hClient, hProject, hGroup);
}

quint32 TK5DB::FindType(const QString &TypeName)
{
    return K5DB_FindType(hClient, hProject, ansiText(TypeName).constData());
}

quint32 TK5DB::CreateVar(quint32 hGroup, quint32 dwPosID, quint32 hType, quint32 dwDim,
                         quint32 dwStringLength, quint32 dwFlags, const QString &VarName)
{
    return K5DB_CreateVar(hClient, hProject, hGroup, dwPosID, hType, dwDim, dwStringLength, dwFlags,
                          ansiText(VarName).constData());
}

quint32 TK5DB::FindVarInGroup(quint32 hGroup, const QString &VarName)
{
    return K5DB_FindVarInGroup(hClient, hProject, hGroup, ansiText(VarName).constData());
}

quint32 TK5DB::DeleteVar(quint32 hGroup, quint32 hVar)
{
    return K5DB_DeleteVar(hClient, hProject, hGroup, hVar);
}

QString TK5DB::GetVarDesc(quint32 hGroup, quint32 hVar, quint32 &hType, quint32 &dwDim,
                          quint32 &dwStringLength, quint32 &dwFlags)
{
    return nativeText(K5DB_GetVarDesc(hClient, hProject, hGroup, hVar, &hType, &dwDim,
                                      &dwStringLength, &dwFlags));
}

quint32 TK5DB::SetProperty(quint32 hObject, quint32 hProp, const QString &Value)
{
    return K5DB_SetProperty(hClient, hProject, hObject, hProp, ansiText(Value).constData());
}

bool TK5DB::GetGroupVarInfos(quint32 hGroup, std::vector<K5DB_VARINFO> &Vars)
{
    Vars.clear();
    if (!K5DB_GetGroupVarInfos)
        return false;
    // The count first; should the group have grown since (another thread of this client),
    // the call says so and is asked once more with the new count.
    quint32 count = K5DB_GetNbVar(hClient, hProject, hGroup);
    // At most two calls: the first with the counted size and, after K5DB_ERR_BUFFER, one with the
    // count the library wrote back.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Vars.resize(count);
        const quint32 status =
            K5DB_GetGroupVarInfos(hClient, hProject, hGroup, Vars.data(), count, &count);
        if (status == K5DB_OK) {
            // Shrinks to the number the library reports filled.
            Vars.resize(count);
            return true;
        }
        if (status != K5DB_ERR_BUFFER)
            break;
    }
    // Any other status, or a second K5DB_ERR_BUFFER, ends empty and false, and readGroup then
    // falls back to reading each variable.
    Vars.clear();
    return false;
}

QByteArray TK5DB::GetCommentBytes(quint32 hObject, quint32 dwCommType)
{
    // The length may change between the two calls when another client edits the comment: the
    // read is tried again with the length it then asks for, a few times.
    for (int attempt = 0; attempt < kCommentReadAttempts; ++attempt) {
        const quint32 length = K5DB_GetCommentLength(hClient, hProject, hObject, dwCommType);
        if (length >= kMaxCommentBytes)
            throw Failure(needBufferSize(length + 1));
        // One byte beyond the length for the terminating zero; example: a length of 5 gives a
        // 6-byte buffer.
        QByteArray buffer(qsizetype(length) + 1, '\0');
        // Only K5DB_ERR_BUFFER retries; any other status is read as a zero-terminated text.
        if (K5DB_GetComment(hClient, hProject, hObject, dwCommType, buffer.data(),
                            quint32(buffer.size())) == K5DB_ERR_BUFFER)
            continue;
        // Cut at the first zero, so a comment shorter than the length given keeps no trailing
        // zeros.
        buffer.truncate(qsizetype(std::strlen(buffer.constData())));
        return buffer;
    }
    // After four buffer errors in a row the length is asked once more for the message.
    throw Failure(
        needBufferSize(K5DB_GetCommentLength(hClient, hProject, hObject, dwCommType) + 1));
}

QString TK5DB::GetComment(quint32 hObject, quint32 dwCommType)
{
    return fromWindows1252(GetCommentBytes(hObject, dwCommType));
}

// Each variable is listed under its description comment, not its name, so a comment too long to
// read throws from GetComment.
void TK5DB::GetVarsDescriptions(quint32 hGroup, HandleList &Lst)
{
    Lst.clear();
    const quint32 count = K5DB_GetNbVar(hClient, hProject, hGroup);
    if (count == 0)
        return;
    std::vector<quint32> handles(count);
    const quint32 filled = K5DB_GetVars(hClient, hProject, hGroup, handles.data());
    // The smaller count keeps the list to handles the library actually wrote.
    handles.resize(std::min(count, filled));
    for (const quint32 hVar : handles)
        Lst.add(GetComment(hVar, K5DB_COMMENT_DESC), hVar);
}

void TK5DB::GetFolders(quint32 ParentFolder, HandleList &Lst)
{
    Lst.clear();
    const quint32 count = K5DB_GetNbFolder(hClient, hProject, ParentFolder);
    if (count == 0)
        return;
    std::vector<quint32> handles(count);
    const quint32 filled = K5DB_GetFolders(hClient, hProject, ParentFolder, handles.data());
    handles.resize(std::min(count, filled));
    for (const quint32 hFolder : handles)
        Lst.add(nativeText(K5DB_GetFolderDesc(hClient, hProject, hFolder)), hFolder);
}

void TK5DB::GetFolderPrograms(quint32 ParentFolder, HandleList &Lst)
{
    Lst.clear();
    const quint32 count = K5DB_GetNbFolderProg(hClient, hProject, ParentFolder);
    if (count == 0)
        return;
    std::vector<quint32> handles(count);
    const quint32 filled = K5DB_GetFolderProgs(hClient, hProject, ParentFolder, handles.data());
    handles.resize(std::min(count, filled));
    for (const quint32 hProgram : handles) {
        // The program's name is the text the description call returns; its other outputs are not
        // asked for.
        Lst.add(
            nativeText(K5DB_GetProgramDesc(hClient, hProject, hProgram, nullptr, nullptr, nullptr)),
            hProgram);
    }
}

void TK5DB::DeleteProjectFolder(const QString &Folder, bool Recursive, const TLogMsg &LogMsg,
                                QString CurrPath, quint32 ParentFolder)
{
    // The walk starts at depth 0 and at the folder given, the root when ParentFolder is 0.
    deleteFolderLevel(Folder, Recursive, LogMsg, std::move(CurrPath), ParentFolder, 0);
}

void TK5DB::deleteFolderLevel(const QString &Folder, bool Recursive, const TLogMsg &LogMsg,
                              QString CurrPath, quint32 ParentFolder, int depth)
{
    // The path keeps a trailing backslash; example: the root's sub-folder "Gen" is walked with
    // "GEN", which becomes "GEN\" here.
    if (!CurrPath.isEmpty())
        CurrPath += QLatin1Char('\\');
    HandleList folders;
    GetFolders(ParentFolder, folders);
    // Sub-folders are handled first, so a folder's children are deleted before the folder itself.
    if (depth < kMaxFolderDepth) {
        for (const auto &sub : folders) {
            deleteFolderLevel(Folder, Recursive, LogMsg, CurrPath + sub.name.toUpper(), sub.value,
                              depth + 1);
        }
    }
    const QString wanted = Folder.toUpper();
    // A level is deleted when its upper-cased path contains the wanted name anywhere: "GEN"
    // matches "MAIN\GEN\" and also "MAIN\GENERATED\". The root, with an empty path, never matches.
    if (wanted.isEmpty() || !CurrPath.contains(wanted))
        return;
    HandleList programs;
    GetFolderPrograms(ParentFolder, programs);
    for (const auto &program : programs) {
        // Each deletion is logged before it is tried; a failed one is logged with its status and
        // the walk goes on.
        LogMsg(deletingMessage(CurrPath + program.name));
        if (const quint32 status = DeleteProgram(program.value); status != K5DB_OK)
            LogMsg(deleteErrorMessage(status, CurrPath + program.name));
    }
    LogMsg(deletingMessage(CurrPath));
    // Deletes the folder of this level itself, after its programs.
    if (const quint32 status = K5DB_DeleteFolder(hClient, hProject, ParentFolder);
        status != K5DB_OK)
        LogMsg(deleteErrorMessage(status, CurrPath));
}
