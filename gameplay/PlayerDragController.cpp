/*
 * Turns touch events into a bounded sideways target and eases the object's local x towards it. The
 * event handlers record only the anchor, the target and the dragging flag; DoUpdate does the
 * moving, so several events between two updates give a single step towards the latest target.
 * Reset's glide writes the same local x as a drag, and StopGlide is how a caller ends it before
 * handing x back to the finger.
 */
#include "gameplay/PlayerDragController.h"

#include "gameplay/TouchPanelEventScript.h"
#include "platform/ui/Screen.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "platform/tween/Tween.h"
#include "ui/UISlider.h"

#include <algorithm>
#include <stdexcept>

void PlayerDragController::OnCreate()
{
    Controller::OnCreate();
    // The lambdas capture this, so the returned ids are kept: OnDestroy needs them to take the
    // handlers off again.
    beginSubscription = TouchPanelEventScript::OnDragBeginHandle.Add(
        [this](Platform::Vector3 position) { TouchPanelEventScript_OnDragBeginHandle(position); });
    dragSubscription = TouchPanelEventScript::OnDragHandle.Add(
        [this](Platform::Vector3 position) { TouchPanelEventScript_OnDragHandle(position); });
    endSubscription = TouchPanelEventScript::OnDragEndHandle.Add(
        [this](Platform::Vector3 position) { TouchPanelEventScript_OnDragEndHandle(position); });
}

void PlayerDragController::OnStart()
{
    if (auto* slider = dragSliderUI.Get())
    {
        dragSpeed = slider->ScaledValue();
        Platform::Handle<UISlider> bound(slider);
        // The present value is read above because the event reports only later changes. The lambda
        // goes through a handle instead of the raw slider pointer, and ignores the event's float
        // because dragSpeed wants the scaled value.
        sliderSubscription = slider->onValueChanged.Add(
            [this, bound](float)
            {
                if (auto* live = bound.Get())
                {
                    dragSpeed = live->ScaledValue();
                }
            });
    }
    if (!gameCamera)
    {
        gameCamera = Platform::Camera::FindWithTag("TouchCamera");
    }
    if (!gameCamera)
    {
        throw std::runtime_error("Cannot find TouchCamera in Scene.");
    }
}

void PlayerDragController::OnDestroy()
{
    // The touch events are static: a destroyed controller must not hear them.
    TouchPanelEventScript::OnDragBeginHandle.Remove(beginSubscription);
    TouchPanelEventScript::OnDragHandle.Remove(dragSubscription);
    TouchPanelEventScript::OnDragEndHandle.Remove(endSubscription);
    if (auto* slider = dragSliderUI.Get())
    {
        slider->onValueChanged.Remove(sliderSubscription);
    }
}

// On false, x is left untouched, so callers return before using it.
bool PlayerDragController::TouchWorldX(Platform::Vector3 position, float& x) const
{
    const Platform::Camera* camera = gameCamera.Get();
    if (camera == nullptr)
    {
        return false;
    }
    const Platform::Vector3 screen{position.x, position.y, kTouchDepth};
    x = camera
            ->ScreenToWorldPoint(screen, static_cast<float>(Platform::Screen::width()),
                                 static_cast<float>(Platform::Screen::height()))
            .x;
    return true;
}

// A press alone does not set isDragging, so the player stays put until the first drag event has
// computed a target.
void PlayerDragController::TouchPanelEventScript_OnDragBeginHandle(Platform::Vector3 position)
{
    float worldX = 0.0f;
    if (!TouchWorldX(position, worldX))
    {
        return;
    }
    dragBeginX = worldX;
    dragPlayerBeginX = LocalX();
}

void PlayerDragController::TouchPanelEventScript_OnDragHandle(Platform::Vector3 position)
{
    float worldX = 0.0f;
    if (!TouchWorldX(position, worldX))
    {
        return;
    }
    isDragging = true;
    if (dragPlayerBeginX <= kNoAnchor)
    {
        dragBeginX = worldX;
        dragPlayerBeginX = LocalX();
    }
    // With the defaults, a finger anchored at 0.2 and a player at 1.0, moving the finger to 0.5
    // gives 0.3 x 7 + 1.0 = 3.1; moving it to 1.0 gives 6.6, cut to 5. std::clamp requires
    // dragRangeX not to be negative.
    dragTargetX = std::clamp((worldX - dragBeginX) * dragDelta + dragPlayerBeginX, -dragRangeX, dragRangeX);
}

void PlayerDragController::TouchPanelEventScript_OnDragEndHandle(Platform::Vector3 /*position*/)
{
    isDragging = false;
    dragPlayerBeginX = kNoAnchor;
}

void PlayerDragController::DoUpdate(float /*elapsed*/, float dt)
{
    if (!isActive)
    {
        isDragging = false;
        dragPlayerBeginX = kNoAnchor;
        return;
    }
    if (isDragging)
    {
        const float x = LocalX();
        // With the default speeds and dt 0.02 the step covers 0.45 of the distance left. At dt 0.1
        // the product is 2.25, and the cap of 1 lands x on the target instead of beyond it.
        SetLocalX(x + (dragTargetX - x) * std::min(1.0f, dragSpeed * dt * dragSpeedScale));
    }
}

void PlayerDragController::Reset(bool anim)
{
    // Needed for the immediate reset too, since a running glide would go on writing x after it had
    // been set to 0.
    StopGlide();
    if (!anim)
    {
        SetLocalX(0.0f);
        return;
    }
    // The id is this controller's address, the same key that StopGlide passes to Kill.
    Platform::Tweens::To([this] { return LocalX(); }, [this](float x) { SetLocalX(x); }, 0.0f, kGlideTime)
        .SetTarget(transform())
        .SetId(static_cast<const void*>(this));
}

void PlayerDragController::StopGlide()
{
    Platform::Tweens::Kill(static_cast<const void*>(this));
}

float PlayerDragController::LocalX() const
{
    return transform().localPosition().x;
}

void PlayerDragController::SetLocalX(float x)
{
    Platform::Vector3 local = transform().localPosition();
    local.x = x;
    transform().SetLocalPosition(local);
}
