#include "foundation/QualityManager.h"
#include "gameplay/GameStateManager.h"
#include "music/SpectrumExtend.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "screens/UIOnBeat.h"
#include "tests/support/AudioClips.h"
#include "tests/support/EngineFixture.h"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::Color;
using Quality = QualityManager::Quality;

namespace
{

class UIOnBeatTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        scene().CreateObject("GameStateManager").AddComponent<GameStateManager>();
        engine.Load();
        QualityManager::SetQuality(Quality::Normal);
        GameStateManager::SetCurrentState(GameState::Idle);
    }
    void TearDown() override
    {
        QualityManager::SetQuality(Quality::Unknown);
        GameStateManager::SetCurrentState(GameState::None);
    }

    static void Beat(float value = 1.0f) { SpectrumExtend::OnRhythmHandle.Raise(value); }

    UIOnBeatScale& ScaleWidget(int transforms)
    {
        auto& object = scene().CreateObject("Pulse");
        auto* widget = object.AddComponent<UIOnBeatScale>();
        for (int i = 0; i < transforms; ++i)
        {
            auto& part = scene().CreateObject("Part" + std::to_string(i));
            widget->transformsOnBeat.push_back(&part.transform());
        }
        return *widget;
    }

    // A flash on a sprite of its own object, its fields set as scene data
    // before it comes alive.
    UIOnBeatColor& ColorWidget(Color start, Color end, bool byAlpha)
    {
        auto& object = scene().CreateObject("Flash");
        sprite = object.AddComponent<Platform::SpriteRenderer>();
        sprite->color = Color(0.3f, 0.3f, 0.3f, 0.3f);
        object.SetActive(false);
        auto* widget = object.AddComponent<UIOnBeatColor>();
        widget->startColor = start;
        widget->endColor = end;
        widget->useBeatDataToAlpha = byAlpha;
        object.SetActive(true);
        return *widget;
    }

    // The sprite's colour after each of the next frames.
    std::vector<Color> Trace(int frames)
    {
        std::vector<Color> colors;
        for (int i = 0; i < frames; ++i)
        {
            Frames(1);
            colors.push_back(sprite->color);
        }
        return colors;
    }

    Platform::SpriteRenderer* sprite = nullptr;
};

} // namespace

// The two gates: the state a widget waits for (None: any) and the quality it
// must be above. The defaults react in every state at Normal, High and Ultra.
TEST_F(UIOnBeatTest, GatesOfStateAndQuality)
{
    UIOnBeatScale& widget = ScaleWidget(1);
    const struct
    {
        GameState onlyBeatOn;
        Quality onlyDoThan;
        GameState state;
        Quality quality;
        bool reacts;
    } cases[] = {
        {GameState::None, Quality::Low, GameState::Idle, Quality::Unknown, false},
        {GameState::None, Quality::Low, GameState::Idle, Quality::Low, false},
        {GameState::None, Quality::Low, GameState::Idle, Quality::Normal, true},
        {GameState::None, Quality::Low, GameState::Play, Quality::High, true},
        {GameState::None, Quality::Low, GameState::GameOver, Quality::Ultra, true},
        {GameState::None, Quality::Low, GameState::Pause, Quality::Low, false},
        {GameState::Idle, Quality::Low, GameState::Idle, Quality::Normal, true},
        {GameState::Idle, Quality::Low, GameState::Play, Quality::Normal, false},
        {GameState::Idle, Quality::Low, GameState::Idle, Quality::Low, false},
        {GameState::Play, Quality::High, GameState::Play, Quality::Ultra, true},
        {GameState::Play, Quality::High, GameState::Play, Quality::High, false},
        {GameState::None, Quality::Ultra, GameState::Idle, Quality::Ultra, false},
        {GameState::None, Quality::Unknown, GameState::Idle, Quality::Low, true},
        {GameState::None, Quality::Unknown, GameState::Idle, Quality::Unknown, false},
    };
    for (const auto& c : cases)
    {
        widget.onlyBeatOn = c.onlyBeatOn;
        widget.onlyDoThan = c.onlyDoThan;
        GameStateManager::SetCurrentState(c.state);
        QualityManager::SetQuality(c.quality);
        widget.indexOnBeat = 0;
        Beat();
        EXPECT_EQ(c.reacts, widget.indexOnBeat == 1)
            << GameStateName(c.onlyBeatOn) << " above " << QualityManager::QualityName(c.onlyDoThan) << " in "
            << GameStateName(c.state) << " at " << QualityManager::QualityName(c.quality);
        EXPECT_EQ(c.reacts, widget.IsOpen());
    }

    // Every state, with the defaults.
    widget.onlyBeatOn = GameState::None;
    widget.onlyDoThan = Quality::Low;
    for (int state = 0; state <= static_cast<int>(GameState::Tutorial); ++state)
    {
        GameStateManager::SetCurrentState(static_cast<GameState>(state));
        for (const Quality quality : {Quality::Normal, Quality::High, Quality::Ultra})
        {
            QualityManager::SetQuality(quality);
            EXPECT_TRUE(widget.IsOpen()) << state;
        }
    }
}

// Subscribed while active only: a hidden widget misses the beats, and one
// shown again hears each beat once.
TEST_F(UIOnBeatTest, HearsBeatsOnlyWhileActive)
{
    UIOnBeatScale& widget = ScaleWidget(2);
    Beat();
    EXPECT_EQ(1, widget.indexOnBeat);
    widget.gameObject().SetActive(false);
    Beat();
    EXPECT_EQ(1, widget.indexOnBeat);
    widget.gameObject().SetActive(true);
    Beat();
    EXPECT_EQ(2, widget.indexOnBeat);
    widget.gameObject().Destroy();
    Frames(1);
    Beat();
}

// The alpha flash frame by frame: up to the smaller of scale x value and the
// end alpha in 0.125 s, back to the start alpha in 0.5 s.
TEST_F(UIOnBeatTest, AlphaFlashRisesToTheCappedPeakAndFallsBack)
{
    UIOnBeatColor& widget = ColorWidget(Color(1.0f, 0.5f, 0.25f, 0.2f), Color(1.0f, 1.0f, 1.0f, 1.0f), true);
    EXPECT_EQ(widget.spriteOnBeat.Get(), sprite) << "the sprite of its own object";
    EXPECT_EQ(Color(1.0f, 0.5f, 0.25f, 0.2f), sprite->color) << "painted the start colour when created";

    // 0.5 x 4 is 2, capped at the end alpha 1.
    Beat(4.0f);
    const std::vector<Color> trace = Trace(40);
    for (const Color& color : trace)
    {
        EXPECT_EQ(1.0f, color.r);
        EXPECT_EQ(0.5f, color.g) << "only the alpha moves";
    }
    // 0.125 s up: the peak is passed in the eighth frame at 1/60 s (7.5
    // frames), which already goes on down; 0.5 s down, over in the 38th.
    for (int frame = 1; frame < 7; ++frame)
    {
        EXPECT_LT(trace[frame - 1].a, trace[frame].a) << frame;
    }
    EXPECT_NEAR(1.0f, trace[6].a, 0.001f);
    EXPECT_LE(trace[6].a, 1.0f);
    for (int frame = 6; frame < 37; ++frame)
    {
        EXPECT_GT(trace[frame].a, trace[frame + 1].a) << frame;
    }
    EXPECT_FLOAT_EQ(0.2f, trace[37].a);
    EXPECT_FLOAT_EQ(0.2f, trace[39].a);

    // A small beat: 0.5 x 0.6.
    Beat(0.6f);
    const std::vector<Color> small = Trace(8);
    EXPECT_NEAR(0.3f, small[6].a, 0.001f);
    EXPECT_LE(small[6].a, 0.3f);
}

TEST_F(UIOnBeatTest, ColourFlashGoesToTheEndColourAndBack)
{
    const Color start(0.0f, 0.0f, 1.0f, 1.0f);
    const Color end(1.0f, 0.0f, 0.0f, 0.5f);
    ColorWidget(start, end, false);
    Beat(9.0f);
    const std::vector<Color> trace = Trace(40);
    EXPECT_LT(trace[0].r, 1.0f);
    EXPECT_GT(trace[0].r, 0.0f);
    EXPECT_NEAR(end.r, trace[6].r, 0.001f);
    EXPECT_NEAR(end.b, trace[6].b, 0.001f);
    EXPECT_NEAR(end.a, trace[6].a, 0.001f);
    EXPECT_GT(trace[8].b, trace[7].b) << "on its way back";
    EXPECT_EQ(start, trace[37]);
    EXPECT_EQ(start, trace[39]);
}

// A beat during a flash ends that flash where it would have ended (the
// start alpha) before the next one starts from there.
TEST_F(UIOnBeatTest, ASecondBeatCompletesTheRunningFlashFirst)
{
    ColorWidget(Color(1.0f, 1.0f, 1.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f), true);
    Beat(1.0f);
    Frames(5);
    ASSERT_GT(sprite->color.a, 0.2f);
    Beat(1.0f);
    EXPECT_EQ(0.0f, sprite->color.a) << "completed at once";
    const std::vector<Color> trace = Trace(38);
    EXPECT_GT(trace[0].a, 0.0f);
    EXPECT_NEAR(0.5f, trace[6].a, 0.001f);
    EXPECT_EQ(0.0f, trace[37].a);
}

// Without a sprite, or once it is destroyed, a beat does nothing.
TEST_F(UIOnBeatTest, AFlashWithoutItsSpriteDoesNothing)
{
    auto& bare = scene().CreateObject("Bare");
    UIOnBeatColor* lone = bare.AddComponent<UIOnBeatColor>();
    EXPECT_FALSE(lone->spriteOnBeat);
    Beat(1.0f);
    Frames(2);

    UIOnBeatColor& widget = ColorWidget(Color(1.0f, 1.0f, 1.0f, 0.0f), Color(1.0f, 1.0f, 1.0f, 1.0f), true);
    auto& other = scene().CreateObject("Other");
    auto* borrowed = other.AddComponent<Platform::SpriteRenderer>();
    widget.spriteOnBeat = Platform::Handle<Platform::SpriteRenderer>(borrowed);
    Beat(1.0f);
    Frames(3);
    other.Destroy();
    Frames(1);
    Beat(1.0f);
    Frames(40);
    EXPECT_EQ(0.0f, sprite->color.a) << "its own sprite was never the one set";
}

// One transform pops per beat, in turn, up to scaleTo and back to 1.
TEST_F(UIOnBeatTest, TransformsPopInTurn)
{
    UIOnBeatScale& widget = ScaleWidget(3);
    std::string popped;
    for (int beat = 0; beat < 5; ++beat)
    {
        Beat();
        Frames(5);
        for (std::size_t i = 0; i < widget.transformsOnBeat.size(); ++i)
        {
            if (widget.transformsOnBeat[i]->localScale().x > 1.0f)
            {
                popped += std::to_string(i);
            }
        }
        Frames(30);
    }
    EXPECT_EQ("01201", popped);
    EXPECT_EQ(2, widget.indexOnBeat);

    // Frame by frame: up after the 0.01 s delay, to 1.05, and back to 1
    // within the animation's 0.35 s.
    widget.indexOnBeat = 0;
    Platform::Transform& part = *widget.transformsOnBeat[0];
    Beat();
    std::vector<float> scales;
    for (int frame = 0; frame < 30; ++frame)
    {
        Frames(1);
        scales.push_back(part.localScale().x);
    }
    const auto peak = std::max_element(scales.begin(), scales.end());
    EXPECT_NEAR(1.05f, *peak, 0.001f);
    EXPECT_LE(*peak, 1.05f);
    EXPECT_TRUE(std::is_sorted(scales.begin(), peak + 1));
    EXPECT_TRUE(std::is_sorted(peak, scales.end(), std::greater<float>()));
    EXPECT_EQ(1.0f, scales.back());

    // Without transforms a beat does nothing.
    UIOnBeatScale& empty = ScaleWidget(0);
    Beat();
    EXPECT_EQ(0, empty.indexOnBeat);
}

// The beats of the playing music reach a shown widget: a click train of six
// clicks pops six transforms in turn, once each.
TEST_F(UIOnBeatTest, EachBeatOfThePlayingMusicPopsOnce)
{
    Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
    auto& music = scene().CreateObject("Music");
    auto* source = music.AddComponent<Platform::AudioSource>();
    source->SetClip(TestSupport::ClickTrain(0.5f, 0.5f, 6, 3.5f));
    music.AddComponent<SpectrumExtend>()->audioSource = Platform::Handle<Platform::AudioSource>(source);
    UIOnBeatScale& widget = ScaleWidget(7);
    widget.onlyBeatOn = GameState::Idle;
    int beats = 0;
    const Platform::EventId counting = SpectrumExtend::OnRhythmHandle.Add([&beats](float) { ++beats; });
    source->Play();
    Frames(3 * 60 + 30);
    SpectrumExtend::OnRhythmHandle.Remove(counting);
    EXPECT_EQ(6, beats);
    EXPECT_EQ(6, widget.indexOnBeat);
    music.Destroy();
    Frames(1);
    Platform::Audio::SetDevice(nullptr);
}
