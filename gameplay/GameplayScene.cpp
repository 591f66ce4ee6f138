#include "gameplay/GameplayScene.h"

#include "data/DataManager.h"
#include "gameplay/AnimManager.h"
#include "gameplay/BalloonScript.h"
#include "gameplay/CharacterScript.h"
#include "gameplay/FeedbackListeners.h"
#include "gameplay/GameStatistics.h"
#include "gameplay/GameplayScenery.h"
#include "gameplay/Ignite.h"
#include "gameplay/PlayerDragController.h"
#include "gameplay/PlayerFollowController.h"
#include "gameplay/PlayerMoveController.h"
#include "gameplay/TouchPanelEventScript.h"
#include "gameplay/Trigger.h"
#include "platform/audio/AudioSource.h"
#include "platform/physics/Collider.h"

#include <string>

namespace
{

using Platform::GameObject;
using Platform::Scene;
using Platform::Vector2;
using Platform::Vector3;

// A record of a skin's look alone: its prefab, no name, so the first saved
// skin announced is always taken as a change.
template <typename Data> std::shared_ptr<Data> PlaceholderSkin(const SkinLook& look)
{
    auto data = std::make_shared<Data>();
    data->prefab = look.prefab;
    return data;
}

// A relay of kind I on object, firing once per activation.
template <typename I> I& Relay(GameObject& object)
{
    I& relay = *object.AddComponent<I>();
    relay.onlyOneExecution = true;
    return relay;
}

// Whether relay fires on its next Execute (its firing rule).
bool WillFire(const Ignite& relay)
{
    return !(relay.onlyOneExecution && relay.isExecuted) && relay.controller() != nullptr &&
           relay.controller()->isActive && relay.trigger() != nullptr;
}

// The character meeting a candy: judged like any contact, then the candy
// shrinks away.
class CandyEatenRelay final : public IgnitePlayerMainEnter2D
{
public:
    void Execute(GameObject& target) override
    {
        const bool fires = WillFire(*this);
        IgnitePlayerMainEnter2D::Execute(target);
        if (auto* candy = dynamic_cast<CandyController*>(controller()); fires && candy != nullptr)
        {
            candy->OnPlayerEnter();
        }
    }
};

// A piece that the garbage collider behind the player reaches has been
// passed: it is finished, and its manager recycles it at its next update.
class GarbageRelay final : public IgniteGarbageEnter2D
{
public:
    void Execute(GameObject& target) override
    {
        const bool fires = WillFire(*this);
        IgniteGarbageEnter2D::Execute(target);
        if (fires)
        {
            controller()->isActive = false;
        }
    }
};

GameObject& StripTemplate(Scene& scene, const GameplaySceneValues& values)
{
    GameObject& root = scene.CreateTemplate("RoadStrip");
    root.AddComponent<RoadController>();
    auto& box = *root.AddComponent<Platform::BoxCollider2D>();
    box.size = values.stripSize;
    // The strip begins at its piece's height.
    box.offset = Vector2{0.0f, values.stripSize.y * 0.5f};
    Relay<IgnitePlayerMainEnter2D>(root);
    Relay<IgnitePlayerMainExit2D>(root);
    Relay<GarbageRelay>(root);
    root.AddComponent<Trigger>();
    GameObject& plank = scene.CreateObject("Plank", &root);
    auto& picture =
        GameplayScenery::Picture(plank, "road_strip_day", Platform::Color::White(), values.stripOrder);
    picture.drawMode = Platform::SpriteDrawMode::Sliced;
    picture.size = values.stripPictureSize;
    return root;
}

GameObject& CandyTemplate(Scene& scene, const GameplaySceneValues& values)
{
    GameObject& root = scene.CreateTemplate("Candy");
    auto& candy = *root.AddComponent<CandyController>();
    root.AddComponent<AnimManager>();
    GameObject& model = scene.CreateObject("Model", &root);
    candy.modelTf = &model.transform();
    // The picture below the model, so the model's own scale stays the
    // eating animation's.
    GameObject& picture = scene.CreateObject("Picture", &model);
    picture.transform().SetLocalScale(Vector3::One() * values.candyPictureScale);
    GameplayScenery::Picture(picture, "candy_red", Platform::Color::White(), values.pieceOrder);
    auto& box = *root.AddComponent<Platform::BoxCollider2D>();
    box.size = Vector2{values.candyWidth, values.candyDepth};
    box.offset = Vector2{0.0f, values.candyDepth * 0.5f};
    Relay<CandyEatenRelay>(root);
    Relay<GarbageRelay>(root);
    root.AddComponent<Trigger>();
    return root;
}

GameObject& TrapTemplate(Scene& scene, const std::string& name, const GameplaySceneValues& values)
{
    GameObject& root = scene.CreateTemplate(name);
    auto& trap = *root.AddComponent<TrapRotation>();
    root.AddComponent<AnimManager>();
    GameObject& model = scene.CreateObject("Model", &root);
    trap.modelTf = &model.transform();
    GameObject& picture = scene.CreateObject("Picture", &model);
    picture.transform().SetLocalScale(Vector3::One() * values.trapPictureScale);
    GameplayScenery::Picture(picture, "trap", Platform::Color::White(), values.pieceOrder);
    root.AddComponent<Platform::CircleCollider2D>()->radius = values.trapRadius;
    Relay<IgnitePlayerMainEnter2D>(root);
    Relay<IgnitePlayerSubEnter2D>(root);
    Relay<GarbageRelay>(root);
    root.AddComponent<Trigger>();
    return root;
}

GameObject& SceneryTemplate(Scene& scene, const std::string& name)
{
    GameObject& root = scene.CreateTemplate(name);
    auto& piece = *root.AddComponent<EnviroimentController>();
    root.AddComponent<AnimManager>();
    piece.sprite = root.AddComponent<Platform::SpriteRenderer>();
    return root;
}

Platform::Camera& CameraObject(Scene& scene, const char* tag, Vector3 position)
{
    GameObject& object = scene.CreateObject(tag);
    object.SetTag(tag);
    object.transform().SetPosition(position);
    return *object.AddComponent<Platform::Camera>();
}

} // namespace

GameplayScene GameplayScene::Build(Platform::Scene& scene, const GameplaySceneValues& values)
{
    GameplayScene made;

    GameObject& state = scene.CreateObject("GameStateManager");
    made.stateManager = state.AddComponent<GameStateManager>();
    made.delayAction = scene.CreateObject("DelayAction").AddComponent<DelayAction>();

    GameObject& feedback = scene.CreateObject("FeedbackManager");
    made.feedback = feedback.AddComponent<FeedbackManager>();

    made.triggers = scene.CreateObject("TriggerManager").AddComponent<TriggerManager>();
    made.statistics = scene.CreateObject("GameStatistics").AddComponent<GameStatistics>();
    GameObject& level = scene.CreateObject("GameLevelManager");
    made.level = level.AddComponent<GameLevelManager>();
    // Speed rises evenly over the catalogue; lanes widen evenly over a song.
    made.level->diffLevel = Platform::Curve::Linear(0.0f, 1.0f);
    made.level->diffProcess = Platform::Curve::Linear(0.0f, 1.0f);

    // The rig follows the player and carries the framing animator; the
    // camera is its lens, moved by the framing clips.
    GameObject& rig = scene.CreateObject("CameraRig");
    rig.transform().SetPosition(values.gameCameraPosition);
    made.gameCamera = &CameraObject(scene, "GameCamera", values.gameCameraPosition);
    made.gameCamera->gameObject().SetParent(&rig, false);
    made.gameCamera->transform().SetLocalPosition(Vector3::Zero());
    made.gameCamera->fieldOfView = values.gameCameraFieldOfView;
    // Drawn over the backdrop camera's picture, without the backdrop.
    made.gameCamera->clearFlags = Platform::CameraClearFlags::Nothing;
    made.gameCamera->cullingMask = Platform::Camera::AllLayers & ~(1u << values.backdropLayer);
    auto* framing = rig.AddComponent<Platform::Animator>();
    framing->controller = GameplayScenery::FramingClips(values);
    made.cameraFraming = rig.AddComponent<CameraAnimator>();
    made.cameraFollow = rig.AddComponent<CameraController>();
    made.cameraFollow->cameraTransform = &rig.transform();
    made.cameraFollow->followDeltaX = values.cameraFollowShareX;
    made.touchCamera = &CameraObject(scene, "TouchCamera", values.touchCameraPosition);
    made.touchCamera->orthographic = true;
    made.touchCamera->orthographicSize = values.touchCameraSize;
    // It only maps touches: it draws nothing and clears nothing.
    made.touchCamera->cullingMask = 0;
    made.touchCamera->clearFlags = Platform::CameraClearFlags::Nothing;
    made.touchPanel = scene.CreateObject("TouchPanel").AddComponent<TouchPanelEventScript>();

    GameObject& coreObject = scene.CreateObject("GameCoreManager");
    made.core = coreObject.AddComponent<GameCoreManager>();
    made.core->minSpeed = values.minSpeed;
    made.core->maxSpeed = values.maxSpeed;

    // The player: mover (forward motion) > drag (sideways) > character,
    // and beside the mover the balloon, following the drag object, and the
    // rope between them.
    GameObject& playerObject = scene.CreateObject("Player", &coreObject);
    made.player = playerObject.AddComponent<PlayerManager>();
    made.player->priority = values.playerPriority;
    GameObject& mover = scene.CreateObject("Mover", &playerObject);
    mover.AddComponent<Platform::Rigidbody2D>();
    auto* move = mover.AddComponent<PlayerMoveController>();
    GameObject& dragObject = scene.CreateObject("Drag", &mover);
    auto* drag = dragObject.AddComponent<PlayerDragController>();
    drag->gameCamera = made.touchCamera;
    drag->dragRangeX = values.dragRangeX;
    // The current character, made from its skin template; the others wait
    // in the mover's map for a change of skin.
    for (const SkinLook& look : values.characters)
    {
        move->characterTemplates[look.prefab] =
            GameplayScenery::CharacterTemplate(scene, values, look).handle();
    }
    const auto currentCharacter = DataManager::CurrentCharacter();
    const SkinLook character =
        GameplayScenery::Pick(values.characters, currentCharacter ? currentCharacter->prefab : "");
    if (!move->characterTemplates[character.prefab])
    {
        move->characterTemplates[character.prefab] =
            GameplayScenery::CharacterTemplate(scene, values, character).handle();
    }
    made.character = &scene.Instantiate(*move->characterTemplates[character.prefab], &dragObject);
    auto* characterSkin = made.character->GetComponent<CharacterScript>();
    // Built before the saved game is read, the character starts as a record
    // of its look alone, which start-up's announcement of the saved current
    // one replaces (a skin without a record would refuse every change).
    characterSkin->currentData =
        currentCharacter ? currentCharacter : PlaceholderSkin<CharacterData>(character);
    GameObject& leg = *characterSkin->RopeTransform;
    // Behind the character, out of sight: what it reaches has been passed.
    GameObject& garbage = scene.CreateObject("Garbage", &mover);
    garbage.SetTag(std::string(ColliderTag::Garbage));
    garbage.transform().SetLocalPosition({0.0f, values.garbageDistance, 0.0f});
    garbage.AddComponent<Platform::BoxCollider2D>()->size = Vector2{40.0f, 1.0f};

    GameObject& followerObject = scene.CreateObject("BalloonFollower", &playerObject);
    auto* follower = followerObject.AddComponent<PlayerFollowController>();
    follower->followTarget = &dragObject;
    follower->BalloonParentTf = &followerObject;
    for (const SkinLook& look : values.balloons)
    {
        follower->balloonTemplates[look.prefab] =
            GameplayScenery::BalloonTemplate(scene, values, look).handle();
    }
    const auto currentBalloon = DataManager::CurrentBalloon();
    const SkinLook balloon =
        GameplayScenery::Pick(values.balloons, currentBalloon ? currentBalloon->prefab : "");
    if (!follower->balloonTemplates[balloon.prefab])
    {
        follower->balloonTemplates[balloon.prefab] =
            GameplayScenery::BalloonTemplate(scene, values, balloon).handle();
    }
    made.balloon = &scene.Instantiate(*follower->balloonTemplates[balloon.prefab], &followerObject);
    auto* balloonSkin = made.balloon->GetComponent<BalloonScript>();
    balloonSkin->currentData = currentBalloon ? currentBalloon : PlaceholderSkin<BalloonData>(balloon);
    GameObject& bottom = *balloonSkin->RopeTransfrom;
    follower->Balloon = balloonSkin;

    GameObject& ropeObject = scene.CreateObject("Rope", &playerObject);
    auto* rope = ropeObject.AddComponent<Platform::SpriteRenderer>();
    rope->drawMode = Platform::SpriteDrawMode::Sliced;

    move->dragCtrl = drag;
    move->Character = characterSkin;
    made.player->main = move;
    made.player->sub = follower;
    made.player->ropeSpriteRenderer = rope;
    made.player->ropeCharacterTf = &leg;
    made.player->ropeBalloonTf = &bottom;
    made.drag = drag;

    GameObject& roadObject = scene.CreateObject("RoadManager", &coreObject);
    // The template is set before the manager's creation hook makes its pool.
    auto* road = roadObject.AddComponent<RoadManager>();
    road->roadPrefab = StripTemplate(scene, values).handle();
    road->priority = values.roadPriority;
    made.road = road;

    GameObject& candyObject = scene.CreateObject("CandyManager", &coreObject);
    auto* candies = candyObject.AddComponent<CandyManager>();
    candies->candyPrefab = CandyTemplate(scene, values).handle();
    candies->priority = values.candyPriority;
    made.candies = candies;

    GameObject& trapObject = scene.CreateObject("TrapManager", &coreObject);
    auto* traps = trapObject.AddComponent<TrapManager>();
    traps->trapNormalL2RPrefab = TrapTemplate(scene, "TrapNormalL2R", values).handle();
    traps->trapNormalR2LPrefab = TrapTemplate(scene, "TrapNormalR2L", values).handle();
    traps->trapSpecialL2RPrefab = TrapTemplate(scene, "TrapSpecialL2R", values).handle();
    traps->trapSpecialR2LPrefab = TrapTemplate(scene, "TrapSpecialR2L", values).handle();
    traps->priority = values.trapPriority;
    made.traps = traps;

    static const char* const layerNames[] = {"CloudNear", "CloudFar", "RockNear", "RockFar"};
    for (int i = 0; i < values.sceneryLayers && i < 4; ++i)
    {
        GameObject& layerObject = scene.CreateObject(layerNames[i], &coreObject);
        // Far layers lie behind the road (z above 0) and are seen in depth.
        layerObject.transform().SetLocalPosition({0.0f, 0.0f, (i % 2 == 1) ? 20.0f : 0.0f});
        GameObject& top = scene.CreateObject("Top", &layerObject);
        top.transform().SetLocalPosition({0.0f, 12.0f, 0.0f});
        auto* layer = layerObject.AddComponent<EnviroimentManager>();
        layer->topPos = &top.transform();
        layer->enviPrefabs = {SceneryTemplate(scene, std::string(layerNames[i]) + "A").handle(),
                              SceneryTemplate(scene, std::string(layerNames[i]) + "B").handle()};
        layer->spawnInterval = values.sceneryInterval;
        layer->spriteOrderInLayer = -10 - i;
        layer->gameCameraTransform = &made.gameCamera->transform();
        layer->priority = values.sceneryPriority - i;
        made.scenery.push_back(layer);
    }

    // The theme: its manager on the backdrop camera, under the core so that
    // the backdrop of the live theme is among the managers the core drives.
    GameObject& themeObject = scene.CreateObject("ThemeManager", &coreObject);
    themeObject.transform().SetPosition(values.gameCameraPosition);
    auto* themeCamera = themeObject.AddComponent<Platform::Camera>();
    themeCamera->depth = values.themeCameraDepth;
    themeCamera->cullingMask = 1u << values.backdropLayer;
    made.themes = themeObject.AddComponent<ThemeManager>();
    GameObject& backdropPiece = GameplayScenery::BackdropPieceTemplate(scene, values);
    for (const SkinLook& look : values.themes)
    {
        made.themes->themeTemplates[look.prefab] =
            GameplayScenery::ThemeTemplate(scene, values, look, backdropPiece).handle();
    }
    const auto currentTheme = DataManager::CurrentTheme();
    const SkinLook theme = GameplayScenery::Pick(values.themes, currentTheme ? currentTheme->prefab : "");
    if (!made.themes->themeTemplates[theme.prefab])
    {
        made.themes->themeTemplates[theme.prefab] =
            GameplayScenery::ThemeTemplate(scene, values, theme, backdropPiece).handle();
    }
    made.themes->themePrefab = made.themes->themeTemplates[theme.prefab];
    made.themes->currentTheme = scene.Instantiate(*made.themes->themePrefab, &themeObject).handle();

    // The camera follows the drag object: forward with the run (sideways
    // by cameraFollowShareX).
    made.cameraFollow->targetFollow = &dragObject.transform();

    made.core->roadManager = made.road;
    made.core->candyManager = made.candies;
    made.core->trapManager = made.traps;
    made.core->player = made.player;

    // The judgement reaches the scoring hooks through the bus.
    const auto bind = [&scene, &feedback, core = made.core->handle<GameCoreManager>()](
                          FeedbackState fs, void (*hook)(GameCoreManager&))
    {
        auto* listener = scene.CreateObject("On" + std::to_string(static_cast<int>(fs)), &feedback)
                             .AddComponent<FeedbackListener>();
        listener->feedbackState = fs;
        listener->delay = 0.0f;
        listener->listenEvents.Bind(
            [core, hook]
            {
                if (GameCoreManager* live = core.Get())
                {
                    hook(*live);
                }
            });
    };
    bind(FeedbackState::ActionPerfect, [](GameCoreManager& core) { core.DoPerfect(); });
    bind(FeedbackState::ActionNormal, [](GameCoreManager& core) { core.DoNormal(); });
    bind(FeedbackState::ActionHit, [](GameCoreManager& core) { core.DoHit(); });
    bind(FeedbackState::ActionMiss, [](GameCoreManager& core) { core.DoMiss(); });
    bind(FeedbackState::Checkpoint_1, [](GameCoreManager& core) { core.DoCheckpoint(1); });
    bind(FeedbackState::Checkpoint_2, [](GameCoreManager& core) { core.DoCheckpoint(2); });
    bind(FeedbackState::Checkpoint_3, [](GameCoreManager& core) { core.DoCheckpoint(3); });

    GameObject& musicObject = scene.CreateObject("MusicManager");
    made.musicSource = musicObject.AddComponent<Platform::AudioSource>();
    made.music = musicObject.AddComponent<MusicManager>();
    return made;
}
