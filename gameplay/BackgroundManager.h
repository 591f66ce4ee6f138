#pragma once
// The tall backdrop behind the road, scrolled past over the song.
//
// The pictures (bottom first; empty entries skipped) stand in a column under
// root, each on the top of the previous one's local bounds, built once
// before the first frame from a pool of 5 pieces. A run then sinks the
// column linearly with the game clock so that its top reaches `top` when
// the song ends:
//   DoInit      TotalTime := 0 (the core sets the song length afterwards);
//               root to bottom; endY := column height + bottom.y - top.y
//   DoIdleGame  root to bottom
//   DoUpdate    root.y := bottom.y - endY x clamp01(elapsed / TotalTime),
//               only while TotalTime is not 0 and endY > 0 (a column shorter
//               than the gap between the markers never scrolls)
// A continue keeps TotalTime from the fresh start.
#include "gameplay/Controller.h"
#include "gameplay/ControllerNibblo.h"
#include "platform/image/Sprite.h"
#include "platform/math/Math.h"
#include "platform/render/Material.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/GameObject.h"

#include <memory>
#include <vector>

// One picture of the column.
class BackgroundObject : public ControllerNibblo
{
public:
    Platform::SpriteRenderer* spriteRenderer = nullptr;

    using ControllerNibblo::DoInit;
    // Binds the piece to a new empty road point (Awake, alive), then sets
    // the renderer's sprite, material and colour and its local position.
    void DoInit(std::shared_ptr<const Platform::Sprite> sprite, Platform::Vector3 position,
                std::shared_ptr<Platform::Material> material, Platform::Color color);

    void RemapReferences(const Platform::ReferenceMap& map) override;
};

class BackgroundManager : public Manager
{
public:
    static constexpr int PoolSize = 5;

    Platform::Handle<Platform::GameObject> objPrefab;
    Platform::Transform* root = nullptr;
    Platform::Transform* bottom = nullptr;
    Platform::Transform* top = nullptr;
    std::vector<std::shared_ptr<const Platform::Sprite>> sprites;
    std::shared_ptr<Platform::Material> material;
    Platform::Color color = Platform::Color::White();

    // The song length in seconds; the core writes it after a fresh Init.
    static inline float TotalTime = 0.0f;

    // The top of the stack, and the scroll's heights.
    Platform::Vector3 lastPosition = Platform::Vector3::Zero();
    float botY = 0.0f;
    float topY = 0.0f;
    float endY = 0.0f;

    // Builds the column (before the first frame).
    void BackgroundChanged();

    void DoInit() override;
    void DoIdleGame() override;
    void DoUpdate(float elapsed, float dt) override;

    void RemapReferences(const Platform::ReferenceMap& map) override;

protected:
    void OnCreate() override;
    void OnStart() override;

private:
    void RootToBottom();
};
