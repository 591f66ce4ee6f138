/*
 * Checks the debug switch with its on-screen log, and the frame rate counter with its display. The
 * debug fixture points the data folder at a temporary one, builds a scene wired to a debug
 * component and records both the static change event and the scene's own events. Taps, toggle
 * changes and log calls then go in, and the tests read back the switch, the stored preference, the
 * objects' active state and the log entries. The switch and the entries are reached through static
 * calls, so tests have to allow for what earlier ones left there.
 */
#include "foundation/DebugMode.h"
#include "foundation/FPSCounter.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <regex>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

class DebugModeTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        // The folder is set before the preferences are emptied, so that the deletion works on the
        // temporary store.
        DataFolder::SetPath(data.Path());
        Preferences::DeleteAll();
        changes.clear();
        handler = DebugMode::OnDebugModeChanged.Add([this](bool isOn) { changes.push_back(isOn); });
    }
    void TearDown() override
    {
        // The handler captures this fixture, so it must be removed before the fixture is
        // destroyed, or a later change would call into a dead object.
        DebugMode::OnDebugModeChanged.Remove(handler);
        DataFolder::SetPath({});
    }

    // A debug object named "Debug" with its toggle, hidden button, group,
    // log panel and text.
    DebugMode& Build(bool withToggle = true)
    {
        auto& root = scene().CreateObject("Debug");
        auto* mode = root.AddComponent<DebugMode>();
        if (withToggle)
        {
            auto& toggleObject = scene().CreateObject("DebugToggle");
            toggle = toggleObject.AddComponent<Toggle>();
            // Set without notifying, so that preparing the toggle does not count as a change of
            // the switch.
            toggle->SetIsOnWithoutNotify(false);
            mode->debugModeToggle = Handle<Toggle>(toggle);
        }
        button = scene().CreateObject("Hidden").AddComponent<Button>();
        mode->buttonDebugModeButton = Handle<Button>(button);
        group = &scene().CreateObject("Group");
        mode->debugGroup = {Handle<GameObject>(group)};
        auto& panel = scene().CreateObject("Panel");
        text = panel.AddComponent<Text>();
        mode->textLog = Handle<Text>(text);
        mode->debugModeIsOnEvent.Bind([this] { sceneEvents.push_back("on"); });
        mode->debugModeIsOffEvent.Bind([this] { sceneEvents.push_back("off"); });
        // The load comes last because the component reads its handles and the stored switch during
        // it; what a test wants stored must be in the preferences before Build is called.
        engine.Load();
        return *mode;
    }

    TestSupport::TempFolder data;
    EventId handler = 0;
    std::vector<bool> changes;
    std::vector<std::string> sceneEvents;
    Toggle* toggle = nullptr;
    Button* button = nullptr;
    GameObject* group = nullptr;
    Text* text = nullptr;
};

} // namespace

TEST_F(DebugModeTest, TheTenthTapTurnsTheSwitchOnAndEveryLaterTapShowsTheToastAgain)
{
    TestSupport::LogCapture log;
    DebugMode& mode = Build();
    // Drops whatever the load raised, so that only the taps are counted.
    changes.clear();
    for (int tap = 0; tap < 9; ++tap)
    {
        button->Press();
    }
    EXPECT_FALSE(DebugMode::IsDebugMode());
    EXPECT_TRUE(changes.empty());
    EXPECT_FALSE(log.Contains("[UIToast]"));

    button->Press();
    EXPECT_TRUE(DebugMode::IsDebugMode());
    EXPECT_EQ(changes, std::vector<bool>{true});
    EXPECT_EQ(sceneEvents.back(), "on");
    EXPECT_TRUE(toggle->isOn());
    EXPECT_TRUE(toggle->gameObject().activeSelf());
    EXPECT_TRUE(group->activeSelf());
    EXPECT_EQ(Preferences::GetInt("Debug", -1), 1);

    // The eleventh tap sets the switch to the value it already has, and the event is raised all
    // the same. Listeners must therefore cope with repeated values.
    button->Press();
    EXPECT_EQ(changes, (std::vector<bool>{true, true})) << "raised again, unchanged";
    int toasts = 0;
    for (const auto& entry : log.Entries())
    {
        toasts += entry.message.find("[UIToast]") != std::string::npos ? 1 : 0;
    }
    // No toast in this scene: each show reports that, once per tap from the tenth.
    EXPECT_EQ(toasts, 2);
    EXPECT_EQ(mode.showDebugModeCount, 11);
    // Turns the static switch off again so that the next test doesn't start with it on.
    DebugMode::SetIsDebugMode(false);
}

TEST_F(DebugModeTest, SwitchingOffThroughTheToggleStoresZeroAndHidesTheToggleAndGroup)
{
    // Stored before Build, since the switch is read while the scene loads.
    Preferences::SetInt("Debug", 1);
    Build();
    EXPECT_TRUE(DebugMode::IsDebugMode()) << "the stored switch is read with the toggle";
    EXPECT_TRUE(toggle->isOn());
    changes.clear();

    // SetIsOn notifies the listeners, unlike the silent setter used in Build, so this takes the
    // same path as a user's change.
    toggle->SetIsOn(false);
    EXPECT_FALSE(DebugMode::IsDebugMode());
    EXPECT_EQ(changes, std::vector<bool>{false});
    EXPECT_EQ(sceneEvents.back(), "off");
    EXPECT_FALSE(toggle->gameObject().activeSelf());
    EXPECT_FALSE(group->activeSelf());
    EXPECT_EQ(Preferences::GetInt("Debug", -1), 0);
    // Saved at once: a fresh read of the file sees it.
    DataFolder::SetPath({});
    DataFolder::SetPath(data.Path());
    EXPECT_EQ(Preferences::GetInt("Debug", -1), 0);
}

TEST_F(DebugModeTest, WithoutItsToggleTheStoredSwitchIsNotRead)
{
    // Same stored value as in the test before, but with no toggle to go with it the switch must
    // stay off.
    Preferences::SetInt("Debug", 1);
    Build(false);
    EXPECT_FALSE(DebugMode::IsDebugMode());
}

TEST_F(DebugModeTest, EntryFormsAndTheTrimToTheNewest)
{
    Build(false);
    DebugMode::Log("first");
    // The part after the time may be empty, as \S* allows, because the designator can be missing.
    const std::regex plain(R"(\d\d:\d\d:\d\d \S* - first\n)");
    ASSERT_EQ(DebugMode::events().size(), 1u);
    EXPECT_TRUE(std::regex_match(DebugMode::events()[0], plain)) << DebugMode::events()[0];

    for (int i = 2; i <= 21; ++i)
    {
        DebugMode::Log("line " + std::to_string(i));
    }
    ASSERT_EQ(DebugMode::events().size(), 20u);
    EXPECT_NE(DebugMode::events().front().find("line 21"), std::string::npos);
    EXPECT_NE(DebugMode::events().back().find("line 2\n"), std::string::npos) << "the oldest dropped";

    DebugMode::LogError("broke");
    ASSERT_EQ(DebugMode::events().size(), 20u);
    EXPECT_EQ(DebugMode::events()[0], "--------------------\n");
    EXPECT_TRUE(
        std::regex_match(DebugMode::events()[1], std::regex(R"(\d\d:\d\d:\d\d \S* - \[ERROR\] - broke\n)")));
    EXPECT_EQ(DebugMode::events()[2], "--------------------\n");
    EXPECT_NE(DebugMode::events().back().find("line 5\n"), std::string::npos);
    EXPECT_EQ(text->text, DebugMode::logData());
    // A match at position 0 means that the joined text starts with the rule, the newest entry.
    EXPECT_EQ(DebugMode::logData().rfind("--------------------\n", 0), 0u) << "newest first";
}

TEST_F(DebugModeTest, HidingTheLogPanelEmptiesTheLog)
{
    DebugMode& mode = Build(false);
    auto& panel = scene().CreateObject("LogPanel");
    // This panel is a separate object from the one that holds the log text, so the text can still
    // be read after the panel is hidden.
    mode.logPanel = Handle<GameObject>(&panel);
    DebugMode::Log("kept");
    mode.ShowLogPanel(true);
    EXPECT_TRUE(panel.activeSelf());
    EXPECT_NE(text->text.find("kept"), std::string::npos);
    mode.ShowLogPanel(false);
    EXPECT_FALSE(panel.activeSelf());
    EXPECT_TRUE(DebugMode::events().empty());
    EXPECT_TRUE(text->text.empty());
}

TEST(DebugModeLog, WithoutAComponentOnlyThePlatformLogHearsIt)
{
    TestSupport::LogCapture log;
    // Entries from earlier tests may still be in the static list, so the size is compared with its
    // value before the call and not with zero.
    const std::size_t before = DebugMode::events().size();
    DebugMode::Log("alone", true);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "alone"));
    EXPECT_EQ(DebugMode::events().size(), before);
}

TEST(DebugModeTime, TwelveHourClockWithADesignator)
{
    const std::string time = DebugMode::TimeText();
    // The time takes eight characters and a space follows, so nine is the shortest result, with an
    // empty designator.
    ASSERT_GE(time.size(), 9u);
    const int hour = std::stoi(time.substr(0, 2));
    EXPECT_GE(hour, 1);
    EXPECT_LE(hour, 12);
}

// Values are clamped to 0 to 99 and padded to two digits: 120 shows 99, 7 shows 07 and -5 shows
// 00.
TEST(FPSDisplayDigits, ClampedToTwoDigits)
{
    const std::vector<std::pair<int, std::string>> cases = {{120, "99"}, {99, "99"}, {60, "60"},
                                                            {7, "07"},   {0, "00"},  {-5, "00"}};
    for (const auto& [fps, shown] : cases)
    {
        EXPECT_EQ(FPSDisplay::TwoDigits(fps), shown) << fps;
    }
}

class FPSCounterTest : public TestSupport::EngineFixture
{
};

TEST_F(FPSCounterTest, SixtyFramesASecondAndARangeOfZero)
{
    auto& object = scene().CreateObject("FPS");
    auto* counter = object.AddComponent<FPSCounter>();
    // A range of zero must still produce an average; the 59 below shows that it does.
    counter->frameRange = 0;
    auto* display = object.AddComponent<FPSDisplay>();
    auto* label = scene().CreateObject("Average").AddComponent<TextMesh>();
    display->averageFPSLabel = Handle<TextMesh>(label);
    // The label takes the colour of the entry whose minimum it reaches: 59 is at least 50, so it
    // turns green and not red.
    display->coloring = {{Color(0.0f, 1.0f, 0.0f, 1.0f), 50}, {Color(1.0f, 0.0f, 0.0f, 1.0f), 0}};
    engine.Load();
    // Thirty frames of a sixtieth make up half a second; one more makes sure that the half-second
    // count has been published.
    Frames(31);
    // 1 / 0.016666668f truncates to 59.
    EXPECT_EQ(counter->AverageFPS, 59);
    EXPECT_EQ(counter->HighestFPS, 59);
    EXPECT_EQ(counter->LowestFPS, 59);
    EXPECT_EQ(counter->CurentFPS, 60) << "30 frames in the first half second";
    EXPECT_EQ(label->text, "59");
    EXPECT_EQ(label->color, Color(0.0f, 1.0f, 0.0f, 1.0f));
}
