/*
 * Checks timed effects on images and the floating texts that are drawn from an object pool. The
 * fixture loads a scene with one image; a test starts an effect, steps the engine frame by frame
 * at 60 frames a second and compares the state at known frames. Completion callbacks set a local
 * flag, and the number of frames until it is set gives the effect's length.
 */
#include "foundation/GraphicExtend.h"
#include "foundation/TextEffectManagers.h"
#include "gameplay/ObjectPool.h"
#include "platform/scene/Time.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

using Platform::Vector3;

namespace
{

class GraphicTweens : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        image = scene().CreateObject("Image").AddComponent<Platform::Image>();
        engine.Load();
    }
    // Frames from now until the callback ran, or -1.
    std::int64_t Until(bool& flag, int limit)
    {
        // Counting starts at 1 because a frame runs before the flag is looked at; a flag that is
        // already set would still cost one frame.
        for (int i = 1; i <= limit; ++i)
        {
            Frames(1);
            if (flag)
            {
                return i;
            }
        }
        return -1;
    }
    Platform::Image* image = nullptr;
};

} // namespace

TEST_F(GraphicTweens, FadeInOutHoldsAndComesBack)
{
    bool done = false;
    GraphicExtend::DOFadeInOut(*image, 0.25f, 0.5f, 0.25f, 0.2f, 1.0f, 0.25f, true, [&done] { done = true; });
    // The start alpha is applied at once, before the delay has passed.
    EXPECT_FLOAT_EQ(image->color.a, 0.2f);
    // These 30 frames cover the delay and the fade in, and the next 30 the hold. The fade out is
    // then left with its 15.
    Frames(30);
    EXPECT_NEAR(image->color.a, 1.0f, 1e-5f);
    Frames(30);
    EXPECT_NEAR(image->color.a, 1.0f, 1e-5f);
    // Delay 15 + in 15 + hold 30 + out 15 frames.
    EXPECT_EQ(Until(done, 100), 15);
    EXPECT_FLOAT_EQ(image->color.a, 0.2f);

    // Must be cleared, or Until would return after one frame.
    done = false;
    GraphicExtend::DOFadeIn(*image, 0.5f, 0.0f, 0.0f, 0.8f, [&done] { done = true; });
    EXPECT_EQ(Until(done, 100), 30);
    EXPECT_FLOAT_EQ(image->color.a, 0.8f);
}

TEST_F(GraphicTweens, ScalesAndMovesActOnTheRectangle)
{
    bool done = false;
    GraphicExtend::DOScaleInOut(*image, 1.0f, [&done] { done = true; });
    EXPECT_EQ(image->transform().localScale(), Vector3::Zero());
    // 0.125 s up (7.5 frames, reached in frame 8), then 45 frames held.
    Frames(8);
    EXPECT_EQ(image->transform().localScale(), Vector3::One());
    // The whole effect lasts one second: 8 frames have run, so 52 of the 60 remain.
    EXPECT_EQ(Until(done, 100), 52);
    EXPECT_EQ(image->transform().localScale(), Vector3::Zero());

    GraphicExtend::SetAnchorPos(*image, {10.0f, 20.0f});
    // An offset is relative: 20 + 60 gives 80, with x kept at 10. DoMoveY below is absolute and
    // ends at -5 wherever it starts.
    GraphicExtend::DOOffsetY(*image, 60.0f, 0.25f, 0.0f, nullptr);
    Frames(15);
    EXPECT_EQ(image->rectTransform().anchoredPosition(), (Platform::Vector2{10.0f, 80.0f}));
    GraphicExtend::DoMoveY(*image, -5.0f, 0.25f, nullptr);
    Frames(15);
    EXPECT_EQ(image->transform().localPosition().y, -5.0f);
}

TEST_F(GraphicTweens, FloatingTextsComeFromThePoolAndGoBack)
{
    Platform::GameObject& holder = scene().CreateObject("Effects");
    Platform::GameObject& templateObject = scene().CreateObject("Label", &holder);
    auto* label = templateObject.AddComponent<Platform::Text>();
    auto* manager = holder.AddComponent<UITextEffectManager>();
    manager->text = label;
    manager->initialPoolSize = 3;
    // The manager was added after the scene had loaded, so it takes a frame to start, hide its
    // template and fill the pool.
    Frames(1);
    EXPECT_FALSE(templateObject.activeSelf());
    EXPECT_EQ(ObjectPool::CountPooled(*label), 3);

    Platform::Text* copy =
        manager->DoAnimation("+10", Platform::Color(1.0f, 1.0f, 0.0f, 1.0f), {5.0f, 5.0f, 0.0f}, 0);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->text, "+10");
    EXPECT_EQ(copy->fontSize, 28);
    EXPECT_EQ(copy->color.a, 0.0f);
    EXPECT_EQ(copy->gameObject().parent(), &holder);
    EXPECT_EQ(ObjectPool::CountSpawned(*label), 1);
    // The fade ends after 0.25 s (15 frames), and the copy is back.
    Frames(15);
    EXPECT_EQ(ObjectPool::CountSpawned(*label), 0);
    EXPECT_EQ(ObjectPool::CountPooled(*label), 3);

    Platform::GameObject& meshHolder = scene().CreateObject("World effects");
    Platform::GameObject& meshTemplate = scene().CreateObject("Pop", &meshHolder);
    auto* mesh = meshTemplate.AddComponent<Platform::TextMesh>();
    auto* meshManager = meshHolder.AddComponent<TextMeshEffectManager>();
    meshManager->textMesh = mesh;
    Frames(1);
    // No pool size was set here, so this is the default.
    EXPECT_EQ(ObjectPool::CountPooled(*mesh), 10);
    Platform::TextMesh* pop =
        meshManager->DoAnimation("Perfect", Platform::Color::White(), {0.0f, 2.0f, 0.0f});
    ASSERT_NE(pop, nullptr);
    Frames(15);
    // Returning to the pool does not destroy the copy, so the pointer is still valid and the text
    // can be read. In its 15 frames the copy rose by one, from 2 to 3.
    EXPECT_EQ(pop->text, "Perfect");
    EXPECT_FLOAT_EQ(pop->transform().position().y, 3.0f);
    EXPECT_FALSE(ObjectPool::IsSpawned(pop->gameObject()));
}
