#pragma once
// PlayerDragController: the sideways drag of the player. Its object sits
// under the mover and carries the character; the player's sideways position
// is this object's local x.
//
// Dragging, from the touch panel's events:
// - Begin (pointer down): the finger's world x (the touch camera's
//   screen-to-world point at depth 10.4) and the player's x become the anchor.
// - Drag: isDragging; without an anchor (dragPlayerBeginX <= -100) the
//   anchor is taken now. The target is clamp((w.x - dragBeginX) x dragDelta +
//   dragPlayerBeginX, -dragRangeX, dragRangeX).
// - End (pointer up or the end of a drag): not dragging, no anchor.
// DoUpdate, while alive (isActive) and dragging, moves x towards the target
// by min(1, dragSpeed x dt x dragSpeedScale) of the distance left; alive and
// not dragging it leaves x where the finger left it. While not alive it
// drops the drag and the anchor on every update, so a drag under way when it
// comes alive anchors afresh instead of jumping.
//
// Before the first frame: a bound settings slider sets dragSpeed (its scaled
// value, then every change); without a camera set, the camera of the object
// tagged "TouchCamera" is taken, and without one the error "Cannot find
// TouchCamera in Scene." is raised (drags then do nothing).
#include "gameplay/Controller.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"
#include "ui/UISlider.h"

class PlayerDragController : public Controller
{
public:
    // The depth in front of the camera at which touches meet the world.
    static constexpr float kTouchDepth = 10.4f;
    // At or below this, dragPlayerBeginX means "no anchor".
    static constexpr float kNoAnchor = -100.0f;
    // The glide back to x 0.
    static constexpr float kGlideTime = 5.0f;

    float dragDelta = 7.0f;
    float dragRangeX = 5.0f;
    float dragSpeedScale = 15.0f;
    float dragSpeed = 1.5f;
    Platform::Handle<UISlider> dragSliderUI;
    float dragBeginX = 0.0f;
    float dragTargetX = 0.0f;
    float dragPlayerBeginX = kNoAnchor;
    bool isDragging = false;
    Platform::Handle<Platform::Camera> gameCamera;

    void TouchPanelEventScript_OnDragBeginHandle(Platform::Vector3 position);
    void TouchPanelEventScript_OnDragHandle(Platform::Vector3 position);
    void TouchPanelEventScript_OnDragEndHandle(Platform::Vector3 position);

    void DoUpdate(float elapsed, float dt) override;
    // x back to 0: glided over 5 s when anim, else at once. Either way a
    // glide under way ends first.
    void Reset(bool anim);
    // Ends a glide under way, leaving x where it is.
    void StopGlide();

    float LocalX() const;
    void SetLocalX(float x);

    void RemapReferences(const Platform::ReferenceMap& map) override
    {
        map.Remap(dragSliderUI);
        map.Remap(gameCamera);
    }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    // The finger's world x, or false without a camera.
    bool TouchWorldX(Platform::Vector3 position, float& x) const;

    Platform::EventId beginSubscription = 0;
    Platform::EventId dragSubscription = 0;
    Platform::EventId endSubscription = 0;
    Platform::EventId sliderSubscription = 0;
};
