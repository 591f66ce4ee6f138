#pragma once
// The gameplay scene, assembled in code: the one place that says which
// objects a run needs, in which order they are created, how the feedback
// bus reaches the core's scoring hooks and what size every collider has.
//
// Creation order matters, because components subscribe to the state
// changes in the order they reach their hooks:
//   1. the state manager;
//   2. the delay queue, before the core (it empties itself first on Init,
//      so the pieces a continue queues in the core's Init survive);
//   3. the feedback bus, with one listener per judgement bound to the
//      core's DoPerfect, DoNormal, DoHit, DoMiss and DoCheckpoint(n), all
//      without delay;
//   4. the trigger relay;
//   5. the level manager with its two curves;
//   6. the cameras, tagged "GameCamera" and "TouchCamera", the game camera
//      as the lens of a rig that follows the player and frames each screen,
//      the touch camera drawing nothing;
//   7. the core, with the player, road, candy, trap and scenery managers
//      below it and the piece templates they spawn, the current character
//      and balloon made from their skin templates, and the theme manager
//      on the backdrop's own camera with the current theme (its backdrop,
//      menu hills and light) made from its template; every catalogue row's
//      prefab names a template;
//   8. the music manager with its source.
// Every value the scene chooses stands in GameplaySceneValues, with the
// reason for it.
#include "gameplay/CameraAnimator.h"
#include "gameplay/CameraController.h"
#include "gameplay/CandyManager.h"
#include "gameplay/DelayAction.h"
#include "gameplay/EnviroimentManager.h"
#include "gameplay/FeedbackManager.h"
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameLevelManager.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "gameplay/PlayerDragController.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/RoadManager.h"
#include "gameplay/ThemeManager.h"
#include "gameplay/TouchPanelEventScript.h"
#include "gameplay/TrapManager.h"
#include "gameplay/TriggerManager.h"
#include "music/MusicManager.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <string>
#include <vector>

// The look of one skin or theme template: its catalogue prefab name and tint.
struct SkinLook
{
    std::string prefab;
    Platform::Color tint = Platform::Color::White();
};

struct GameplaySceneValues
{
    // Speed range of the run, spread over the catalogue by the level curve:
    // 6 to 9 units of road per second keeps notes a quarter second apart at
    // least 1.5 units apart, and stays far below the 120 units per second at
    // which contacts could be stepped over.
    Platform::Vector3 minSpeed{0.0f, 6.0f, 0.0f};
    Platform::Vector3 maxSpeed{0.0f, 9.0f, 0.0f};

    // Manager priorities (higher first): the player moves before the pieces
    // it meets are updated, then road, candies, traps, then the scenery
    // layers in the order of the debug switches (cloud near, cloud far, rock
    // near, rock far at positions 0 to 3).
    int playerPriority = 100;
    int roadPriority = 90;
    int candyPriority = 80;
    int trapPriority = 70;
    int sceneryPriority = 50;

    // The character's collider: a small circle, so that a candy's contact
    // height is set by the candy's collider, not by the character's size.
    float characterRadius = 0.1f;
    // The balloon's collider, about the size of the balloon picture.
    float balloonRadius = 0.3f;

    // A road strip spans every lane the drag can reach (dragRangeX) and begins at its piece's height, so it
    // is entered there. It reaches 1 unit along the road: the character leaves the last strip (which writes
    // the accuracy) at least 8 frames after reaching it, after the last candy's judgement (the queue's frame
    // plus 0.05 s) is in.
    Platform::Vector2 stripSize{12.0f, 1.0f};

    // The candy's collider is a box that begins at the candy's own height
    // and reaches candyDepth ahead of it. A character that is in the lane
    // meets it at the candy's height (off = the character's radius, well
    // inside the 0.3 perfect window); one that slides in late meets it
    // farther ahead, and beyond 0.3 the judgement is normal.
    float candyWidth = 1.0f;
    float candyDepth = 1.0f;

    // A trap is a small circle: trap points lie a lane's spacing beside the
    // road, and a trap must not reach the balloon of a player who keeps to
    // the road.
    float trapRadius = 0.3f;

    // The field the player is steered across, and the view that shows it.
    // The drag keeps the player within +-5: the outer lanes lie two lane
    // spacings out, and the widest spacing is 2.5.
    float dragRangeX = 5.0f;
    // Cameras look along +z at the road from behind, 10.4 units in front of
    // it, the game camera a little above the player's start: with the view
    // below (12 units up and down at the road) the screen's top edge is 15
    // units ahead, about where the fifth piece ahead is spawned on a song
    // of half-second notes, so the road does not visibly grow at the top.
    Platform::Vector3 gameCameraPosition{0.0f, 3.0f, -10.4f};
    // The narrowest window is portrait (540 x 960, 9:16). At 98 degrees the
    // view there is 2 x 6.73 units wide at the road: the whole field and
    // 1.73 to spare either side. The character is 0.64 wide either side of
    // its place (1 with its mouth wide open) and, tilted in a quick swing,
    // needs 94 degrees; the balloon is narrower. Square and wide windows
    // only see more.
    float gameCameraFieldOfView = 98.0f;
    // So the camera stays on the road's axis sideways: the view already
    // holds the field, and a camera drifting after the player (it lags 1.4 s
    // behind) would carry a quick swing to the other edge out of view.
    float cameraFollowShareX = 0.0f;
    // The touch camera only maps touches: orthographic, so a finger's
    // sideways travel maps to the world the same way anywhere on the
    // screen. Half height 1.3 makes a portrait window 1.46 units wide, 10.2
    // units of drag at the drag gain of 7: a finger or mouse moved across
    // the window's width sweeps the whole field (a wider window in part of
    // its width), where at half height 5 a quarter of it (137 pixels) did.
    Platform::Vector3 touchCameraPosition{0.0f, 0.0f, -10.4f};
    float touchCameraSize = 1.3f;

    // The garbage collider trails the character by this much along the
    // road, below the screen (the view's lower edge is 9 units below the
    // player): the pieces it meets have been passed and are recycled, so a
    // long song keeps a bounded number of pieces alive.
    float garbageDistance = -11.0f;

    // One scenery layer per debug switch, spawning every 3 s of song time.
    int sceneryLayers = 4;
    float sceneryInterval = 3.0f;

    // --- Presentation ---------------------------------------------------

    // One template per catalogue row, named by the rows' prefab names, each
    // with its own tint so that a change of skin or theme is seen at once.
    std::vector<SkinLook> characters = {
        {"characters/runner", {1.0f, 0.85f, 0.4f, 1.0f}},
        {"characters/fox", {1.0f, 0.55f, 0.2f, 1.0f}},
        {"characters/robot", {0.7f, 0.8f, 0.9f, 1.0f}},
        {"characters/ninja", {0.35f, 0.35f, 0.45f, 1.0f}},
    };
    std::vector<SkinLook> balloons = {
        {"balloons/red", {1.0f, 0.42f, 0.54f, 1.0f}},
        {"balloons/star", {1.0f, 0.9f, 0.3f, 1.0f}},
        {"balloons/gold", {0.95f, 0.75f, 0.2f, 1.0f}},
    };
    std::vector<SkinLook> themes = {
        {"themes/dusk", {1.0f, 0.8f, 0.7f, 1.0f}},
        {"themes/ocean", {0.6f, 0.85f, 1.0f, 1.0f}},
        {"themes/neon", {0.8f, 0.5f, 1.0f, 1.0f}},
    };
    // The character's body sways by this much in its idle bob: visible, yet
    // small beside its 0.1 collider radius.
    float idleBob = 0.06f;
    // The mouth opens to this scale for a candy and snaps shut on it.
    float mouthOpenScale = 1.4f;

    // The camera framing per screen, as offsets of the lens in the rig: a
    // little higher on the main screen to show the character, closer on the
    // result and the continue offer.
    Platform::Vector3 framingMain{0.0f, 1.0f, 0.0f};
    Platform::Vector3 framingResult{0.0f, 0.5f, 3.0f};
    Platform::Vector3 framingContinue{0.0f, 0.5f, 2.0f};
    // Framing moves take a third of a second: quick, but seen as a move.
    float framingTime = 0.33f;

    // The backdrop is seen by a camera of its own that never moves (the game
    // camera climbs with the run, the column sinks through this one's view
    // with the song): it stands where the game camera starts, draws before
    // it and sees only the backdrop's layer, which the game camera leaves
    // out.
    int backdropLayer = 8;
    float themeCameraDepth = -1.0f;
    // A piece fills the backdrop camera's view at the column's depth of 30
    // (about 19.5 x 34.6 units at 60 degrees), with room for a wide window.
    Platform::Vector2 backdropPieceSize{24.0f, 40.0f};
    // The column's bottom starts just below the view's lower edge and its
    // top ends just above the upper edge, so the view is always covered:
    // day at the start, night at the end of a song.
    Platform::Vector3 backdropBottom{0.0f, -18.0f, 30.0f};
    Platform::Vector3 backdropTop{0.0f, 18.0f, 30.0f};
    // Below every other sprite.
    int backdropOrder = -100;
    // The menu backdrop's hills sit around the start, switched off once the
    // camera has climbed 100 units away; checked once a second.
    float menuBackdropInterval = 1.0f;
    // The hills stand low in the start view, left and right of the road
    // (local to the backdrop camera, which stands where the game camera
    // starts). The game camera draws them: at its 98 degrees they stand at
    // half the depth (6.5) that suits 60 degrees, so that they fill the same
    // part of the screen (13 x tan 30 = 6.5 x tan 49).
    Platform::Vector3 hillLeft{-3.2f, -5.0f, 6.5f};
    Platform::Vector3 hillRight{3.2f, -5.0f, 6.5f};

    // Pieces of the road: a strip is a plank across every lane, shallower
    // than its collider so that consecutive notes read as separate planks;
    // candies and traps stand on it. Planks under pieces, pieces under the
    // character and balloon (order 10).
    Platform::Vector2 stripPictureSize{12.0f, 0.7f};
    int stripOrder = 0;
    int pieceOrder = 5;
    // The 128-pixel candy picture at about the candy's 1-unit width.
    float candyPictureScale = 0.8f;
    // The 128-pixel trap picture a little beyond its 0.3 radius, so a
    // near miss looks near.
    float trapPictureScale = 0.55f;
    // The sun shines down the road from above and behind the camera.
    Platform::Vector3 sunAngles{50.0f, -30.0f, 0.0f};

    // The crumbs of an eaten candy, from the character's mouth (14 of the
    // picture's 100 pixels a unit below its centre), over the mouth
    // (order 11).
    Platform::Vector3 crumbPlace{0.0f, -0.14f, 0.0f};
    int crumbOrder = 12;
    // A handful, seen at a glance without hiding the next candy.
    int crumbBurst = 10;
    // Gone within the 0.35 s before a quarter-second note's next burst is
    // likely (a new burst replaces what is left).
    float crumbLifetime = 0.35f;
    // Thrown up and out of the mouth at 1.5 to 3 units a second, most
    // of a unit (80 pixels on a 960-pixel screen) before they fall back.
    float crumbMinSpeed = 1.5f;
    float crumbMaxSpeed = 3.0f;
    float crumbCone = 60.0f;
    // Pulled back down the screen, so they read as crumbs that drop.
    Platform::Vector3 crumbGravity{0.0f, -9.0f, 0.0f};
    // Crumbs of 18 to 8 hundredths of a unit (14 to 6 pixels), fading out,
    // so that they dwindle rather than vanish.
    float crumbStartSize = 0.18f;
    float crumbEndSize = 0.08f;
    Platform::Color crumbStartColor{1.0f, 1.0f, 1.0f, 1.0f};
    Platform::Color crumbEndColor{1.0f, 1.0f, 1.0f, 0.0f};
};

// What the builder made, for tools and tests.
struct GameplayScene
{
    GameStateManager* stateManager = nullptr;
    DelayAction* delayAction = nullptr;
    FeedbackManager* feedback = nullptr;
    TriggerManager* triggers = nullptr;
    GameStatistics* statistics = nullptr;
    GameLevelManager* level = nullptr;
    Platform::Camera* gameCamera = nullptr;
    Platform::Camera* touchCamera = nullptr;
    TouchPanelEventScript* touchPanel = nullptr;
    PlayerDragController* drag = nullptr;
    GameCoreManager* core = nullptr;
    PlayerManager* player = nullptr;
    RoadManager* road = nullptr;
    CandyManager* candies = nullptr;
    TrapManager* traps = nullptr;
    std::vector<EnviroimentManager*> scenery;
    MusicManager* music = nullptr;
    Platform::AudioSource* musicSource = nullptr;
    // The player's two collider objects: the current character and balloon.
    Platform::GameObject* character = nullptr;
    Platform::GameObject* balloon = nullptr;
    // The presentation: the camera's follow and framing, the theme swap with
    // the live theme, and the skin templates by prefab name.
    CameraController* cameraFollow = nullptr;
    CameraAnimator* cameraFraming = nullptr;
    ThemeManager* themes = nullptr;

    // Creates the scene's objects in the order above. Call before the
    // engine loads.
    static GameplayScene Build(Platform::Scene& scene, const GameplaySceneValues& values = {});
};
