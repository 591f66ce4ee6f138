#pragma once
// Scenery layers: clouds and rocks, near and far, that drift past the road.
// One EnviroimentManager per layer spawns its pictures in turn, at most
// once per spawnInterval seconds of song time, from 10 s of song time on and
// within [songProcessBegin, songProcessEnd] of the song.
//
// Placement, from the game camera's world position at the spawn:
// - A layer behind the road (own local z, zCurr, above 0) is seen in depth:
//   d = (|camera z| + zCurr) / |camera z|; x = camera x + d x road x;
//   y = (camera y + yTop x d) / scaleRatio. A camera at z 0 gives no depth
//   factor, so such a layer spawns nothing then.
// - Any other layer: x = road x; y = camera y + topPos's local height.
// - z is the road's z; isAlwaysCenter puts x at 0.
// A piece retires itself (its alive flag clears) once the camera has risen
// above the top of its picture, shifted by its height above the camera at
// the spawn (yStart - yCamera).
#include "gameplay/ControllerNibbloAnim.h"
#include "gameplay/ManagerList.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"

#include <memory>
#include <vector>

class EnviroimentController : public ControllerNibbloAnim
{
public:
    Platform::SpriteRenderer* sprite = nullptr;
    // The local height at which it was placed, and the camera's then.
    float yStart = 0.0f;
    float yCamera = 0.0f;
    Platform::Transform* cameraTf = nullptr;

    using ControllerNibbloAnim::DoInit;
    // Binds the piece, sets the picture's draw order, places it and
    // enables it (its show animations run).
    void DoInit(std::shared_ptr<RoadData> rd, Platform::Transform* camTf, int orderInLayer,
                Platform::Vector3 position, float yCam);
    void DoUpdate(float elapsed, float dt) override;

protected:
    void RemapReferences(const Platform::ReferenceMap& map) override
    {
        map.Remap(sprite);
        map.Remap(cameraTf);
    }
};

class EnviroimentManager : public ManagerList<EnviroimentController>
{
public:
    Platform::Transform* topPos = nullptr;
    // Used in turn; empty entries are skipped.
    std::vector<Platform::Handle<Platform::GameObject>> enviPrefabs;
    int spriteOrderInLayer = 0;
    float songProcessBegin = 0.0f;
    float songProcessEnd = 1.0f;
    float spawnInterval = 3.0f;
    bool isAlwaysCenter = false;
    Platform::Transform* gameCameraTransform = nullptr;

    int prefabIndex = 0;
    float spawnLastTime = 0.0f;
    float zCurr = 0.0f;
    float yTop = 0.0f;
    float xCam = 0.0f;
    float yCam = 0.0f;
    float zCam = 0.0f;
    // The UI root's scale ratio, read at each DoInit.
    float scaleRatio = 1.0f;

    // The base, then the turn, the last spawn time and the scale ratio start over.
    void DoInit() override;
    void SpawnChild(const std::shared_ptr<RoadData>& rd) override;

protected:
    // Also makes a pool of clamp(6 / templates, 1, 3) copies per template,
    // then reads zCurr and yTop.
    void OnCreate() override;
    // Looks up the object tagged "GameCamera" when no camera is set; logs the
    // error "Cannot find GameCamera in Scene" when there is none.
    void OnStart() override;

private:
    // The next usable template in turn from prefabIndex, moving prefabIndex
    // onto it; nullptr when the layer has none.
    Platform::GameObject* NextTemplate();
};
