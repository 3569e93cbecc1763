/*
 * Keeps the table of clients and the projects each has open on a device, and turns the calls into
 * DeviceLink requests. Client and project handles come from one counter under m_mutex. Each call
 * that talks to a device first copies the project's shared_ptr out under the lock, then waits
 * without it. An open in progress is listed in m_openings so that disconnect can mark it abandoned
 * and shut its link down, after which openProject gives 0 at its next check.
 */
#include "K5mwServer.h"

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string_view>
#include <vector>

namespace k5mw {

namespace {

constexpr int kDefaultTimeoutMs = 5000;
constexpr int kMaxTimeoutMs = 600000;
// The text after this prefix is a file path whose bytes become the LoadCode request's data:
// "LoadCode:/tmp/app.bin" sends the contents of /tmp/app.bin.
constexpr std::string_view kLoadCode = "LoadCode:";

// Reads the application file whole, refusing one that is empty or larger than a device takes.
std::int32_t readApplication(const std::string &path, std::string &bytes)
{
    // Opening at the end makes tellg give the size; a failed tellg gives -1 and is refused by the
    // size check.
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file)
        return K5MW_ERR_FILE;
    const std::streamoff size = file.tellg();
    if (size <= 0 || std::uint64_t(size) > kMaxApplicationSize)
        return K5MW_ERR_FILE;
    bytes.resize(std::size_t(size));
    file.seekg(0);
    if (!file.read(bytes.data(), size))
        return K5MW_ERR_FILE;
    return 0;
}

} // namespace

int replyTimeoutMs()
{
    // The whole text must be a decimal number: " 5000", "5000ms" and "+5000" fail from_chars or
    // the end check, and "0" or "600001" fail the range, each giving the 5 s default.
    const char *text = std::getenv("K5MW_REPLY_TIMEOUT_MS");
    if (!text)
        return kDefaultTimeoutMs;
    int value = 0;
    const char *end = text + std::strlen(text);
    const auto [ptr, ec] = std::from_chars(text, end, value);
    if (ec != std::errc() || ptr != end || value < 1 || value > kMaxTimeoutMs)
        return kDefaultTimeoutMs;
    return value;
}

// A function-local static is initialised once, even when the first calls come from several
// threads.
Server &Server::instance()
{
    static Server server;
    return server;
}

std::uint32_t Server::connect(const K5mwEventSink *sink)
{
    std::lock_guard lock(m_mutex);
    const std::uint32_t handle = ++m_lastHandle;
    // The sink is copied, so the caller's struct need not outlive the call. A null sink leaves
    // event empty, and no events are forwarded.
    m_clients[handle].sink = sink ? *sink : K5mwEventSink{};
    return handle;
}

void Server::disconnect(std::uint32_t client)
{
    // shutdown joins each link's reader thread, so the links are gathered under the lock and shut
    // down only after it is released.
    std::vector<std::shared_ptr<DeviceLink>> links;
    {
        std::lock_guard lock(m_mutex);
        if (m_clients.erase(client) == 0)
            return;
        for (auto it = m_projects.begin(); it != m_projects.end();) {
            if (it->second.client == client) {
                links.push_back(it->second.link);
                it = m_projects.erase(it);
            } else {
                ++it;
            }
        }
        // An open still in progress sees abandoned at its next check; if it already has a link,
        // shutting that down ends its greet at once.
        for (const auto &opening : m_openings) {
            if (opening->client != client)
                continue;
            opening->abandoned = true;
            if (opening->link)
                links.push_back(opening->link);
        }
    }
    for (const auto &link : links)
        link->shutdown();
}

std::uint32_t Server::openProject(std::uint32_t client, const char *address)
{
    const auto parsed = parseDeviceAddress(address);
    if (!parsed)
        return 0;
    // The sink is copied under the lock, so the event lambda keeps its own copy even after a
    // disconnect erases the client.
    K5mwEventSink sink;
    const auto opening = std::make_shared<Opening>();
    opening->client = client;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_clients.find(client);
        if (it == m_clients.end())
            return 0;
        sink = it->second.sink;
        m_openings.push_back(opening);
    }
    // However the open ends, it is no longer one a disconnect has to abandon.
    const std::unique_ptr<Opening, std::function<void(Opening *)>> forget(
        opening.get(), [this](Opening *done) {
            std::lock_guard lock(m_mutex);
            m_openings.remove_if([done](const auto &o) { return o.get() == done; });
        });
    DeviceLink::EventHandler onEvent;
    // Without an event function onEvent stays empty, and DeviceLink's dispatch skips delivery.
    if (sink.event) {
        onEvent = [sink](std::uint32_t kind, std::uint32_t value) {
            sink.event(sink.context, kind, value);
        };
    }
    // The abandoned callback holds opening by reference, which lasts because connect returns
    // before openProject does; it takes the lock briefly on each check.
    const std::shared_ptr<DeviceLink> link =
        DeviceLink::connect(*parsed, onEvent, replyTimeoutMs(), [this, &opening] {
            std::lock_guard lock(m_mutex);
            return opening->abandoned;
        });
    if (!link)
        return 0;
    {
        // Checking abandoned and storing the link under the same lock means a disconnect either
        // ends this open here or later finds the link and shuts it down. Returning drops the only
        // reference, and the destructor shuts the link.
        std::lock_guard lock(m_mutex);
        if (opening->abandoned)
            return 0;
        opening->link = link; // from now on a disconnect shuts it down
    }
    // greet also fails when a disconnect shuts the link down while it waits.
    if (!link->greet())
        return 0;
    std::lock_guard lock(m_mutex);
    // The client may have disconnected while the device was reached.
    if (opening->abandoned || m_clients.count(client) == 0)
        return 0;
    // The counter starts at 0 and is incremented first, so the first handle is 1, and 0 is what
    // every failure in openProject returns.
    const std::uint32_t handle = ++m_lastHandle;
    m_projects[handle] = Project{client, link};
    return handle;
}

void Server::closeProject(std::uint32_t client, std::uint32_t project)
{
    std::shared_ptr<DeviceLink> closing;
    {
        std::lock_guard lock(m_mutex);
        const auto it = m_projects.find(project);
        // A handle owned by another client is treated like an unknown one.
        if (it == m_projects.end() || it->second.client != client)
            return;
        closing = std::move(it->second.link);
        m_projects.erase(it);
    }
    // A call that copied the link through link() keeps the object alive; its request then returns
    // K5MW_ERR_LINK, since shutdown sets m_broken.
    closing->shutdown();
}

std::shared_ptr<DeviceLink> Server::link(std::uint32_t client, std::uint32_t project)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_projects.find(project);
    if (it == m_projects.end() || it->second.client != client)
        return nullptr;
    return it->second.link;
}

std::int32_t Server::execute(std::uint32_t client, std::uint32_t project, const char *command)
{
    const auto device = link(client, project);
    if (!device)
        return K5MW_ERR_ARGUMENT;
    const std::string_view text(command);
    // substr clamps to the text's length, so short commands compare safely. "LoadCode:" with
    // nothing after it opens an empty path and gives K5MW_ERR_FILE.
    if (text.substr(0, kLoadCode.size()) == kLoadCode) {
        std::string application;
        if (const std::int32_t status =
                readApplication(std::string(text.substr(kLoadCode.size())), application))
            return status;
        return device->request("LoadCode", application);
    }
    // Any other text is itself the command name, sent with empty data.
    if (text.empty() || text.size() > kMaxCommandName)
        return K5MW_ERR_ARGUMENT;
    return device->request(std::string(text), {});
}

std::int32_t Server::readValue(std::uint32_t client, std::uint32_t project, const char *name,
                               std::string &value)
{
    const auto device = link(client, project);
    if (!device)
        return K5MW_ERR_ARGUMENT;
    const std::string_view text(name);
    // The name travels as the data of a Read request, and the answer's data lands in value.
    if (text.empty() || text.size() > kMaxValueSize)
        return K5MW_ERR_ARGUMENT;
    return device->request("Read", std::string(text), &value);
}

} // namespace k5mw
