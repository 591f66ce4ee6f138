/*
 * Collects a piece's animations once at creation and then drives them as groups. Showing and
 * hiding each take two calls, first the Pre call to set start values and then the call that starts
 * the motion, and DoUpdate must follow on each frame for them to advance.
 */
#include "gameplay/AnimManager.h"

#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

namespace
{

template <typename Call>
void EachImmediate(const std::vector<Platform::Handle<AnimController>>& list, Call call)
{
    for (const auto& handle : list)
    {
        // The lists hold handles, not owners, so an entry that no longer resolves is skipped.
        AnimController* anim = handle.Get();
        if (anim != nullptr && anim->immediate)
        {
            call(*anim);
        }
    }
}

} // namespace

void AnimManager::OnCreate()
{
    anims.clear();
    showAnims.clear();
    hideAnims.clear();
    for (AnimController* anim : gameObject().GetComponentsInChildren<AnimController>())
    {
        anims.emplace_back(anim);
        if (anim->animType == AnimType::In)
        {
            showAnims.emplace_back(anim);
        }
        else if (anim->animType == AnimType::Out)
        {
            hideAnims.emplace_back(anim);
        }
    }
    if (anims.empty())
    {
        Platform::Log::Info("Have none any anims in this object!");
    }
}

void AnimManager::PreShow()
{
    EachImmediate(showAnims, [](AnimController& anim) { anim.Init(); });
}

void AnimManager::Show()
{
    EachImmediate(showAnims, [](AnimController& anim) { anim.Run(); });
}

void AnimManager::PreHide()
{
    EachImmediate(hideAnims, [](AnimController& anim) { anim.Init(); });
}

void AnimManager::Hide()
{
    EachImmediate(hideAnims, [](AnimController& anim) { anim.Run(); });
}

void AnimManager::DoUpdate(float dt)
{
    for (const auto& handle : anims)
    {
        if (AnimController* anim = handle.Get())
        {
            // Stopped animations are stepped too; their own isActive check makes the call do
            // nothing.
            anim->DoUpdate(dt);
        }
    }
}
