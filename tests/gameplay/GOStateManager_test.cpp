/*
 * Drives a state machine that sits on a scene object, the timed actions its states hold, and the
 * motion formulas behind the jumps. A Rig supplies a private engine, the machine and a child
 * object that the actions move. A test fills StateDatas, loads the engine, sets a state by name
 * and runs frames of 1/60 s; entering a state starts its actions and leaving it ends them. The
 * MovementExtend tests at the end call the formulas directly and need no engine.
 */
#include "gameplay/GOAction.h"
#include "gameplay/GOStateManager.h"
#include "gameplay/MovementExtend.h"
#include "platform/headless/HeadlessBackend.h"
#include "platform/scene/Engine.h"
#include "platform/scene/Time.h"
#include "tests/support/LogCapture.h"

#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace
{

using Platform::GameObject;
using Platform::Vector3;

// Frame length used to work out expected distances: 15 frames at 10 units a second are 15 * kDt *
// 10 = 2.5 units.
constexpr float kDt = 1.0f / 60.0f;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Builds one entry for StateDatas. The defaults, no target name and a negative time, both rule out
// a timed transition, so such a state lasts until a test sets another.
std::shared_ptr<GOStateData> State(std::string name, std::vector<GOAction*> actions = {},
                                   std::string transitionState = "", float transitionTime = -1.0f)
{
    auto state = std::make_shared<GOStateData>();
    state->name = std::move(name);
    state->Actions = std::move(actions);
    state->transitionState = std::move(transitionState);
    state->transitionTime = transitionTime;
    return state;
}

// A machine on one object of its own engine, with a child as the target of
// its actions.
struct Rig
{
    Rig()
        : engine(std::make_unique<Platform::HeadlessBackend>(1)),
          object(engine.scene().CreateObject("Animated")),
          target(engine.scene().CreateObject("Target", &object))
    {
        machine = object.AddComponent<GOStateManager>();
        // The listener holds this Rig's address, so a Rig has to stay where it was constructed.
        // Each entry is the pair (new state, previous state).
        machine->OnStateChanged.Add([this](const std::string& current, const std::string& previous)
                                    { changes.emplace_back(current, previous); });
    }
    // The time scale is global. Resetting it here covers a test that leaves early through a failed
    // ASSERT, which would otherwise slow down or speed up the tests after it.
    ~Rig() { Platform::Time::SetTimeScale(1.0f); }

    // Adds the action to the machine's own object but aims it at the child, so moving the target
    // leaves the machine's object in place. The action does nothing for a state until the test
    // also lists it in that state's Actions.
    template <typename T> T* Action(float totalTime, float delayTime = 0.0f, bool loop = false)
    {
        T* action = object.AddComponent<T>();
        action->target = &target.transform();
        action->totalTime = totalTime;
        action->delayTime = delayTime;
        action->loop = loop;
        return action;
    }
    void Frames(int count) { engine.RunFrames(count); }

    // The engine must stay declared before the two references: members are initialised in
    // declaration order, and both references come from its scene.
    Platform::Engine engine;
    GameObject& object;
    GameObject& target;
    GOStateManager* machine = nullptr;
    std::vector<std::pair<std::string, std::string>> changes;
};

TEST(GOStateManager, SetRules)
{
    Rig rig;
    // An action that notes the order of the enter and exit calls.
    std::vector<std::string> calls;
    auto* a = rig.Action<GOActionNothing>(1.0f);
    auto* b = rig.Action<GOActionNothing>(1.0f);
    a->onEnterStateEvents.Bind([&calls] { calls.push_back("enter a"); });
    a->onExitStateEvents.Bind([&calls] { calls.push_back("exit a"); });
    b->onEnterStateEvents.Bind([&calls] { calls.push_back("enter b"); });
    rig.machine->StateDatas = {State("Idle", {a}), State("Run", {b})};
    rig.engine.Load();

    // Loading selects no state. Until the first SetCurrentState the name is empty and the data is
    // null, even though StateDatas has entries.
    EXPECT_EQ(rig.machine->CurrentState(), "");
    EXPECT_EQ(rig.machine->CurrentStateData(), nullptr);

    rig.machine->SetCurrentState("Idle");
    EXPECT_EQ(rig.machine->CurrentState(), "Idle");
    ASSERT_EQ(rig.changes.size(), 1u);
    EXPECT_EQ(rig.changes[0], std::make_pair(std::string("Idle"), std::string("")));

    // The current state's own name again: nothing at all.
    rig.machine->isPause = true;
    // isPause was set as a marker. A request that gets past the same-name check clears it, as the
    // unknown name below does, so its staying true shows that the call returned at once.
    rig.machine->SetCurrentState("Idle");
    EXPECT_EQ(rig.changes.size(), 1u);
    EXPECT_TRUE(rig.machine->isPause);

    // An unknown name ends the pause, is logged and changes nothing else.
    {
        TestSupport::LogCapture log;
        rig.machine->SetCurrentState("Fly");
        EXPECT_TRUE(log.Contains("Cannot found state 'Fly'!"));
    }
    EXPECT_FALSE(rig.machine->isPause);
    EXPECT_EQ(rig.machine->CurrentState(), "Idle");
    EXPECT_EQ(rig.changes.size(), 1u);

    rig.Frames(3);
    EXPECT_NEAR(rig.machine->elapsed, 0.0f, 1e-6f) << "no transition: the time in the state is not kept";
    rig.machine->SetCurrentState("Run");
    ASSERT_EQ(rig.changes.size(), 2u);
    EXPECT_EQ(rig.changes[1], std::make_pair(std::string("Run"), std::string("Idle")));
    // The old state's actions are exited before the new state's are entered. The failed request
    // for 'Fly' left no trace in this list.
    EXPECT_EQ(calls, (std::vector<std::string>{"enter a", "exit a", "enter b"}));
    EXPECT_FALSE(a->ActionInProcess);
    EXPECT_TRUE(b->ActionInProcess);
    EXPECT_EQ(rig.machine->GetCurrentStateDataByName("Run"), rig.machine->CurrentStateData());
}

TEST(GOStateManager, ReportsDuplicateNamesAndKeepsTheFirst)
{
    Rig rig;
    rig.machine->StateDatas = {State("Idle", {}, "Run", 1.0f), State("Run"), State("Idle")};
    // The capture has to begin before Load, since duplicates are reported while the engine loads
    // and not when a state is set.
    TestSupport::LogCapture log;
    rig.engine.Load();
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "State 'Idle' is duplicate!"));
    rig.machine->SetCurrentState("Idle");
    // Entries 0 and 2 share the name, so comparing the data itself is what tells them apart; entry
    // 0 is also the one with the transition.
    EXPECT_EQ(rig.machine->CurrentStateData(), rig.machine->StateDatas[0]);
}

TEST(GOStateManager, TransitionsByTime)
{
    struct Case
    {
        float transitionTime;
        std::string transitionState;
        // Frame in which the machine is in "B" (0: never within 90 frames).
        int arrivesAt;
    };
    const std::vector<Case> cases = {
        {0.0f, "B", 1},  // Moves on in the first frame.
        {0.5f, "B", 31}, // 0.5 s reached after 30 frames, moved in the next.
        {-1.0f, "B", 0}, // Negative: never.
        {0.5f, "", 0},   // No target state: never.
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.transitionTime);
        Rig rig;
        rig.machine->StateDatas = {State("A", {}, c.transitionState, c.transitionTime), State("B")};
        rig.engine.Load();
        rig.machine->SetCurrentState("A");
        int arrived = 0;
        // 90 frames are 1.5 s, three times the longest transition time in the table. The loop ends
        // at the first arrival, so arrived keeps that frame, or 0 if 'B' was not reached.
        for (int frame = 1; frame <= 90 && arrived == 0; ++frame)
        {
            rig.Frames(1);
            if (rig.machine->CurrentState() == "B")
            {
                arrived = frame;
            }
        }
        EXPECT_EQ(arrived, c.arrivesAt);
    }
}

TEST(GOStateManager, PausedOrWithoutStateDoesNothing)
{
    Rig rig;
    auto* action = rig.Action<GOActionNothing>(1.0f);
    // A transition time of 0 would leave 'A' in the very first frame, so still being in 'A' after
    // five frames can only be the work of the pause.
    rig.machine->StateDatas = {State("A", {action}, "B", 0.0f), State("B")};
    rig.engine.Load();
    rig.Frames(2); // No state yet.
    EXPECT_EQ(rig.machine->CurrentState(), "");
    rig.machine->SetCurrentState("A");
    rig.machine->isPause = true;
    rig.Frames(5);
    EXPECT_EQ(rig.machine->CurrentState(), "A");
    // The pause holds back the actions as well as the transition: the action's own clock has not
    // moved.
    EXPECT_FLOAT_EQ(action->elapsedTime, 0.0f);
}

// The start window and the end of an action, frame by frame.
TEST(GOAction, TimingWindow)
{
    // An action starts if a frame lands shortly after its delay, and it stops once the elapsed
    // time passes delay plus total. With delay 0.02 and total 0.5 the limit is 0.52 s: frame 3
    // (0.0333 s) starts it, frame 32 (0.5167 s) is the last to run, and frame 33 (0.5333 s) is too
    // late.
    struct Case
    {
        const char* name;
        float delayTime;
        float totalTime;
        bool loop;
        // A scale of 2 doubles the step to 0.0333 s. With delay 0.04 the frames fall at 0.0333 and
        // 0.0667 s, the second already past the start window, so the action does not run at all.
        // With delay 0.02 the frame at 0.0333 s is still inside it.
        float timeScale;
        // The frame in which it starts running (0: never), and the frame in
        // which it last runs (0: still running after 120 frames).
        int startsAt;
        int lastRunAt;
        // One event for an action that gets to start, however many frames or loops it then runs,
        // and none for an action that missed its window.
        int processEvents;
    };
    // At 1/60 s the elapsed times are 0, 0.0167, 0.0333, ... in frames 1, 2, 3.
    const std::vector<Case> cases = {
        {"no delay", 0.0f, 0.51f, false, 1.0f, 1, 31, 1},
        {"delay inside window", 0.02f, 0.5f, false, 1.0f, 3, 32, 1},
        {"frame jumps over the window", 0.04f, 0.5f, false, 2.0f, 0, 0, 0},
        {"frame lands in the window", 0.02f, 0.5f, false, 2.0f, 2, 16, 1},
        {"loop keeps running, one process event", 0.0f, 0.25f, true, 1.0f, 1, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Rig rig;
        Platform::Time::SetTimeScale(c.timeScale);
        auto* action = rig.Action<GOActionNothing>(c.totalTime, c.delayTime, c.loop);
        int processEvents = 0;
        action->onProcessStateEvents.Bind([&processEvents] { ++processEvents; });
        rig.machine->StateDatas = {State("A", {action})};
        rig.engine.Load();
        rig.machine->SetCurrentState("A");
        int startsAt = 0;
        int lastRunAt = 0;
        for (int frame = 1; frame <= 120; ++frame)
        {
            rig.Frames(1);
            if (action->ActionInRun)
            {
                startsAt = startsAt == 0 ? frame : startsAt;
                lastRunAt = frame;
            }
        }
        EXPECT_EQ(startsAt, c.startsAt);
        // An action still running after the last frame is reported as 0, matching the table's
        // convention; otherwise the last frame seen running counts.
        EXPECT_EQ(action->ActionInRun ? 0 : lastRunAt, c.lastRunAt);
        EXPECT_EQ(processEvents, c.processEvents);
        // ActionInProcess stays set while the state is current, even when the run has ended or did
        // not begin. ActionInRun is the flag that follows the time window.
        EXPECT_TRUE(action->ActionInProcess);
        Platform::Time::SetTimeScale(1.0f);
    }
}

TEST(GOAction, MovementAndRotationCoverTheirSpan)
{
    Rig rig;
    // 0.51 s: the last running frame is the 31st, clear of frame rounding.
    auto* move = rig.Action<GOActionMovement>(0.51f);
    // Start and end give a displacement and not a place: 5.1 units in 0.51 s is a velocity of 10
    // units a second, added to wherever the target stands, here x = 1.
    move->start = {0.0f, 0.0f, 0.0f};
    move->end = {5.1f, 0.0f, 0.0f};
    auto* turn = rig.Action<GOActionRotation>(0.51f);
    turn->start = Vector3::Zero();
    turn->end = {0.0f, 0.0f, 91.8f};
    // With sync the action puts its target exactly on end when the state is left, which corrects
    // the overshoot of the last whole frame.
    turn->sync = true;
    // The turn on a second object: a move goes along its target's own axes.
    GameObject& turned = rig.engine.scene().CreateObject("Turned", &rig.object);
    turn->target = &turned.transform();
    rig.machine->StateDatas = {State("Go", {move, turn}), State("Rest")};
    rig.engine.Load();
    rig.target.transform().SetLocalPosition({1.0f, 2.0f, 0.0f});
    // Turned a quarter about y, the target's own x axis is the world's -z.
    GameObject& yawed = rig.engine.scene().CreateObject("Yawed", &rig.object);
    yawed.transform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    auto* sideways = rig.Action<GOActionMovement>(0.51f);
    sideways->end = {5.1f, 0.0f, 0.0f};
    sideways->target = &yawed.transform();
    // Added after Load but before the state is entered, which is early enough: the action is
    // started together with the other two.
    rig.machine->StateDatas[0]->Actions.push_back(sideways);
    rig.machine->SetCurrentState("Go");
    // No frame has run yet, so the velocity must have been computed on entering the state.
    ExpectNear(move->velocity, {10.0f, 0.0f, 0.0f});
    rig.Frames(15);
    // Moved by velocity x dt per running frame, along its axes.
    EXPECT_NEAR(rig.target.transform().localPosition().x, 1.0f + 15 * kDt * 10.0f, 1e-4f);
    EXPECT_NEAR(turned.transform().localEulerAngles().z, 15 * kDt * 180.0f, 1e-2f);
    rig.Frames(30);
    // 45 frames have passed but only 31 were inside the 0.51 s, giving 1 + 31/60 * 10 = 6.167. The
    // move ends slightly beyond 6.1 because it advances by whole frames.
    const float moved = 1.0f + 31 * kDt * 10.0f;
    EXPECT_NEAR(rig.target.transform().localPosition().x, moved, 1e-3f) << "stops at its total time";
    EXPECT_NEAR(yawed.transform().localPosition().x, 0.0f, 1e-3f);
    EXPECT_NEAR(std::fabs(yawed.transform().localPosition().z), moved - 1.0f, 1e-3f);
    // Leaving with sync puts the turn on its end; the move has no sync.
    rig.machine->SetCurrentState("Rest");
    // 31 frames at 180 degrees a second had turned the object to 93 degrees; leaving the state
    // pulls it back to 91.8.
    EXPECT_NEAR(turned.transform().localEulerAngles().z, 91.8f, 1e-3f);
    EXPECT_NEAR(rig.target.transform().localPosition().x, moved, 1e-3f);
}

TEST(GOAction, OfNoDurationSnapsToItsEnd)
{
    for (bool loop : {false, true})
    {
        SCOPED_TRACE(loop);
        Rig rig;
        auto* move = rig.Action<GOActionMovement>(0.0f, 0.0f, loop);
        move->end = {2.0f, 1.0f, 0.0f};
        auto* turn = rig.Action<GOActionRotation>(0.0f, 0.0f, loop);
        turn->end = {0.0f, 0.0f, 45.0f};
        rig.machine->StateDatas = {State("A", {move, turn})};
        rig.engine.Load();
        rig.machine->SetCurrentState("A");
        // Displacement divided by a total time of 0 would be infinite, so the velocity is expected
        // to be zero and the target is placed on its end directly.
        ExpectNear(move->velocity, Vector3::Zero());
        rig.Frames(5);
        const Platform::Transform& tf = rig.target.transform();
        EXPECT_TRUE(std::isfinite(tf.localPosition().x));
        // After five frames the target is still on its end, so the looping variant does not add
        // the displacement again each frame.
        ExpectNear(tf.localPosition(), {2.0f, 1.0f, 0.0f});
        EXPECT_NEAR(tf.localEulerAngles().z, 45.0f, 1e-3f);
    }
}

TEST(GOAction, JumpKeepsGravitylessAxesOnEndAndLands)
{
    Rig rig;
    auto* jump = rig.Action<GOActionJump>(1.0f);
    jump->Init(JumpData3D({0.0f, -10.0f, 0.0f}, {2.0f, 5.0f, 1.0f}));
    rig.target.transform().SetLocalPosition({1.0f, 0.0f, 0.0f});
    jump->SetData(1.0f);
    // SetData works out the landing point from where the target stands: x = 1 + 2 * 1 = 3, y = 5 *
    // 1 - 10 / 2 = 0, z = 1 * 1 = 1. The target therefore has to be positioned before this call.
    ExpectNear(jump->end, {3.0f, 0.0f, 1.0f});
    // Run on past the landing, so the fall passes end.y.
    jump->totalTime = 1.5f;
    rig.machine->StateDatas = {State("Jump", {jump})};
    rig.engine.Load();
    rig.machine->SetCurrentState("Jump");

    rig.Frames(1);
    // Only y has gravity. The other two axes are put on their end value in the first frame instead
    // of travelling there.
    ExpectNear(rig.target.transform().localPosition(), {3.0f, 0.0f, 1.0f});
    rig.Frames(30); // Elapsed 0.5 s in the last of these frames.
    const Vector3 top = rig.target.transform().localPosition();
    EXPECT_FLOAT_EQ(top.x, 3.0f);
    EXPECT_FLOAT_EQ(top.z, 1.0f);
    // Height is v*t + g*t*t/2 at t = 0.5: 2.5 - 1.25 = 1.25, the top of this jump.
    EXPECT_NEAR(top.y, 5.0f * 0.5f - 5.0f * 0.25f, 1e-3f);
    rig.Frames(40);
    // The last of these frames has 70/60 = 1.167 s elapsed. The formula alone would give about
    // -0.97 there, so the height must have been held at end.y.
    EXPECT_FLOAT_EQ(rig.target.transform().localPosition().y, 0.0f) << "past end in the direction of gravity";
}

TEST(GOAction, JumpWithoutInitIsLoggedAndStaysOnEnd)
{
    Rig rig;
    auto* jump = rig.Action<GOActionJump>(1.0f);
    jump->end = {0.0f, 2.0f, 0.0f};
    rig.machine->StateDatas = {State("Jump", {jump})};
    rig.engine.Load();
    TestSupport::LogCapture log;
    // Nothing fails on this path: entering the state logs the error, and the following frames put
    // the target on end without a jump.
    rig.machine->SetCurrentState("Jump");
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Please init first!"));
    rig.Frames(2);
    ExpectNear(rig.target.transform().localPosition(), {0.0f, 2.0f, 0.0f});
}

TEST(MovementExtend, JumpDataFromHeightAndTime)
{
    const JumpData jump = MovementExtend::CalculateJumpData(2.0f, 0.0f, 1.0f);
    // With height h and time t the values are -8h/(t*t) and 4h/t. Check for h = 2, t = 1: at half
    // time 8 * 0.5 - 8 * 0.25 = 2, and back at 0 after 1 s.
    EXPECT_FLOAT_EQ(jump.gravity, -16.0f);
    EXPECT_FLOAT_EQ(jump.initialVelocity, 8.0f);
    // No height: a steady climb to p; no time: nothing, never infinities.
    const JumpData flat = MovementExtend::CalculateJumpData(0.0f, 3.0f, 2.0f);
    EXPECT_FLOAT_EQ(flat.gravity, 0.0f);
    EXPECT_FLOAT_EQ(flat.initialVelocity, 1.5f);
    const JumpData instant = MovementExtend::CalculateJumpData(2.0f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ(instant.gravity, 0.0f);
    EXPECT_FLOAT_EQ(instant.initialVelocity, 0.0f);
}

TEST(MovementExtend, JumpData3DLandsOnEnd)
{
    const Vector3 start{0.0f, 0.0f, 0.0f};
    const Vector3 end{1.0f, 3.0f, 2.0f};
    // x rises 2 and turns; y has height 1; z has none and moves steadily.
    const JumpData3D jd = MovementExtend::CalculateJumpData(start, end, {2.0f, 1.0f, 0.0f}, 1.0f);
    // Time to the top of x. It rises 2 and falls 1, and fall times go with the square root of the
    // distance, so the fall takes sqrt(1/2) of the rise; the two together last 1 s, which makes
    // the rise about 0.586 s.
    const float tUp = 1.0f / (1.0f + std::sqrt(0.5f));
    EXPECT_NEAR(jd.gravity.x, -4.0f / (tUp * tUp), 1e-3f);
    EXPECT_NEAR(jd.initialVelocity.x, 4.0f / tUp, 1e-3f);
    EXPECT_FLOAT_EQ(jd.gravity.y, -2.0f);
    // On y the end (3) lies above the height (1). The position after 1 s is 4 - 1 = 3, and since
    // the top would come only at 2 s, y is still rising on arrival.
    EXPECT_FLOAT_EQ(jd.initialVelocity.y, 4.0f);
    EXPECT_FLOAT_EQ(jd.gravity.z, 0.0f);
    EXPECT_FLOAT_EQ(jd.initialVelocity.z, 2.0f);
    ExpectNear(JumpDataExtend::GetPositionAtTime(jd, 1.0f), end, 1e-3f);
    // The top of the x axis is its height, reached at t_up.
    EXPECT_NEAR(JumpDataExtend::GetPositionAtTime(jd, tUp).x, 2.0f, 1e-3f);
    ExpectNear(JumpDataExtend::GetPositionAtTime(jd, 0.0f), Vector3::Zero());
    // A negative height turns the other way.
    const JumpData3D down =
        MovementExtend::CalculateJumpData(start, {-1.0f, 0.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}, 1.0f);
    EXPECT_LT(down.initialVelocity.x, 0.0f);
    EXPECT_NEAR(JumpDataExtend::GetPositionAtTime(down, 1.0f).x, -1.0f, 1e-3f);
    // No time: no motion.
    const JumpData3D none = MovementExtend::CalculateJumpData(start, end, {2.0f, 1.0f, 0.0f}, 0.0f);
    ExpectNear(none.gravity, Vector3::Zero());
    ExpectNear(none.initialVelocity, Vector3::Zero());
}

TEST(MovementExtend, BezierAgainstHandComputedPoints)
{
    const std::vector<float> quad = {0.0f, 1.0f, 0.0f};
    // The scalar overload takes the parameter first and the points second; the vector overload
    // below takes them the other way round. Here the weights 1/4, 1/2, 1/4 give 0.5.
    EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.5f, quad), 0.5f);
    EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.0f, quad), 0.0f);
    const std::vector<float> line = {2.0f, 6.0f};
    EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.25f, line), 3.0f);

    const std::vector<Vector3> cubic = {
        {0.0f, 0.0f, 0.0f}, {1.0f, 2.0f, 0.0f}, {3.0f, 3.0f, 0.0f}, {4.0f, 0.0f, 1.0f}};
    // Weights at 0.25: 27/64, 27/64, 9/64, 1/64.
    ExpectNear(MovementExtend::CalculateBezier(cubic, 0.25f), {0.90625f, 1.265625f, 0.015625f});
    ExpectNear(MovementExtend::CalculateBezier(cubic, 1.0f), cubic.back());

    // Fewer than two points: the point itself, or the origin.
    EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.7f, std::vector<float>{4.0f}), 4.0f);
    EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(0.7f, std::vector<float>{}), 0.0f);
    ExpectNear(MovementExtend::CalculateBezier(std::vector<Vector3>{{1.0f, 2.0f, 3.0f}}, 0.3f),
               {1.0f, 2.0f, 3.0f});
    ExpectNear(MovementExtend::CalculateBezier(std::vector<Vector3>{}, 0.3f), Vector3::Zero());

    EXPECT_DOUBLE_EQ(MovementExtend::nCi(5, 2), 10.0);
    EXPECT_DOUBLE_EQ(MovementExtend::factorial(5), 120.0);
    EXPECT_DOUBLE_EQ(MovementExtend::factorial(0), 1.0);
    // Zero and negative arguments both give 1, so a caller gets no sign that a negative argument
    // was out of range.
    EXPECT_DOUBLE_EQ(MovementExtend::factorial(-2), 1.0);
}

} // namespace
