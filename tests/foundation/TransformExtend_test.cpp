/*
 * Checks the transform helpers: setters for single axes, layers, clearing of children, and the
 * scale, move, turn and jump animations. The setters act at once and are compared directly. The
 * animations need frames, so the tests note the frame number at the call and compare at exact
 * offsets from it, at 60 frames per second. The fixture loads the engine with one object, which
 * the helpers then change.
 */
#include "foundation/TransformExtend.h"
#include "gameplay/ObjectPool.h"
#include "platform/scene/Time.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>

using Platform::GameObject;
using Platform::Transform;
using Platform::Vector3;

namespace
{

class TransformExtendTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        object = &scene().CreateObject("Piece");
        engine.Load();
    }
    Transform& t() { return object->transform(); }
    // Runs frames until the given frame number has run.
    void UntilFrame(std::int64_t frame)
    {
        // The target is an absolute frame number, so successive waits do not add up errors. A
        // frame that has already run returns at once.
        while (Platform::Time::frameCount() < frame)
        {
            Frames(1);
        }
    }

    // Compares a rotation by its effect, because different angles or quaternions can describe the
    // same turn. A turn about the x axis itself would not show here.
    void ExpectTurnsXAxisTo(Vector3 expected)
    {
        const Vector3 turned = t().localRotation() * Vector3{1.0f, 0.0f, 0.0f};
        EXPECT_NEAR(turned.x, expected.x, 1e-3f);
        EXPECT_NEAR(turned.y, expected.y, 1e-3f);
        EXPECT_NEAR(turned.z, expected.z, 1e-3f);
    }

    GameObject* object = nullptr;
};

} // namespace

TEST_F(TransformExtendTest, LocalRotationGivesZAbove180AsNegative)
{
    struct Case
    {
        float z;
        float expected;
    };
    // 270 comes back as 270 - 360 = -90, while exactly 180 keeps its sign.
    const std::vector<Case> cases = {
        {270.0f, -90.0f}, {180.0f, 180.0f}, {90.0f, 90.0f}, {-30.0f, -30.0f}, {0.0f, 0.0f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.z);
        TransformExtend::SetLocalRotation(t(), 0.0f, 0.0f, c.z);
        EXPECT_NEAR(TransformExtend::GetLocalRotation(t()).z, c.expected, 1e-3f);
    }
    TransformExtend::SetLocalRotation(t(), 10.0f, 20.0f, 30.0f);
    // Replaces z alone: 30 becomes 45, and x and y stay at 10 and 20.
    TransformExtend::SetLocalRotation2D(t(), 45.0f);
    const Vector3 angles = t().localEulerAngles();
    EXPECT_NEAR(angles.x, 10.0f, 1e-3f);
    EXPECT_NEAR(angles.y, 20.0f, 1e-3f);
    EXPECT_NEAR(TransformExtend::GetLocalRotation2D(t()), 45.0f, 1e-3f);
}

TEST_F(TransformExtendTest, AxisSettersKeepTheOtherAxes)
{
    GameObject& parent = scene().CreateObject("Parent");
    parent.transform().SetPosition({10.0f, 0.0f, 0.0f});
    // With false the local values are kept. The parent stands at x 10, so world and local x differ
    // by 10 from here on.
    object->SetParent(&parent, false);
    TransformExtend::SetLocalPosition(t(), 1.0f, 2.0f, 3.0f);
    TransformExtend::AddLocalX(t(), 1.0f);
    TransformExtend::SetLocalZ(t(), 7.0f);
    EXPECT_EQ(t().localPosition(), (Vector3{2.0f, 2.0f, 7.0f}));
    // Sets the world x, so the local x becomes 0 - 10 = -10.
    TransformExtend::SetX(t(), 0.0f);
    EXPECT_EQ(t().position(), (Vector3{0.0f, 2.0f, 7.0f}));
    EXPECT_EQ(TransformExtend::GetLocalPosX(t()), -10.0f);
    TransformExtend::SetScale(t(), 2.0f);
    TransformExtend::SetScaleY(t(), 3.0f);
    EXPECT_EQ(t().localScale(), (Vector3{2.0f, 3.0f, 2.0f}));
}

TEST_F(TransformExtendTest, LayersAndChildren)
{
    GameObject& a = scene().CreateObject("A", object);
    GameObject& b = scene().CreateObject("B", object);
    GameObject& grandChild = scene().CreateObject("C", &a);
    TransformExtend::SetLayer(t(), 5);
    for (GameObject* each : {object, &a, &b, &grandChild})
    {
        EXPECT_EQ(each->layer(), 5);
    }
    // Only direct children are listed, in the order they were created; the grandchild is left out
    // although the layer reached it.
    EXPECT_EQ(TransformExtend::GetChilds(t()), (std::vector<Transform*>{&a.transform(), &b.transform()}));

    // Children go back to the pool: spawned copies idle, others destroyed.
    GameObject& prefab = scene().CreateTemplate("Candy");
    // The pool starts empty, so the one idle copy counted at the end must be the returned child.
    ObjectPool::CreatePool(&prefab, 0);
    GameObject& pooled = ObjectPool::Spawn(prefab, object);
    EXPECT_EQ(&TransformExtend::ClearChild(t()), &t());
    EXPECT_EQ(object->childCount(), 0u);
    // Destroying only marks the object here, as no frame has run since; that is why it can still
    // be asked.
    EXPECT_TRUE(a.isDestroying());
    EXPECT_FALSE(pooled.isDestroying());
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 1);
}

TEST_F(TransformExtendTest, DoScaleWithoutReverseIgnoresTheDelay)
{
    const std::int64_t start = Platform::Time::frameCount();
    TransformExtend::DoScale(&t(), 2.0f, 1.0f, 0.5f, false);
    EXPECT_TRUE(t().hasChanged());
    // 0.35 s is 21 frames, from the frame after the call.
    UntilFrame(start + 20);
    EXPECT_LT(t().localScale().x, 2.0f);
    EXPECT_GT(t().localScale().x, 1.0f);
    UntilFrame(start + 21);
    EXPECT_EQ(t().localScale(), (Vector3{2.0f, 2.0f, 2.0f}));
}

TEST_F(TransformExtendTest, DoScaleWithReverseStopsOthersWaitsAndComesBack)
{
    bool otherDone = false;
    // This move would end after 60 frames. The test runs 90, so a callback that never came shows
    // that it was stopped.
    Platform::Tweens::MoveLocal(t(), {5.0f, 0.0f, 0.0f}, 1.0f).OnComplete([&otherDone] { otherDone = true; });
    const std::int64_t start = Platform::Time::frameCount();
    TransformExtend::DoScale(&t(), 2.0f, 1.0f, 0.5f, true);
    // Half a second of delay, then 21 frames up (in-cubic: slow at first).
    UntilFrame(start + 30);
    EXPECT_EQ(t().localScale(), Vector3::One());
    UntilFrame(start + 51);
    EXPECT_NEAR(t().localScale().x, 2.0f, 1e-4f);
    // Then 0.65 s (39 frames) back to one.
    UntilFrame(start + 90);
    EXPECT_EQ(t().localScale(), Vector3::One());
    EXPECT_FALSE(otherDone);
    EXPECT_EQ(Platform::Tweens::activeCount(), 0);
}

TEST_F(TransformExtendTest, MissingTransformsLogOrDoNothing)
{
    TestSupport::LogCapture log;
    EXPECT_FALSE(TransformExtend::DoScale(nullptr, 1.0f, 1.0f, 0.0f, false));
    EXPECT_FALSE(TransformExtend::DoMoveZ(nullptr, 0.0f, 1.0f, 1.0f, 0.0f, false, nullptr));
    EXPECT_FALSE(TransformExtend::DoRotateZ(nullptr, 90.0f, 1.0f, 0.0f, nullptr));
    EXPECT_FALSE(TransformExtend::DoRotate(nullptr, 1.0f, 1, nullptr, false));
    EXPECT_FALSE(TransformExtend::DoJump(nullptr, 1.0f, 1, 1.0f, nullptr, false));
    EXPECT_FALSE(TransformExtend::DoShakeScreen(nullptr, 1.0f, 1.0f, 0.0f, nullptr));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[TransformExtend] DoScale:  NULL"));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[TransformExtend] DoMoveZ:  NULL"));
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "[TransformExtend] DoRotateZ:  NULL"));
    // The first three calls log an error each, while the other three return false silently, which
    // the exact count pins.
    EXPECT_EQ(log.Entries().size(), 3u);
}

TEST_F(TransformExtendTest, DoMoveZPhasesAndCallback)
{
    struct Case
    {
        bool autoReverse;
        float endZ;
        std::int64_t doneAfter;
    };
    // One second: 60 frames either way (0.7 + 0.3 with reverse), after a 0.25 s delay.
    const std::vector<Case> cases = {{false, 4.0f, 75}, {true, -1.0f, 75}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.autoReverse);
        std::int64_t doneFrame = -1;
        const std::int64_t start = Platform::Time::frameCount();
        TransformExtend::DoMoveZ(&t(), -1.0f, 4.0f, 1.0f, 0.25f, c.autoReverse,
                                 [&doneFrame] { doneFrame = Platform::Time::frameCount(); });
        // The start value is set at the call, before the delay has passed.
        EXPECT_EQ(t().localPosition().z, -1.0f);
        UntilFrame(start + 100);
        EXPECT_EQ(doneFrame, start + c.doneAfter);
        EXPECT_NEAR(t().localPosition().z, c.endZ, 1e-5f);
    }
}

TEST_F(TransformExtendTest, DoRotateSpinsWholeTurnsAndDoJumpComesBack)
{
    int rotated = 0;
    TransformExtend::SetLocalRotation(t(), 0.0f, 20.0f, 30.0f);
    TransformExtend::DoRotate(
        &t(), 0.5f, 2, [&rotated] { ++rotated; }, true);
    // The angles 20 and 30 set above are dropped at the call, so the spin starts from no rotation.
    ExpectTurnsXAxisTo({1.0f, 0.0f, 0.0f});
    // Half way through the first loop the turn is half a circle.
    Frames(15);
    ExpectTurnsXAxisTo({-1.0f, 0.0f, 0.0f});
    // At 45 frames the second loop is half done. Each loop takes 0.5 s, or 30 frames, and the
    // callback waits for both.
    Frames(30);
    EXPECT_EQ(rotated, 0);
    ExpectTurnsXAxisTo({-1.0f, 0.0f, 0.0f});
    Frames(15);
    EXPECT_EQ(rotated, 1);
    ExpectTurnsXAxisTo({1.0f, 0.0f, 0.0f});

    int jumped = 0;
    TransformExtend::DoJump(
        &t(), 0.25f, 2, 3.0f, [&jumped] { ++jumped; }, false);
    // Each of the two loops is one leg of 0.25 s: 15 frames up to 3, then 15 back down to 0, with
    // one callback at the end.
    Frames(15);
    EXPECT_NEAR(t().localPosition().y, 3.0f, 1e-4f);
    Frames(15);
    EXPECT_EQ(jumped, 1);
    EXPECT_NEAR(t().localPosition().y, 0.0f, 1e-4f);
}
