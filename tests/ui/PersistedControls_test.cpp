/*
 * Drives the slider, toggle, count-down and number-text wrappers in a headless scene and checks
 * what they show, store and report. The first three keep their value in Preferences under the name
 * of their game object, so that name links a scene to its stored state. A test creates objects,
 * fills in the wrapper's fields, then calls engine.Load() and changes the control. Labels, stored
 * values, analytics and raised events are read afterwards. The data folder and the clock are
 * static state, so the fixture sets the folder before each test and resets both afterwards.
 */
#include "foundation/LocalizedManager.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Toggle.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeAdsAndGames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "ui/UISlider.h"
#include "ui/UITextNumber.h"
#include "ui/UITimeCountDown.h"
#include "ui/UIToggle.h"

#include <chrono>
#include <gtest/gtest.h>
#include <vector>

using namespace Platform;

TEST(UISliderFormat, NumericPatterns)
{
    struct Case
    {
        double value;
        const char* format;
        const char* shown;
    };
    // Ties round away from zero: 0.25 is exact in binary, yet gives "0.3", and -0.25 gives "-0.3",
    // where rounding to even would give 0.2. A "0" forces a digit, so 7 in "00" is "07", while "#"
    // drops what is not needed, so 2.5 in "#.##" gains no trailing zero.
    const std::vector<Case> cases = {
        {50.0, "#0.0", "50.0"},    {0.25, "#0.0", "0.3"}, {-0.25, "#0.0", "-0.3"}, {0.04, "#0.0", "0.0"},
        {3.14159, "0.00", "3.14"}, {7.0, "00", "07"},     {2.5, "#.##", "2.5"},    {0.5, "0.0", "0.5"},
        {12.0, "#", "12"},         {0.5, "", "0.5"},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(UISlider::FormatNumber(c.value, c.format), c.shown) << c.value << " in " << c.format;
    }
}

namespace
{

class PersistedControlsTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        // The folder comes first, so that the wipe applies to this test's own preferences and not
        // to those of an earlier path.
        DataFolder::SetPath(data.Path());
        Preferences::DeleteAll();
    }
    void TearDown() override
    {
        // The count-down tests install a clock that captures a local variable by reference. It
        // must be replaced here, because that variable is gone once the test body has returned.
        DateTimeConverter::clock = []
        {
            return std::chrono::system_clock::now();
        };
        DataFolder::SetPath({});
    }

    // Preferences as a fresh process would read them from the file.
    static void Reread()
    {
        // This takes a copy, because the next line clears the static path. A check after Reread()
        // passes only if the change had already reached the file.
        const auto folder = DataFolder::Path();
        DataFolder::SetPath({});
        DataFolder::SetPath(folder);
    }

    // googletest builds a new fixture object for each test, so no two tests share a folder.
    TestSupport::TempFolder data;
};

} // namespace

TEST_F(PersistedControlsTest, SliderShowsTheScaledValueAndStoresEveryChangeAtOnce)
{
    TestSupport::FakeAdsAndGames services;
    auto& object = scene().CreateObject("Volume");
    auto* slider = object.AddComponent<Slider>();
    auto* wrapper = object.AddComponent<UISlider>();
    // The scale affects the label only: 0.5 x 100 is shown as "50.0%", while Preferences and
    // analytics both get the plain 0.5.
    wrapper->scaleValue = 100.0f;
    wrapper->valueName = "%";
    wrapper->valueText = Handle<Text>(scene().CreateObject("Label").AddComponent<Text>());
    engine.Load();

    slider->SetValue(0.5f);
    EXPECT_EQ(wrapper->valueText->text, "50.0%");
    Reread();
    // The default of -1 differs from the expected value, so a missing key fails the check instead
    // of hiding behind the default.
    EXPECT_FLOAT_EQ(Preferences::GetFloat("Volume", -1.0f), 0.5f);
    EXPECT_TRUE(services.analytics->Has("volume", "value_change", std::string("0.5")));

    // A new scene reads the stored value back.
    Platform::Engine next(std::make_unique<HeadlessBackend>(1));
    // The object needs the same name as the first one, since the name is the key. The slider's
    // value is not set here, so 0.5 can only come from the store.
    auto& again = next.scene().CreateObject("Volume");
    auto* restored = again.AddComponent<Slider>();
    again.AddComponent<UISlider>();
    next.Load();
    EXPECT_FLOAT_EQ(restored->value(), 0.5f);
}

TEST_F(PersistedControlsTest, SliderWithoutSavingStoresNothingButStillReports)
{
    TestSupport::FakeAdsAndGames services;
    auto& object = scene().CreateObject("Latency");
    auto* slider = object.AddComponent<Slider>();
    auto* wrapper = object.AddComponent<UISlider>();
    wrapper->autoSaveLoad = false;
    wrapper->toUpper = true;
    wrapper->valueName = "ms";
    wrapper->valueText = Handle<Text>(object.AddComponent<Text>());
    engine.Load();
    slider->SetValue(0.25f);
    // The scale is left at its default, so 0.25 is rounded to "0.3" unscaled, and toUpper turns
    // the unit into "MS". The analytics text is rounded in the same way.
    EXPECT_EQ(wrapper->valueText->text, "0.3MS");
    EXPECT_FALSE(Preferences::HasKey("Latency"));
    EXPECT_TRUE(services.analytics->Has("latency", "value_change", std::string("0.3")));
    wrapper->SetScaledValue(0.75f);
    EXPECT_FLOAT_EQ(slider->value(), 0.75f);
    // A zero scale cannot be divided by, so SetScaledValue has to treat it as a special case.
    wrapper->scaleValue = 0.0f;
    wrapper->SetScaledValue(0.5f);
    EXPECT_FLOAT_EQ(slider->value(), 0.5f) << "a zero scale keeps the value as given";
}

TEST_F(PersistedControlsTest, ToggleRestoresStoresAndShowsTheKeyOfItsState)
{
    LocalizedManager::LoadLocalized("en-UK");
    TestSupport::LogCapture log;
    TestSupport::FakeAdsAndGames services;
    Preferences::SetInt("Sound", 0);
    auto& stored = scene().CreateObject("Sound");
    auto* storedToggle = stored.AddComponent<Toggle>();
    auto* storedWrapper = stored.AddComponent<UIToggle>();
    auto& fresh = scene().CreateObject("Music");
    auto* freshToggle = fresh.AddComponent<Toggle>();
    // The state is set before the wrapper exists and without an event, so nothing is stored under
    // "Music" and the load finds no key.
    freshToggle->SetIsOnWithoutNotify(true);
    fresh.AddComponent<UIToggle>();
    auto& label = scene().CreateObject("Status");
    label.AddComponent<Text>();
    storedWrapper->status = Handle<UILocalizedText>(label.AddComponent<UILocalizedText>());
    engine.Load();

    EXPECT_FALSE(storedToggle->isOn()) << "stored 0";
    EXPECT_TRUE(freshToggle->isOn()) << "nothing stored: the scene's state";
    EXPECT_EQ(storedWrapper->status->Key(), "Off");
    // The instance is static and each new toggle takes it over, so creation order matters: "Music"
    // is created after "Sound".
    EXPECT_EQ(UIToggle::instance.Get(), fresh.GetComponent<UIToggle>()) << "the toggle created last";

    storedToggle->SetIsOn(true);
    EXPECT_EQ(storedWrapper->status->Key(), "On");
    Reread();
    EXPECT_EQ(Preferences::GetInt("Sound", -1), 1);
    EXPECT_TRUE(log.Contains("Sound True"));
    EXPECT_TRUE(services.analytics->Has("sound", "value_change", true));

    freshToggle->SetIsOn(false);
    EXPECT_EQ(Preferences::GetInt("Music", -1), 0);
    // "Sound" is on at this point, so the false result follows "Music", the toggle created last.
    EXPECT_FALSE(UIVibrate::Vibrate()) << "the last toggle is off";
}

TEST_F(PersistedControlsTest, CountDownShowsTheTimeLeftAndReachesItsTarget)
{
    auto now = std::chrono::system_clock::from_time_t(1800000000);
    // The clock reads now by reference, so adding to the variable moves the time the count-down
    // sees without any real waiting.
    DateTimeConverter::clock = [&now]
    {
        return now;
    };
    auto& object = scene().CreateObject("Gift");
    auto* countDown = object.AddComponent<UITimeCountDown>();
    auto& labelObject = scene().CreateObject("Label");
    auto* label = labelObject.AddComponent<Text>();
    countDown->countDownStatus = Handle<Text>(label);
    auto* claim = scene().CreateObject("Claim").AddComponent<Button>();
    countDown->button = Handle<Button>(claim);
    std::vector<std::string> raised;
    countDown->EventIsTime.Bind([&raised] { raised.push_back("time"); });
    countDown->EventIsNotTime.Bind([&raised] { raised.push_back("not time"); });
    int reached = 0;
    countDown->OnTime.Add([&reached](UITimeCountDown::TimePoint) { ++reached; });
    engine.Load();
    EXPECT_EQ(label->text, "--");
    EXPECT_FALSE(labelObject.activeSelf()) << "hidden without a target";

    countDown->SetTimeInMinutes(90);
    // After 400 ms of the 90 minutes, 1:29:59.6 is left. The label reads 01:29:59, so the fraction
    // is cut off and not rounded up.
    now += std::chrono::milliseconds(400);
    Frames(1);
    countDown->UpdateStatus();
    EXPECT_EQ(label->text, "-01:29:59");
    EXPECT_TRUE(labelObject.activeSelf());
    const auto target = countDown->PointTime();
    countDown->SetTimeInMinutes(5);
    EXPECT_EQ(countDown->PointTime(), target) << "a set target stays";
    Reread();
    EXPECT_EQ(Preferences::GetString("Gift"), DateTimeConverter::ToText(target));

    // A press before the target raises only the "not time" event and keeps the target, which the
    // later steps rely on.
    claim->Press();
    EXPECT_EQ(raised, std::vector<std::string>{"not time"});

    // Together with the earlier 400 ms this puts the clock just past the target. The next press
    // then raises "time" and clears the target, which brings back the "--" label.
    now += std::chrono::minutes(90);
    Frames(60);
    countDown->UpdateStatus();
    EXPECT_EQ(label->text, "NOW Action!");
    EXPECT_GE(reached, 1);
    claim->Press();
    EXPECT_EQ(raised.back(), "time");
    EXPECT_FALSE(countDown->HasTarget());
    EXPECT_EQ(label->text, "--");
}

TEST_F(PersistedControlsTest, CountDownReadsItsStoredTargetAndIgnoresAnUnreadableOne)
{
    auto now = std::chrono::system_clock::from_time_t(1800000000);
    DateTimeConverter::clock = [&now]
    {
        return now;
    };
    // 75 seconds are shown as "-01:15": the hours are left out when there are none. The stored
    // text has to be in place before the load, which is when the target is read.
    Preferences::SetString("Kept", DateTimeConverter::ToText(now + std::chrono::seconds(75)));
    // Text that cannot be parsed leaves the count-down without a target, just as if nothing had
    // been stored.
    Preferences::SetString("Broken", "next tuesday");
    auto* kept = scene().CreateObject("Kept").AddComponent<UITimeCountDown>();
    auto* broken = scene().CreateObject("Broken").AddComponent<UITimeCountDown>();
    auto* label = scene().CreateObject("Label").AddComponent<Text>();
    kept->countDownStatus = Handle<Text>(label);
    engine.Load();
    EXPECT_TRUE(kept->HasTarget());
    EXPECT_EQ(label->text, "-01:15");
    EXPECT_FALSE(broken->HasTarget());

    // This key is not tied to an object's name, so it is shared between count-downs. The getter
    // sees a value written after the load.
    Preferences::SetString("countDownStatusOnTime", "Claim now");
    EXPECT_EQ(kept->CountDownStatusOnTime(), "Claim now");
    kept->SetCountDownStatusOnTime("Ready");
    Reread();
    EXPECT_EQ(Preferences::GetString("countDownStatusOnTime"), "Ready");
}

TEST_F(PersistedControlsTest, NumberTextCountsToItsEndAndThenRunsOnDone)
{
    auto& object = scene().CreateObject("Coins");
    auto* label = object.AddComponent<Text>();
    auto* number = object.AddComponent<UITextNumber>();
    engine.Load();
    number->SetText("start");
    EXPECT_EQ(label->text, "start");
    int done = 0;
    number->DOAnimation(0, 40, 0.5f, 0.0f, "{0} coins", [&done] { ++done; });
    // Ten frames end inside the half second of counting, so neither the final text nor the
    // callback may be there yet. The next 60 run well past the end and would reveal a second
    // callback.
    Frames(10);
    EXPECT_EQ(done, 0);
    EXPECT_NE(label->text, "40 coins");
    Frames(60);
    EXPECT_EQ(label->text, "40 coins");
    EXPECT_EQ(done, 1);
}
