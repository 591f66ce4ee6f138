/*
 * Tests the file picker bridge in both directions. Requests go to the bound picker service or, on
 * Android, to a helper class; answers come back as messages to the scene object that carries
 * PickerHelper. The fixture creates that object and loads the engine before each test body, so the
 * component is there to receive them. The tests step a frame between sending an answer and
 * checking the static events.
 */
#include "services/PickerHelper.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeServices.h"
#include "tests/support/LogCapture.h"

#include <thread>

namespace
{

class PickerHelperTest : public TestSupport::EngineFixture
{
protected:
    PickerHelperTest()
    {
        scene().CreateObject("PickerHelper").AddComponent<PickerHelper>();
        engine.Load();
    }
    ~PickerHelperTest() override
    {
        // The events are static and outlive the test, while the handlers hold references to its
        // local vectors. Left in place, they could run in a later test on vectors that are gone.
        PickerHelper::OnPickCompleted.Clear();
        PickerHelper::OnPickFailed.Clear();
    }

    TestSupport::LogCapture capture;
    TestSupport::FakeServices services;
};

} // namespace

TEST_F(PickerHelperTest, OffAndroidTheBoundPickerAnswersThroughSceneMessages)
{
    // The creation hook named its object as the picker's callback object.
    ASSERT_NE(PickerHelper::instance, nullptr);
    EXPECT_EQ(services.picker->callbackObject, "PickerHelper");
    std::vector<std::string> completed;
    std::vector<std::string> failed;
    PickerHelper::OnPickCompleted.Add([&](const std::string& path) { completed.push_back(path); });
    PickerHelper::OnPickFailed.Add([&](const std::string& text) { failed.push_back(text); });

    PickerHelper::PickFile("Select your music file (MP3)", "audio/*", true, "");
    const auto shown = services.picker->recorder.Calls("Show");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].arguments,
              (std::vector<std::string>{"Select your music file (MP3)", "audio/*", "true", ""}));

    // The answer comes from another thread and is handled on the main one.
    std::thread([&] { services.picker->Complete("/data/picked/song.mp3"); }).join();
    // join() has returned, so the answer is already sent. The empty list shows that it waits for a
    // frame instead of running the handler on the sending thread.
    EXPECT_TRUE(completed.empty());
    Frames(1);
    EXPECT_EQ(completed, std::vector<std::string>{"/data/picked/song.mp3"});
    EXPECT_TRUE(capture.Contains("[PluginHelper] /data/picked/song.mp3"));

    services.picker->Fail("No file was chosen");
    Frames(1);
    EXPECT_EQ(failed, std::vector<std::string>{"No file was chosen"});
}

TEST_F(PickerHelperTest, AnAnswerWithoutHandlersIsOnlyLogged)
{
    // No handler is added here, so this answer meets an empty event and must still reach the log.
    services.picker->Fail("No file was chosen");
    Frames(1);
    EXPECT_TRUE(capture.Contains("[PluginHelper] No file was chosen"));
}

TEST_F(PickerHelperTest, OnAndroidTheHelperClassShowsThePicker)
{
    // The platform changes after the fixture has loaded the engine, and the class is added later
    // still, so its recorder holds nothing from loading.
    services.facts->platform = Platform::PlatformKind::Android;
    auto picker = services.helpers->AddClass(PickerHelper::javaClass);
    PickerHelper::PickFile("Select", "audio/*", true, "copy.mp3");
    const auto shown = picker->recorder.Calls("Show");
    ASSERT_EQ(shown.size(), 1u);
    // An object handle comes before the four picker arguments, so five are recorded here against
    // four for the bound picker.
    EXPECT_EQ(shown[0].arguments,
              (std::vector<std::string>{"object:1", "Select", "audio/*", "true", "copy.mp3"}));
    EXPECT_EQ(services.picker->recorder.Count("Show"), 0u);

    PickerHelper::SetListener();
    EXPECT_EQ(picker->recorder.Calls("SetCallbackObject")[0].arguments, std::vector<std::string>{"Picker"});
    EXPECT_EQ(picker->recorder.Calls("SetCallbackMethodSuccess")[0].arguments,
              std::vector<std::string>{"PickeCompleted"});
}
