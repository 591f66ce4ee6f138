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
//   6. the cameras, tagged "GameCamera" and "TouchCamera";
//   7. the core, with the player, road, candy, trap and scenery managers
//      below it and the piece templates they spawn;
//   8. the music manager with its source.
// Every value the scene chooses stands in GameplaySceneValues, with the
// reason for it.
#include "gameplay/CandyManager.h"
#include "gameplay/DelayAction.h"
#include "gameplay/EnviroimentManager.h"
#include "gameplay/FeedbackManager.h"
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameLevelManager.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/PlayerDragController.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/RoadManager.h"
#include "gameplay/TouchPanelEventScript.h"
#include "gameplay/TrapManager.h"
#include "gameplay/TriggerManager.h"
#include "music/MusicManager.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <vector>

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

    // A road strip spans every lane the drag can reach (the drag range is
    // +-5) and is thin along the road, so it is entered and left at its
    // piece's height.
    Platform::Vector2 stripSize{12.0f, 0.1f};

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

    // Cameras look along +z at the road from behind, the game camera a
    // little above the player's start. The touch camera only maps touches:
    // orthographic, so a finger's sideways travel maps to the world the same
    // way anywhere on the screen (a screen's width is 5.6 units, 39 units of
    // drag at the drag gain of 7).
    Platform::Vector3 gameCameraPosition{0.0f, 3.0f, -10.4f};
    Platform::Vector3 touchCameraPosition{0.0f, 0.0f, -10.4f};
    float touchCameraSize = 5.0f;

    // The garbage collider trails the character by this much along the
    // road, below the screen: the pieces it meets have been passed and are
    // recycled, so a long song keeps a bounded number of pieces alive.
    float garbageDistance = -4.0f;

    // One scenery layer per debug switch, spawning every 3 s of song time.
    int sceneryLayers = 4;
    float sceneryInterval = 3.0f;
};

// What the builder made, for tools and tests.
struct GameplayScene
{
    GameStateManager* stateManager = nullptr;
    DelayAction* delayAction = nullptr;
    FeedbackManager* feedback = nullptr;
    TriggerManager* triggers = nullptr;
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
    // The player's two collider objects.
    Platform::GameObject* character = nullptr;
    Platform::GameObject* balloon = nullptr;

    // Creates the scene's objects in the order above. Call before the
    // engine loads.
    static GameplayScene Build(Platform::Scene& scene, const GameplaySceneValues& values = {});
};
