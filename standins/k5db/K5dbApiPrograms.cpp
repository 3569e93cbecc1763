// The C entry points of folders and programs: listing, creating and deleting them, their locks,
// settings and source files.

#include "ApiGuards.h"

#include <cstring>

using namespace k5db;
using namespace k5db::api;

K5DB_API uint32_t K5DB_GetNbFolder(uint32_t hClient, uint32_t hProject,
                                   uint32_t hParentFolder) noexcept
{
    return guardNumber([&] {
        return static_cast<uint32_t>(
            server().project(hClient, hProject).folders.children(hParentFolder).size());
    });
}

// Reports the same children list that K5DB_GetNbFolder counts; copyHandles gets that list and the
// caller's buffer.
K5DB_API uint32_t K5DB_GetFolders(uint32_t hClient, uint32_t hProject, uint32_t hParentFolder,
                                  uint32_t *pHandles) noexcept
{
    return guardNumber([&] {
        return copyHandles(server().project(hClient, hProject).folders.children(hParentFolder),
                           pHandles);
    });
}

K5DB_API uint32_t K5DB_GetNbFolderProg(uint32_t hClient, uint32_t hProject,
                                       uint32_t hFolder) noexcept
{
    return guardNumber([&] {
        Project &project = server().project(hClient, hProject);
        // The folder handle is checked before the program list is read, where the folder listing
        // above passes its parent handle straight to children.
        requireFolderOrRoot(project, hFolder);
        return static_cast<uint32_t>(project.programs.inFolder(hFolder).size());
    });
}

K5DB_API uint32_t K5DB_GetFolderProgs(uint32_t hClient, uint32_t hProject, uint32_t hFolder,
                                      uint32_t *pHandles) noexcept
{
    return guardNumber([&] {
        Project &project = server().project(hClient, hProject);
        requireFolderOrRoot(project, hFolder);
        return copyHandles(project.programs.inFolder(hFolder), pHandles);
    });
}

K5DB_API const char *K5DB_GetFolderDesc(uint32_t hClient, uint32_t hProject,
                                        uint32_t hFolder) noexcept
{
    return guardText([&]() -> const char * {
        const auto folder = server().project(hClient, hProject).folders.name(hFolder);
        // An unknown folder gives nullptr. A known name goes through Server::reply, which converts
        // it with ansiFromUtf8 into the client's single reply string, so the pointer holds only
        // until that client's next reply.
        return folder ? server().reply(hClient, *folder) : nullptr;
    });
}

K5DB_API uint32_t K5DB_CreateFolder(uint32_t hClient, uint32_t hProject, uint32_t hParentFolder,
                                    const char *szName) noexcept
{
    return guardNumber([&] {
        // Returns the handle that folders.create assigns to the new folder.
        return server().project(hClient, hProject).folders.create(hParentFolder, name(szName));
    });
}

K5DB_API uint32_t K5DB_DeleteFolder(uint32_t hClient, uint32_t hProject, uint32_t hFolder) noexcept
{
    return guardStatus([&] {
        server().project(hClient, hProject).deleteFolder(hFolder);
        return K5DB_OK;
    });
}

K5DB_API uint32_t K5DB_FindProgram(uint32_t hClient, uint32_t hProject,
                                   const char *szProgName) noexcept
{
    return guardNumber(
        [&] { return server().project(hClient, hProject).programs.find(name(szProgName)); });
}

K5DB_API uint32_t K5DB_CreateProgramEx(uint32_t hClient, uint32_t hProject, uint32_t dwLanguage,
                                       uint32_t dwSection, uint32_t hParent, const char *szProgName,
                                       uint32_t dwFlags, uint32_t hParentFolder) noexcept
{
    return guardNumber([&] {
        // No argument is checked here: each one is copied unchanged into the record, and
        // createProgram receives the whole record and returns the new program's handle.
        ProgramRecord program;
        program.name = name(szProgName);
        program.language = dwLanguage;
        program.section = dwSection;
        program.parentProgram = hParent;
        program.flags = dwFlags;
        program.folder = hParentFolder;
        return server().project(hClient, hProject).createProgram(program);
    });
}

K5DB_API uint32_t K5DB_DeleteProgram(uint32_t hClient, uint32_t hProject,
                                     uint32_t hProgram) noexcept
{
    return guardStatus([&] {
        server().project(hClient, hProject).deleteProgram(hProgram);
        return K5DB_OK;
    });
}

K5DB_API const char *K5DB_GetProgramDesc(uint32_t hClient, uint32_t hProject, uint32_t hProgram,
                                         uint32_t *pdwLanguage, uint32_t *pdwSection,
                                         uint32_t *phParent) noexcept
{
    return guardText([&] {
        const ProgramRecord program = requireProgram(server().project(hClient, hProject), hProgram);
        // The three outputs are written before the name is converted for the reply; setOut
        // receives each pointer as the caller passed it.
        setOut(pdwLanguage, program.language);
        setOut(pdwSection, program.section);
        setOut(phParent, program.parentProgram);
        return server().reply(hClient, program.name);
    });
}

K5DB_API uint32_t K5DB_LockProgram(uint32_t hClient, uint32_t hProject, uint32_t hProgram) noexcept
{
    return guardStatus([&] {
        Project &project = server().project(hClient, hProject);
        // The record requireProgram returns is ignored; the call only rejects an unknown program.
        // Whatever project.lock returns becomes the status.
        requireProgram(project, hProgram);
        return project.lock(hProgram);
    });
}

K5DB_API uint32_t K5DB_UnlockProgram(uint32_t hClient, uint32_t hProject,
                                     uint32_t hProgram) noexcept
{
    return guardStatus([&] {
        Project &project = server().project(hClient, hProject);
        // Only the handle's kind is checked here, not the program's existence in this project as
        // K5DB_LockProgram does.
        if (!isKind(hProgram, ObjectKind::Program))
            throw StoreError(K5DB_ERR_HANDLE, "not a program");
        project.unlock(hProgram);
        return K5DB_OK;
    });
}

K5DB_API uint32_t K5DB_SaveProgramChanges(uint32_t hClient, uint32_t hProject,
                                          uint32_t hProgram) noexcept
{
    // Program changes join the project's transaction; K5DB_SaveProject makes them durable.
    return guardStatus([&] {
        Project &project = server().project(hClient, hProject);
        requireProgram(project, hProgram);
        // The call stores nothing: it returns OK once the program exists and is not locked by
        // another owner.
        project.requireNotLockedByOther(hProgram);
        return K5DB_OK;
    });
}

K5DB_API uint32_t K5DB_SetProgramSchedule(uint32_t hClient, uint32_t hProject, uint32_t hProgram,
                                          uint32_t dwPeriod, uint32_t dwOffset) noexcept
{
    return guardStatus([&] {
        Project &project = server().project(hClient, hProject);
        requireProgram(project, hProgram);
        // Period and offset are stored as given; K5DB_GetProgramSchedule reads them back as period
        // and phase.
        project.programs.setSchedule(hProgram, dwPeriod, dwOffset);
        return K5DB_OK;
    });
}

K5DB_API uint32_t K5DB_SetProgramOnCallFlag(uint32_t hClient, uint32_t hProject, uint32_t hProgram,
                                            uint32_t dwOnCall) noexcept
{
    return guardStatus([&] {
        Project &project = server().project(hClient, hProject);
        requireProgram(project, hProgram);
        project.programs.setOnCall(hProgram, dwOnCall);
        return K5DB_OK;
    });
}

K5DB_API uint32_t K5DB_GetProgramSchedule(uint32_t hClient, uint32_t hProject, uint32_t hProgram,
                                          uint32_t *pdwPeriod, uint32_t *pdwOffset) noexcept
{
    return guardStatus([&] {
        const ProgramRecord program = requireProgram(server().project(hClient, hProject), hProgram);
        setOut(pdwPeriod, program.period);
        // The offset set by K5DB_SetProgramSchedule is kept in the record's phase field.
        setOut(pdwOffset, program.phase);
        return K5DB_OK;
    });
}

K5DB_API uint32_t K5DB_GetProgramOnCallFlag(uint32_t hClient, uint32_t hProject, uint32_t hProgram,
                                            uint32_t *pdwOnCall) noexcept
{
    return guardStatus([&] {
        const ProgramRecord program = requireProgram(server().project(hClient, hProject), hProgram);
        setOut(pdwOnCall, program.onCall);
        return K5DB_OK;
    });
}

K5DB_API uint32_t K5DB_GetProgramPath(uint32_t hClient, uint32_t hProject, uint32_t hProgram,
                                      char *szPath) noexcept
{
    return guardStatus([&] {
        if (!szPath)
            throw StoreError(K5DB_ERR_ARGUMENT, "null buffer");
        // The buffer is emptied before anything can fail, so a bad handle, an unknown program or a
        // too-long path all leave an empty string behind.
        szPath[0] = '\0';
        Project &project = server().project(hClient, hProject);
        // Converting sourcePath with string() gives the path's own narrow bytes, not a converted
        // reply text.
        const std::string path = project.sourcePath(requireProgram(project, hProgram)).string();
        // The path plus its terminating NUL must fit: a path of K5DB_PATH_BUFFER - 1 bytes is
        // copied, and one byte more returns K5DB_ERR_BUFFER with the buffer still empty.
        if (path.size() >= K5DB_PATH_BUFFER)
            return K5DB_ERR_BUFFER;
        // Copies size() + 1 bytes so the terminating NUL comes along.
        std::memcpy(szPath, path.c_str(), path.size() + 1);
        return K5DB_OK;
    });
}
