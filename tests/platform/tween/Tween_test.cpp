/*
 * Checks the tween system by stepping an engine and comparing values and callbacks at known
 * frames. A step lasts 1/60 s, so a tween of 0.5 s made before the first step ends in frame 30,
 * and the expected numbers follow from that. Many tweens write to a test's locals through lambdas
 * that capture by reference, so those locals have to outlive the last step taken. Table tests that
 * need a frame count from zero replace the fixture's engine for each case and load it before
 * making tweens.
 */
#include "platform/math/Random.h"
#include "platform/tween/Tween.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTrace.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::EngineTest;
using TestSupport::Trace;
using TestSupport::TraceComponent;

using Tweening = EngineTest;

namespace
{

// The frame in which something happened, -1 until it does.
struct FrameMark
{
    std::int64_t frame = -1;
    // A second call overwrites the first, so a callback that ran twice would show its later frame.
    void Set() { frame = Time::frameCount(); }
};

} // namespace

TEST(Ease, EveryEaseRunsFromZeroToOne)
{
    struct Case
    {
        Ease ease;
        float quarter;
        float half;
    };
    // The cubic values follow from the formulas: 0.25 cubed is 0.015625, 1 - 0.75 cubed is
    // 0.578125, and 4 times 0.25 cubed is 0.0625.
    const std::vector<Case> cases = {
        {Ease::Linear, 0.25f, 0.5f},
        {Ease::InCubic, 0.015625f, 0.125f},
        {Ease::OutCubic, 0.578125f, 0.875f},
        {Ease::InOutCubic, 0.0625f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.ease));
        // The ends are compared exactly, since tests further down expect tweens to land on their
        // end value without rounding. Progress outside 0 to 1 is held at the nearer end.
        EXPECT_EQ(Evaluate(c.ease, 0.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 1.0f), 1.0f);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.25f), c.quarter);
        EXPECT_FLOAT_EQ(Evaluate(c.ease, 0.5f), c.half);
        EXPECT_EQ(Evaluate(c.ease, -1.0f), 0.0f);
        EXPECT_EQ(Evaluate(c.ease, 2.0f), 1.0f);
    }
}

TEST_F(Tweening, FloatTweenEndsExactlyOnTimeWithOutCubicByDefault)
{
    engine->Load();
    float value = 0.0f;
    Trace calls;
    Tweens::Float(0.0f, 10.0f, 1.0f, [&value](float v) { value = v; })
        .OnStart([&] { calls.push_back("start " + std::to_string(Time::frameCount())); })
        .OnComplete([&] { calls.push_back("complete " + std::to_string(Time::frameCount())); });
    RunUntilFrame(30);
    // Halfway, OutCubic gives 1 - 0.5 cubed = 0.875, hence 8.75 of 10.
    EXPECT_NEAR(value, 8.75f, 1e-4f);
    RunUntilFrame(59);
    EXPECT_LT(value, 10.0f);
    engine->Step();
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(calls, (Trace{"start 1", "complete 60"}));
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(Tweening, DelayAndTimeScaleDecideTheFrames)
{
    struct Case
    {
        const char* name;
        float delay;
        bool unscaled;
        float timeScale;
        std::int64_t startFrame;
        std::int64_t completeFrame;
    };
    // At half speed a scaled tween of 0.5 s needs 60 frames, while the unscaled one waits 0.25 s,
    // or 15 frames, and runs 30 more, to 45. Without a delay the start falls in frame 1, the first
    // step; with one, it falls in the frame in which the delay runs out.
    const std::vector<Case> cases = {
        {"plain", 0.0f, false, 1.0f, 1, 30},
        {"delayed", 0.5f, false, 1.0f, 30, 60},
        {"slowed", 0.0f, false, 0.5f, 1, 60},
        {"unscaled while slowed", 0.25f, true, 0.5f, 15, 45},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The expected frames are absolute, so each case needs an engine whose count starts again
        // from zero.
        engine.reset();
        engine = MakeEngine(0);
        engine->Load();
        Time::SetTimeScale(c.timeScale);
        FrameMark started;
        FrameMark completed;
        Tweens::Float(0.0f, 1.0f, 0.5f, [](float) {})
            .SetDelay(c.delay)
            .SetUnscaled(c.unscaled)
            .OnStart([&] { started.Set(); })
            .OnComplete([&] { completed.Set(); });
        RunUntilFrame(200);
        EXPECT_EQ(started.frame, c.startFrame);
        EXPECT_EQ(completed.frame, c.completeFrame);
    }
}

TEST_F(Tweening, ZeroLengthTweenCompletesOnItsFirstStep)
{
    engine->Load();
    engine->Step();
    // Lies outside the tween's range of 1 to 5, so the check before the step shows that making the
    // tween writes nothing.
    float value = 0.0f;
    Trace calls;
    Tweens::Float(1.0f, 5.0f, 0.0f, [&value](float v) { value = v; })
        .OnUpdate([&] { calls.push_back("update " + std::to_string(value)); })
        .OnComplete([&] { calls.push_back("complete"); });
    FrameMark called;
    Tweens::DelayedCall(0.0f, [&] { called.Set(); });
    EXPECT_EQ(value, 0.0f);
    engine->Step();
    EXPECT_EQ(value, 5.0f);
    // OnUpdate runs after the setter, so it already sees 5, and the step that completes the tween
    // still reports an update first.
    EXPECT_EQ(calls, (Trace{"update 5.000000", "complete"}));
    EXPECT_EQ(called.frame, 2);
}

TEST_F(Tweening, StartValueIsReadWhenTheDelayEnds)
{
    engine->Load();
    float value = 2.0f;
    Tweens::To([&value] { return value; }, [&value](float v) { value = v; }, 4.0f, 0.5f)
        .SetEase(Ease::Linear)
        .SetDelay(0.5f);
    RunUntilFrame(10);
    // Changed during the delay, which ends in frame 30. From 3 to 4 the midpoint at frame 45 is
    // 3.5; a start value read when the tween was made would give 3.
    value = 3.0f;
    RunUntilFrame(45);
    EXPECT_NEAR(value, 3.5f, 1e-4f);
    RunUntilFrame(60);
    EXPECT_EQ(value, 4.0f);
}

TEST_F(Tweening, LoopsRestartYoyoAndIncrement)
{
    struct Case
    {
        const char* name;
        LoopType type;
        int loops;
        float midSecondLoop;
        float end;
    };
    // Frame 45 is the middle of the second 30-frame loop. Restart climbs again and yoyo comes
    // back, both at 5, while incremental goes on from 10 to 20 and stands at 15. Yoyo ends at 0
    // after an even count and at 10 after an odd one; a count of 0 is over by frame 30.
    const std::vector<Case> cases = {
        {"restart", LoopType::Restart, 2, 5.0f, 10.0f},
        {"yoyo even", LoopType::Yoyo, 2, 5.0f, 0.0f},
        {"yoyo odd", LoopType::Yoyo, 3, 5.0f, 10.0f},
        {"incremental", LoopType::Incremental, 2, 15.0f, 20.0f},
        {"count 0 plays once", LoopType::Restart, 0, 10.0f, 10.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = MakeEngine(0);
        engine->Load();
        float value = 0.0f;
        int completions = 0;
        Tweens::Float(0.0f, 10.0f, 0.5f, [&value](float v) { value = v; })
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type)
            .OnComplete([&completions] { ++completions; });
        RunUntilFrame(45);
        EXPECT_NEAR(value, c.midSecondLoop, 1e-3f);
        RunUntilFrame(200);
        EXPECT_EQ(value, c.end);
        // OnComplete belongs to the whole tween, not to each loop.
        EXPECT_EQ(completions, 1);
    }
}

TEST_F(Tweening, EachLoopsLastStepShowsItsEndValue)
{
    // 0 to 10 in 0.5 s (30 frames), linear: frames 30, 60 and 90 end loops.
    struct Case
    {
        const char* name;
        LoopType type;
        int loops;
        std::vector<float> atEnds;
        float afterFirstEnd;
    };
    // One step after frame 30 the next loop is a thirtieth done: restart stands at 10 / 30, yoyo
    // at 10 less that, and incremental at 10 plus that.
    const std::vector<Case> cases = {
        {"restart", LoopType::Restart, 3, {10.0f, 10.0f, 10.0f}, 10.0f / 30.0f},
        {"endless restart", LoopType::Restart, -1, {10.0f, 10.0f, 10.0f}, 10.0f / 30.0f},
        {"yoyo", LoopType::Yoyo, 3, {10.0f, 0.0f, 10.0f}, 10.0f - 10.0f / 30.0f},
        {"incremental", LoopType::Incremental, 3, {10.0f, 20.0f, 30.0f}, 10.0f + 10.0f / 30.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = MakeEngine(0);
        engine->Load();
        float value = -1.0f;
        Tweens::Float(0.0f, 10.0f, 0.5f, [&value](float v) { value = v; })
            .SetEase(Ease::Linear)
            .SetLoops(c.loops, c.type);
        std::vector<float> atEnds;
        for (std::int64_t frame : {30, 60, 90})
        {
            RunUntilFrame(frame);
            // The end of one loop and the start of the next fall at the same moment, and the end
            // has to win. A restart that wrapped too early would give 0 here instead of 10.
            atEnds.push_back(value);
            if (frame == 30)
            {
                // The extra step does not shift the later checks, because RunUntilFrame takes an
                // absolute frame.
                engine->Step();
                EXPECT_NEAR(value, c.afterFirstEnd, 1e-3f);
            }
        }
        EXPECT_EQ(atEnds, c.atEnds);
    }
}

TEST_F(Tweening, EndlessLoopNeverCompletesBySelf)
{
    engine->Load();
    float value = 0.0f;
    bool completed = false;
    Tween tween = Tweens::Float(0.0f, 1.0f, 0.25f, [&value](float v) { value = v; })
                      .SetLoops(-1, LoopType::Yoyo)
                      .OnComplete([&completed] { completed = true; });
    RunUntilFrame(600);
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(completed);
    // Kill without its flag ends the tween but does not run OnComplete.
    tween.Kill();
    EXPECT_FALSE(tween.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(Tweening, KillAndCompleteByIdOrTarget)
{
    GameObject& object = scene().CreateObject("Mover");
    Transform& transform = object.transform();
    engine->Load();

    int done = 0;
    Tweens::MoveLocal(transform, {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&done] { ++done; });
    Tweens::Scale(transform, {2.0f, 2.0f, 2.0f}, 1.0f).OnComplete([&done] { ++done; });
    float audio = 0.0f;
    Tweens::Float(0.0f, 1.0f, 1.0f, [&audio](float v) { audio = v; }).SetId("AudioSourceReal");
    int token = 0;
    Tweens::DelayedCall(5.0f, [&done] { done += 100; }).SetId(&token);
    engine->Step();

    EXPECT_EQ(Tweens::Kill("AudioSourceReal"), 1);
    EXPECT_EQ(Tweens::Kill("AudioSourceReal"), 0);
    // Move and scale tweens have the transform as their target without being told, so one call
    // finds both, and the return value counts them.
    EXPECT_EQ(Tweens::Complete(&transform), 2);
    EXPECT_EQ(transform.localPosition(), (Vector3{10.0f, 0.0f, 0.0f}));
    EXPECT_EQ(transform.localScale(), (Vector3{2.0f, 2.0f, 2.0f}));
    EXPECT_EQ(done, 2);
    // With the flag set, Kill completes the tween first: the delayed call runs long before its 5 s
    // are up and adds 100 to the 2.
    EXPECT_EQ(Tweens::Kill(&token, true), 1);
    EXPECT_EQ(done, 102);

    // A killed tween runs no more callbacks and leaves its value where it was.
    const float before = audio;
    RunUntilFrame(120);
    EXPECT_EQ(audio, before);
    EXPECT_EQ(Tweens::activeCount(), 0);
}

TEST_F(Tweening, CompletingBeforeTheStartRunsEveryCallbackOnce)
{
    engine->Load();
    Trace calls;
    float value = 0.0f;
    Tween tween = Tweens::Float(0.0f, 3.0f, 1.0f, [&value](float v) { value = v; })
                      .SetDelay(2.0f)
                      .SetLoops(3, LoopType::Yoyo)
                      .OnStart([&] { calls.push_back("start"); })
                      .OnComplete([&] { calls.push_back("complete"); });
    // No step has been taken, so the 2 s delay and all three loops are skipped at once. An odd
    // yoyo count ends at the far value, 3. The second call finds the tween finished and adds no
    // callbacks.
    tween.Complete();
    tween.Complete();
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(calls, (Trace{"start", "complete"}));
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(Tweening, DestroyedTargetDropsTheTweenSilently)
{
    GameObject& object = scene().CreateObject("Target");
    Transform& transform = object.transform();
    engine->Load();
    int updates = 0;
    bool completed = false;
    Tween move = Tweens::Move(transform, {5.0f, 5.0f, 0.0f}, 1.0f)
                     .OnUpdate([&updates] { ++updates; })
                     .OnComplete([&completed] { completed = true; });
    // Float is given only numbers and a setter, so it takes SetTarget to tie the tween to the
    // object's life.
    Tween bound = Tweens::Float(0.0f, 1.0f, 1.0f, [](float) {}).SetTarget(object);
    RunUntilFrame(10);
    object.Destroy();
    RunUntilFrame(120);
    // Ten updates by frame 10 and one more: the tween still runs in the step after Destroy is
    // called, and is dropped after that.
    EXPECT_EQ(updates, 11);
    EXPECT_FALSE(completed);
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(bound.IsActive());
    // Handles to dropped tweens are still safe.
    move.Kill(true);
    move.SetDelay(1.0f).OnComplete([] {});
}

TEST_F(Tweening, TweenStaysGuardedByTheObjectItWritesWhateverItsTarget)
{
    // Each transform tween is re-targeted at a component of another object;
    // the object it moves is then destroyed while the new target lives on.
    struct Case
    {
        const char* name;
        std::function<Tween(Transform&)> make;
    };
    const std::vector<Case> cases = {
        {"move",
         [](Transform& t)
         {
             return Tweens::Move(t, {5.0f, 0.0f, 0.0f}, 1.0f);
         }},
        {"move local",
         [](Transform& t)
         {
             return Tweens::MoveLocal(t, {5.0f, 0.0f, 0.0f}, 1.0f);
         }},
        {"scale",
         [](Transform& t)
         {
             return Tweens::Scale(t, {2.0f, 2.0f, 2.0f}, 1.0f);
         }},
        {"rotate",
         [](Transform& t)
         {
             return Tweens::Rotate(t, {0.0f, 90.0f, 0.0f}, 1.0f);
         }},
        {"rotate local",
         [](Transform& t)
         {
             return Tweens::RotateLocal(t, {0.0f, 90.0f, 0.0f}, 1.0f);
         }},
        {"rotate by",
         [](Transform& t)
         {
             return Tweens::RotateLocalBy(t, {0.0f, 0.0f, 720.0f}, 1.0f);
         }},
        {"shake",
         [](Transform& t)
         {
             return Tweens::Shake(t, 1.0f, 0.5f);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        engine.reset();
        engine = MakeEngine(0);
        GameObject& moved = scene().CreateObject("Moved");
        TraceComponent& owner = Traced("Owner");
        owner.traceFrames = false;
        engine->Load();
        int updates = 0;
        // SetTarget changes which key Kill finds the tween by, yet the transform being written has
        // to keep its own guard. Otherwise the tween would go on writing to a destroyed object for
        // as long as the owner lives.
        Tween tween = c.make(moved.transform()).SetTarget(owner).OnUpdate([&updates] { ++updates; });
        RunUntilFrame(5);
        moved.Destroy();
        RunUntilFrame(8);
        EXPECT_FALSE(tween.IsActive());
        // Frames 1 to 5, and one more in the step after Destroy; frames 7 and 8 add none.
        EXPECT_EQ(updates, 6);
        // Still the target's: Kill by the new target finds nothing left to kill.
        EXPECT_EQ(Tweens::Kill(&owner), 0);
    }

    // While both live, the tween belongs to the new target only.
    GameObject& moved = scene().CreateObject("Moved again");
    TraceComponent& owner = Traced("Owner again");
    Tween tween = Tweens::Move(moved.transform(), {1.0f, 0.0f, 0.0f}, 1.0f).SetTarget(owner);
    EXPECT_EQ(Tweens::Kill(&moved.transform()), 0);
    EXPECT_EQ(Tweens::Kill(&owner), 1);
    EXPECT_FALSE(tween.IsActive());
}

TEST_F(Tweening, TransformTweensReachTheirEnds)
{
    GameObject& object = scene().CreateObject("Object");
    Transform& t = object.transform();
    t.SetLocalEulerAngles({0.0f, 0.0f, 350.0f});
    engine->Load();
    Tweens::RotateLocal(t, {0.0f, 0.0f, 10.0f}, 0.5f).SetEase(Ease::Linear);
    RunUntilFrame(15);
    // The short way from 350 to 10 passes 0, not 180.
    EXPECT_NEAR(t.localEulerAngles().z, 0.0f, 1e-2f);
    RunUntilFrame(30);
    EXPECT_NEAR(t.localEulerAngles().z, 10.0f, 1e-2f);

    // A spin by -360 a loop, incremental, keeps turning.
    Tweens::RotateLocalBy(t, {0.0f, 0.0f, -360.0f}, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(2, LoopType::Incremental);
    RunUntilFrame(45);
    // 15 of the loop's 60 frames turn the object by -90, from 10 to -80, which reads as 280.
    EXPECT_NEAR(t.localEulerAngles().z, 280.0f, 1e-2f);
    RunUntilFrame(150);
    EXPECT_NEAR(t.localEulerAngles().z, 10.0f, 1e-2f);

    Color color = Color::White();
    // Both tweens write the same colour, but at different times: made in frame 150, the fade ends
    // in 180, and the delayed one starts in 210 and ends in 225. Fade changes alpha alone, hence
    // 1, 1, 1, 0 in between.
    Tweens::Fade([&color] { return color; }, [&color](Color c) { color = c; }, 0.0f, 0.5f);
    Tweens::To([&color] { return color; }, [&color](Color c) { color = c; }, Color(1.0f, 0.0f, 0.0f, 1.0f),
               0.25f)
        .SetDelay(1.0f);
    RunUntilFrame(180);
    EXPECT_EQ(color, (Color{1.0f, 1.0f, 1.0f, 0.0f}));
    RunUntilFrame(225);
    EXPECT_EQ(color, (Color{1.0f, 0.0f, 0.0f, 1.0f}));
}

TEST_F(Tweening, RotateNearAPoleStartsWhereTheObjectIs)
{
    GameObject& object = scene().CreateObject("Object");
    Transform& t = object.transform();
    t.SetEulerAngles({89.3f, 0.0f, 90.0f});
    // Directions are compared instead of angles. Near a pitch of 90 degrees the other two angles
    // turn about almost the same axis, so very different triples can describe nearly the same
    // rotation. Two axes are enough to fix the whole orientation.
    const Vector3 forward = t.rotation() * Vector3{0.0f, 0.0f, 1.0f};
    const Vector3 right = t.rotation() * Vector3{1.0f, 0.0f, 0.0f};
    engine->Load();
    // A turn to where it already is must not move it on its first step.
    Tweens::Rotate(t, {89.3f, 0.0f, 90.0f}, 1.0f);
    engine->Step();
    EXPECT_LT(Vector3::Distance(t.rotation() * Vector3{0.0f, 0.0f, 1.0f}, forward), 1e-4f);
    EXPECT_LT(Vector3::Distance(t.rotation() * Vector3{1.0f, 0.0f, 0.0f}, right), 1e-4f);
}

TEST_F(Tweening, ShakeReturnsHomeAndRepeatsWithTheSeed)
{
    // Plays one shake in a fresh engine and returns the position after each update. The seed goes
    // to the engine, not to the shake, so equal paths for equal seeds show that the shake draws
    // its randomness from there.
    auto shakeOnce = [this](std::uint32_t seed)
    {
        engine.reset();
        engine = MakeEngine(seed);
        GameObject& camera = scene().CreateObject("Camera");
        camera.transform().SetLocalPosition({1.0f, 2.0f, -10.0f});
        engine->Load();
        std::vector<Vector3> path;
        Transform* t = &camera.transform();
        float farthest = 0.0f;
        Tweens::Shake(*t, 0.5f, 0.3f)
            .OnUpdate(
                [&]
                {
                    path.push_back(t->localPosition());
                    farthest =
                        std::max(farthest, Vector3::Distance(t->localPosition(), {1.0f, 2.0f, -10.0f}));
                });
        // Runs past frame 30, where the shake ends, so the callback is finished with before the
        // locals it refers to go out of scope.
        RunUntilFrame(40);
        EXPECT_EQ(t->localPosition(), (Vector3{1.0f, 2.0f, -10.0f}));
        // The lower bound rules out a shake that never moved; the upper one is the strength of 0.3
        // with a little room for rounding.
        EXPECT_GT(farthest, 0.05f);
        EXPECT_LE(farthest, 0.3f + 1e-4f);
        return path;
    };
    const auto first = shakeOnce(3);
    EXPECT_EQ(first.size(), 30u);
    EXPECT_EQ(first, shakeOnce(3));
    EXPECT_NE(first, shakeOnce(4));
}

TEST_F(Tweening, SequencePlaysItsPartsOneAfterAnother)
{
    engine->Load();
    Trace calls;
    float a = 0.0f;
    float b = 0.0f;
    Sequence sequence = Tweens::NewSequence();
    // The parts run back to back: the first takes 15 frames, the interval 15 more up to the
    // callback in frame 30, and the last waits out its own delay until 45 and runs for 30 frames,
    // to 75.
    sequence
        .Append(Tweens::Float(0.0f, 1.0f, 0.25f, [&a](float v) { a = v; })
                    .OnComplete([&] { calls.push_back("a " + std::to_string(Time::frameCount())); }))
        .AppendInterval(0.25f)
        .AppendCallback([&] { calls.push_back("callback " + std::to_string(Time::frameCount())); })
        .Append(Tweens::Float(0.0f, 1.0f, 0.5f, [&b](float v) { b = v; })
                    .SetDelay(0.25f)
                    .OnStart([&] { calls.push_back("b starts " + std::to_string(Time::frameCount())); }));
    sequence.SetId("intro").OnComplete([&]
                                       { calls.push_back("done " + std::to_string(Time::frameCount())); });
    // Appended tweens are run by the sequence and are not counted on their own.
    EXPECT_EQ(Tweens::activeCount(), 1);
    RunUntilFrame(100);
    EXPECT_EQ(a, 1.0f);
    EXPECT_EQ(b, 1.0f);
    EXPECT_EQ(calls, (Trace{"a 15", "callback 30", "b starts 45", "done 75"}));

    // Killing a sequence by id stops its parts too.
    float c = 0.0f;
    Sequence outro = Tweens::NewSequence();
    outro.Append(Tweens::Float(0.0f, 1.0f, 1.0f, [&c](float v) { c = v; }));
    outro.SetId("outro");
    RunUntilFrame(110);
    EXPECT_EQ(Tweens::Kill("outro"), 1);
    EXPECT_GT(c, 0.0f);
    const float stopped = c;
    RunUntilFrame(200);
    EXPECT_EQ(c, stopped);
}

TEST_F(Tweening, KillAndCompleteReachTweensInsideSequences)
{
    GameObject& object = scene().CreateObject("Mover");
    Transform& t = object.transform();
    engine->Load();
    Trace calls;
    float part = 0.0f;
    float deep = 0.0f;
    Tween move = Tweens::MoveLocal(t, {10.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&] { calls.push_back("move"); });
    Tween partTween = Tweens::Float(0.0f, 1.0f, 1.0f, [&part](float v) { part = v; })
                          .SetId("part")
                          .OnComplete([&] { calls.push_back("part"); });
    Tween deepTween = Tweens::Float(0.0f, 1.0f, 1.0f, [&deep](float v) { deep = v; })
                          .SetId("deep")
                          .OnComplete([&] { calls.push_back("deep"); });
    Sequence inner = Tweens::NewSequence();
    inner.Append(deepTween);
    Sequence outer = Tweens::NewSequence();
    outer.Append(move).Append(partTween).Append(inner).OnComplete([&] { calls.push_back("sequence"); });
    // In frame 10 only the move is running. The second part and the nested one still wait for
    // their turn, and the calls below have to find them all the same.
    RunUntilFrame(10);

    EXPECT_EQ(Tweens::Complete(&t), 1);
    EXPECT_EQ(t.localPosition(), (Vector3{10.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(move.IsActive());
    EXPECT_EQ(Tweens::Kill("part"), 1);
    EXPECT_FALSE(partTween.IsActive());
    EXPECT_EQ(Tweens::Kill("deep", true), 1);
    EXPECT_EQ(deep, 1.0f);
    EXPECT_EQ(Tweens::Kill("deep"), 0);
    // The killed part leaves no entry, while the flag made the nested one complete at once, ahead
    // of its turn.
    EXPECT_EQ(calls, (Trace{"move", "deep"}));
    EXPECT_TRUE(outer.IsActive());

    // The sequence itself plays on and completes; the killed part stays put.
    RunUntilFrame(300);
    EXPECT_EQ(part, 0.0f);
    EXPECT_EQ(calls, (Trace{"move", "deep", "sequence"}));

    // Killing a sequence kills the parts it holds.
    Tween last = Tweens::Float(0.0f, 1.0f, 1.0f, [](float) {});
    Sequence outro = Tweens::NewSequence();
    outro.Append(last).SetId("outro");
    // The result counts the sequence alone, not the part that goes with it.
    EXPECT_EQ(Tweens::Kill("outro"), 1);
    EXPECT_FALSE(last.IsActive());
}

TEST_F(Tweening, ChainedCompletionStartsTheNextTween)
{
    engine->Load();
    FrameMark second;
    Tweens::Float(0.0f, 1.0f, 0.25f, [](float) {})
        .OnComplete(
            [&]
            {
                // Made inside another tween's callback in frame 15, the delayed call gets its
                // first step in frame 16 and so fires 15 frames later, in 30. Being stepped in the
                // frame that made it would bring it to 29.
                Tweens::DelayedCall(
                    0.25f, [&] { second.Set(); }, true);
            });
    RunUntilFrame(60);
    EXPECT_EQ(second.frame, 30);
}

TEST_F(Tweening, TimeScaleSlowMotionOnUnscaledTime)
{
    engine->Load();
    bool done = false;
    // The tween lowers the very time scale that would slow it down. On unscaled time it keeps to
    // its 30 frames whatever it writes.
    Tweens::Float(1.0f, 0.2f, 0.5f, [](float v) { Time::SetTimeScale(v); })
        .SetEase(Ease::OutCubic)
        .SetUnscaled()
        .OnComplete([&done] { done = true; });
    RunUntilFrame(30);
    EXPECT_TRUE(done);
    EXPECT_EQ(Time::timeScale(), 0.2f);
}

TEST(Tweens, WithoutAnEngineNothingIsMade)
{
    TestSupport::LogCapture log;
    Tween tween = Tweens::DelayedCall(1.0f, [] {});
    EXPECT_FALSE(tween.IsActive());
    // An inactive handle still accepts chained calls, so code that sets up a tween can run without
    // an engine.
    tween.SetDelay(2.0f).Kill(true);
    EXPECT_EQ(Tweens::Kill("any"), 0);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "no engine"));
}
