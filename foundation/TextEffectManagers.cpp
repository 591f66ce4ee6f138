/*
 * Runs short-lived texts through a pool: start-up fills it from the template, DoAnimation takes a
 * copy, dresses it and starts its tweens, and the callback of the tween that ends the effect hands
 * the copy back. The short overloads only fill in the manager's own offset and time. When the
 * template is missing or the spawn gives nothing, the result is null and no tween starts.
 */
#include "foundation/TextEffectManagers.h"

#include "foundation/ColorExtend.h"
#include "foundation/GraphicExtend.h"
#include "foundation/TextMeshExtend.h"
#include "gameplay/ObjectPool.h"
#include "platform/scene/GameObject.h"

namespace
{

template <typename T> void PoolTemplate(T* prefab, int size)
{
    // Without a template no pool is made; DoAnimation makes the same test later and returns null.
    if (prefab == nullptr)
    {
        return;
    }
    ObjectPool::CreatePool(prefab, size);
    prefab->gameObject().SetActive(false);
}

} // namespace

void TextMeshEffectManager::OnStart()
{
    PoolTemplate(textMesh, initialPoolSize);
}

Platform::TextMesh* TextMeshEffectManager::DoAnimation(const std::string& text, Platform::Color color,
                                                       Platform::Vector3 startPos)
{
    return DoAnimation(text, color, startPos, moveYOffset, timeAnimation);
}

Platform::TextMesh* TextMeshEffectManager::DoAnimation(const std::string& text, Platform::Color color,
                                                       Platform::Vector3 startPos, float moveY, float time)
{
    if (textMesh == nullptr)
    {
        return nullptr;
    }
    Platform::TextMesh* copy = ObjectPool::Spawn(*textMesh, &gameObject(), startPos);
    if (copy == nullptr)
    {
        return nullptr;
    }
    ColorExtend::SetColor(*copy, color);
    // The callback runs after this function has returned, so it takes the object's pointer by
    // value.
    Platform::GameObject* object = &copy->gameObject();
    TextMeshExtend::DoMoveY(*copy, text, startPos.y + moveY, time,
                            [object] { ObjectPool::Recycle(*object); });
    return copy;
}

void UITextEffectManager::OnStart()
{
    PoolTemplate(text, initialPoolSize);
}

Platform::Text* UITextEffectManager::DoAnimation(const std::string& content, Platform::Color color,
                                                 Platform::Vector3 startPos, int fontSize)
{
    return DoAnimation(content, color, startPos, moveYOffset, timeAnimation, fontSize);
}

Platform::Text* UITextEffectManager::DoAnimation(const std::string& content, Platform::Color color,
                                                 Platform::Vector3 startPos, float moveY, float time,
                                                 int fontSize)
{
    if (text == nullptr)
    {
        return nullptr;
    }
    Platform::Text* copy = ObjectPool::Spawn(*text, &gameObject());
    if (copy == nullptr)
    {
        return nullptr;
    }
    copy->fontSize = fontSize == 0 ? defaultFontSize : fontSize;
    copy->text = content;
    ColorExtend::SetColor(*copy, color);
    copy->transform().SetPosition(startPos);
    GraphicExtend::DOOffsetY(*copy, moveY, time, 0.2f, nullptr);
    GraphicExtend::DOScale(*copy, 0.125f * time, 0.0f, 1.0f, 0.1f, nullptr);
    Platform::GameObject* object = &copy->gameObject();
    // Of the three tweens only this one carries a callback, so the copy is recycled once, when the
    // fade ends. Its shares add up to the whole time: with 0.25 s it fades in for 0.03125 s, holds
    // for 0.1875 s and fades out for 0.03125 s.
    GraphicExtend::DOFadeInOut(*copy, 0.125f * time, 0.75f * time, 0.125f * time, 0.0f, 1.0f, 0.0f, true,
                               [object] { ObjectPool::Recycle(*object); });
    return copy;
}
