/*
 * Checks a mission card against a real engine scene: records go in through FillData and the tests
 * read back the texts, slider, pictures and buttons. SetUp writes two small pictures into a
 * temporary folder, loads the engine, then builds one card whose parts sit on objects of their
 * own. Buttons, description and reward are checked straight after a fill, while progress moves
 * over later frames, so those tests must run frames. The resource root and the loaded sprites are
 * shared beyond one test, so TearDown resets both.
 */
#include "platform/io/Resources.h"
#include "platform/render/SpriteResources.h"
#include "platform/scene/GameObject.h"
#include "screens/MissionUI.h"
#include "screens/UIMissionManager.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/TempFolder.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace
{

class MissionUITest : public TestSupport::EngineFixture
{
protected:
    // The resource root has to point at the temporary folder before a sprite is loaded by name.
    void SetUp() override
    {
        // Two reward icons as built-in pictures.
        Platform::Resources::SetRoot(resources.Path());
        for (const char* name : {"missions/coin.png", "missions/coin_large.png"})
        {
            // The names hold a folder, "missions/", and an ofstream creates no folders, so without
            // this the pictures would silently not be written.
            std::filesystem::create_directories((resources / name).parent_path());
            const auto bytes = TestSupport::PngFile(4, 4, 4, TestSupport::PatternPixels(4, 4, 4));
            std::ofstream file(resources / name, std::ios::binary);
            file.write(reinterpret_cast<const char*>(bytes.data()),
                       static_cast<std::streamsize>(bytes.size()));
        }
        engine.Load();
        auto& object = scene().CreateObject("Mission");
        card = object.AddComponent<MissionUI>();
        card->description = Platform::Handle<Platform::Text>(Add<Platform::Text>("Description"));
        slider = Add<Platform::Slider>("Slider");
        card->processSlider = Platform::Handle<Platform::Slider>(slider);
        status = Add<Platform::Text>("Status");
        card->processStatus = Platform::Handle<Platform::Text>(status);
        value = Add<Platform::Text>("Value");
        card->rewardValue = Platform::Handle<Platform::Text>(value);
        icon = Add<Platform::Image>("Icon");
        card->rewardIcon = Platform::Handle<Platform::Image>(icon);
        large = Add<Platform::Image>("Large");
        card->rewardIconLarge = Platform::Handle<Platform::Image>(large);
        claim = Add<Platform::Button>("Claim");
        card->clampButton = Platform::Handle<Platform::Button>(claim);
        skip = Add<Platform::Button>("Skip");
        card->skipButton = Platform::Handle<Platform::Button>(skip);
    }
    void TearDown() override
    {
        // Sprites loaded from this test's folder are dropped before the root is reset, so a later
        // test cannot get a picture by name from a folder that is gone.
        Platform::SpriteResources::Clear();
        Platform::Resources::SetRoot({});
    }

    // Each part gets its own object, so hiding the claim button cannot hide the skip button or the
    // card.
    template <typename T> T* Add(const std::string& name)
    {
        return scene().CreateObject(name).AddComponent<T>();
    }

    // Sets just the fields that decide progress and buttons. Description and icons stay unset,
    // which makes the result a record without icons.
    static MissionData Mission(int count, int stepValue, int currentStep, bool canSkip)
    {
        MissionData data;
        data.count = count;
        data.stepValue = stepValue;
        data.currentStep = currentStep;
        data.canSkip = canSkip;
        return data;
    }

    TestSupport::TempFolder resources;
    // The tests read the card's parts through these plain pointers; the card itself refers to the
    // same parts through handles.
    MissionUI* card = nullptr;
    Platform::Slider* slider = nullptr;
    Platform::Text* status = nullptr;
    Platform::Text* value = nullptr;
    Platform::Image* icon = nullptr;
    Platform::Image* large = nullptr;
    Platform::Button* claim = nullptr;
    Platform::Button* skip = nullptr;
};

} // namespace

// The progress is whole steps of stepValue times currentStep: the claim
// shows at 1 or more, the skip below that when the mission can be skipped.
TEST_F(MissionUITest, ProgressDecidesClaimAndSkip)
{
    // The extremes need a type wider than int: kMin / -1 is 2147483648, one above kMax, and kMax
    // steps times kMax is about 4.6e18. The last expected value needs more digits than a double
    // holds, so the literal and the result round to the same double.
    constexpr int kMax = std::numeric_limits<int>::max();
    constexpr int kMin = std::numeric_limits<int>::min();
    // Division comes first and drops the remainder: 12 / 5 is 2 whole steps, times currentStep 3
    // gives 6, where multiplying first would give 7. A stepValue of 0 counts as no progress, and a
    // negative count gives a negative progress that still offers the skip.
    const struct
    {
        int count;
        int stepValue;
        int currentStep;
        bool canSkip;
        double process;
        bool claimShown;
        bool skipShown;
    } cases[] = {
        {0, 5, 1, false, 0.0, false, false},
        {4, 5, 1, true, 0.0, false, true},
        {4, 5, 1, false, 0.0, false, false},
        {5, 5, 1, true, 1.0, true, false},
        {12, 5, 1, false, 2.0, true, false},
        {12, 5, 3, true, 6.0, true, false},
        {5, 5, 0, true, 0.0, false, true},
        {10, 0, 1, true, 0.0, false, true},
        {-5, 5, 1, true, -1.0, false, true},
        // Records of any size: no overflow.
        {kMin, -1, 1, false, 2147483648.0, true, false},
        {kMax, 1, kMax, false, 4611686014132420609.0, true, false},
    };
    for (const auto& c : cases)
    {
        const MissionData data = Mission(c.count, c.stepValue, c.currentStep, c.canSkip);
        EXPECT_EQ(c.process, MissionUI::Process(data)) << c.count << " / " << c.stepValue;
        card->FillData(data);
        // Read before any frame has run: the buttons follow the record at once and do not wait for
        // the moving progress.
        EXPECT_EQ(c.claimShown, claim->gameObject().activeSelf()) << c.count << " / " << c.stepValue;
        EXPECT_EQ(c.skipShown, skip->gameObject().activeSelf()) << c.count << " / " << c.stepValue;
        // Twenty frames outlast the 15-frame move, so each case starts with the previous one
        // finished.
        Frames(20);
    }
}

// The status counts up with the tweened value over 0.25 s; the slider is
// set at the end. A slider already there is set at once.
TEST_F(MissionUITest, SliderAndStatusMoveToTheProgress)
{
    card->FillData(Mission(5, 5, 1, false));
    std::vector<int> percents;
    // At 60 frames a second, 0.25 s is 15 frames. The slider must still be 0 on frame 14 and 1 on
    // frame 15, while the percent text has already been climbing since frame 1.
    for (int frame = 1; frame <= 15; ++frame)
    {
        Frames(1);
        percents.push_back(std::stoi(status->text));
        EXPECT_EQ('%', status->text.back());
        EXPECT_EQ(frame < 15 ? 0.0f : 1.0f, slider->value()) << frame;
    }
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GT(percents.front(), 0);
    // Index 13 is frame 14, the last one before the end.
    EXPECT_LT(percents[13], 100);
    EXPECT_EQ("100%", status->text);
    Frames(5);
    EXPECT_EQ("100%", status->text);

    // Already at the progress: at once.
    card->FillData(Mission(7, 5, 1, false));
    // 7 / 5 is still one whole step, so the target equals the slider's value and no frame is
    // needed.
    EXPECT_EQ("100%", status->text);
    EXPECT_EQ(1.0f, slider->value());

    // A later fill replaces a move still running.
    card->FillData(Mission(0, 5, 1, false));
    // Five frames leave the move towards 0 unfinished, so the next fill meets it midway.
    Frames(5);
    card->FillData(Mission(5, 5, 1, false));
    Frames(15);
    EXPECT_EQ("100%", status->text);
    EXPECT_EQ(1.0f, slider->value());
    // Another full move's length: a leftover of the replaced move would pull the text away from
    // 100% here.
    Frames(15);
    EXPECT_EQ("100%", status->text);
}

// Reward parts are filled only where the record names icons and the card has the parts. The full
// record is used twice, on a complete card and on one with no parts.
TEST_F(MissionUITest, DescriptionAndRewardWhereCardAndRecordHaveThem)
{
    MissionData data = Mission(0, 5, 1, true);
    data.description = "Play 5 songs";
    data.rewardValue = 250;
    data.rewardIcon = "missions/coin";
    data.rewardIconLarge = "missions/coin_large";
    card->FillData(data);
    EXPECT_EQ("Play 5 songs", card->description->text);
    EXPECT_EQ("250", value->text);
    // Icon names carry no ".png", and loading a name again gives the same sprite the card
    // received, so the two can be compared directly.
    EXPECT_EQ(Platform::SpriteResources::Load("missions/coin"), icon->sprite);
    EXPECT_EQ(Platform::SpriteResources::Load("missions/coin_large"), large->sprite);
    EXPECT_EQ("0%", status->text);
    EXPECT_EQ(250, card->data.rewardValue);

    // A record without icons leaves the card's as they are, value included.
    MissionData bare = Mission(0, 5, 1, false);
    bare.rewardValue = 5;
    card->FillData(bare);
    EXPECT_EQ("250", value->text);
    EXPECT_NE(nullptr, icon->sprite);

    // A card without its parts fills what it has.
    auto& lone = scene().CreateObject("Lone").AddComponent<MissionUI>()->gameObject();
    // None of this card's handles is set, so the fill must skip each part yet still store the
    // record.
    lone.GetComponent<MissionUI>()->FillData(data);
    EXPECT_EQ("Play 5 songs", lone.GetComponent<MissionUI>()->data.description.value_or(""));

    // The mission manager is a plain component.
    EXPECT_NE(nullptr, scene().CreateObject("Missions").AddComponent<UIMissionManager>());
    Frames(2);
}
