/*
 * Checks how a graphics level is chosen, stored and applied. The level comes from the memory rule
 * in ChooseQuality, from the stored "GraphicManager" number or from the slider, and a change of
 * level raises OnQualityChanged and sets the fixed DPI factor in RenderSettings. These are all
 * reached through static calls and outlive a single engine, so the fixture resets the level and
 * the preferences around its tests. Objects are wired and preferences stored before an engine
 * loads, because the manager settles its level during the load.
 */
#include "foundation/LocalizedManager.h"
#include "foundation/QualityManager.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/render/RenderSettings.h"
#include "platform/ui/Slider.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "ui/UISlider.h"

#include <gtest/gtest.h>
#include <vector>

using namespace Platform;
using Quality = QualityManager::Quality;

TEST(QualityManagerAutoChoice, FirstMatchingRowOfTheMemoryTable)
{
    struct Case
    {
        int system;
        int graphics;
        bool android;
        Quality expected;
    };
    // Both sizes have to reach a row, so the weaker one decides: on Android 3000 MB with 2048 MB
    // of graphics memory stays at High, while 3072 with 1024 gives Ultra. Several rows sit one
    // below a limit, such as 511 against 512, to pin the comparison as "at least".
    const std::vector<Case> cases = {
        {4096, 768, true, Quality::High},
        {3000, 2048, true, Quality::High},
        {3072, 1024, true, Quality::Ultra},
        {2048, 767, true, Quality::Normal},
        {1024, 512, true, Quality::Normal},
        {1023, 4096, true, Quality::Low},
        {2048, 512, false, Quality::Ultra},
        {2048, 511, false, Quality::High},
        {1024, 256, false, Quality::High},
        {512, 128, false, Quality::Normal},
        {511, 4096, false, Quality::Low},
        {8192, 127, false, Quality::Low},
        // A renderer that does not say: the system memory alone decides.
        {16384, -1, false, Quality::Ultra},
        {1500, -1, false, Quality::High},
        {0, -1, false, Quality::Low},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(QualityManager::ChooseQuality(c.system, c.graphics, c.android), c.expected)
            << c.system << " MB, " << c.graphics << " MB, android " << c.android;
    }
}

namespace
{

class QualityManagerTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        // The folder is set first, so that the deletion works on the temporary folder.
        DataFolder::SetPath(data.Path());
        Preferences::DeleteAll();
        // Reset before the handler is added, so this change is not recorded in raised.
        QualityManager::SetQuality(Quality::Unknown);
        raised.clear();
        handler = QualityManager::OnQualityChanged.Add([this](Quality level) { raised.push_back(level); });
    }
    void TearDown() override
    {
        // The handler holds a pointer to this fixture, while the event is static and lives on. It
        // has to go before the reset below, which may raise the event again.
        QualityManager::OnQualityChanged.Remove(handler);
        QualityManager::SetQuality(Quality::Unknown);
        DataFolder::SetPath({});
    }

    // Wires the manager and, if asked, the slider and the status label, and only then loads the
    // engine. Anything the manager should find at startup, such as a stored level, must be in
    // place before this call. Without the slider both handles stay empty, as do the fixture's
    // pointers.
    QualityManager& Build(bool withSlider = true)
    {
        auto& object = scene().CreateObject("Quality");
        auto* manager = object.AddComponent<QualityManager>();
        if (withSlider)
        {
            auto& sliderObject = scene().CreateObject("GraphicSlider");
            slider = sliderObject.AddComponent<Slider>();
            // Whole steps from 0 to 3 match the levels Low, Normal, High and Ultra.
            slider->maxValue = 3.0f;
            slider->wholeNumbers = true;
            uiSlider = sliderObject.AddComponent<UISlider>();
            uiSlider->autoSaveLoad = false;
            manager->graphicSlider = Handle<UISlider>(uiSlider);
            auto& label = scene().CreateObject("Status");
            label.AddComponent<Text>();
            status = label.AddComponent<UILocalizedText>();
            manager->qualityStatus = Handle<UILocalizedText>(status);
        }
        engine.Load();
        return *manager;
    }

    TestSupport::TempFolder data;
    EventId handler = 0;
    std::vector<Quality> raised;
    Slider* slider = nullptr;
    UISlider* uiSlider = nullptr;
    UILocalizedText* status = nullptr;
};

} // namespace

TEST_F(QualityManagerTest, AStoredChoiceIsClampedAndSkipsTheAutomaticChoice)
{
    struct Case
    {
        int stored;
        Quality expected;
        float factor;
    };
    const std::vector<Case> cases = {
        {7, Quality::Ultra, 1.0f}, {0, Quality::Low, 0.85f}, {1, Quality::Normal, 0.9f}};
    for (const Case& c : cases)
    {
        // A new engine for each case, since the level is taken at load. The backend is the same
        // each time, so three different results can only come from the stored numbers; 7 is cut to
        // 3, which is Ultra.
        Platform::Engine fresh(std::make_unique<HeadlessBackend>(1));
        QualityManager::SetQuality(Quality::Unknown);
        Preferences::SetInt("GraphicManager", c.stored);
        fresh.scene().CreateObject("Quality").AddComponent<QualityManager>();
        // Capturing has to start before the load, which is when the warning is written.
        TestSupport::LogCapture log;
        fresh.Load();
        EXPECT_EQ(QualityManager::GetQuality(), c.expected) << c.stored;
        EXPECT_FLOAT_EQ(RenderSettings::resolutionScalingFixedDPIFactor(), c.factor) << c.stored;
        EXPECT_TRUE(log.Contains(LogLevel::Warning, "[QualityManager] graphicSlider NULL"));
    }
}

TEST_F(QualityManagerTest, TheEventAndTheScaleFollowOnlyAChange)
{
    QualityManager::SetQuality(Quality::High);
    EXPECT_FLOAT_EQ(RenderSettings::resolutionScalingFixedDPIFactor(), 0.95f);
    raised.clear();
    // 0.5 is a factor that no level gives, so a repeated write by the manager would show.
    RenderSettings::SetResolutionScalingFixedDPIFactor(0.5f);
    QualityManager::SetQuality(Quality::High);
    EXPECT_TRUE(raised.empty());
    EXPECT_FLOAT_EQ(RenderSettings::resolutionScalingFixedDPIFactor(), 0.5f) << "untouched";
    QualityManager::SetQuality(Quality::Normal);
    EXPECT_EQ(raised, std::vector<Quality>{Quality::Normal});
    EXPECT_FLOAT_EQ(RenderSettings::resolutionScalingFixedDPIFactor(), 0.9f);
}

TEST_F(QualityManagerTest, NoStoredChoiceRunsTheAutomaticChoiceWithoutStoringIt)
{
    QualityManager& manager = Build(false);
    (void)manager;
    // Which level comes out depends on the memory reported, so only the fact of a choice is
    // checked.
    EXPECT_NE(QualityManager::GetQuality(), Quality::Unknown);
    EXPECT_FALSE(Preferences::HasKey("GraphicManager"));
    EXPECT_EQ(raised.size(), 1u);
}

TEST_F(QualityManagerTest, MovingTheSliderStoresTheChoiceAndShowsItsKey)
{
    LocalizedManager::LoadLocalized("en-UK");
    ASSERT_FALSE(LocalizedManager::localizedData().empty());
    Preferences::SetInt("GraphicManager", 3);
    Build();
    EXPECT_FLOAT_EQ(slider->value(), 3.0f) << "the slider follows the level";
    EXPECT_EQ(status->Key(), "base_Quality_3");
    // Drops the changes raised while loading, leaving only what the slider causes.
    raised.clear();

    slider->SetValue(1.0f);
    EXPECT_EQ(QualityManager::GetQuality(), Quality::Normal);
    EXPECT_EQ(raised, std::vector<Quality>{Quality::Normal});
    EXPECT_EQ(status->Key(), "base_Quality_1");
    EXPECT_EQ(Preferences::GetInt("GraphicManager", -1), 1);
    // Leaves the folder and returns to it, so that the value has to be found there again; an
    // unsaved one would give the default, -1.
    DataFolder::SetPath({});
    DataFolder::SetPath(data.Path());
    EXPECT_EQ(Preferences::GetInt("GraphicManager", -1), 1) << "saved at once";
}

TEST(QualityManagerLevel, QualityIntAndNames)
{
    QualityManager::SetQuality(Quality::Unknown);
    // Unknown shares its number with Low and its scale, 0.95, with High, so neither value tells
    // them apart.
    EXPECT_EQ(QualityManager::QualityInt(), 0);
    EXPECT_EQ(QualityManager::QualityName(Quality::Unknown), "Unknown");
    EXPECT_FLOAT_EQ(QualityManager::ResolutionScale(Quality::Unknown), 0.95f);
    QualityManager::SetQuality(Quality::Ultra);
    EXPECT_EQ(QualityManager::QualityInt(), 3);
    QualityManager::SetQuality(Quality::Unknown);
}
