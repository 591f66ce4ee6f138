/*
 * Stacks pictures into a column under root and lowers that column as the song plays.
 * BackgroundChanged builds the stack and leaves its height in lastPosition, which DoInit turns
 * into the scroll distance endY, so the column must be built before DoInit runs. DoUpdate then
 * derives root's height directly from the elapsed time, so nothing accumulates between frames.
 */
#include "gameplay/BackgroundManager.h"

#include "gameplay/ObjectPool.h"
#include "platform/core/Log.h"

#include <algorithm>

using Platform::Vector3;

void BackgroundObject::DoInit(std::shared_ptr<const Platform::Sprite> sprite, Vector3 position,
                              std::shared_ptr<Platform::Material> material, Platform::Color color)
{
    ControllerNibblo::DoInit(std::make_shared<RoadData>());
    // Looked up once and kept, so a piece that is initialised again reuses its renderer.
    if (spriteRenderer == nullptr)
    {
        spriteRenderer = GetComponent<Platform::SpriteRenderer>();
    }
    if (spriteRenderer != nullptr)
    {
        spriteRenderer->sprite = std::move(sprite);
        spriteRenderer->sharedMaterial = std::move(material);
        spriteRenderer->color = color;
    }
    transform().SetLocalPosition(position);
}

void BackgroundObject::RemapReferences(const Platform::ReferenceMap& map)
{
    ControllerNibblo::RemapReferences(map);
    map.Remap(spriteRenderer);
}

void BackgroundManager::OnCreate()
{
    Manager::OnCreate();
    ObjectPool::CreatePool(objPrefab.Get(), PoolSize);
}

void BackgroundManager::OnStart()
{
    BackgroundChanged();
}

void BackgroundManager::BackgroundChanged()
{
    lastPosition = Vector3::Zero();
    Platform::GameObject* prefab = objPrefab.Get();
    if (prefab == nullptr || root == nullptr)
    {
        Platform::Log::Error("[" + gameObject().name() + "] a template or the root is not set: no backdrop");
        return;
    }
    for (const auto& sprite : sprites)
    {
        if (!sprite)
        {
            continue;
        }
        Platform::GameObject& copy = ObjectPool::Spawn(*prefab, &root->gameObject(), lastPosition);
        auto* piece = copy.GetComponent<BackgroundObject>();
        if (piece == nullptr)
        {
            // The copy goes back to the pool and lastPosition does not move, so the next picture
            // takes this place and no gap is left.
            ObjectPool::Recycle(copy);
            continue;
        }
        piece->DoInit(sprite, lastPosition, material, color);
        Platform::SpriteRenderer* renderer = piece->spriteRenderer;
        const Platform::Bounds bounds = renderer != nullptr ? renderer->localBounds() : Platform::Bounds{};
        // Adds the height of the picture's top edge above its own origin. With a size of 10, a
        // centre at 0 adds 5 and a centre at 5 adds 10.
        lastPosition += Vector3(0.0f, bounds.center.y + bounds.size.y / 2.0f, 0.0f);
    }
    RootToBottom();
}

void BackgroundManager::RootToBottom()
{
    if (root != nullptr && bottom != nullptr)
    {
        root->SetLocalPosition(bottom->localPosition());
    }
}

void BackgroundManager::DoInit()
{
    Manager::DoInit();
    // Holds DoUpdate still until a song length is written, so that write must come after this
    // call.
    TotalTime = 0.0f;
    RootToBottom();
    botY = bottom != nullptr ? bottom->localPosition().y : 0.0f;
    topY = top != nullptr ? top->localPosition().y : 0.0f;
    // With a column of 40, bottom at -5 and top at 8, endY is 27. At the end root stands at -5 -
    // 27 = -32, which puts the column's top at -32 + 40 = 8.
    endY = lastPosition.y + botY - topY;
}

void BackgroundManager::DoIdleGame()
{
    Manager::DoIdleGame();
    RootToBottom();
}

void BackgroundManager::DoUpdate(float elapsed, float dt)
{
    Manager::DoUpdate(elapsed, dt);
    // No song length yet (before the core sets it): nothing to spread over.
    if (TotalTime == 0.0f || endY <= 0.0f || root == nullptr)
    {
        return;
    }
    Vector3 position = root->localPosition();
    // The clamp holds the column at its end once the song time is exceeded. With the numbers from
    // DoInit, halfway gives -5 - 13.5 = -18.5.
    position.y = botY - endY * std::clamp(elapsed / TotalTime, 0.0f, 1.0f);
    root->SetLocalPosition(position);
}

void BackgroundManager::RemapReferences(const Platform::ReferenceMap& map)
{
    Manager::RemapReferences(map);
    map.Remap(objPrefab);
    map.Remap(root);
    map.Remap(bottom);
    map.Remap(top);
}
