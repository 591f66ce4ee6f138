/*
 * Checks what surrounds the play field: the following camera and its framing triggers, the
 * scrolling backdrop, the menu backdrop, shadows, the shield effect and the swapping of themes.
 * Each fixture builds its objects in the constructor and leaves engine.Load() to the test, so a
 * test can still add components or move markers before they are read. From then on the tests
 * change the game state, raise a data event or move a transform, and run frames to see the effect.
 * Game state, quality level, song length and toast are shared statics, so a value left behind can
 * reach the next test.
 */
#include "data/SkinDatas.h"
#include "foundation/QualityManager.h"
#include "gameplay/BackgroundMain.h"
#include "gameplay/BackgroundManager.h"
#include "gameplay/CameraAnimator.h"
#include "gameplay/CameraController.h"
#include "gameplay/LightManager.h"
#include "gameplay/ShieldEffect.h"
#include "gameplay/ThemeManager.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "tests/gameplay/PresentationFixture.h"
#include "tests/support/LogCapture.h"
#include "ui/UIToast.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Platform::GameObject;
using Platform::Vector3;

// One frame at 60 frames per second. The expected values below are worked out with it, so it has
// to match the step that Frames takes.
constexpr float kDt = 1.0f / 60.0f;

// A picture of the given height in units, standing on its bottom edge.
std::shared_ptr<const Platform::Sprite> Picture(float heightUnits)
{
    // The cast drops part of a pixel, which does not matter for the whole heights of 2, 3 and 5
    // units used here.
    const int pixels = static_cast<int>(heightUnits * Platform::SpriteRenderer::PixelsPerUnit);
    auto texture = std::make_shared<Platform::Texture>(
        "backdrop", 4, pixels, std::vector<std::uint8_t>(4 * static_cast<std::size_t>(pixels) * 4));
    // With the pivot on the bottom edge, a piece's position is where its picture begins, so
    // stacked pieces sit at the sum of the heights below them.
    return Platform::Sprite::Create(texture, {0.0f, 0.0f, 4.0f, static_cast<float>(pixels)}, {0.5f, 0.0f});
}

// --- Camera -----------------------------------------------------------------

class CameraFollowTest : public TestSupport::PresentationFixture
{
protected:
    // The rig stands at (0, 3, -10) and the target at the origin, so the distance the camera keeps
    // from its target is the rig's own position.
    CameraFollowTest()
    {
        target = &scene().CreateObject("Target");
        GameObject& rig = scene().CreateObject("CameraRig");
        rig.transform().SetLocalPosition({0.0f, 3.0f, -10.0f});
        camera = rig.AddComponent<CameraController>();
        camera->targetFollow = &target->transform();
    }

    Vector3 CameraAt() const { return camera->cameraTransform->localPosition(); }

    GameObject* target = nullptr;
    CameraController* camera = nullptr;
};

TEST_F(CameraFollowTest, ConvergesOnAMovingTargetOnTheFrameClock)
{
    engine.Load();
    EXPECT_TRUE(camera->IsFollowing);
    EXPECT_EQ(CameraController::CameraTransform(), &camera->transform());
    // Taken during Load from where the two objects stand, so they must be in place by then.
    const Vector3 offset{0.0f, 3.0f, -10.0f};
    EXPECT_EQ(camera->offset, offset);

    // The player climbs at 6 units per second and steps 4 units sideways.
    const float climb = 6.0f;
    const float sideways = 4.0f;
    // Smoothing time in seconds. speedX counts frames: 85 of them give 85/60 = 1.4167 s, so a
    // larger value makes the camera slower.
    const float smoothX = kDt * camera->speedX;
    float farthestAhead = 0.0f;
    for (int frame = 1; frame <= 300; ++frame)
    {
        // The target moves before the frame runs, so the camera follows the position of the same
        // frame.
        target->transform().SetPosition({sideways, climb * frame * kDt, 0.0f});
        Frames(1);
        // Largest distance by which the camera has passed its sideways goal so far. It starts at 0
        // and should stay there, since a critically damped follower does not overshoot.
        farthestAhead = std::max(farthestAhead, CameraAt().x - sideways * camera->followDeltaX);
        if (frame == 85)
        {
            // After one sideways smoothing time a critically damped follower
            // has (1 + 2) e^-2 of the way still to go.
            const float left =
                (sideways * camera->followDeltaX - CameraAt().x) / (sideways * camera->followDeltaX);
            // About 0.41 of the way is left. The tolerance allows for following in steps of a
            // frame rather than continuously.
            EXPECT_NEAR(left, 3.0f * std::exp(-2.0f), 0.02f);
            EXPECT_NEAR(smoothX * 60.0f, 85.0f, 1e-3f);
        }
    }
    // Vertically it trails a steady climb by no more than speed x its
    // smoothing time (0.3 units at 6 units per second).
    const float goalY = climb * 300 * kDt + offset.y;
    EXPECT_LT(CameraAt().y, goalY);
    EXPECT_GT(CameraAt().y, goalY - climb * kDt * camera->speedY - 0.01f);
    // Sideways it closes in on three quarters of the way, never beyond:
    // after 5 s, (1 + wt) e^-wt of the way is left (w = 2 / 1.4167 s).
    const float wt = 2.0f / smoothX * 5.0f;
    // Here wt is about 7.06, which leaves 0.7 % of the way: x should be close to 2.979 out of 3.
    EXPECT_NEAR(CameraAt().x, sideways * camera->followDeltaX * (1.0f - (1.0f + wt) * std::exp(-wt)), 0.005f);
    EXPECT_LE(farthestAhead, 1e-5f);
    // Depth is kept as it was and takes no part in the smoothing.
    EXPECT_FLOAT_EQ(CameraAt().z, offset.z);
}

TEST_F(CameraFollowTest, NeverGoesToAHeightOfZeroOrBelow)
{
    engine.Load();
    // The goal is 2 below ground: the camera sinks, then stops short of 0,
    // and its x freezes with it.
    target->transform().SetPosition({0.0f, -5.0f, 0.0f});
    float lowest = CameraAt().y;
    Vector3 stopped = CameraAt();
    int frozenFrames = 0;
    for (int frame = 1; frame <= 120; ++frame)
    {
        // The target keeps moving sideways. If x were still being followed, the camera's position
        // would change from frame to frame and the count below could not grow.
        target->transform().SetPosition({frame * 0.1f, -5.0f, 0.0f});
        Frames(1);
        lowest = std::min(lowest, CameraAt().y);
        // Any movement sets the count back to 0, so at the end it holds the unbroken run of still
        // frames. More than 100 of the 120 means the camera stopped within the first 19.
        frozenFrames = CameraAt() == stopped ? frozenFrames + 1 : 0;
        stopped = CameraAt();
    }
    EXPECT_GT(lowest, 0.0f);
    // Shows that the camera did sink from its start at 3, and was not simply held there.
    EXPECT_LT(lowest, 3.0f);
    EXPECT_GT(frozenFrames, 100) << "x is left where it was too";

    // Following switched off: nothing moves.
    camera->IsFollowing = false;
    target->transform().SetPosition({0.0f, 50.0f, 0.0f});
    Frames(30);
    EXPECT_EQ(CameraAt(), stopped);
}

TEST_F(CameraFollowTest, BalloonChangeResetsOnlyWhenTheRunIsOver)
{
    engine.Load();
    struct Case
    {
        GameState state;
        bool reset;
    };
    for (const Case c : {Case{GameState::Play, false}, Case{GameState::Idle, false},
                         Case{GameState::GameOver, true}, Case{GameState::Complete, true}})
    {
        // Put back for each case, because an earlier reset would otherwise leave the camera at
        // zero and hide whether this one did anything.
        camera->cameraTransform->SetLocalPosition({1.0f, 7.0f, -10.0f});
        GameStateManager::SetCurrentState(c.state);
        // The state is set first, since the camera looks at it when the event arrives.
        BalloonDatas::OnChanged.Raise(std::make_shared<BalloonData>(), {});
        EXPECT_EQ(CameraAt() == Vector3::Zero(), c.reset) << static_cast<int>(c.state);
    }
}

TEST_F(CameraFollowTest, FramingTriggersByState)
{
    // The animator sits on the same object, where CameraAnimator finds it during Load.
    auto* animator = camera->gameObject().AddComponent<Platform::Animator>();
    auto* framing = camera->gameObject().AddComponent<CameraAnimator>();
    engine.Load();
    EXPECT_EQ(framing->anim, animator);
    // The core's first frame wrote LoadMain.
    EXPECT_EQ(animator->firedTriggers(), (std::vector<std::string>{"LoadMain"}));
    struct Case
    {
        GameState state;
        const char* trigger;
    };
    // An empty name means that the state fires no trigger and leaves the framing as it is.
    const std::vector<Case> cases = {
        {GameState::Idle, "Main"},
        {GameState::LoadGame, "LoadGame"},
        {GameState::Init, ""},
        {GameState::Ready, "InGame"},
        {GameState::Play, ""},
        {GameState::Pause, ""},
        {GameState::WaitGameOver, "Result"},
        {GameState::WaitReborn, "Continue"},
        {GameState::GameOver, "Result"},
        {GameState::WaitComplete, "Result"},
        {GameState::Complete, "Result"},
        {GameState::Restart, ""},
        {GameState::Next, ""},
        {GameState::LoadMain, "LoadMain"},
    };
    for (const Case& c : cases)
    {
        // The count is compared because the same trigger can fire twice running: GameOver,
        // WaitComplete and Complete all give Result, and the last name alone would not tell a new
        // trigger from an old one.
        const std::size_t before = animator->firedTriggers().size();
        GameStateManager::SetCurrentState(c.state);
        const std::string fired =
            animator->firedTriggers().size() > before ? animator->firedTriggers().back() : "";
        EXPECT_EQ(fired, c.trigger) << static_cast<int>(c.state);
    }
}

// --- Backdrop ---------------------------------------------------------------

class BackdropTest : public TestSupport::PresentationFixture
{
protected:
    BackdropTest()
    {
        // The manager stands under the core's object, and its references are filled in before
        // Load, when the column is built from them.
        GameObject& prefab = scene().CreateTemplate("BackdropPiece");
        prefab.AddComponent<BackgroundObject>()->spriteRenderer =
            prefab.AddComponent<Platform::SpriteRenderer>();
        GameObject& object = scene().CreateObject("Background", &coreManager->gameObject());
        background = object.AddComponent<BackgroundManager>();
        root = &scene().CreateObject("Column", &object);
        bottom = &scene().CreateObject("Bottom", &object);
        top = &scene().CreateObject("Top", &object);
        // The markers are 5 units apart, from -1 to 4. That distance is the part of the column in
        // view and is taken off its height to find how far it can sink.
        bottom->transform().SetLocalPosition({0.0f, -1.0f, 5.0f});
        top->transform().SetLocalPosition({0.0f, 4.0f, 5.0f});
        background->objPrefab = prefab.handle();
        background->root = &root->transform();
        background->bottom = &bottom->transform();
        background->top = &top->transform();
        background->material = std::make_shared<Platform::Material>("Backdrop");
        background->color = Platform::Color(0.5f, 0.6f, 0.7f, 1.0f);
        // Heights 2, 3 and 5, with an empty entry that is skipped.
        background->sprites = {Picture(2.0f), Picture(3.0f), nullptr, Picture(5.0f)};
    }

    // Height of the column's root. Scrolling moves this one transform, and the pieces come along
    // as its children.
    float ColumnY() const { return root->transform().localPosition().y; }

    BackgroundManager* background = nullptr;
    GameObject* root = nullptr;
    GameObject* bottom = nullptr;
    GameObject* top = nullptr;
};

TEST_F(BackdropTest, ColumnStacksPicturesOnEachOther)
{
    engine.Load();
    // Four entries give three pieces, as the empty one neither makes a piece nor leaves a gap.
    ASSERT_EQ(root->childCount(), 3u);
    // Each piece begins where the one below ends: 0, then 2, then 2 + 3 = 5.
    const std::vector<float> heights = {0.0f, 2.0f, 5.0f};
    for (std::size_t i = 0; i < heights.size(); ++i)
    {
        auto* piece = root->GetChild(i).GetComponent<BackgroundObject>();
        ASSERT_NE(piece, nullptr);
        EXPECT_FLOAT_EQ(piece->transform().localPosition().y, heights[i]);
        EXPECT_TRUE(piece->isActive);
        EXPECT_EQ(piece->ctrlState(), CtrlState::Awake);
        // Backdrop pieces belong to no road, but they still get road data like other pieces.
        ASSERT_TRUE(piece->roadData());
        // The pieces share the manager's material itself, not copies of it.
        EXPECT_EQ(piece->spriteRenderer->sharedMaterial, background->material);
        EXPECT_EQ(piece->spriteRenderer->color, background->color);
    }
    // The place where a further piece would stand, which is also the full height 2 + 3 + 5.
    EXPECT_FLOAT_EQ(background->lastPosition.y, 10.0f);
    EXPECT_EQ(root->transform().localPosition(), bottom->transform().localPosition());
}

TEST_F(BackdropTest, RisesWithSongProgress)
{
    engine.Load();
    background->DoInit();
    // The song length is static and set from outside once the song is known; after DoInit it is 0.
    EXPECT_FLOAT_EQ(BackgroundManager::TotalTime, 0.0f);
    // 10 units of column, markers 5 apart: it sinks 5 over the song.
    EXPECT_FLOAT_EQ(background->endY, 5.0f);

    // Before the song length is set nothing moves.
    background->DoUpdate(5.0f, kDt);
    // With a length of 0 there is no progress to divide out, so the column stays at the bottom
    // marker.
    EXPECT_FLOAT_EQ(ColumnY(), -1.0f);

    BackgroundManager::TotalTime = 20.0f;
    struct Case
    {
        float elapsed;
        float y;
    };
    // The height is -1 - 5 x elapsed / 20. At 5 s a quarter of the way is done: -1 - 1.25 = -2.25.
    // Times past the end count as the end, and negative times as the start.
    for (const Case c : {Case{0.0f, -1.0f}, Case{5.0f, -2.25f}, Case{10.0f, -3.5f}, Case{20.0f, -6.0f},
                         Case{26.0f, -6.0f}, Case{-2.0f, -1.0f}})
    {
        background->DoUpdate(c.elapsed, kDt);
        EXPECT_FLOAT_EQ(ColumnY(), c.y) << c.elapsed;
    }
    // Moves the column down to -3.5 first, so that its return in DoIdleGame can be seen.
    background->DoUpdate(10.0f, kDt);
    background->DoIdleGame();
    EXPECT_FLOAT_EQ(ColumnY(), -1.0f);
    // The static outlives this test, and the next one expects to start without a song length.
    BackgroundManager::TotalTime = 0.0f;
}

TEST_F(BackdropTest, AShortColumnNeverScrolls)
{
    // The markers are now 13 apart and the column is 10 high, so it already ends below the upper
    // one and has nothing to scroll.
    top->transform().SetLocalPosition({0.0f, 12.0f, 5.0f});
    engine.Load();
    background->DoInit();
    EXPECT_LE(background->endY, 0.0f);
    BackgroundManager::TotalTime = 20.0f;
    background->DoUpdate(10.0f, kDt);
    // Half the song has gone, yet the column has not moved. Without the check for a distance of
    // zero or less, it would have risen.
    EXPECT_FLOAT_EQ(ColumnY(), -1.0f);
    BackgroundManager::TotalTime = 0.0f;
}

class MenuBackdropTest : public TestSupport::PresentationFixture
{
protected:
    // Leaves out the camera, so that one test can load without it. Tests that need one call
    // AddCamera before Load.
    MenuBackdropTest()
    {
        GameObject& group = scene().CreateObject("MenuBackdrop");
        menu = group.AddComponent<BackgroundMain>();
        first = &scene().CreateObject("Hills", &group);
        second = &scene().CreateObject("Trees", &group);
    }

    GameObject& AddCamera()
    {
        GameObject& camera = scene().CreateObject("GameCamera");
        // The menu backdrop finds the camera by this tag, not by its name.
        camera.SetTag("GameCamera");
        return camera;
    }

    // This and the next are not opposites: with one child on and the other off both are false, so
    // a half-finished switch fails either check.
    bool ChildrenActive() const { return first->activeSelf() && second->activeSelf(); }
    bool ChildrenInactive() const { return !first->activeSelf() && !second->activeSelf(); }

    BackgroundMain* menu = nullptr;
    GameObject* first = nullptr;
    GameObject* second = nullptr;
};

TEST_F(MenuBackdropTest, SwitchesOffOnceTheCameraHasClimbedAway)
{
    GameObject& camera = AddCamera();
    engine.Load();
    EXPECT_EQ(menu->gameCameraTransform, &camera.transform());
    camera.transform().SetPosition({0.0f, 99.0f, 0.0f});
    // A second and a half, long enough for at least one reading of the camera's height. At 99 it
    // is still below the limit of 100.
    Frames(90);
    EXPECT_TRUE(ChildrenActive());

    // Read once more than a second has gathered: within about 61 frames.
    camera.transform().SetPosition({0.0f, 100.0f, 0.0f});
    Frames(62);
    EXPECT_TRUE(ChildrenInactive());
    // The backdrop remembers that it is off, in step with its children.
    EXPECT_FALSE(menu->active);

    // The menu states bring it back at once.
    GameStateManager::Idle(false);
    // No frame has run since the state change, so the children are switched on in the change
    // itself and not at the next reading.
    EXPECT_TRUE(ChildrenActive());
    // Coming back does not wait for the camera to return. As it is still at 100, the next reading
    // switches the backdrop off again.
    Frames(62);
    EXPECT_TRUE(ChildrenInactive()) << "the camera is still far above";

    // So does a balloon change while it is off.
    BalloonDatas::OnChanged.Raise(std::make_shared<BalloonData>(), {});
    EXPECT_TRUE(ChildrenActive());

    for (GameState state :
         {GameState::RebornContinue, GameState::RebornCheckPoint, GameState::Restart, GameState::Next})
    {
        // Children and flag are put down together by hand, so that the backdrop's own record
        // agrees with what is shown before the state is tried.
        first->SetActive(false);
        second->SetActive(false);
        menu->active = false;
        GameStateManager::SetCurrentState(state);
        EXPECT_TRUE(ChildrenActive()) << static_cast<int>(state);
    }
    // Other states leave it alone.
    first->SetActive(false);
    GameStateManager::Play();
    // Only this child was switched off; Play must not bring it back.
    EXPECT_FALSE(first->activeSelf());
}

TEST_F(MenuBackdropTest, WithoutAGameCameraItReportsOnceAndRests)
{
    TestSupport::LogCapture log;
    engine.Load();
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Cannot find GameCamera in Scene"));
    log.Clear();
    // More than three reading intervals, so an error repeated at each reading would show up in the
    // cleared log.
    Frames(200);
    EXPECT_TRUE(log.Entries().empty());
    // The component switches itself off and leaves its children on: without a camera it could not
    // tell when to hide them.
    EXPECT_FALSE(menu->enabled());
    EXPECT_TRUE(ChildrenActive());
    // A menu state must still be harmless when there is no camera to read.
    GameStateManager::Idle(false);
    EXPECT_TRUE(ChildrenActive());
}

// --- Light and hit effect ---------------------------------------------------

TEST(LightManager, ShadowsFollowTheQualityLevel)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    // The quality level is static. Starting from Unknown makes the levels set below real changes,
    // whatever ran before.
    QualityManager::SetQuality(QualityManager::Quality::Unknown);
    GameObject& object = engine.scene().CreateObject("Light");
    auto* light = object.AddComponent<Platform::DirectionalLight>();
    // Hard and High appear in none of the cases below, so any write by the manager can be told
    // from the starting values.
    light->shadows = Platform::LightShadows::Hard;
    light->shadowResolution = Platform::ShadowResolution::High;
    auto* manager = object.AddComponent<LightManager>();
    manager->directionLight = light;
    // The level set before the first frame is applied at the next change only.
    QualityManager::SetQuality(QualityManager::Quality::Low);
    engine.Load();
    EXPECT_EQ(light->shadows, Platform::LightShadows::Hard);

    using Q = QualityManager::Quality;
    using Platform::LightShadows;
    using Platform::ShadowResolution;
    struct Case
    {
        Q quality;
        LightShadows shadows;
        ShadowResolution resolution;
    };
    // The cases run in this order on one light, so each begins with what the one before has left.
    // Normal, for one, is tried while Ultra's VeryHigh is still set.
    const std::vector<Case> cases = {
        {Q::Ultra, LightShadows::Soft, ShadowResolution::VeryHigh},
        {Q::Normal, LightShadows::None, ShadowResolution::VeryHigh},
        {Q::High, LightShadows::Soft, ShadowResolution::Medium},
        {Q::Low, LightShadows::None, ShadowResolution::Low},
    };
    for (const Case& c : cases)
    {
        QualityManager::SetQuality(c.quality);
        EXPECT_EQ(light->shadows, c.shadows) << static_cast<int>(c.quality);
        EXPECT_EQ(light->shadowResolution, c.resolution) << static_cast<int>(c.quality);
    }
    // Without a light nothing happens.
    manager->directionLight = nullptr;
    // There is nothing to compare; the check is that a change without a light gets through.
    QualityManager::SetQuality(Q::Ultra);
    // Puts the static level back to where the test began.
    QualityManager::SetQuality(QualityManager::Quality::Unknown);
}

using ShieldEffectTest = TestSupport::EngineFixture;

TEST_F(ShieldEffectTest, HitMarksItsPlaceAndFadesInASecond)
{
    GameObject& object = scene().CreateObject("Shield");
    object.transform().SetPosition({1.0f, 1.0f, 0.0f});
    // The scale of 2 halves distances in the shield's own space, which is where the hit is stored.
    object.transform().SetLocalScale({2.0f, 2.0f, 2.0f});
    auto* renderer = object.AddComponent<Platform::SpriteRenderer>();
    auto shared = std::make_shared<Platform::Material>("Shared");
    renderer->sharedMaterial = shared;
    auto* shield = object.AddComponent<ShieldEffect>();
    GameObject& damager = scene().CreateObject("Trap");
    damager.transform().SetPosition({2.0f, 1.0f, 0.0f});
    engine.Load();
    ASSERT_TRUE(shield->m_Material);
    // A copy keeps the mark of this hit off other renderers that use the shared material.
    EXPECT_NE(shield->m_Material, shared) << "the renderer's own copy";
    EXPECT_FLOAT_EQ(shield->m_Intensity, 0.0f);

    shield->ShieldHit(damager.transform());
    const Platform::Vector4 hit = shield->m_Material->GetVector(ShieldEffect::HitPosition);
    // The trap is 1 unit to the right of the shield in the world, which at scale 2 is 0.5 in its
    // own space.
    EXPECT_FLOAT_EQ(hit.x, 0.5f);
    EXPECT_FLOAT_EQ(hit.y, 0.0f);
    EXPECT_FLOAT_EQ(hit.w, 0.0f);
    EXPECT_FLOAT_EQ(shield->m_Intensity, 1.0f);
    struct Step
    {
        int frames;
        float intensity;
    };
    // The frame counts add up: 59/60 after 1 frame, 0.5 after 30 and 0 after 60. The last 30 show
    // that it stays at 0 and does not run below.
    for (const Step step : {Step{1, 1.0f - kDt}, Step{29, 0.5f}, Step{30, 0.0f}, Step{30, 0.0f}})
    {
        Frames(step.frames);
        EXPECT_NEAR(shield->m_Intensity, step.intensity, 1e-4f);
        // The material has to be given the new value whenever the field changes, or the fading
        // would not be seen.
        EXPECT_FLOAT_EQ(shield->m_Material->GetFloat(ShieldEffect::HitIntensity), shield->m_Intensity);
    }
    EXPECT_GE(shield->m_Intensity, 0.0f);
}

// --- Themes -----------------------------------------------------------------

class ThemeSwapTest : public TestSupport::PresentationFixture
{
protected:
    ThemeSwapTest()
    {
        GameObject& toastObject = scene().CreateObject("Toast");
        // The swap shows its loading text through this toast, so the toast must exist before Load.
        toast = toastObject.AddComponent<UIToast>();
        toast->message = scene().CreateObject("Message", &toastObject).AddComponent<Platform::Text>();
        GameObject& object = scene().CreateObject("Themes", &coreManager->gameObject());
        themes = object.AddComponent<ThemeManager>();
        for (const char* name : {"themes/dusk", "themes/ocean"})
        {
            GameObject& prefab = scene().CreateTemplate(name);
            // Each theme brings its own scenery manager for the core to drive.
            GameObject& backdrop = scene().CreateObject("Backdrop", &prefab);
            // Lets a test see through CoreBackdrops which theme's managers the core is driving.
            backdrop.AddComponent<BackgroundManager>()->priority = 10;
            // Stored under the name that a theme carries in its prefab field; a theme whose name
            // is not here cannot be shown.
            themes->themeTemplates[name] = prefab.handle();
        }
        dusk = Theme("Dusk", "themes/dusk");
        ocean = Theme("Ocean", "themes/ocean");
    }

    // Makes theme data without looking for a template, so it can also describe a theme that has
    // none.
    static std::shared_ptr<ThemeData> Theme(const std::string& name, const std::string& prefab)
    {
        auto theme = std::make_shared<ThemeData>();
        theme->id = name;
        theme->name = name;
        theme->prefab = prefab;
        return theme;
    }

    // The backdrop managers the core drives.
    std::vector<BackgroundManager*> CoreBackdrops() const
    {
        std::vector<BackgroundManager*> found;
        for (const auto& handle : coreManager->managers)
        {
            // A handle to a destroyed manager gives null, which the cast passes on, so entries the
            // core still holds for a removed theme are left out.
            if (auto* backdrop = dynamic_cast<BackgroundManager*>(handle.Get()))
            {
                found.push_back(backdrop);
            }
        }
        return found;
    }

    UIToast* toast = nullptr;
    ThemeManager* themes = nullptr;
    std::shared_ptr<ThemeData> dusk;
    std::shared_ptr<ThemeData> ocean;
    int events = 0;
};

TEST_F(ThemeSwapTest, SwapSequenceFrameByFrame)
{
    engine.Load();
    // The subscription is kept so that it can be removed at the end. The event is static and the
    // handler uses this fixture, which is gone after the test.
    const auto subscription = ThemeManager::OnThemeManagerChanged.Add([this] { ++events; });
    ThemeDatas::OnChanged.Raise(dusk, {});
    // Enough for a whole swap, which takes seven frames as traced below.
    Frames(10);
    ASSERT_TRUE(themes->currentTheme);
    GameObject* first = themes->currentTheme.Get();
    ASSERT_EQ(CoreBackdrops().size(), 1u);
    EXPECT_EQ(CoreBackdrops()[0]->gameObject().parent(), first);
    // The first swap has raised the event too; counting begins again for the second.
    events = 0;

    ThemeDatas::OnChanged.Raise(ocean, {});
    // The toast first, and the old theme on its way out.
    EXPECT_EQ(toast->message->text, ThemeManager::LoadingText);
    EXPECT_EQ(UIToast::toastType, ToastType::Loading);
    // Its count-down takes its first step at once.
    EXPECT_NEAR(UIToast::elapsedTime, ThemeManager::LoadingTime, kDt + 1e-4f);
    // The object is only marked at this point and goes away in the next frame, but the manager has
    // already let go of it.
    EXPECT_TRUE(first->isDestroying());
    EXPECT_FALSE(themes->currentTheme);
    // Taken while the object still exists, so that its removal can be seen a frame later without
    // touching a dangling pointer.
    Platform::Handle<GameObject> firstHandle = first->handle();
    Frames(1);
    EXPECT_TRUE(firstHandle.IsGone());

    // 0.1 s later the new theme, under the manager; the event a frame later.
    Frames(4);
    // Five frames have run, 0.083 s. The sixth completes the 0.1 s.
    EXPECT_FALSE(themes->currentTheme);
    Frames(1);
    ASSERT_TRUE(themes->currentTheme);
    EXPECT_EQ(themes->currentTheme->parent(), &themes->gameObject());
    EXPECT_EQ(themes->themePrefab.Get(), themes->themeTemplates["themes/ocean"].Get());
    // The theme is in place a frame before anyone is told, so listeners find it complete.
    EXPECT_EQ(events, 0);
    EXPECT_TRUE(CoreBackdrops().empty()) << "the core still holds the old theme's manager, now gone";
    Frames(1);
    EXPECT_EQ(events, 1);
    // The core has gathered its managers again with the event and now drives the new theme's.
    ASSERT_EQ(CoreBackdrops().size(), 1u);
    EXPECT_EQ(CoreBackdrops()[0]->gameObject().parent(), themes->currentTheme.Get());
    EXPECT_FLOAT_EQ(UIToast::elapsedTime, 0.0f) << "the toast is hidden";

    // The same theme again: nothing at all.
    toast->message->text.clear();
    ThemeDatas::OnChanged.Raise(ocean, {});
    // Far more than a swap needs, so a late toast or event would be noticed as well.
    Frames(20);
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(toast->message->text.empty());
    ThemeManager::OnThemeManagerChanged.Remove(subscription);
}

TEST_F(ThemeSwapTest, ASecondSwapReplacesTheFirstAndUnknownThemesKeepTheShow)
{
    engine.Load();
    const auto subscription = ThemeManager::OnThemeManagerChanged.Add([this] { ++events; });
    ThemeDatas::OnChanged.Raise(dusk, {});
    // The first swap is still within its 0.1 s wait when the second theme is chosen.
    Frames(2);
    ThemeDatas::OnChanged.Raise(ocean, {});
    Frames(10);
    std::size_t themesShown = 0;
    for (std::size_t i = 0; i < themes->gameObject().childCount(); ++i)
    {
        // Objects on their way out still count as children, so they are left out of the sum.
        themesShown += themes->gameObject().GetChild(i).isDestroying() ? 0 : 1;
    }
    EXPECT_EQ(themesShown, 1u);
    // The swap that was overtaken raises no event of its own; listeners hear of the ocean theme
    // alone.
    EXPECT_EQ(events, 1);
    EXPECT_EQ(themes->currentTheme->name(), "themes/ocean");

    TestSupport::LogCapture log;
    ThemeDatas::OnChanged.Raise(Theme("Neon", "themes/neon"), {});
    Frames(10);
    EXPECT_TRUE(log.Contains(Platform::LogLevel::Error, "Theme 'Neon' has no scene template"));
    // The missing template is noticed before the old theme is taken down, so the scene does not
    // end up without one.
    EXPECT_EQ(themes->currentTheme->name(), "themes/ocean");
    EXPECT_EQ(events, 1);
    ThemeManager::OnThemeManagerChanged.Remove(subscription);
}

} // namespace
