/*
 * Checks that a scene message is queued when sent and delivered to a receiver by name during a
 * later frame on the main thread. Two receivers share one name here, and removing them one after
 * the other shows who gets the message next and what happens when none is left.
 */
#include "platform/services/SceneMessages.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <thread>

namespace
{

class SceneMessagesTest : public TestSupport::EngineFixture
{
};

} // namespace

TEST_F(SceneMessagesTest, MessagesFromAWorkerReachTheNamedReceiverOnTheMainThread)
{
    struct Received
    {
        std::string method;
        std::string text;
        std::thread::id thread;
    };
    std::vector<Received> first;
    std::vector<Received> second;
    const auto a =
        Platform::SceneMessages::Register("Picker",
                                          [&](const std::string& method, const std::string& text) {
                                              first.push_back({method, text, std::this_thread::get_id()});
                                          });
    const auto b =
        Platform::SceneMessages::Register("Picker",
                                          [&](const std::string& method, const std::string& text) {
                                              second.push_back({method, text, std::this_thread::get_id()});
                                          });
    Frames(1);

    std::thread([] { Platform::SceneMessages::Send("Picker", "OnPickerComplete", "/tmp/a.mp3"); }).join();
    // The worker has already been joined, so the message was sent; it is still undelivered because
    // no frame has run since.
    EXPECT_TRUE(first.empty());
    Frames(1);
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].method, "OnPickerComplete");
    EXPECT_EQ(first[0].text, "/tmp/a.mp3");
    EXPECT_EQ(first[0].thread, std::this_thread::get_id());
    // Of two receivers under one name, the one registered earlier gets the message and the other
    // gets nothing.
    EXPECT_TRUE(second.empty());

    // With the first gone, the next registered under the name receives.
    Platform::SceneMessages::Unregister(a);
    Platform::SceneMessages::Send("Picker", "OnPickerFailure", "no");
    Frames(1);
    EXPECT_EQ(second.size(), 1u);
    Platform::SceneMessages::Unregister(b);

    // Starts capturing before the send, so the warning is caught whether it is logged at the send
    // or in the frame.
    TestSupport::LogCapture capture;
    Platform::SceneMessages::Send("Picker", "OnPickerFailure", "no");
    Frames(1);
    EXPECT_TRUE(capture.Contains(Platform::LogLevel::Warning, "no receiver named Picker"));
}
