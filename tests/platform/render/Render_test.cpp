/*
 * Checks camera projection, material sharing, sprite bounds, animation playback and picture
 * loading. Tests that need objects or frames run on the engine fixture, while the bounds,
 * parameter and sampling tests use bare values. The clip test builds its controller with
 * MouthController and drives it through the engine's frames, reading the results from the
 * transforms and the sprite renderer. The picture tests write real files to a temporary folder and
 * load them through a cache and a root path that are global, so their fixture resets both around
 * each test.
 */
#include "platform/io/Resources.h"
#include "platform/render/Animator.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteResources.h"
#include "tests/support/ImageFiles.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SceneTrace.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace Platform;
using TestSupport::EngineTest;

using CameraProjection = EngineTest;
using RendererMaterials = EngineTest;

namespace
{

// Comparing by component makes a failure name the axis that is off. The failure is reported at
// this helper's line, so the round-trip test adds a SCOPED_TRACE to tell its cases apart.
void ExpectNear(Vector3 actual, Vector3 expected, float tolerance)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

} // namespace

TEST_F(CameraProjection, ScreenAndWorldRoundTripInBothProjections)
{
    struct Case
    {
        const char* name;
        bool orthographic;
        Vector3 position;
        Vector3 euler;
    };
    const std::vector<Case> cases = {
        {"perspective at origin", false, Vector3::Zero(), Vector3::Zero()},
        {"perspective moved and turned", false, {2.0f, 5.0f, -10.0f}, {20.0f, 30.0f, 5.0f}},
        {"orthographic at origin", true, Vector3::Zero(), Vector3::Zero()},
        {"orthographic moved and turned", true, {-3.0f, 1.0f, -4.0f}, {0.0f, 90.0f, 0.0f}},
    };
    // x and y are pixels and z is the depth in front of the camera. The points take in two
    // opposite corners, the centre and an uneven spot. Depth stays above zero because in
    // perspective every pixel at depth 0 falls on the camera itself, and the way back would be
    // lost.
    const std::vector<Vector3> screenPoints = {
        {0.0f, 0.0f, 1.0f}, {540.0f, 960.0f, 10.0f}, {1080.0f, 1920.0f, 25.0f}, {100.0f, 1500.0f, 3.5f}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        GameObject& object = scene().CreateObject(c.name);
        object.transform().SetPosition(c.position);
        object.transform().SetEulerAngles(c.euler);
        auto* camera = object.AddComponent<Camera>();
        camera->orthographic = c.orthographic;
        for (const Vector3& screen : screenPoints)
        {
            // Going out to the world and back must return the starting pixel and depth. An error
            // made equally in both directions would cancel out here, which is why the next test
            // uses points worked out by hand.
            const Vector3 world = camera->ScreenToWorldPoint(screen, 1080.0f, 1920.0f);
            ExpectNear(camera->WorldToScreenPoint(world, 1080.0f, 1920.0f), screen, 0.02f);
        }
    }
}

TEST_F(CameraProjection, KnownPointsLandWhereTheViewSaysTheyShould)
{
    GameObject& object = scene().CreateObject("Camera");
    // The camera looks along +z from -10, so a point's depth is its z plus 10: z = 5 reads as
    // depth 15.
    object.transform().SetPosition({0.0f, 0.0f, -10.0f});
    auto* camera = object.AddComponent<Camera>();

    // The view axis meets the screen's centre at every depth.
    ExpectNear(camera->WorldToScreenPoint({0.0f, 0.0f, 5.0f}, 800.0f, 600.0f), {400.0f, 300.0f, 15.0f},
               1e-3f);
    // A 90 degree view is as high as it is deep: y = depth is the top edge.
    camera->fieldOfView = 90.0f;
    // The point is 10 in front and 10 up; the tangent of half of 90 degrees is 1, so it lands
    // exactly on the top edge, pixel 600. Screen y therefore grows upwards.
    ExpectNear(camera->WorldToScreenPoint({0.0f, 10.0f, 0.0f}, 800.0f, 600.0f), {400.0f, 600.0f, 10.0f},
               1e-3f);
    // Orthographic: half the height is the size, half the width follows the aspect.
    camera->orthographic = true;
    camera->orthographicSize = 3.0f;
    // Half the height is 3 and the aspect is 800 / 600, so half the width is 4. The bottom right
    // pixel gives (4, -3), and depth 2 from a camera at -10 gives z = -8.
    ExpectNear(camera->ScreenToWorldPoint({800.0f, 0.0f, 2.0f}, 800.0f, 600.0f), {4.0f, -3.0f, -8.0f}, 1e-4f);
    // Depth does not change an orthographic point's place on screen.
    ExpectNear(camera->WorldToScreenPoint({4.0f, -3.0f, 90.0f}, 800.0f, 600.0f), {800.0f, 0.0f, 100.0f},
               1e-3f);
}

TEST_F(CameraProjection, MainCameraIsFoundByItsTag)
{
    EXPECT_EQ(Camera::main(), nullptr);
    // An untagged camera is created first, so taking simply the first camera found would fail the
    // test.
    scene().CreateObject("Other").AddComponent<Camera>();
    GameObject& object = scene().CreateObject("Main");
    object.SetTag("MainCamera");
    auto* camera = object.AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), camera);
}

TEST_F(RendererMaterials, SharedUntilARendererAsksForItsOwn)
{
    auto shared = std::make_shared<Material>("Road");
    shared->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    shared->SetFloat("glow", 0.5f);
    GameObject& prefab = scene().CreateTemplate("Piece");
    auto* original = prefab.AddComponent<SpriteRenderer>();
    original->sharedMaterial = shared;
    GameObject& copy = scene().Instantiate(prefab);
    auto* copied = copy.GetComponent<SpriteRenderer>();
    // Instantiating copies the renderer but not the material: both renderers point to the same
    // one.
    EXPECT_EQ(copied->sharedMaterial, shared);

    // The first call makes a copy of the shared material and stores it in sharedMaterial; later
    // calls return that same copy. Values set earlier, such as glow, come along, and changes to
    // the copy do not reach the template's renderer.
    Material& own = copied->material();
    own.SetColor(Color(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_EQ(&copied->material(), &own);
    EXPECT_EQ(copied->sharedMaterial.get(), &own);
    EXPECT_EQ(own.GetFloat("glow"), 0.5f);
    EXPECT_EQ(shared->color(), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(original->sharedMaterial, shared);

    // Parameters never set read as defaults.
    EXPECT_FALSE(own.HasProperty("tint"));
    EXPECT_EQ(own.GetColor("tint"), Color::White());
    EXPECT_EQ(own.GetVector("offset"), Vector4{});

    // A new shared material set later is not taken for the renderer's own.
    copied->sharedMaterial = shared;
    // The renderer has to notice that the material it holds is no longer its own copy and copy
    // again. Otherwise edits through material() would change the material for everyone who shares
    // it.
    EXPECT_NE(&copied->material(), shared.get());
}

TEST(SpriteRenderer, LocalBoundsFollowModePivotAndFlips)
{
    // Four bytes for each of the 200 x 100 pixels; only the dimensions matter to the bounds.
    auto texture = std::make_shared<Texture>("t", 200, 100, std::vector<std::uint8_t>(200 * 100 * 4));
    auto centred = Sprite::Create(texture, {0.0f, 0.0f, 200.0f, 100.0f}, {0.5f, 0.5f});
    auto corner = Sprite::Create(texture, {0.0f, 0.0f, 200.0f, 100.0f}, {0.0f, 0.0f});
    struct Case
    {
        const char* name;
        std::shared_ptr<const Sprite> sprite;
        SpriteDrawMode mode;
        bool flipX;
        Bounds expected;
    };
    // Bounds are given as centre and size, at 100 pixels to the unit: 200 x 100 pixels make 2 x 1
    // units. With the pivot in the corner the centre lies half the size away, at (1, 0.5), and
    // flipping mirrors it about the pivot to (-1, 0.5). Sliced and tiled modes take the renderer's
    // own size, 4 x 3, instead of the picture's.
    const std::vector<Case> cases = {
        {"simple, centred", centred, SpriteDrawMode::Simple, false, {Vector3::Zero(), {2.0f, 1.0f, 0.0f}}},
        {"simple, corner pivot",
         corner,
         SpriteDrawMode::Simple,
         false,
         {{1.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 0.0f}}},
        {"simple, corner, flipped",
         corner,
         SpriteDrawMode::Simple,
         true,
         {{-1.0f, 0.5f, 0.0f}, {2.0f, 1.0f, 0.0f}}},
        {"sliced to size", corner, SpriteDrawMode::Sliced, false, {{2.0f, 1.5f, 0.0f}, {4.0f, 3.0f, 0.0f}}},
        {"tiled to size", centred, SpriteDrawMode::Tiled, false, {Vector3::Zero(), {4.0f, 3.0f, 0.0f}}},
        {"no sprite", nullptr, SpriteDrawMode::Simple, false, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SpriteRenderer renderer;
        renderer.sprite = c.sprite;
        renderer.drawMode = c.mode;
        renderer.flipX = c.flipX;
        // Set in every case, so the simple ones also show that this mode ignores it.
        renderer.size = {4.0f, 3.0f};
        EXPECT_EQ(renderer.localBounds(), c.expected);
    }
}

TEST(Animator, RecordsTriggersAndParameters)
{
    Animator animator;
    animator.SetTrigger("Jump");
    animator.SetTrigger("Run");
    animator.ResetTrigger("Jump");
    EXPECT_FALSE(animator.IsTriggerSet("Jump"));
    EXPECT_TRUE(animator.IsTriggerSet("Run"));
    // The list is a history: resetting a trigger clears its flag but does not remove it from what
    // was fired.
    EXPECT_EQ(animator.firedTriggers(), (std::vector<std::string>{"Jump", "Run"}));
    // A parameter that was never set reads as 0.
    EXPECT_EQ(animator.GetFloat("speed"), 0.0f);
    animator.SetFloat("speed", 1.5f);
    animator.SetInteger("lane", -2);
    EXPECT_EQ(animator.GetFloat("speed"), 1.5f);
    EXPECT_EQ(animator.GetInteger("lane"), -2);
}

using AnimatorClips = EngineTest;

namespace
{

// A mouth that opens and closes on a trigger, and a body that bobs.
std::shared_ptr<AnimatorController> MouthController(std::shared_ptr<const Sprite> open,
                                                    std::shared_ptr<const Sprite> shut)
{
    auto bob = std::make_shared<AnimationClip>();
    bob->name = "Bob";
    bob->length = 1.0f;
    // A track is a path followed by position, scale and sprite keys. The path leads down from the
    // animator's object by child names, so the hierarchy in the test has to match it.
    bob->tracks.push_back(
        {"Body",
         {{0.0f, {0.0f, 0.0f, 0.0f}}, {0.5f, {0.0f, 1.0f, 0.0f}}, {1.0f, {0.0f, 0.0f, 0.0f}}},
         {},
         {}});
    auto chomp = std::make_shared<AnimationClip>();
    chomp->name = "Chomp";
    chomp->length = 0.5f;
    // Playing once is what lets the state reach an end and hand over to its next state.
    chomp->loop = false;
    chomp->tracks.push_back({"Body/Mouth",
                             {},
                             {{0.0f, {1.0f, 1.0f, 1.0f}}, {0.5f, {2.0f, 1.0f, 1.0f}}},
                             {{0.0f, open}, {0.25f, shut}}});
    auto controller = std::make_shared<AnimatorController>();
    // Idle takes its rate from the float Pace; Eat has no such parameter and names Idle as the
    // state that follows when its clip ends.
    controller->states = {{"Idle", bob, 1.0f, "Pace", ""}, {"Eat", chomp, 1.0f, "", "Idle"}};
    // The first transition can be taken from any state, the second only from Eat.
    controller->transitions = {{"", "Eat", "Eat"}, {"Eat", "Idle", "Idle"}};
    return controller;
}

} // namespace

TEST_F(AnimatorClips, StatesPlayTheirKeysEachFrame)
{
    auto texture = std::make_shared<Texture>("t", 4, 4, std::vector<std::uint8_t>(4 * 4 * 4));
    auto open = Sprite::Create(texture, {0.0f, 0.0f, 2.0f, 2.0f}, {0.5f, 0.5f});
    auto shut = Sprite::Create(texture, {2.0f, 2.0f, 2.0f, 2.0f}, {0.5f, 0.5f});
    GameObject& root = scene().CreateObject("Character");
    GameObject& body = scene().CreateObject("Body", &root);
    GameObject& mouth = scene().CreateObject("Mouth", &body);
    auto* mouthSprite = mouth.AddComponent<SpriteRenderer>();
    auto* animator = root.AddComponent<Animator>();
    animator->controller = MouthController(open, shut);
    // Needed before the first frame: an unset float reads as 0, and a rate of 0 would hold Idle at
    // its first pose.
    animator->SetFloat("Pace", 1.0f);
    engine->Load();
    EXPECT_EQ(animator->stateName(), "Idle");

    // Linear between keys: a quarter of the way up after 0.125 s.
    engine->RunFrames(15);
    // 15 frames are 0.25 s, half way between the keys at 0 and 0.5 s, so the body is half of the
    // way up to 1.
    EXPECT_NEAR(body.transform().localPosition().y, 0.5f, 1e-4f);
    // The float parameter scales the rate; 0 holds the pose.
    animator->SetFloat("Pace", 0.0f);
    engine->RunFrames(10);
    EXPECT_NEAR(body.transform().localPosition().y, 0.5f, 1e-4f);
    animator->SetFloat("Pace", 2.0f);
    engine->RunFrames(30); // 1 s of clip: wraps round to 0.25 s.
    // 30 frames are 0.5 s, doubled by Pace to 1 s. From 0.25 s that leads to 1.25 s, which the 1 s
    // loop brings back to 0.25 s.
    EXPECT_NEAR(animator->stateTime(), 0.25f, 1e-3f);
    EXPECT_NEAR(body.transform().localPosition().y, 0.5f, 1e-3f);

    // A trigger moves from any state and is consumed; the sprite steps.
    animator->SetTrigger("Eat");
    engine->RunFrames(1);
    EXPECT_EQ(animator->stateName(), "Eat");
    EXPECT_FALSE(animator->IsTriggerSet("Eat"));
    EXPECT_EQ(mouthSprite->sprite, open);
    engine->RunFrames(15);
    // Sprites are not blended: the open one stays until the key at 0.25 s, which 16 frames (about
    // 0.267 s) have just passed.
    EXPECT_EQ(mouthSprite->sprite, shut);
    // 16 frames count, not 15, so the frame that takes the transition already advances the new
    // clip. The scale is 1 + 0.267 / 0.5, about 1.53.
    EXPECT_NEAR(mouth.transform().localScale().x, 1.0f + 16.0f / 60.0f / 0.5f, 1e-3f);
    // The clip does not loop: its end pose, then its next state.
    engine->RunFrames(15);
    // 31 frames go past the 0.5 s clip, yet the scale is exactly that of its last key. Idle has no
    // track for the mouth, so the end pose stays after the change of state.
    EXPECT_NEAR(mouth.transform().localScale().x, 2.0f, 1e-4f);
    EXPECT_EQ(animator->stateName(), "Idle");

    // A trigger that no transition of this state takes stays set.
    animator->SetTrigger("Idle");
    engine->RunFrames(2);
    EXPECT_TRUE(animator->IsTriggerSet("Idle"));
    EXPECT_EQ(animator->firedTriggers(), (std::vector<std::string>{"Eat", "Idle"}));

    // Play switches at once and poses time 0; an unknown state is ignored.
    animator->Play("Eat");
    // No frame has run since Play, so the fall from 2 back to the first key's 1 comes from Play
    // itself.
    EXPECT_EQ(mouth.transform().localScale().x, 1.0f);
    animator->Play("Nowhere");
    EXPECT_EQ(animator->stateName(), "Eat");
}

TEST(AnimationClip, SamplingHoldsTheEndsAndStepsSprites)
{
    // The first key is not at time 0, so there is a stretch before it to test as well as one after
    // the last.
    const std::vector<AnimationKey<Vector3>> keys = {{0.5f, {1.0f, 0.0f, 0.0f}}, {1.5f, {3.0f, 0.0f, 0.0f}}};
    Vector3 value;
    struct Case
    {
        float t;
        float x;
    };
    // Outside the keys the nearest one holds: 1 before 0.5 s and 3 after 1.5 s. Between them the
    // value is linear, so 1.0 s gives 2.
    for (const Case c :
         {Case{0.0f, 1.0f}, Case{0.5f, 1.0f}, Case{1.0f, 2.0f}, Case{1.5f, 3.0f}, Case{9.0f, 3.0f}})
    {
        ASSERT_TRUE(AnimationClip::Sample(keys, c.t, value));
        EXPECT_FLOAT_EQ(value.x, c.x) << c.t;
    }
    // The result tells an empty track from a sampled value; for sprites, a null pointer does.
    EXPECT_FALSE(AnimationClip::Sample({}, 0.3f, value));
    const std::vector<AnimationKey<std::shared_ptr<const Sprite>>> none;
    EXPECT_EQ(AnimationClip::SampleSprite(none, 1.0f), nullptr);
}

// Points the global resource root at a folder of its own and empties the sprite cache before and
// after each test. Without that, a sprite cached under the same path by one test could answer a
// load in another.
class SpriteResourcesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Resources::SetRoot(root.Path());
        SpriteResources::Clear();
    }
    void TearDown() override
    {
        SpriteResources::Clear();
        Resources::SetRoot({});
    }
    void Write(const std::string& name, const TestSupport::ImageBytes& bytes)
    {
        // Names such as ui/coin.png hold a folder, and opening a file for writing does not create
        // one.
        std::filesystem::create_directories((root / name).parent_path());
        // Binary mode keeps newline bytes in the picture from being translated on Windows. The
        // stream closes when the method returns, so the bytes are on file before a test loads
        // them.
        std::ofstream file(root / name, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    TestSupport::TempFolder root;
};

TEST_F(SpriteResourcesTest, LoadsAWholePictureOnceByPath)
{
    Write("ui/coin.png", TestSupport::PngFile(8, 4, 4, TestSupport::PatternPixels(8, 4, 4)));
    // The path is given without the extension.
    auto sprite = SpriteResources::Load("ui/coin");
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->rect.width, 8.0f);
    EXPECT_EQ(sprite->rect.height, 4.0f);
    EXPECT_EQ(sprite->pivot.x, 0.5f);
    // Equal pointers: the second load returns the cached sprite instead of decoding the file
    // again.
    EXPECT_EQ(SpriteResources::Load("ui/coin"), sprite);

    SpriteAtlas atlas("ui");
    atlas.Add("coin", sprite);
    atlas.Add("nothing", nullptr);
    EXPECT_EQ(atlas.GetSprite("coin"), sprite);
    EXPECT_EQ(atlas.GetSprite("gem"), nullptr);
    // The null sprite was not stored, so only the coin counts.
    EXPECT_EQ(atlas.spriteCount(), 1);
}

TEST_F(SpriteResourcesTest, MissingAndCorruptPicturesGiveNoSprite)
{
    TestSupport::LogCapture log;
    auto png = TestSupport::PngFile(8, 4, 4, TestSupport::PatternPixels(8, 4, 4));
    // Half of the file is cut off, so it is found but cannot be decoded, which gives a different
    // warning from a missing file.
    png.resize(png.size() / 2);
    Write("ui/broken.png", png);
    EXPECT_EQ(SpriteResources::Load("ui/none"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "no picture at 'ui/none'"));
    EXPECT_EQ(SpriteResources::Load("ui/broken"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "'ui/broken' cannot be decoded"));
    // A picture that arrives later is found: failures are not cached.
    Write("ui/none.png", TestSupport::PngFile(2, 2, 4, TestSupport::PatternPixels(2, 2, 4)));
    EXPECT_NE(SpriteResources::Load("ui/none"), nullptr);
}
