/*
 * Drives the limited-pass count-down widget on a fixed, hand-moved clock and checks its label, the
 * seconds left and its tap events. Two kinds of time are kept apart: Frames() runs the one-second
 * ticks of a shown widget, while moving the test clock stands for time spent away, which is taken
 * off when the widget is shown. The seconds left are reached through static calls and need a
 * profile in DataManager, so tests usually set them before showing the widget, since showing it
 * already takes the first second.
 */
#include "data/DataManager.h"
#include "data/DateTimeConverter.h"
#include "data/GameData.h"
#include "platform/scene/GameObject.h"
#include "screens/UILimitedPassCountDown.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <limits>
#include <string>

using Platform::LogLevel;
using TestSupport::LogCapture;
using namespace std::chrono_literals;

namespace
{

class UILimitedPassCountDownTest : public TestSupport::EngineFixture
{
protected:
    using TimePoint = DateTimeConverter::TimePoint;

    // Each test gets a fresh profile and the same fixed instant, so the only time that passes on
    // the widget's clock is what a test adds to now.
    void SetUp() override
    {
        DataManager::gameData = std::make_shared<GameData>();
        now = TimePoint(std::chrono::hours(24 * 365 * 55));
        DateTimeConverter::clock = []
        {
            return now;
        };
        engine.Load();
    }
    void TearDown() override
    {
        // Profile and clock are static and outlive the fixture; without this reset a later test in
        // the same process would read a frozen time or a leftover profile.
        DataManager::gameData = nullptr;
        DateTimeConverter::clock = []
        {
            return std::chrono::system_clock::now();
        };
    }

    // The widget with its texts and button, created inactive (its fields are
    // scene data) and shown when active is true.
    UILimitedPassCountDown& Build(bool active = true)
    {
        auto& object = scene().CreateObject("LimitedPass");
        // Deactivated before the widget is added, so activation finds the three handles already
        // set.
        object.SetActive(false);
        widget = object.AddComponent<UILimitedPassCountDown>();
        auto& titleObject = scene().CreateObject("Title");
        title = titleObject.AddComponent<Platform::Text>();
        auto& statusObject = scene().CreateObject("Status");
        status = statusObject.AddComponent<Platform::Text>();
        auto& buttonObject = scene().CreateObject("Button");
        button = buttonObject.AddComponent<Platform::Button>();
        widget->title = Platform::Handle<Platform::Text>(title);
        widget->countDownStatus = Platform::Handle<Platform::Text>(status);
        widget->button = Platform::Handle<Platform::Button>(button);
        object.SetActive(active);
        return *widget;
    }

    static double Left() { return UILimitedPassCountDown::LimitedPassTime(); }
    static void SetLeft(double seconds) { UILimitedPassCountDown::SetLimitedPassTime(seconds); }

    // Static because the clock lambda captures nothing and can reach only static state.
    static inline TimePoint now;
    UILimitedPassCountDown* widget = nullptr;
    Platform::Text* title = nullptr;
    Platform::Text* status = nullptr;
    Platform::Button* button = nullptr;
};

} // namespace

TEST_F(UILimitedPassCountDownTest, StatusReadsHoursMinutesAndSecondsOrTheEndText)
{
    // The end text is chosen for whatever is not above 0, which includes NaN. Fractions are cut,
    // not rounded: 0.5 is still above 0 and so reads 00:00:00, and 59.9 reads 00:00:59. Hours are
    // not wrapped into days: 100000 s is 27 x 3600 + 46 x 60 + 40. The two huge inputs meet at a
    // bound of 1e12 s.
    const struct
    {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "GET NOW!"},
        {-5.0, "GET NOW!"},
        {std::numeric_limits<double>::quiet_NaN(), "GET NOW!"},
        {0.5, "00:00:00"},
        {59.0, "00:00:59"},
        {59.9, "00:00:59"},
        {90.0, "00:01:30"},
        {3600.0, "01:00:00"},
        {25.0 * 3600.0, "25:00:00"},
        {100000.0, "27:46:40"},
        {360000.0, "100:00:00"},
        // A corrupt profile's time is shown at a bound, never overflowing.
        {1e300, "277777777:46:40"},
        {std::numeric_limits<double>::infinity(), "277777777:46:40"},
    };
    // Kept hidden so that no tick changes the seconds between SetLeft and the direct UpdateStatus
    // call.
    Build(false);
    for (const auto& c : cases)
    {
        SetLeft(c.seconds);
        widget->UpdateStatus();
        EXPECT_EQ(c.text, status->text) << c.seconds;
        EXPECT_EQ("LIMITED PASS", title->text);
    }
    // The scene's own end text.
    widget->countDownStatusEndTime = "Buy the pass";
    SetLeft(0.0);
    widget->UpdateStatus();
    EXPECT_EQ("Buy the pass", status->text);
}

// Shown, the widget takes a second off every second and redraws, down to
// the end text, and then stops counting.
TEST_F(UILimitedPassCountDownTest, CountsDownOneSecondEverySecond)
{
    SetLeft(3.0);
    Build();
    EXPECT_EQ("00:00:03", status->text);
    // A tick draws the time and then subtracts, so the stored value runs one second ahead of the
    // label: 3 is on screen while 2 is stored.
    EXPECT_EQ(2.0, Left()) << "the first second is taken as the count-down starts";
    // At 60 frames a second, 59 frames fall just short of the next tick and the 60th brings it.
    Frames(59);
    EXPECT_EQ("00:00:03", status->text);
    Frames(1);
    EXPECT_EQ("00:00:02", status->text);
    EXPECT_EQ(1.0, Left());
    Frames(60);
    EXPECT_EQ("00:00:01", status->text);
    EXPECT_EQ(0.0, Left());
    // The tick that finds 0 left draws the end text and subtracts nothing; the 120 frames after it
    // prove that the value does not go negative.
    Frames(60);
    EXPECT_EQ("GET NOW!", status->text);
    Frames(120);
    EXPECT_EQ(0.0, Left());
    EXPECT_EQ("GET NOW!", status->text);
}

// The time it was hidden is taken off when it is shown again, on the local
// clock; the first showing counts from the widget's creation.
TEST_F(UILimitedPassCountDownTest, TimeHiddenIsSubtractedOnActivation)
{
    SetLeft(5000.0);
    Build(false);
    now += 10s;
    widget->gameObject().SetActive(true);
    EXPECT_EQ(5000.0 - 10.0 - 1.0, Left()) << "10 s since creation, then the first tick";
    widget->gameObject().SetActive(false);

    // Ten minutes away.
    now += 10min;
    // Ten seconds of frames do not move the test clock, so a tick that still ran while hidden
    // would show up here as a lower value.
    Frames(600);
    EXPECT_EQ(4989.0, Left()) << "nothing counts while hidden";
    widget->gameObject().SetActive(true);
    EXPECT_EQ(4989.0 - 600.0 - 1.0, Left());
    // The label holds the value from before the tick: 4989 - 600 = 4389 s, which is 1 h 13 min 9
    // s, while 4388 is stored.
    EXPECT_EQ("01:13:09", status->text);

    // Away longer than the pass had left: it is over.
    widget->gameObject().SetActive(false);
    now += 2h;
    widget->gameObject().SetActive(true);
    // The time away is subtracted without a floor, giving -2812, and no first tick follows because
    // nothing is left to count.
    EXPECT_EQ(4388.0 - 7200.0, Left());
    EXPECT_EQ("GET NOW!", status->text);
    Frames(120);
    EXPECT_EQ(4388.0 - 7200.0, Left()) << "no count-down below 0";
}

TEST_F(UILimitedPassCountDownTest, TapRaisesTheEventOfThePassState)
{
    Build();
    int limited = 0;
    int notLimited = 0;
    widget->onClickIsLimited.Bind([&] { ++limited; });
    widget->onClickIsNotLimited.Bind([&] { ++notLimited; });
    // The static accessors hand out the live widget's own event objects, so binding through either
    // route reaches the same event.
    EXPECT_EQ(&widget->onClickIsLimited, UILimitedPassCountDown::OnClickIsLimited());
    EXPECT_EQ(&widget->onClickIsNotLimited, UILimitedPassCountDown::OnClickIsNotLimited());

    LogCapture capture;
    SetLeft(0.0);
    EXPECT_FALSE(UILimitedPassCountDown::IsLimitedPass());
    button->Press();
    EXPECT_EQ(0, limited);
    EXPECT_EQ(1, notLimited);
    EXPECT_TRUE(capture.Contains(LogLevel::Info, "UILimitedPassCountDown Click"));

    // No frame runs before the press, so the tap must judge the stored seconds and not the last
    // drawn label.
    SetLeft(30.0);
    EXPECT_TRUE(UILimitedPassCountDown::IsLimitedPass());
    button->Press();
    EXPECT_EQ(1, limited);
    EXPECT_EQ(1, notLimited);

    // Unbound events: the tap only logs.
    widget->onClickIsLimited.Unbind();
    button->Press();
    EXPECT_EQ(1, limited);
    const auto entries = capture.Entries();
    // One entry for each of the three presses: without a pass, with a pass, and with the event
    // unbound.
    EXPECT_EQ(3, std::count_if(entries.begin(), entries.end(),
                               [](const TestSupport::LogEntry& entry)
                               { return entry.message == "UILimitedPassCountDown Click"; }));
}

// AddMinutes replaces what is left; shown, the new time shows and counts at
// once, even after the end text.
TEST_F(UILimitedPassCountDownTest, AddMinutesReplacesTheTimeLeft)
{
    SetLeft(5000.0);
    Build(false);
    widget->AddMinutes(2);
    EXPECT_EQ(120.0, Left()) << "replaced, not added";

    SetLeft(0.0);
    widget->gameObject().SetActive(true);
    EXPECT_EQ("GET NOW!", status->text);
    // Counting had stopped at 0, so this has to start it again: 1800 s are drawn, then the first
    // tick leaves 1799.
    widget->AddMinutes(30);
    EXPECT_EQ("00:30:00", status->text);
    EXPECT_EQ(1799.0, Left());
    Frames(60);
    EXPECT_EQ("00:29:59", status->text);
    EXPECT_EQ(1798.0, Left());
}

TEST_F(UILimitedPassCountDownTest, WithoutProfileOrInstanceNothingHappens)
{
    // Without a profile the write is dropped and the read gives 0, hence no pass.
    DataManager::gameData = nullptr;
    UILimitedPassCountDown::SetLimitedPassTime(600.0);
    EXPECT_EQ(0.0, UILimitedPassCountDown::LimitedPassTime());
    EXPECT_FALSE(UILimitedPassCountDown::IsLimitedPass());

    ASSERT_EQ(nullptr, UILimitedPassCountDown::instance);
    bool started = false;
    // With no instance the static calls do nothing, and the callback is not run either.
    UILimitedPassCountDown::Show([&] { started = true; }, nullptr);
    UILimitedPassCountDown::Hide();
    UILimitedPassCountDown::SetTitle("x");
    EXPECT_FALSE(started);
    EXPECT_EQ(nullptr, UILimitedPassCountDown::OnClickIsLimited());

    Build();
    EXPECT_EQ(widget, UILimitedPassCountDown::instance);
    EXPECT_EQ("GET NOW!", status->text);
    UILimitedPassCountDown::SetTitle("PASS");
    EXPECT_EQ("PASS", title->text);
    UILimitedPassCountDown::Show([&] { started = true; }, nullptr);
    EXPECT_FALSE(started) << "no panel";
    // A frame runs before the check so that the destruction can finish and clear the static
    // instance.
    widget->gameObject().Destroy();
    Frames(1);
    EXPECT_EQ(nullptr, UILimitedPassCountDown::instance);
}
