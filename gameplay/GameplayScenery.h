#pragma once
// The presentation part of the gameplay scene (GameplayScene.h): the skin
// templates of the character and balloon catalogues, the theme templates
// with their backdrop, menu hills and light, and the clips that make what
// the animators are told visible.
//
// Templates are named by the catalogue rows' prefab names, so that a row
// finds its template through the player's and the theme manager's maps.
// Pictures come from the game's own art under "Sprites/" when it has been
// rasterised into the built-in resources; without it the renderers are left
// empty and everything else works the same.
#include "gameplay/GameplayScene.h"
#include "platform/image/Sprite.h"
#include "platform/render/AnimationClip.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class GameplayScenery
{
public:
    // A character skin: tagged "Player" with its collider, the rope anchor,
    // a body with a mouth animated by the character's clips, the eating
    // crumbs, and CharacterAnim wired to them.
    static Platform::GameObject& CharacterTemplate(Platform::Scene& scene, const GameplaySceneValues& values,
                                                   const SkinLook& look);
    // A balloon skin: tagged "PlayerSub" with its collider, the visible
    // balloon and the rope anchor at its bottom.
    static Platform::GameObject& BalloonTemplate(Platform::Scene& scene, const GameplaySceneValues& values,
                                                 const SkinLook& look);
    // One picture of a backdrop column.
    static Platform::GameObject& BackdropPieceTemplate(Platform::Scene& scene,
                                                       const GameplaySceneValues& values);
    // A theme: its backdrop column (a manager under the core), its menu
    // hills and its light.
    static Platform::GameObject& ThemeTemplate(Platform::Scene& scene, const GameplaySceneValues& values,
                                               const SkinLook& look, Platform::GameObject& backdropPiece);

    // The character's states: Idle bobs at the "DragSpeed" rate, the mouth
    // opens (MouthOpenStart, then MouthOpenLoop), Eat chews and goes back to
    // Idle, Sab and Fail sag; every trigger of CharacterAnim leads to its
    // state from any state.
    static std::shared_ptr<Platform::AnimatorController> CharacterClips(const GameplaySceneValues& values);
    // The camera's framings by the CameraAnimator triggers, moving the
    // "GameCamera" lens inside the rig.
    static std::shared_ptr<Platform::AnimatorController> FramingClips(const GameplaySceneValues& values);

    // The look whose prefab is named, else the first (the catalogues not
    // loaded, or a row without a template).
    static const SkinLook& Pick(const std::vector<SkinLook>& looks, const std::string& prefab);
    // A picture of the game's art, or none when it is not there; placed by
    // its centre, or by the given pivot (Sprite.h).
    static std::shared_ptr<const Platform::Sprite> Art(std::string_view name);
    static std::shared_ptr<const Platform::Sprite> Art(std::string_view name, Platform::Sprite::Point pivot);
    // A sprite renderer on object showing the art, tinted, at a sorting order.
    static Platform::SpriteRenderer& Picture(Platform::GameObject& object, std::string_view art,
                                             Platform::Color tint, int order);
};
