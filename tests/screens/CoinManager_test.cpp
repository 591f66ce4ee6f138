// The coin counter: every change of the coins goes through Add, which writes
// the profile and counts the label at once, over half the coin particles'
// lifetime or over 0.5 s; the coins fly only for a gain with a source.
#include "data/DataManager.h"
#include "data/GameData.h"
#include "platform/render/ParticleEffect.h"
#include "screens/CoinManager.h"
#include "tests/support/UIFixture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

class CoinCounter : public TestSupport::UIFixture
{
protected:
    void SetUp() override
    {
        DataManager::gameData = std::make_shared<GameData>();
        DataManager::UserData()->SetTotalCoin(100);
        auto& counter = Element("Coins", {300.0f, 80.0f}, {0.0f, 800.0f}).gameObject();
        label = counter.AddComponent<Platform::Text>();
        number = counter.AddComponent<UITextNumber>();
        number->uiText = label;
        coins = counter.AddComponent<CoinManager>();
        coins->number = number;
        coins->defaultTarget = &counter;

        auto& effectObject = scene().CreateObject("CoinParticles");
        effect = effectObject.AddComponent<Platform::ParticleEffect>();
        effect->lifetime = 5.0f;
        effect->burst = 0;
        homing = effectObject.AddComponent<ParticleLockAt>();
        coins->particle = homing;

        source = &scene().CreateObject("RewardButton").transform();
        source->SetPosition({2.0f, -3.0f, 4.0f});
        Frames(1);
    }
    void TearDown() override { DataManager::gameData = nullptr; }

    // Frames until the label shows text (at most `limit`); limit + 1 when it never does.
    int FramesUntilLabel(const std::string& text, int limit = 400)
    {
        int frames = 0;
        while (label->text != text && frames <= limit)
        {
            Frames(1);
            ++frames;
        }
        return frames;
    }

    Platform::Text* label = nullptr;
    UITextNumber* number = nullptr;
    CoinManager* coins = nullptr;
    Platform::ParticleEffect* effect = nullptr;
    ParticleLockAt* homing = nullptr;
    Platform::Transform* source = nullptr;
};

TEST_F(CoinCounter, AddCountsAtOnceOverHalfTheLifetimeOrHalfASecond)
{
    struct Case
    {
        const char* name;
        int amount;
        bool fromSource;
        bool withParticles;
        // Frames until the label shows the new total; a count in 0 s shows
        // with the next frame's tweens.
        int frames;
        int emitted;
    };
    const Case cases[] = {
        {"nothing", 0, true, true, 1, 0},
        {"a purchase", -30, true, true, 1, 0},
        {"a gain from a card", 10, true, true, 150, 11},
        {"a gain without a source", 10, false, true, 150, 0},
        {"a gain without particles", 10, true, false, 30, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        DataManager::UserData()->SetTotalCoin(100);
        label->text = "100";
        homing->NumParticlesAlive = 0;
        effect->Stop();
        coins->particle = c.withParticles ? homing : nullptr;

        CoinManager::Add(c.amount, c.fromSource ? source : nullptr);
        const std::string total = std::to_string(100 + c.amount);
        EXPECT_EQ(CoinManager::totalCoin(), 100 + c.amount);
        if (c.frames == 1)
        {
            Frames(1);
            EXPECT_EQ(label->text, total) << "shown at once";
        }
        else
        {
            const int frames = FramesUntilLabel(total);
            EXPECT_GE(frames, c.frames - 2);
            EXPECT_LE(frames, c.frames + 1);
        }
        EXPECT_EQ(homing->NumParticlesAlive, c.emitted);
        EXPECT_EQ(effect->rate, c.emitted > 0 ? static_cast<float>(c.emitted) : effect->rate);
        Frames(400);
    }
}

TEST_F(CoinCounter, CoinsFlyFromTheSourceToTheCounterOrTheGivenTarget)
{
    CoinManager::Add(4, source);
    EXPECT_TRUE(effect->isEmitting());
    EXPECT_EQ(effect->rate, 5.0f);
    // The effect stands on the source's plane at depth 0 and takes the counter as its target.
    const Platform::Vector3 at = homing->GetFromPosition();
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, -3.0f);
    EXPECT_FLOAT_EQ(at.z, 0.0f);
    EXPECT_EQ(homing->GetTargetTransform(), &coins->transform());

    // It turned to face its target before it moved: its forward axis points
    // from where it stood (the origin) to the counter.
    const Platform::Vector3 to = coins->transform().position();
    const Platform::Vector3 forward = homing->transform().rotation() * Platform::Vector3{0.0f, 0.0f, 1.0f};
    const float length = std::sqrt(to.x * to.x + to.y * to.y + to.z * to.z);
    EXPECT_NEAR(forward.x, to.x / length, 1e-4f);
    EXPECT_NEAR(forward.y, to.y / length, 1e-4f);
    EXPECT_NEAR(forward.z, to.z / length, 1e-4f);

    Platform::Transform& chest = scene().CreateObject("Chest").transform();
    CoinManager::Add(1, source, &chest);
    EXPECT_EQ(homing->GetTargetTransform(), &chest);
    EXPECT_EQ(homing->NumParticlesAlive, 7);
}

TEST_F(CoinCounter, ANewerCountIsNeverOverwrittenByAnOlderOne)
{
    CoinManager::Add(200, source);
    Frames(30);
    CoinManager::Add(-250);
    Frames(1);
    EXPECT_EQ(label->text, "50");
    Frames(300);
    EXPECT_EQ(label->text, "50");
}

TEST_F(CoinCounter, TheProfileChangesWithoutACounterAndTheLoadedTotalIsShownAtOnce)
{
    scene().Destroy(coins->gameObject());
    Frames(1);
    EXPECT_EQ(CoinManager::Number(), nullptr);
    EXPECT_EQ(CoinManager::Particle(), nullptr);
    CoinManager::Add(25, source);
    EXPECT_EQ(CoinManager::totalCoin(), 125);
    DataManager::gameData = nullptr;
    CoinManager::Add(25, source);
    EXPECT_EQ(CoinManager::totalCoin(), 0) << "no profile, no coins";

    auto& counter = Element("Coins2", {300.0f, 80.0f}).gameObject();
    auto* shown = counter.AddComponent<Platform::Text>();
    auto* counting = counter.AddComponent<UITextNumber>();
    counting->uiText = shown;
    counter.AddComponent<CoinManager>()->number = counting;
    auto loaded = std::make_shared<GameData>();
    loaded->user->SetTotalCoin(640);
    DataManager::gameData = loaded;
    DataManager::OnLoaded.Raise(loaded);
    Frames(1);
    EXPECT_EQ(shown->text, "640");
}

TEST_F(CoinCounter, TheEffectTakesItsOwnLifetimeAndCountsUntilItStops)
{
    effect->lifetime = 2.0f;
    homing->SetEnabled(false);
    homing->SetEnabled(true);
    EXPECT_FLOAT_EQ(homing->StartLifetime(), 2.0f);
    homing->SetStartLifetime(3.0f);
    EXPECT_FLOAT_EQ(effect->lifetime, 3.0f);

    homing->Emit(3);
    homing->Emit(2, Platform::Vector3{1.0f, 1.0f, 1.0f});
    EXPECT_EQ(homing->NumParticlesAlive, 5);
    effect->Stop();
    Frames(60 * 4);
    EXPECT_EQ(homing->NumParticlesAlive, 0) << "the count restarts once the system has stopped";
}

} // namespace

namespace
{

// The coins fly freely until their last second, are pulled onto the counter
// in it, and die on reaching it.
TEST_F(CoinCounter, ACoinIsPulledOntoTheCounterInItsLastSecondAndDiesThere)
{
    effect->lifetime = 2.0f;
    effect->minSpeed = 1.0f;
    effect->maxSpeed = 1.0f;
    homing->SetEnabled(false);
    homing->SetEnabled(true);
    int done = 0;
    homing->OnEmitDone.Add([&done](int) { ++done; });
    const Platform::Vector3 counter = coins->defaultTarget->transform().position();
    homing->Emit(1, source, &coins->defaultTarget->transform());
    // The rate of one a second gives the coin within the first second.
    for (int frame = 0; frame < 70 && effect->particles().empty(); ++frame)
    {
        Frames(1);
    }
    ASSERT_EQ(effect->particles().size(), 1u);
    const auto distance = [&]
    {
        const Platform::Vector3 at = effect->transform().position() + effect->particles().front().offset;
        return Platform::Vector3::Distance(at, Platform::Vector3{counter.x, counter.y, 0.0f});
    };
    // Its first second: free flight, nothing pulls it.
    const float start = distance();
    Frames(50);
    ASSERT_EQ(effect->particles().size(), 1u);
    const float free = distance();
    EXPECT_NEAR(free, start, 1.0f) << "a speed of one unit a second for under a second";
    // Its last second: drawn in, closer frame by frame, then gone.
    Frames(20);
    ASSERT_EQ(effect->particles().size(), 1u);
    const float pulled = distance();
    EXPECT_LT(pulled, free * 0.8f);
    Frames(60);
    EXPECT_TRUE(effect->particles().empty()) << "it reached the counter and died";
    EXPECT_EQ(done, 1) << "its end is told once";
}

} // namespace
