// The menus' per-stage picture: the one UIBackgroundSprite, for the stage
// cards' thumbnails (UIBackgroundSprite::GetByIndex answers none without
// it). It has no world picture of its own to cross-fade: the live theme's
// backdrop is the menus' picture, and start-up's, the list's and the
// result's Set calls find no main picture and change nothing. No
// UIBackgroundColor either: the camera colour it tints is never seen under
// that backdrop, and the theme's own sprites are replaced by a theme swap.
#include "app/scene/SceneParts.h"
#include "ui/UIBackgroundColor.h"

void GameSceneParts::BuildBackdrop(SceneKit& kit, GameScene& made)
{
    auto& pictures = *kit.scene.CreateObject("UIBackgroundSprite").AddComponent<UIBackgroundSprite>();
    for (const std::string& name : kit.values.stageThumbnails)
    {
        if (auto art = SceneKit::Art(name))
        {
            pictures.spritesListThumb.push_back(art);
        }
    }
    made.backdrop = &pictures;
}
