/*
 * Drives a hand-built player from pointer input to the resulting pose. The touch panel turns
 * pointer events into drag events, the drag controller turns those into a target x, and the
 * player's updates move the character towards it while the balloon follows. Late updates then tilt
 * the skins and lay the rope between them. Touch runs an engine frame but no player update, and
 * Update does the reverse, so a test has to call both where it needs both.
 */
#include "data/SkinDatas.h"
#include "gameplay/BalloonScript.h"
#include "gameplay/CharacterScript.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/TouchPanelEventScript.h"
#include "platform/render/Camera.h"
#include "platform/scene/Time.h"
#include "platform/scene/Transform.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "ui/UISlider.h"

#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// The time step of one update at 60 frames per second, the rate for which the expected values are
// worked out.
constexpr float kDt = 1.0f / 60.0f;
// With the touch camera below (orthographic, half height 5 on a 1080 x 1920
// screen), one world unit across is 192 pixels and the screen's centre is x 0.
constexpr float kPixelsPerUnit = 192.0f;
constexpr float kCentreX = 540.0f;

// Gives the screen point above a world x, at mid height. For example, 0.5 becomes 540 + 0.5 * 192
// = 636 pixels.
Platform::Vector3 Screen(float worldX)
{
    return {kCentreX + worldX * kPixelsPerUnit, 960.0f, 0.0f};
}

// The id and the name are the same text, while the prefab may differ, so tests can tell which of
// them is used for the lookup and which for messages.
std::shared_ptr<CharacterData> CharacterItem(const std::string& name, const std::string& prefab)
{
    auto item = std::make_shared<CharacterData>();
    item->id = name;
    item->name = name;
    item->prefab = prefab;
    return item;
}

std::shared_ptr<BalloonData> BalloonItem(const std::string& name, const std::string& prefab)
{
    auto item = std::make_shared<BalloonData>();
    item->id = name;
    item->name = name;
    item->prefab = prefab;
    return item;
}

// The player as a scene lays it out: the mover carries the drag object,
// which carries the character and its rope anchor; the balloon follower
// trails the drag object with a balloon skin and its anchor; the rope is a
// sprite of its own; a touch camera and the touch panel take the input.
class PlayerSteering : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        auto& managers = scene().CreateObject("Managers");
        managers.AddComponent<GameStateManager>();

        auto& cameraObject = scene().CreateObject("TouchCamera");
        // The drag controller logs an error when it finds no touch camera, so the camera has to
        // exist before the frame at the end of this method.
        cameraObject.SetTag("TouchCamera");
        auto* camera = cameraObject.AddComponent<Platform::Camera>();
        camera->orthographic = true;
        camera->orthographicSize = 5.0f;
        cameraObject.transform().SetPosition({0.0f, 0.0f, -10.0f});
        scene().CreateObject("TouchPanel").AddComponent<TouchPanelEventScript>();

        auto& playerObject = scene().CreateObject("Player");
        player = playerObject.AddComponent<PlayerManager>();
        auto& moverObject = scene().CreateObject("Mover", &playerObject);
        mover = moverObject.AddComponent<PlayerMoveController>();
        auto& dragObject = scene().CreateObject("Drag", &moverObject);
        drag = dragObject.AddComponent<PlayerDragController>();
        auto& characterObject = scene().CreateObject("Character", &dragObject);
        characterObject.transform().SetLocalPosition({0.0f, 0.5f, 0.0f});
        character = characterObject.AddComponent<CharacterScript>();
        // A skin change is refused while the current character has no data item, so the starting
        // skins need one.
        character->currentData = CharacterItem("runner", "runner");
        auto& leg = scene().CreateObject("Leg", &characterObject);
        leg.transform().SetLocalPosition({0.0f, 0.25f, 0.0f});
        character->RopeTransform = &leg;

        auto& followerObject = scene().CreateObject("BalloonFollower");
        follower = followerObject.AddComponent<PlayerFollowController>();
        follower->followTarget = &dragObject;
        follower->BalloonParentTf = &followerObject;
        auto& balloonObject = scene().CreateObject("Balloon", &followerObject);
        balloon = balloonObject.AddComponent<BalloonScript>();
        balloon->currentData = BalloonItem("red", "red");
        // The part that is hidden when the run is lost and shown again on a continue.
        balloon->MainObject = &scene().CreateObject("Main", &balloonObject);
        auto& bottom = scene().CreateObject("Bottom", &balloonObject);
        bottom.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
        balloon->RopeTransfrom = &bottom;
        follower->Balloon = balloon;

        auto& ropeObject = scene().CreateObject("Rope");
        rope = ropeObject.AddComponent<Platform::SpriteRenderer>();
        rope->drawMode = Platform::SpriteDrawMode::Sliced;

        // The references a finished scene would hold are set by hand here, and all before the
        // first frame and DoInit.
        mover->dragCtrl = drag;
        mover->Character = character;
        player->main = mover;
        player->sub = follower;
        player->ropeSpriteRenderer = rope;
        player->ropeCharacterTf = &leg;
        player->ropeBalloonTf = &bottom;
        // Six units per second along z, so 60 updates of one sixtieth cover 6 units.
        player->speed = {0.0f, 0.0f, 6.0f};

        // The components get one frame to start up before DoInit puts the player into its start
        // pose.
        Frames(1);
        player->DoInit();
    }

    Platform::HeadlessBackend& backend() { return static_cast<Platform::HeadlessBackend&>(engine.backend()); }
    // The backend takes input by frame number. This is the frame that the next Frames(1) runs.
    std::int64_t NextFrame() const { return Platform::Time::frameCount() + 1; }

    // One frame of input, then one update of the player as the core gives it.
    void Touch(Platform::InputKind kind, float worldX)
    {
        backend().AddInput(NextFrame(), {kind, Screen(worldX), 0});
        Frames(1);
    }
    // Calls the player directly without an engine frame, so anything that runs on engine frames,
    // such as the glide after a loss, stands still meanwhile.
    void Update(int count = 1, float dt = kDt)
    {
        for (int i = 0; i < count; ++i)
        {
            player->DoUpdate(0.0f, dt);
        }
    }

    // Sideways position relative to the mover. Forward motion moves the mover, not this object.
    float X() const { return drag->transform().localPosition().x; }

    TestSupport::LogCapture logs;
    PlayerManager* player = nullptr;
    PlayerMoveController* mover = nullptr;
    PlayerDragController* drag = nullptr;
    CharacterScript* character = nullptr;
    PlayerFollowController* follower = nullptr;
    BalloonScript* balloon = nullptr;
    Platform::SpriteRenderer* rope = nullptr;
};

TEST_F(PlayerSteering, TouchPanelTurnsPointerInputIntoDragEvents)
{
    std::vector<std::string> seen;
    const auto name = [](const std::string& kind, Platform::Vector3 p)
    {
        return kind + " " + std::to_string(static_cast<int>(p.x));
    };
    // The returned tokens are kept because the events are static and the listeners have to be
    // removed again by hand.
    const auto b = TouchPanelEventScript::OnDragBeginHandle.Add([&](Platform::Vector3 p)
                                                                { seen.push_back(name("begin", p)); });
    const auto d = TouchPanelEventScript::OnDragHandle.Add([&](Platform::Vector3 p)
                                                           { seen.push_back(name("drag", p)); });
    const auto e = TouchPanelEventScript::OnDragEndHandle.Add([&](Platform::Vector3 p)
                                                              { seen.push_back(name("end", p)); });
    // Listens only to show that this input raises nothing here: "down" is missing from the
    // expected list.
    const auto down =
        TouchPanelEventScript::OnPointerDownHandle.Add([&](Platform::Vector3) { seen.push_back("down"); });

    const std::int64_t frame = NextFrame();
    backend().AddPointerDown(frame, {100.0f, 5.0f, 0.0f});
    backend().AddPointerDrag(frame + 1, {110.0f, 5.0f, 0.0f});
    backend().AddPointerDrag(frame + 2, {120.0f, 5.0f, 0.0f});
    backend().AddPointerUp(frame + 3, {130.0f, 5.0f, 0.0f});
    backend().AddPointerDown(frame + 4, {200.0f, 5.0f, 0.0f});
    backend().AddPointerUp(frame + 5, {210.0f, 5.0f, 0.0f});
    // Covers all six scheduled frames, from frame to frame + 5.
    Frames(6);
    EXPECT_EQ(seen, (std::vector<std::string>{"begin 100", "drag 110", "drag 120", "end 130", "end 130",
                                              "begin 200", "end 210"}))
        << "a drag's end is raised after the pointer's; a tap ends once";

    // The listeners refer to a local vector, so they must not outlive the test.
    TouchPanelEventScript::OnDragBeginHandle.Remove(b);
    TouchPanelEventScript::OnDragHandle.Remove(d);
    TouchPanelEventScript::OnDragEndHandle.Remove(e);
    TouchPanelEventScript::OnPointerDownHandle.Remove(down);
}

TEST_F(PlayerSteering, DragGainRangeAndFollowRate)
{
    player->DoPlayGame();
    Touch(Platform::InputKind::PointerDown, 0.0f);
    // Half a unit of travel gives 3.5, a gain of 7. A full unit would give 7 and is held at 5, and
    // two units to the left would give -14 and are held at -5.
    Touch(Platform::InputKind::PointerDrag, 0.5f);
    EXPECT_FLOAT_EQ(drag->dragTargetX, 3.5f) << "half a unit of finger is 3.5 units of player";
    Update();
    // The share covered grows with the time step: 22.5 * 1/60 = 0.375, so the first update goes to
    // 1.3125.
    EXPECT_FLOAT_EQ(X(), 3.5f * 0.375f) << "37.5 % of the way per frame at 60 frames per second";

    Touch(Platform::InputKind::PointerDrag, 1.0f);
    EXPECT_FLOAT_EQ(drag->dragTargetX, 5.0f);
    Touch(Platform::InputKind::PointerDrag, -2.0f);
    EXPECT_FLOAT_EQ(drag->dragTargetX, -5.0f);

    // At 22.5 frames per second or slower one update reaches the target.
    for (const float dt : {1.0f / 22.5f, 0.1f})
    {
        // Starts over at 0 for each step size. At 1/22.5 s the share is exactly 1, and at 0.1 s it
        // would be 2.25 but is capped, so the player does not shoot past the target.
        drag->SetLocalX(0.0f);
        Update(1, dt);
        EXPECT_FLOAT_EQ(X(), -5.0f) << dt;
    }
}

TEST_F(PlayerSteering, TouchingAgainReanchorsWithoutAJump)
{
    player->DoPlayGame();
    Touch(Platform::InputKind::PointerDown, 0.0f);
    Touch(Platform::InputKind::PointerDrag, 0.25f);
    // Each update leaves 62.5 % of the distance, so after 60 of them practically nothing remains
    // of the way to 0.25 * 7 = 1.75.
    Update(60);
    EXPECT_NEAR(X(), 1.75f, 1e-4f);
    Touch(Platform::InputKind::PointerUp, 0.25f);
    Update(10);
    EXPECT_NEAR(X(), 1.75f, 1e-4f) << "the player stays where the finger left it";

    // A touch far to the left moves the player only by the new finger travel.
    Touch(Platform::InputKind::PointerDown, -2.5f);
    Touch(Platform::InputKind::PointerDrag, -2.4f);
    // A tenth of a unit of new travel adds 0.7 to the place where the player stood. Where the
    // finger lands does not matter.
    EXPECT_NEAR(drag->dragTargetX, 1.75f + 0.7f, 1e-3f);
}

TEST_F(PlayerSteering, ADragUnderWayWhileOffAnchorsAfreshWhenSteeringStarts)
{
    Touch(Platform::InputKind::PointerDown, 0.0f);
    Touch(Platform::InputKind::PointerDrag, 0.5f);
    Update();
    EXPECT_EQ(X(), 0.0f) << "no steering before play";
    // The events arrived but were dropped, so no anchor from before play is left over.
    EXPECT_FALSE(drag->isDragging);
    player->DoPlayGame();
    Touch(Platform::InputKind::PointerDrag, 0.6f);
    EXPECT_NEAR(drag->dragTargetX, 0.0f, 1e-5f) << "the first movement anchors, it does not jump to 4.2";
    // Measured from the anchor at 0.6, the finger has travelled 0.1, and 0.1 * 7 = 0.7.
    Touch(Platform::InputKind::PointerDrag, 0.7f);
    EXPECT_NEAR(drag->dragTargetX, 0.7f, 1e-4f);
}

TEST_F(PlayerSteering, ReadyTurnsIntoMissOnlyWhenNotRewritten)
{
    std::vector<PlayerState> states;
    player->OnPlayerStateChanged.Add([&](PlayerState s) { states.push_back(s); });

    player->SetPlayerState(PlayerState::READY);
    // A whole second of updates, about three times what READY lasts when it is left alone. Each
    // write has to restart the timer.
    for (int i = 0; i < 60; ++i)
    {
        Update();
        player->SetPlayerState(PlayerState::READY);
    }
    EXPECT_EQ(player->GetPlayerState(), PlayerState::READY)
        << "re-written every frame, READY never times out";

    // Held without a re-write, READY lasts readyTotalTime of updates.
    int updates = 0;
    // The limit keeps the test from hanging if READY never ends.
    while (player->GetPlayerState() == PlayerState::READY && updates < 100)
    {
        Update();
        ++updates;
    }
    // About 0.3 s at 60 updates per second, with room for the rounding of the summed time steps.
    EXPECT_GE(updates, 18);
    EXPECT_LE(updates, 20);
    Update(30);
    // The many repeated writes of READY raised the event once, as writing the current state again
    // is not a change.
    EXPECT_EQ(states, (std::vector<PlayerState>{PlayerState::READY, PlayerState::MISS}))
        << "MISS once, then held";

    states.clear();
    player->SetPlayerState(PlayerState::EAT);
    player->SetPlayerState(PlayerState::EAT);
    player->DoInit();
    player->DoIdleGame();
    EXPECT_EQ(states, (std::vector<PlayerState>{PlayerState::EAT, PlayerState::IDLE}))
        << "IDLE while IDLE raises nothing";
    // The player is already IDLE, but this goes through NONE first, so listeners hear IDLE again.
    player->DoNextGame();
    EXPECT_EQ(states, (std::vector<PlayerState>{PlayerState::EAT, PlayerState::IDLE, PlayerState::NONE,
                                                PlayerState::IDLE}));
    player->DoWaitGameOver();
    EXPECT_EQ(player->GetPlayerState(), PlayerState::FALL);
}

TEST_F(PlayerSteering, ForwardMotionFollowsPlayAndPause)
{
    Update(30);
    EXPECT_EQ(mover->transform().position().z, 0.0f) << "not moving before play";
    player->DoPlayGame();
    // 60 updates at 6 units per second. Resuming later adds 30 * 0.1 = 3 to the 6 already covered,
    // and the paused updates add nothing.
    Update(60);
    EXPECT_NEAR(mover->transform().position().z, 6.0f, 1e-3f) << "speed x t";
    player->DoPauseGame();
    Update(30);
    EXPECT_NEAR(mover->transform().position().z, 6.0f, 1e-3f);
    player->DoResumeGame();
    Update(30);
    EXPECT_NEAR(mover->transform().position().z, 9.0f, 1e-3f);

    // The argument acts as a running time: 10 * 6 puts the mover at z 60. It stands still
    // afterwards, with the balloon not following, until play starts again.
    player->DoRebornGame(10.0f);
    EXPECT_EQ(mover->transform().localPosition(), Platform::Vector3(0.0f, 0.0f, 60.0f));
    EXPECT_FALSE(mover->IsMoving());
    EXPECT_FALSE(follower->IsFollowing);
}

TEST_F(PlayerSteering, GlideBackAfterALossIsEndedByTheNextRun)
{
    player->DoPlayGame();
    drag->SetLocalX(4.0f);
    player->DoWaitGameOver();
    // Engine frames, not player updates, carry the glide. Sixty of them leave it partway.
    Frames(60);
    const float gliding = X();
    EXPECT_GT(gliding, 0.0f);
    EXPECT_LT(gliding, 4.0f) << "gliding back to 0 over 5 s";
    EXPECT_FALSE(balloon->MainObject->activeSelf()) << "the balloon is hidden";

    // A quick continue: the old glide must not pull against the new steering.
    player->DoRebornGame(1.0f);
    EXPECT_EQ(X(), 0.0f);
    EXPECT_TRUE(balloon->MainObject->activeSelf());
    player->DoPlayGame();
    Touch(Platform::InputKind::PointerDown, 0.0f);
    Touch(Platform::InputKind::PointerDrag, 0.4f);
    Update(60);
    // A glide still running from the loss would pull the player away from 0.4 * 7 = 2.8 during
    // these frames.
    Frames(120);
    EXPECT_NEAR(X(), 2.8f, 1e-3f);

    // The same after completion and a fresh Init.
    player->DoWaitGameComplete();
    EXPECT_FALSE(drag->isActive);
    Frames(30);
    player->DoInit();
    // Placed away from 0 after the fresh start, so a leftover glide would show. The exact
    // comparison below allows no drift at all.
    drag->SetLocalX(-1.0f);
    Frames(120);
    EXPECT_EQ(X(), -1.0f);
}

TEST_F(PlayerSteering, TiltStretchAndRope)
{
    struct Case
    {
        Platform::Vector3 characterMinusBalloon;
        float tilt;
        float stretch;
    };
    // The 45 degrees between (1.5, -1.5) and the vertical give a tilt of three quarters of that,
    // 33.75. A tilt to the other side reads back as 326.25. The stretch fits the length divided by
    // 3.2 and held between 1 and 1.2: 3.52 gives 1.1, 3.84 gives 1.2, and 9 stays at 1.2.
    const std::vector<Case> cases = {{{0.0f, -1.5f, 0.0f}, 0.0f, 1.0f},
                                     {{1.5f, -1.5f, 0.0f}, 33.75f, 1.0f},
                                     {{-1.5f, -1.5f, 0.0f}, 360.0f - 33.75f, 1.0f},
                                     {{0.0f, -3.84f, 0.0f}, 0.0f, 1.2f},
                                     {{0.0f, -3.52f, 0.0f}, 0.0f, 1.1f},
                                     {{0.0f, -9.0f, 0.0f}, 0.0f, 1.2f}};
    for (const Case& c : cases)
    {
        // The offset is taken from the drag object and not from the character, which sits half a
        // unit above it.
        balloon->transform().SetPosition(drag->transform().position() - c.characterMinusBalloon);
        player->DoLateUpdate();
        EXPECT_NEAR(character->transform().eulerAngles().z, c.tilt, 1e-3f) << c.characterMinusBalloon.x;
        EXPECT_NEAR(balloon->transform().eulerAngles().z, c.tilt, 1e-3f);
        EXPECT_NEAR(balloon->transform().localScale().y, c.stretch, 1e-5f) << c.characterMinusBalloon.y;
    }

    // The rope hangs from the character's anchor up to the balloon's.
    balloon->transform().SetPosition({0.0f, 3.0f, 0.0f});
    // Clears the tilt and the stretch left by the last case, which would otherwise shift the
    // anchor below the balloon.
    balloon->transform().SetEulerAngles({0.0f, 0.0f, 0.0f});
    balloon->transform().SetLocalScale(Platform::Vector3::One());
    drag->SetLocalX(1.0f);
    player->DoLateUpdate();
    // Read after the late update, since tilting the skins moves their anchors.
    const Platform::Vector3 from = player->ropeCharacterTf->transform().position();
    const Platform::Vector3 to = player->ropeBalloonTf->transform().position();
    EXPECT_EQ(rope->transform().position(), from);
    EXPECT_NEAR(rope->size.y, std::hypot(from.x - to.x, from.y - to.y), 1e-4f);
    // The added 90 degrees make a rope that hangs straight down come out as 0: the difference (0,
    // -d) has an angle of -90. Euler angles read back from 0 to 360, so a negative aim is wrapped
    // before comparing.
    const float aim = std::atan2(from.y - to.y, from.x - to.x) * 180.0f / 3.14159265f + 90.0f;
    EXPECT_NEAR(rope->transform().eulerAngles().z, aim < 0.0f ? aim + 360.0f : aim, 1e-2f);

    // While the run is lost the rope follows the character but is not re-aimed.
    GameStateManager::SetCurrentState(GameState::WaitGameOver);
    const float length = rope->size.y;
    drag->SetLocalX(-2.0f);
    player->DoLateUpdate();
    EXPECT_EQ(rope->transform().position(), player->ropeCharacterTf->transform().position());
    // The character has moved by 3 units, so a newly measured rope would have another length.
    EXPECT_EQ(rope->size.y, length);
    // The state is set through a static call, so it is put back before the test ends.
    GameStateManager::SetCurrentState(GameState::Idle);
}

TEST_F(PlayerSteering, MissingBalloonOrAnchorsLeaveTheLateUpdateSafe)
{
    scene().Destroy(*player->ropeBalloonTf);
    // The frame completes the destruction, so the player meets a reference whose object is gone.
    Frames(1);
    player->DoLateUpdate();
    EXPECT_EQ(rope->transform().position(), player->ropeCharacterTf->transform().position());

    scene().Destroy(*player->ropeCharacterTf);
    Frames(1);
    // Cleared so that the message can only come from the late update on the next line. Its wording
    // does not match the name of the field.
    logs.Clear();
    player->DoLateUpdate();
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Info, "rightLegCharacterTf cannot be null!"));

    scene().Destroy(balloon->gameObject());
    Frames(1);
    // Nothing is checked from here on. The test passes if init, loss, update and late update all
    // run without a balloon.
    player->DoLateUpdate();
    player->DoInit();
    player->DoWaitGameOver();
    Update(5);
}

TEST_F(PlayerSteering, SkinChanges)
{
    // Re-announcing the current character turns it; the balloon stays.
    const float facing = character->transform().localScale().x;
    // The item is a new object with the same contents, so the current skin is recognised by its
    // data and not by its address. The turn is a change of sign in the x scale.
    CharacterDatas::OnChanged.Raise(CharacterItem("runner", "runner"), {});
    EXPECT_EQ(character->transform().localScale().x, -facing);
    const Platform::Vector3 balloonPlace = balloon->transform().localPosition();
    BalloonDatas::OnChanged.Raise(BalloonItem("red", "red"), {});
    EXPECT_EQ(follower->Balloon.Get(), balloon);
    EXPECT_EQ(balloon->transform().localPosition(), balloonPlace);

    // A template without its script keeps the current skin.
    auto& broken = scene().CreateObject("BrokenTemplate");
    broken.SetActive(false);
    mover->characterTemplates["broken"] = &broken;
    CharacterDatas::OnChanged.Raise(CharacterItem("ghost", "broken"), {});
    // The message gives the name of the item, "ghost", although the template was looked up by its
    // prefab, "broken".
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "Character 'ghost' have no CharacterScript"));
    EXPECT_EQ(mover->Character.Get(), character);

    // A proper template replaces the skin at the start position and the rope
    // moves to its anchor.
    auto& fox = scene().CreateObject("FoxTemplate");
    // Inactive, so the template itself takes no part in the scene.
    fox.SetActive(false);
    auto* foxScript = fox.AddComponent<CharacterScript>();
    auto& foxLeg = scene().CreateObject("FoxLeg", &fox);
    foxScript->RopeTransform = &foxLeg;
    mover->characterTemplates["fox"] = &fox;
    // Moved off the centre first, to show that a change of skin also resets the player's position.
    drag->SetLocalX(2.0f);
    CharacterDatas::OnChanged.Raise(CharacterItem("fox", "fox"), {});
    CharacterScript* made = mover->Character.Get();
    ASSERT_NE(made, character);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->currentData->Name(), "fox");
    EXPECT_EQ(made->transform().parent(), &drag->transform());
    EXPECT_EQ(made->transform().localPosition(), Platform::Vector3(0.0f, 0.5f, 0.0f));
    // Only the size is compared, as the sign holds the direction the character faces.
    EXPECT_EQ(std::fabs(made->transform().localScale().x), 1.0f);
    EXPECT_NE(player->ropeCharacterTf.Get(), &foxLeg) << "the copy's own anchor";
    // The copy's anchor must hang below the copy. With the template's anchor the rope would stay
    // at an object that does not move with the player.
    EXPECT_EQ(player->ropeCharacterTf->transform().parent(), &made->transform());
    EXPECT_EQ(X(), 0.0f) << "back at the start pose";
    // The old skin is destroyed at the end of a frame, so it cannot be found any more only after
    // this one.
    Frames(1);
    EXPECT_EQ(scene().Find("Character"), nullptr) << "the old skin is gone";

    // Without a current item nothing is changed.
    made->currentData = nullptr;
    CharacterDatas::OnChanged.Raise(CharacterItem("runner", "runner"), {});
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "Character cannot be NULL"));
    EXPECT_EQ(mover->Character.Get(), made);
}

TEST_F(PlayerSteering, BalloonFollowsWithoutOvershoot)
{
    const Platform::Vector3 target = drag->transform().position();
    // DoInit has already placed the follower 1.5 above its target, with the balloon another 1.25
    // above the follower.
    EXPECT_EQ(follower->transform().position(), target + Platform::Vector3(0.0f, 1.5f, 0.0f));
    EXPECT_EQ(balloon->transform().localPosition(), Platform::Vector3(0.0f, 1.25f, 0.0f));

    player->DoPlayGame();
    drag->SetLocalX(3.0f);
    float last = follower->transform().position().x;
    for (int i = 0; i < 120; ++i)
    {
        Frames(1);
        Update();
        const float x = follower->transform().position().x;
        // Never stepping back and never passing 3 rules out a swing around the target, which a
        // check of the final position alone would miss.
        EXPECT_GE(x, last) << "frame " << i;
        EXPECT_LE(x, 3.0f) << "frame " << i;
        last = x;
    }
    EXPECT_NEAR(last, 3.0f, 1e-3f);
    // The follower moves sideways while its height above the target stays at 1.5.
    EXPECT_NEAR(follower->transform().position().y, target.y + 1.5f, 1e-5f);

    player->DoPauseGame();
    drag->SetLocalX(-3.0f);
    Frames(1);
    Update(10);
    EXPECT_NEAR(follower->transform().position().x, 3.0f, 1e-3f) << "no follow while paused";
}

TEST_F(PlayerSteering, ABoundSliderSetsTheDragSpeed)
{
    auto& settings = scene().CreateObject("DragSpeedSlider");
    auto* slider = settings.AddComponent<UISlider>();
    slider->scaleValue = 0.1f;
    slider->SetValue(20.0f);
    auto& other = scene().CreateObject("OtherDrag");
    // Kept inactive until the slider is assigned, so the controller finds it there when it comes
    // alive.
    other.SetActive(false);
    auto* bound = other.AddComponent<PlayerDragController>();
    bound->dragSliderUI = slider;
    other.SetActive(true);
    EXPECT_EQ(bound->dragSpeed, 1.5f) << "the compiled default until the first frame";
    Frames(1);
    // The slider's value times its scale: 20 * 0.1 = 2. A later change to 5 gives 0.5 at once,
    // without another frame.
    EXPECT_FLOAT_EQ(bound->dragSpeed, 2.0f);
    slider->SetValue(5.0f);
    EXPECT_FLOAT_EQ(bound->dragSpeed, 0.5f);
    EXPECT_EQ(bound->gameCamera->gameObject().tag(), "TouchCamera");
}

// Has no scene set-up of its own, so no touch camera exists.
class PlayerSteeringWithoutCamera : public TestSupport::EngineFixture
{
};

TEST_F(PlayerSteeringWithoutCamera, ReportsTheMissingTouchCamera)
{
    TestSupport::LogCapture logs;
    auto* drag = scene().CreateObject("Drag").AddComponent<PlayerDragController>();
    Frames(1);
    EXPECT_TRUE(logs.Contains("Cannot find TouchCamera in Scene."));
    // Switched on by hand, so the player stays at 0 for want of a camera and not because steering
    // is off.
    drag->isActive = true;
    drag->TouchPanelEventScript_OnDragBeginHandle({10.0f, 10.0f, 0.0f});
    // A long stroke of 490 pixels, passed straight to the handler. Without a camera it cannot be
    // turned into world units and has to leave the player where it is.
    drag->TouchPanelEventScript_OnDragHandle({500.0f, 10.0f, 0.0f});
    drag->DoUpdate(0.0f, kDt);
    EXPECT_EQ(drag->transform().localPosition().x, 0.0f);
}

} // namespace
