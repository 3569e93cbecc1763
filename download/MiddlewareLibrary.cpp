/*
 * Binds the middleware library's entry points on first use and passes each Middleware call on to
 * them, turning Unicode text into 8-bit text first. Every call asks entry() for its pointer. Under
 * the one mutex, entry() loads the library if needed, resolves the name and stores the pointer in
 * that call's slot of Entries, so a call that is already bound only locks and reads its slot. A
 * null pointer turns the call into its failure value: a 0 handle, kMissing, or nothing done.
 */
#include "download/MiddlewareLibrary.h"

#include "common/OutsideLibrary.h"
#include "common/Windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// The error code of a call that found no middleware.
constexpr qint32 kMissing = -1;

} // namespace

// One slot per entry point, typed from the library's own declarations so that the cast in entry()
// gives the exact signature; each slot stays null until it is bound.
struct MiddlewareLibrary::Entries {
    decltype(&::K5MW_Connect) connect = nullptr;
    decltype(&::K5MW_Disconnect) disconnect = nullptr;
    decltype(&::K5MW_OpenProject) openProject = nullptr;
    decltype(&::K5MW_CloseProject) closeProject = nullptr;
    decltype(&::K5MW_Execute) execute = nullptr;
    decltype(&::K5MW_GetBinValue) getBinValue = nullptr;
};

MiddlewareLibrary::MiddlewareLibrary(const QString &libraryName)
    : m_libraryName(libraryName), m_entries(std::make_unique<Entries>())
{
}

MiddlewareLibrary::~MiddlewareLibrary() = default;

template <typename Pointer> Pointer MiddlewareLibrary::entry(Pointer &slot, const char *name)
{
    // A download closed by its user disconnects from the user's thread while the download's
    // own thread may be binding its next call.
    const std::lock_guard lock(m_loading);
    // A null slot means not yet bound or not found, so a missing entry point is looked up again on
    // every call.
    if (slot)
        return slot;
    // A failed load leaves the library null, and the next call tries to load it again.
    if (!m_library)
        m_library = loadOutsideLibrary(m_libraryName);
    if (m_library)
        slot = reinterpret_cast<Pointer>(m_library->resolve(name));
    return slot;
}

quint32 MiddlewareLibrary::Connect(const K5mwEventSink *sink, quint32 msgNumber, quint32 dwFlags,
                                   quint32 dwData, const QString &clientName)
{
    const auto call = entry(m_entries->connect, "K5MW_Connect");
    // The converted text is a temporary that lives until the end of this statement, so its data
    // stays valid for the whole call.
    return call ? call(sink, msgNumber, dwFlags, dwData, toWindows1252(clientName).constData()) : 0;
}

void MiddlewareLibrary::Disconnect(quint32 hClient)
{
    if (const auto call = entry(m_entries->disconnect, "K5MW_Disconnect"))
        call(hClient);
}

quint32 MiddlewareLibrary::OpenProject(quint32 hClient, const QString &projectPath,
                                       const QString &driver, const QString &address,
                                       quint32 dwFlags, quint32 dwData)
{
    const auto call = entry(m_entries->openProject, "K5MW_OpenProject");
    // a path in the file system's own encoding: the build refused a name it cannot hold
    return call ? call(hClient, QFile::encodeName(projectPath).constData(),
                       toWindows1252(driver).constData(), toWindows1252(address).constData(),
                       dwFlags, dwData)
                : 0;
}

void MiddlewareLibrary::CloseProject(quint32 hClient, quint32 hProject)
{
    if (const auto call = entry(m_entries->closeProject, "K5MW_CloseProject"))
        call(hClient, hProject);
}

qint32 MiddlewareLibrary::Execute(quint32 hClient, quint32 hProject, const QString &command)
{
    const auto call = entry(m_entries->execute, "K5MW_Execute");
    // "LoadCode:" carries the application's path; the other commands are plain ASCII
    return call ? call(hClient, hProject, QFile::encodeName(command).constData()) : kMissing;
}

qint32 MiddlewareLibrary::GetBinValue(quint32 hClient, quint32 hProject, const QString &name,
                                      quint32 dwFlags, char *buffer, quint32 *size,
                                      quint32 *reserved)
{
    const auto call = entry(m_entries->getBinValue, "K5MW_GetBinValue");
    return call ? call(hClient, hProject, toWindows1252(name).constData(), dwFlags, buffer, size,
                       reserved)
                : kMissing;
}
