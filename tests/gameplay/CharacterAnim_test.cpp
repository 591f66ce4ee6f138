/*
 * Checks how the character shows what happens in the game. Player state changes and music beats
 * arrive as events and turn into animator triggers, sounds, crumbs and the "DragSpeed" value,
 * while the game state decides which of them apply. Sideways movement feeds the same "DragSpeed",
 * read once per interval. Triggers and sounds pile up over a test, so checks compare with a count
 * taken just before the action. The timed sample states and the balloon that pops on losing are
 * tested alongside.
 */
#include "gameplay/BalloonScript.h"
#include "gameplay/CharacerAnimBase.h"
#include "gameplay/CharacterAnim.h"
#include "music/SpectrumExtend.h"
#include "platform/math/Random.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleEffect.h"
#include "platform/scene/Time.h"
#include "tests/gameplay/PresentationFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace
{

using Platform::GameObject;

class CharacterAnimTest : public TestSupport::PresentationFixture
{
protected:
    // Wires everything before a test calls engine.Load(), so that the components find their
    // references when they start. A test that needs more, such as the mouth renderer, adds it
    // before its own load.
    CharacterAnimTest()
    {
        // The character stands under a parent, as under the player's drag.
        GameObject& drag = scene().CreateObject("Drag", &player->gameObject());
        character = &scene().CreateObject("Character", &drag);
        animator = character->AddComponent<Platform::Animator>();
        particle = scene().CreateObject("Crumbs", character).AddComponent<Platform::ParticleEffect>();
        // An emission without particles: isPlaying then tells whether it was
        // played since the last Stop, with no particles living on.
        particle->burst = 0;
        characterAnim = character->AddComponent<CharacterAnim>();
        characterAnim->anim = animator;
        characterAnim->particleOnEat = particle;
    }

    // Runs frames up to and including the next reading of the position
    // (the frame that restarts the interval); returns how many ran.
    int RunToNextReading()
    {
        // 30 frames are twice the interval of 0.25 s. If no reading comes by then the result is 0,
        // which fails the lower limit that the caller checks.
        for (int frames = 1; frames <= 30; ++frames)
        {
            Frames(1);
            // An exact comparison works because a restart copies intervalTime into remainingTime;
            // while counting down the two differ.
            if (characterAnim->remainingTime == characterAnim->intervalTime)
            {
                return frames;
            }
        }
        return 0;
    }

    // Gives the trigger fired since the count "before" was taken, or nothing if there was none.
    // The count has to be read right before the action under test. More than one new trigger fails
    // the check, and the last one is returned.
    std::optional<std::string> NewTrigger(std::size_t before) const
    {
        const auto& fired = animator->firedTriggers();
        EXPECT_LE(fired.size(), before + 1) << "one trigger at most";
        if (fired.size() == before)
        {
            return std::nullopt;
        }
        return fired.back();
    }

    GameObject* character = nullptr;
    Platform::Animator* animator = nullptr;
    Platform::ParticleEffect* particle = nullptr;
    CharacterAnim* characterAnim = nullptr;
};

TEST_F(CharacterAnimTest, PlayerStateTable)
{
    // One row of the table: a player state under a game state and what it must cause. An empty
    // trigger or sound means that none may come.
    struct Case
    {
        PlayerState state;
        GameState game;
        std::optional<std::string> trigger;
        std::optional<std::string> sound;
        bool particle;
        // "DragSpeed" after the change; 1 is the value before each case.
        float dragSpeed;
    };
    // While the game is being lost, IDLE, READY and EAT lose their trigger but READY and EAT keep
    // their sound, and EAT its crumbs. "Sab" still fires then. HIT and FALL raise the speed to
    // 1.5, whereas MISS leaves it alone.
    const std::vector<Case> cases = {
        {PlayerState::IDLE, GameState::Play, "Idle", std::nullopt, false, 1.0f},
        {PlayerState::IDLE, GameState::WaitGameOver, std::nullopt, std::nullopt, false, 1.0f},
        {PlayerState::READY, GameState::Play, "MouthOpenStart", "sfx_open", false, 1.0f},
        {PlayerState::READY, GameState::WaitGameOver, std::nullopt, "sfx_open", false, 1.0f},
        {PlayerState::EAT, GameState::Play, "Eat", "sfx_chewing", true, 1.0f},
        {PlayerState::EAT, GameState::WaitGameOver, std::nullopt, "sfx_chewing", true, 1.0f},
        {PlayerState::HIT, GameState::Play, "Sab", std::nullopt, false, 1.5f},
        {PlayerState::HIT, GameState::WaitGameOver, "Sab", std::nullopt, false, 1.5f},
        {PlayerState::MISS, GameState::Play, "Sab", "sfx_sad", false, 1.0f},
        {PlayerState::FALL, GameState::WaitGameOver, "Sab", "sfx_sad", false, 1.5f},
        {PlayerState::VICTORY, GameState::Play, "Idle", "sfx_greeting", false, 1.0f},
        {PlayerState::NONE, GameState::Play, std::nullopt, std::nullopt, false, 1.0f},
    };
    engine.Load();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.state));
        SCOPED_TRACE(static_cast<int>(c.game));
        // The game state first: the core's managers react to it (losing
        // makes the player FALL), then a state that does nothing.
        GameStateManager::SetCurrentState(c.game);
        // After losing, the player is already in FALL, so without this step the FALL row would set
        // a state the player already has.
        player->SetPlayerState(PlayerState::NONE);
        animator->SetFloat(CharacterAnim::DragSpeed, 1.0f);
        particle->Stop();
        // Counted only now, so that the trigger and sound which losing itself caused are not
        // charged to the case.
        const std::size_t fired = animator->firedTriggers().size();
        const auto soundsBefore = SoundsStarted();

        player->SetPlayerState(c.state);

        EXPECT_EQ(NewTrigger(fired), c.trigger);
        auto sounds = SoundsStarted();
        // Subtracts the earlier totals, leaving what this case started. Sounds with a difference
        // of 0 are removed below, so comparing whole maps also catches a sound nobody expected.
        for (const auto& [name, count] : soundsBefore)
        {
            sounds[name] -= count;
        }
        std::map<std::string, int> expected;
        if (c.sound)
        {
            expected[*c.sound] = 1;
        }
        std::erase_if(sounds, [](const auto& entry) { return entry.second == 0; });
        EXPECT_EQ(sounds, expected);
        EXPECT_EQ(particle->isPlaying(), c.particle);
        EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnim::DragSpeed), c.dragSpeed);
    }
}

TEST_F(CharacterAnimTest, BeatDancesOnlyInIdle)
{
    // A fixed seed gives the same dances on every run, which the check over 200 beats relies on.
    Platform::Random::InitState(7);
    engine.Load();
    const std::set<std::string> dances = {"Idle", "MouthOpenStart", "MouthOpenLoop", "Eat", "Sab"};
    struct Case
    {
        float value;
        float dragSpeed;
    };
    GameStateManager::Idle(false);
    // A weak beat of 0.05 gets the floor 0.35, a strong one of 1.0 the ceiling 1.5, and 0.2 lands
    // between them at 1.0.
    for (const Case c : {Case{0.05f, 0.35f}, Case{0.2f, 1.0f}, Case{1.0f, 1.5f}})
    {
        const std::size_t fired = animator->firedTriggers().size();
        SpectrumExtend::OnRhythmHandle.Raise(c.value);
        EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnim::DragSpeed), c.dragSpeed) << c.value;
        const auto trigger = NewTrigger(fired);
        // Stops the test when there is no trigger, since the next line reads its value.
        ASSERT_TRUE(trigger.has_value());
        EXPECT_TRUE(dances.contains(*trigger)) << *trigger;
    }
    // Over many beats every dance comes up, and Fail never does.
    std::set<std::string> seen;
    for (int i = 0; i < 200; ++i)
    {
        SpectrumExtend::OnRhythmHandle.Raise(0.1f);
        seen.insert(animator->firedTriggers().back());
    }
    // Comparing the sets works both ways: a dance that never came and a trigger outside the five
    // both fail.
    EXPECT_EQ(seen, dances);

    // Out of Idle: only "OnBeat" -1, no dance, the speed stays.
    GameStateManager::Play();
    // A beat of 1.0 would set 1.5 in Idle, so 0.8 surviving shows that the speed was not written.
    animator->SetFloat(CharacterAnim::DragSpeed, 0.8f);
    const std::size_t fired = animator->firedTriggers().size();
    SpectrumExtend::OnRhythmHandle.Raise(1.0f);
    EXPECT_EQ(animator->firedTriggers().size(), fired);
    EXPECT_EQ(animator->GetInteger(CharacterAnim::OnBeatParameter), -1);
    EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnim::DragSpeed), 0.8f);
}

TEST_F(CharacterAnimTest, DragSpeedFollowsSidewaysDistanceEveryInterval)
{
    engine.Load();
    GameStateManager::Play();
    Frames(1); // The first reading: x 0, no change yet.
    EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnim::DragSpeed), 0.0f);

    struct Step
    {
        float moveBy;
        float dragSpeed;
    };
    float x = 0.0f;
    // 0.2 sideways gives the floor; standing still keeps the last value;
    // one unit gives 1; three give the ceiling.
    for (const Step step : {Step{0.2f, 0.35f}, Step{0.0f, 0.35f}, Step{1.0f, 1.0f}, Step{-3.0f, 1.5f}})
    {
        // Each step adds to the last position, so a reading sees only the distance moved since the
        // one before. The step of -3 gives 1.5, which shows that direction does not matter.
        x += step.moveBy;
        character->transform().SetPosition({x, 4.0f, 0.0f});
        // One interval of 0.25 s counted down, then the reading.
        const int frames = RunToNextReading();
        // 0.25 s is 15 frames; the two extra allow for rounding in the countdown and for the frame
        // that takes the reading.
        EXPECT_GE(frames, 15);
        EXPECT_LE(frames, 17);
        EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnim::DragSpeed), step.dragSpeed) << step.moveBy;
    }
    // Half an interval after a reading a move is not read yet.
    character->transform().SetPosition({x + 1.0f, 4.0f, 0.0f});
    // 7 frames are less than half of the 15 in an interval, so the old speed must still stand.
    Frames(7);
    EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnim::DragSpeed), 1.5f);
    RunToNextReading();
    EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnim::DragSpeed), 1.0f);

    // Not while losing, nor with the switch off.
    for (bool losing : {true, false})
    {
        if (losing)
        {
            GameStateManager::WaitGameOver();
        }
        else
        {
            GameStateManager::Play();
            characterAnim->isUpdateSpeedByDrag = false;
        }
        // Losing sets its own speed (the player FALLs); no reading changes it.
        const float speed = animator->GetFloat(CharacterAnim::DragSpeed);
        character->transform().SetPosition({x - (losing ? 5.0f : 7.0f), 4.0f, 0.0f});
        // Longer than two intervals, so a reading would have come if they were still being taken.
        Frames(40);
        EXPECT_FLOAT_EQ(animator->GetFloat(CharacterAnim::DragSpeed), speed) << losing;
    }
}

TEST_F(CharacterAnimTest, SubscriptionsEndWithTheCharacter)
{
    engine.Load();
    // Others may listen to the beat as well, so this count is compared with itself minus one. The
    // character is the player event's only listener, so there the numbers are exact.
    const std::size_t beatHandlers = SpectrumExtend::OnRhythmHandle.Count();
    EXPECT_EQ(player->OnPlayerStateChanged.Count(), 1u);
    scene().Destroy(*character);
    // The destruction is carried out with the next frame, and the subscriptions end with it.
    Frames(1);
    EXPECT_EQ(SpectrumExtend::OnRhythmHandle.Count(), beatHandlers - 1);
    EXPECT_EQ(player->OnPlayerStateChanged.Count(), 0u);
    player->SetPlayerState(PlayerState::EAT); // Reaches nothing that is gone.
}

TEST_F(CharacterAnimTest, MouthSpriteSwitchSpeedAndAMissingAnimator)
{
    // 8 by 2 pixels with 4 bytes each. The four cuts of 2 by 2 at x 0, 2, 4 and 6 lie side by
    // side, and each is an object of its own.
    auto texture = std::make_shared<Platform::Texture>("t", 8, 2, std::vector<std::uint8_t>(8 * 2 * 4));
    auto cut = [&texture](float x)
    {
        return Platform::Sprite::Create(texture, {x, 0.0f, 2.0f, 2.0f}, {0.5f, 0.5f});
    };
    auto* mouth = scene().CreateObject("Mouth", character).AddComponent<Platform::SpriteRenderer>();
    characterAnim->spriteMouth = mouth;
    characterAnim->spriteEat = cut(0.0f);
    characterAnim->spriteSmirk = cut(2.0f);
    characterAnim->spriteSad = cut(4.0f);
    characterAnim->spriteNone = cut(6.0f);
    engine.Load();
    using S = CharacterAnim::AnimState;
    // Sprites are compared by pointer, so equal pixels do not matter. Both open mouth states share
    // spriteNone, and Idle and Fail share spriteSmirk.
    const std::vector<std::pair<S, std::shared_ptr<const Platform::Sprite>>> cases = {
        {S::MouthOpenStart, characterAnim->spriteNone},
        {S::MouthOpenLoop, characterAnim->spriteNone},
        {S::Eat, characterAnim->spriteEat},
        {S::Sab, characterAnim->spriteSad},
        {S::Idle, characterAnim->spriteSmirk},
        {S::Fail, characterAnim->spriteSmirk},
    };
    for (const auto& [state, sprite] : cases)
    {
        characterAnim->SwitchSprite(state);
        EXPECT_EQ(mouth->sprite, sprite) << static_cast<int>(state);
    }
    characterAnim->SetSpeed(0.5f);
    EXPECT_FLOAT_EQ(animator->speed, 0.5f);

    // Without an animator: the error, and every call carries on.
    TestSupport::LogCapture log;
    auto* bare = scene().CreateObject("Bare").AddComponent<CharacterAnim>();
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "CharacterAnim Animator NULL"));
    bare->OnPlayerStateChanged(PlayerState::FALL);
    bare->OnRhythmHandle(1.0f);
    bare->Random();
    // Lets the component update for longer than one interval of 0.25 s without an animator.
    Frames(20);
}

using CharacerAnimBaseTest = TestSupport::EngineFixture;

TEST_F(CharacerAnimBaseTest, TimedStatesChainAndEnd)
{
    GameObject& object = scene().CreateObject("Sample");
    auto* animator = object.AddComponent<Platform::Animator>();
    auto* sample = object.AddComponent<CharacerAnimBase>();
    sample->animator = animator;
    engine.Load();
    TestSupport::LogCapture log;

    // No end: never done.
    bool done = false;
    // The second argument is the length of the animation in seconds, and the animator speed is its
    // inverse: 1 / 0.5 = 2. The negative duration after it means that the state has no end.
    sample->Do(
        CharacerAnimBase::CharacterState::Jump, 0.5f, -1.0f, [&done] { done = true; }, false);
    EXPECT_FLOAT_EQ(animator->speed, 2.0f);
    EXPECT_EQ(sample->state, CharacerAnimBase::CharacterState::Jump);
    Frames(300);
    EXPECT_FALSE(done);

    // A duration of 0 is the animation speed, counted in unscaled time.
    Platform::Time::SetTimeScale(0.0f);
    sample->Do(
        CharacerAnimBase::CharacterState::Run, 0.5f, 0.0f, [&done] { done = true; }, false);
    Frames(29);
    EXPECT_FALSE(done);
    Frames(1);
    EXPECT_TRUE(done);
    EXPECT_TRUE(log.Contains("DoAnimation: Sample"));
    Platform::Time::SetTimeScale(1.0f);

    // A new Do kills the pending end, or completes it first when asked.
    int ends = 0;
    sample->Do(
        CharacerAnimBase::CharacterState::Run, 1.0f, 1.0f, [&ends] { ends += 1; }, false);
    sample->Do(
        CharacerAnimBase::CharacterState::Idle, 1.0f, 1.0f, [&ends] { ends += 10; }, false);
    EXPECT_EQ(ends, 0);
    sample->Do(CharacerAnimBase::CharacterState::Jump, 1.0f, -1.0f, nullptr, true);
    EXPECT_EQ(ends, 10);
    // Twice the duration of the dropped state; a late end would make the sum 11.
    Frames(120);
    EXPECT_EQ(ends, 10);
}

TEST_F(CharacerAnimBaseTest, SampleAnimationRunsItsChain)
{
    GameObject& object = scene().CreateObject("Sample");
    auto* animator = object.AddComponent<Platform::Animator>();
    auto* sample = object.AddComponent<CharacerAnimBase>();
    sample->animator = animator;
    engine.Load();
    TestSupport::LogCapture log;
    sample->SampleAnimation();
    struct Step
    {
        int frames;
        std::vector<std::string> triggers;
        float speed;
    };
    // Each step gives the frames to run, then all triggers since the start and the speed. The
    // states change within 1, 181, 361 and 391 frames in total. A speed of 4 stands for an
    // animation of 0.25 s. The last 600 frames show that nothing follows Idle.
    for (const Step& step :
         {Step{1, {"Run"}, 1.0f}, Step{180, {"Run", "Run"}, 4.0f}, Step{180, {"Run", "Run", "Jump"}, 2.0f},
          Step{30, {"Run", "Run", "Jump", "Idle"}, 2.0f}, Step{600, {"Run", "Run", "Jump", "Idle"}, 2.0f}})
    {
        Frames(step.frames);
        EXPECT_EQ(animator->firedTriggers(), step.triggers);
        EXPECT_FLOAT_EQ(animator->speed, step.speed);
    }
}

using BalloonScriptTest = TestSupport::PresentationFixture;

TEST_F(BalloonScriptTest, PopsOnLosingOnlyWhileActive)
{
    GameObject& balloonObject = scene().CreateObject("Balloon");
    GameObject& main = scene().CreateObject("Main", &balloonObject);
    auto* balloon = balloonObject.AddComponent<BalloonScript>();
    balloon->MainObject = &main;
    engine.Load();

    // Switches only MainObject off. The balloon's own object stays active and keeps listening, so
    // losing still plays the sound.
    balloon->SetActive(false);
    EXPECT_FALSE(main.activeSelf());
    GameStateManager::WaitGameOver();
    EXPECT_EQ(SoundsStarted()["sfx_bombexplode"], 1) << "the balloon listens while its own object is active";

    // Going back to Play makes the next loss a change of state again. The sound counts are totals,
    // so an unchanged 1 means that the inactive balloon stayed silent.
    GameStateManager::Play();
    balloonObject.SetActive(false);
    GameStateManager::WaitGameOver();
    EXPECT_EQ(SoundsStarted()["sfx_bombexplode"], 1);

    GameStateManager::Play();
    // Activating the object again brings the listening back, and the total rises to 2.
    balloonObject.SetActive(true);
    balloon->SetActive(true);
    EXPECT_TRUE(main.activeSelf());
    GameStateManager::WaitGameOver();
    EXPECT_EQ(SoundsStarted()["sfx_bombexplode"], 2);

    balloon->SetLocalPosition(0.0f, 1.25f, 0.0f);
    balloon->SetScaleY(1.2f);
    // The balloon has no parent, so its local and world positions agree.
    EXPECT_FLOAT_EQ(balloon->Position().y, 1.25f);
    EXPECT_FLOAT_EQ(balloonObject.transform().localScale().y, 1.2f);
    EXPECT_FLOAT_EQ(balloonObject.transform().localScale().x, 1.0f);
}

} // namespace
