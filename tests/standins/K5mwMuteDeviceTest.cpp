#include "K5mwFixture.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <future>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

// Longer than any close may take to end a waiting call, far shorter than the 5 s a device
// has to answer.
constexpr auto kPromptly = std::chrono::milliseconds(1000);
// How long the call waits before the other thread closes.
constexpr auto kBeforeTheClose = std::chrono::milliseconds(300);

std::string addressOf(const RtuSimProcess &device)
{
    return device.address().toStdString();
}

} // namespace

// A device that takes the connection and never answers: a close or a disconnect from another
// thread ends the call that waits for it at once, an open included.
TEST(K5mwMuteDevice, CloseFromAnotherThreadEndsTheWaitingCallAtOnce)
{
    struct Case {
        const char *name;
        QStringList options;
        bool openFirst; // the greeting is answered, the call waits on an open project
        std::function<int32_t(uint32_t client, uint32_t project, const std::string &address)> call;
        std::function<void(uint32_t client, uint32_t project)> close;
        int32_t result;
    };
    const auto disconnect = [](uint32_t client, uint32_t) { K5MW_Disconnect(client); };
    const auto closeProject = [](uint32_t client, uint32_t project) {
        K5MW_CloseProject(client, project);
    };
    const Case cases[] = {
        {"open, disconnected",
         {"--mute"},
         false,
         [](uint32_t client, uint32_t, const std::string &address) {
             return int32_t(K5MW_OpenProject(client, "/tmp/", "K5NET5.DLL", address.c_str(), 1, 0));
         },
         disconnect,
         0},
        {"status read, project closed",
         {"--mute-after", "1"},
         true,
         [](uint32_t client, uint32_t project, const std::string &) {
             char buffer[K5MW_VALUE_BUFFER] = {};
             return K5MW_GetBinValue(client, project, "<AppStatus>", 0, buffer, nullptr, nullptr);
         },
         closeProject,
         K5MW_ERR_LINK},
        {"command, disconnected",
         {"--mute-after", "1"},
         true,
         [](uint32_t client, uint32_t project, const std::string &) {
             return K5MW_Execute(client, project, "AppStop");
         },
         disconnect,
         K5MW_ERR_LINK},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        RtuSimProcess device(c.options);
        ASSERT_NE(device.port(), 0) << device.error().toStdString();
        const uint32_t client = K5MW_Connect(nullptr, 1124, 0, 0, "test");
        uint32_t project = 0;
        if (c.openFirst) {
            project =
                K5MW_OpenProject(client, "/tmp/", "K5NET5.DLL", addressOf(device).c_str(), 1, 0);
            ASSERT_NE(project, 0u);
        }
        auto waiting = std::async(std::launch::async,
                                  [&] { return c.call(client, project, addressOf(device)); });
        ASSERT_EQ(waiting.wait_for(kBeforeTheClose), std::future_status::timeout)
            << "the mute device answered";
        const auto closed = Clock::now();
        c.close(client, project);
        ASSERT_EQ(waiting.wait_for(kPromptly), std::future_status::ready);
        EXPECT_LT(Clock::now() - closed, kPromptly);
        EXPECT_EQ(waiting.get(), c.result);
        K5MW_CloseProject(client, project);
        K5MW_Disconnect(client);
    }
}

TEST(K5mwMuteDevice, UnansweredGreetingGivesNoProjectAfterTheReplyTimeout)
{
    RtuSimProcess device({"--mute"});
    ASSERT_NE(device.port(), 0) << device.error().toStdString();
    setenv("K5MW_REPLY_TIMEOUT_MS", "300", 1);
    const uint32_t client = K5MW_Connect(nullptr, 1124, 0, 0, "test");
    const auto begin = Clock::now();
    EXPECT_EQ(K5MW_OpenProject(client, "/tmp/", "K5NET5.DLL", addressOf(device).c_str(), 1, 0), 0u);
    EXPECT_GE(Clock::now() - begin, std::chrono::milliseconds(300));
    EXPECT_LT(Clock::now() - begin, kWaitLimit);
    unsetenv("K5MW_REPLY_TIMEOUT_MS");
    K5MW_Disconnect(client);
}
