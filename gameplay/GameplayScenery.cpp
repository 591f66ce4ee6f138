/*
 * Builds the scene's templates and animator controllers in code. Each template function makes a
 * root, hangs named children under it and stores pointers to them in the scripts it adds. Clip
 * tracks reach their objects by child path, so the names given to CreateObject and the paths
 * written in the clips must change together. Pictures come through Art and may be null. A theme
 * refers to the backdrop piece template, so that one has to be created first.
 */
#include "gameplay/GameplayScenery.h"

#include "gameplay/BackgroundMain.h"
#include "gameplay/BackgroundManager.h"
#include "gameplay/BalloonScript.h"
#include "gameplay/CharacterAnim.h"
#include "gameplay/CharacterScript.h"
#include "gameplay/Ignite.h"
#include "gameplay/LightManager.h"
#include "platform/io/Resources.h"
#include "platform/physics/Collider.h"
#include "platform/render/Animator.h"
#include "platform/render/DirectionalLight.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/SpriteResources.h"

using Platform::AnimationClip;
using Platform::AnimatorController;
using Platform::GameObject;
using Platform::Scene;
using Platform::Vector3;

namespace
{

using SpritePtr = std::shared_ptr<const Platform::Sprite>;

// Starts a clip without tracks. The length is given apart from the keys, so a change to one needs
// the other: Idle is 0.5 long and its last body key is at 0.5.
std::shared_ptr<AnimationClip> Clip(std::string name, float length, bool loop)
{
    auto clip = std::make_shared<AnimationClip>();
    clip->name = std::move(name);
    clip->length = length;
    clip->loop = loop;
    return clip;
}

// The reference points into the clip's track vector, and another Track call on the same clip may
// move the elements. Finish filling one track before adding the next, as CharacterClips does with
// Body before Body/Mouth.
Platform::AnimationTrack& Track(AnimationClip& clip, std::string path)
{
    clip.tracks.push_back({});
    clip.tracks.back().path = std::move(path);
    return clip.tracks.back();
}

} // namespace

SpritePtr GameplayScenery::Art(std::string_view name)
{
    // Existence is tested first, so a missing picture gives null without Load being called.
    const std::string path = "Sprites/" + std::string(name);
    return Platform::Resources::Exists(path) ? Platform::SpriteResources::Load(path) : nullptr;
}

SpritePtr GameplayScenery::Art(std::string_view name, Platform::Sprite::Point pivot)
{
    // Makes a second sprite over the same texture and rectangle with only the pivot changed; a
    // missing picture stays null.
    const SpritePtr centred = Art(name);
    return centred ? Platform::Sprite::Create(centred->texture, centred->rect, pivot) : nullptr;
}

Platform::SpriteRenderer& GameplayScenery::Picture(GameObject& object, std::string_view art,
                                                   Platform::Color tint, int order)
{
    // The renderer is added even when the art is missing, so callers can use the returned
    // reference, and ThemeTemplate can fetch the component again later.
    auto& renderer = *object.AddComponent<Platform::SpriteRenderer>();
    renderer.sprite = Art(art);
    renderer.color = tint;
    renderer.sortingOrder = order;
    return renderer;
}

const SkinLook& GameplayScenery::Pick(const std::vector<SkinLook>& looks, const std::string& prefab)
{
    // Static, so that the reference returned for an empty list outlives the call. Otherwise the
    // result points into looks and lasts no longer than that vector's elements.
    static const SkinLook none;
    for (const SkinLook& look : looks)
    {
        if (look.prefab == prefab)
        {
            return look;
        }
    }
    return looks.empty() ? none : looks.front();
}

std::shared_ptr<AnimatorController> GameplayScenery::CharacterClips(const GameplaySceneValues& values)
{
    const SpritePtr closed = Art("character_mouth_closed");
    const SpritePtr open = Art("character_mouth_open");
    const SpritePtr wide = Art("character_mouth_wide");
    const Vector3 rest = Vector3::Zero();
    // The sad and failed poses are multiples of this bob: with an idleBob of 0.2, Sab dips to -0.3
    // and Fail ends at -0.4.
    const Vector3 up{0.0f, values.idleBob, 0.0f};
    const Vector3 shut = Vector3::One();
    const Vector3 gape{values.mouthOpenScale, values.mouthOpenScale, 1.0f};

    auto idle = Clip("Idle", 0.5f, true);
    // The first and last keys are equal, so the loop closes without a jump; MouthOpenLoop does the
    // same with gape.
    Track(*idle, "Body").localPosition = {{0.0f, rest}, {0.25f, up}, {0.5f, rest}};
    auto& idleMouth = Track(*idle, "Body/Mouth");
    // A single key at zero puts the mouth back to its resting scale and picture, whatever an open
    // state left behind.
    idleMouth.localScale = {{0.0f, shut}};
    idleMouth.sprite = {{0.0f, closed}};

    auto opening = Clip("MouthOpenStart", 0.1f, false);
    auto& openingMouth = Track(*opening, "Body/Mouth");
    // Ends on gape, the scale at which MouthOpenLoop begins, so the hand-over does not show as a
    // jump in size.
    openingMouth.localScale = {{0.0f, shut}, {0.1f, gape}};
    openingMouth.sprite = {{0.0f, open}};

    auto open_ = Clip("MouthOpenLoop", 0.4f, true);
    auto& openMouth = Track(*open_, "Body/Mouth");
    openMouth.localScale = {{0.0f, gape}, {0.2f, gape * 1.1f}, {0.4f, gape}};
    openMouth.sprite = {{0.0f, wide}};

    auto eat = Clip("Eat", 0.3f, false);
    auto& eatMouth = Track(*eat, "Body/Mouth");
    // Starts from the open mouth and ends shut with the closed picture, which is how Idle holds
    // the mouth when it follows.
    eatMouth.localScale = {{0.0f, gape}, {0.1f, {1.0f, 0.6f, 1.0f}}, {0.2f, gape}, {0.3f, shut}};
    eatMouth.sprite = {{0.0f, wide}, {0.1f, closed}, {0.2f, open}, {0.3f, closed}};

    // Sad and failed: the body sinks and squashes, the mouth shuts.
    auto sad = Clip("Sab", 0.6f, false);
    auto& sadBody = Track(*sad, "Body");
    sadBody.localPosition = {{0.0f, rest}, {0.15f, up * -1.5f}, {0.6f, rest}};
    sadBody.localScale = {{0.0f, shut}, {0.15f, {1.15f, 0.85f, 1.0f}}, {0.6f, shut}};
    Track(*sad, "Body/Mouth").sprite = {{0.0f, closed}};
    auto fail = Clip("Fail", 0.3f, false);
    auto& failBody = Track(*fail, "Body");
    // Unlike Sab there is no key back to rest, and the Fail state names no follower, so the body
    // stays down until another trigger.
    failBody.localPosition = {{0.0f, rest}, {0.3f, up * -2.0f}};
    failBody.localScale = {{0.0f, shut}, {0.3f, {1.2f, 0.8f, 1.0f}}};

    auto controller = std::make_shared<AnimatorController>();
    // The fourth field names the parameter that scales the playing rate, the last one the state
    // that follows when the clip ends. MouthOpenLoop and Fail leave the last empty and wait for a
    // trigger.
    controller->states = {
        {"Idle", idle, 1.0f, CharacterAnim::DragSpeed, ""},
        {"MouthOpenStart", opening, 1.0f, "", "MouthOpenLoop"},
        {"MouthOpenLoop", open_, 1.0f, "", ""},
        {"Eat", eat, 1.0f, "", "Idle"},
        {"Sab", sad, 1.0f, "", "Idle"},
        {"Fail", fail, 1.0f, "", ""},
    };
    for (const auto& state : controller->states)
    {
        // An empty source means any state, and the state's name doubles as the trigger, so
        // renaming a state also changes the trigger it answers to.
        controller->transitions.push_back({"", state.name, state.name});
    }
    controller->defaultState = "Idle";
    return controller;
}

std::shared_ptr<AnimatorController> GameplayScenery::FramingClips(const GameplaySceneValues& values)
{
    auto controller = std::make_shared<AnimatorController>();
    // Adds a state and the transition to it under one name, so a new framing needs just one more
    // call here.
    const auto framing = [&](const char* trigger, Vector3 offset)
    {
        auto clip = Clip(trigger, values.framingTime, false);
        // From the neutral framing to this one; held at the end.
        Track(*clip, "GameCamera").localPosition = {{0.0f, offset * 0.5f}, {values.framingTime, offset}};
        controller->states.push_back({trigger, clip, 1.0f, "", ""});
        controller->transitions.push_back({"", trigger, trigger});
    };
    framing("LoadMain", values.framingMain);
    framing("Main", values.framingMain);
    framing("LoadGame", Vector3::Zero());
    framing("InGame", Vector3::Zero());
    framing("Result", values.framingResult);
    framing("Continue", values.framingContinue);
    // InGame has a zero offset, so the lens sits at the rig's own origin until a trigger arrives.
    controller->defaultState = "InGame";
    return controller;
}

GameObject& GameplayScenery::CharacterTemplate(Scene& scene, const GameplaySceneValues& values,
                                               const SkinLook& look)
{
    GameObject& root = scene.CreateTemplate(look.prefab);
    // The tag must be on the object that has the collider: the Ignite relays compare the tag of
    // the touching collider's own object, not of its parents or children.
    root.SetTag(std::string(ColliderTag::Player));
    root.AddComponent<Platform::Rigidbody2D>();
    root.AddComponent<Platform::CircleCollider2D>()->radius = values.characterRadius;
    auto* skin = root.AddComponent<CharacterScript>();
    GameObject& leg = scene.CreateObject("RopeAnchor", &root);
    skin->RopeTransform = &leg;
    GameObject& body = scene.CreateObject("Body", &root);
    Picture(body, "character_mouth_closed", look.tint, 10);
    // As a child of Body the mouth follows its bob and squash, and the clips find it as
    // "Body/Mouth". Order 11 draws it over the body's 10.
    GameObject& mouth = scene.CreateObject("Mouth", &body);
    // The mouth pictures are the whole character with another mouth: tinted
    // as the body, or every character would look like the untinted one.
    auto& mouthSprite = Picture(mouth, "character_mouth_closed", look.tint, 11);
    GameObject& crumbs = scene.CreateObject("Crumbs", &root);
    crumbs.transform().SetLocalPosition(values.crumbPlace);
    auto* animator = root.AddComponent<Platform::Animator>();
    animator->controller = CharacterClips(values);
    // Idle bobs at full rate until the first sideways reading.
    animator->SetFloat(CharacterAnim::DragSpeed, 1.0f);
    auto* anim = root.AddComponent<CharacterAnim>();
    anim->anim = animator;
    anim->spriteMouth = &mouthSprite;
    // Three mouth pictures serve four expressions: smirk and sad share the closed one.
    anim->spriteEat = Art("character_mouth_wide");
    anim->spriteSmirk = Art("character_mouth_closed");
    anim->spriteSad = Art("character_mouth_closed");
    anim->spriteNone = Art("character_mouth_open");
    // Sits on a child of the root, so the crumbs leave from crumbPlace and the emitter does not
    // bob with Body.
    auto* eaten = crumbs.AddComponent<Platform::ParticleEffect>();
    eaten->sprite = Art("crumb");
    eaten->sortingOrder = values.crumbOrder;
    eaten->burst = values.crumbBurst;
    // One burst a candy, no stream.
    eaten->duration = 0.0f;
    eaten->lifetime = values.crumbLifetime;
    eaten->minSpeed = values.crumbMinSpeed;
    eaten->maxSpeed = values.crumbMaxSpeed;
    eaten->coneAngle = values.crumbCone;
    eaten->gravity = values.crumbGravity;
    eaten->startSize = values.crumbStartSize;
    eaten->endSize = values.crumbEndSize;
    eaten->startColor = values.crumbStartColor;
    eaten->endColor = values.crumbEndColor;
    anim->particleOnEat = eaten;
    skin->anim = anim;
    return root;
}

GameObject& GameplayScenery::BalloonTemplate(Scene& scene, const GameplaySceneValues& values,
                                             const SkinLook& look)
{
    GameObject& root = scene.CreateTemplate(look.prefab);
    // A different tag from the character's, so the balloon fires the PlayerSub relays and not the
    // Player ones.
    root.SetTag(std::string(ColliderTag::PlayerSub));
    root.AddComponent<Platform::Rigidbody2D>();
    root.AddComponent<Platform::CircleCollider2D>()->radius = values.balloonRadius;
    auto* skin = root.AddComponent<BalloonScript>();
    GameObject& main = scene.CreateObject("Main", &root);
    Picture(main, "balloon", look.tint, 10);
    skin->MainObject = &main;
    GameObject& bottom = scene.CreateObject("RopeAnchor", &root);
    // A fixed half unit below the centre, not derived from balloonRadius: it lies on the
    // collider's rim at a radius of 0.5, and another radius does not move it.
    bottom.transform().SetLocalPosition({0.0f, -0.5f, 0.0f});
    skin->RopeTransfrom = &bottom;
    return root;
}

GameObject& GameplayScenery::BackdropPieceTemplate(Scene& scene, const GameplaySceneValues& values)
{
    GameObject& root = scene.CreateTemplate("BackdropPiece");
    auto* piece = root.AddComponent<BackgroundObject>();
    root.SetLayer(values.backdropLayer);
    // No sprite is set here. The template fixes layer, order, draw mode and size, while the
    // pictures are listed in the theme's BackgroundManager.
    piece->spriteRenderer = root.AddComponent<Platform::SpriteRenderer>();
    piece->spriteRenderer->sortingOrder = values.backdropOrder;
    // Stretched to fill the view, whatever the picture's pixels.
    piece->spriteRenderer->drawMode = Platform::SpriteDrawMode::Sliced;
    piece->spriteRenderer->size = values.backdropPieceSize;
    return root;
}

GameObject& GameplayScenery::ThemeTemplate(Scene& scene, const GameplaySceneValues& values,
                                           const SkinLook& look, GameObject& backdropPiece)
{
    GameObject& root = scene.CreateTemplate(look.prefab);

    GameObject& backdrop = scene.CreateObject("Backdrop", &root);
    GameObject& column = scene.CreateObject("Column", &backdrop);
    GameObject& bottom = scene.CreateObject("Bottom", &backdrop);
    GameObject& top = scene.CreateObject("Top", &backdrop);
    // Bottom and Top have no renderer; they are marks whose transforms the manager receives below.
    bottom.transform().SetLocalPosition(values.backdropBottom);
    top.transform().SetLocalPosition(values.backdropTop);
    auto* manager = backdrop.AddComponent<BackgroundManager>();
    manager->priority = values.sceneryPriority - 10;
    manager->objPrefab = backdropPiece.handle();
    manager->root = &column.transform();
    manager->bottom = &bottom.transform();
    manager->top = &top.transform();
    // Day below, night above: the column darkens as the song climbs. Each
    // picture stands on its base, so that the next one stands on its top.
    manager->sprites = {Art("background_day", {0.5f, 0.0f}), Art("background_night", {0.5f, 0.0f})};
    // Each theme gets its own material, so a change to one theme's material does not reach
    // another's.
    manager->material = std::make_shared<Platform::Material>("Backdrop " + look.prefab);
    manager->color = look.tint;

    GameObject& hills = scene.CreateObject("MenuBackdrop", &root);
    auto* menu = hills.AddComponent<BackgroundMain>();
    menu->interval = values.menuBackdropInterval;
    for (const char* name : {"HillLeft", "HillRight"})
    {
        GameObject& hill = scene.CreateObject(name, &hills);
        // One order above the column pieces, so the hills cover them: a backdropOrder of -100 puts
        // the hills at -99.
        Picture(hill, "hills", look.tint, values.backdropOrder + 1);
    }
    // Found by the names used in the loop above and dereferenced directly, so both places must
    // keep the same spelling.
    GameObject& left = *hills.FindChild("HillLeft");
    left.transform().SetLocalPosition(values.hillLeft);
    GameObject& right = *hills.FindChild("HillRight");
    right.transform().SetLocalPosition(values.hillRight);
    // Both hills use the same picture; mirroring this one makes the pair symmetrical.
    right.GetComponent<Platform::SpriteRenderer>()->flipX = true;

    GameObject& sun = scene.CreateObject("Sun", &root);
    // A directional light shines along its object's rotation, so these angles set where the light
    // comes from.
    sun.transform().SetLocalEulerAngles(values.sunAngles);
    auto* light = sun.AddComponent<Platform::DirectionalLight>();
    light->color = look.tint;
    sun.AddComponent<LightManager>()->directionLight = light;
    return root;
}
