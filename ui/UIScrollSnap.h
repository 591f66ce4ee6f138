#pragma once
// Snapping lists: scroll views whose items come to rest with one centred.
//
// Every late frame, after the scroll view has moved the content, the list
// measures each item's distance from the centre (distReposition = centre -
// item position along the axis). While the list moves, the effect pass
// fades, scales, turns and pushes back each item by that distance, hides the
// child of items beyond the edges and takes the nearest item as currentIndex
// (on equal distances the later index). Once the smallest distance no
// longer changes (the settle test) the list glides the current item onto
// the centre; a content dragged more than 50 x deltaToSnap past either end
// glides back to the first or last item. A glide (ScrollTo) lasts
// clamp(|distance| x timeToTransition, 0.15, 1.25) s plus extraTime, then a
// delayed call with the id "delayTime" waits extraTime more (unscaled)
// before the list reports onChangedEvent(index). Durations below 0 count as
// 0. A drag or a glide holds isChanging; a glide asked for meanwhile is
// refused unless forced. A glide stops the scroll view's inertia, so the
// content comes to rest where the glide puts it.
//
// The scroll view, the content, the marks (centre, edges, viewport), the
// layout and the page dots are handles: a gone one is skipped (a gone
// centre mark leaves the centre where it was last read; a glide whose
// content goes still ends and reports; without a content a snap ends at
// once).
//
// UpdateLayout must be called after every change of the items: the late
// frame works on arrays of the item count it sized, and logs an error (and
// does nothing) while they disagree.
//
// UIScrollSnapVertical is the stage list; UIScrollSnapHorizontal a carousel
// with optional page dots and fast swipes.
#include "platform/core/Event.h"
#include "platform/math/Vectors.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEvent.h"
#include "ui/EntityExtend.h"
#include "ui/UITabs.h"

#include <functional>
#include <vector>

class UIScrollSnap : public EntityExtend, public Platform::DragHandler
{
public:
    using ChangedEvent = Platform::SceneEvent<int>;
    using ChangingEvent = Platform::SceneEvent<bool>;

    Platform::Handle<Platform::ScrollView> scrollRect;
    int minimumItemsDisabale = 1;
    int currentIndex = 0;
    bool isChanging = false;
    float layoutGroupSpacing = 0.0f;
    ChangedEvent onChangedEvent;
    ChangingEvent onChangingEvent;
    float minScale = 0.85f;
    float scaleExtra = 1.0f;
    float minAlpha = 0.0f;
    float alphaExtra = 2.5f;
    float scaleRotate = 1.0f;
    float localZ = 220.0f;
    float deltaToSnap = 1.0f;
    float timeToTransition = 0.0025f;
    Platform::Handle<Platform::Button> scrollNextButton;
    Platform::Handle<Platform::Button> scrollPrevButton;
    std::vector<float> distReposition;
    std::vector<float> distance;
    float minDistance = 0.0f;
    float deltaMin = 0.0f;
    float deltaCenter = 0.0f;
    float deltaMax = 0.0f;

    bool IsChanging() const { return isChanging; }
    void SetIsChanging(bool value) { isChanging = value; }
    ChangedEvent& OnChangedEvent() { return onChangedEvent; }
    ChangingEvent& OnChangingEvent() { return onChangingEvent; }

    void OnBeginDrag(Platform::PointerEventData& eventData) override;
    void OnEndDrag(Platform::PointerEventData& eventData) override;
    // Runs actionOnDone when the list has no items.
    virtual void AddChildSample(const std::function<void()>& actionOnDone);

    // The glide's length for a distance and an extra time.
    float GlideDuration(float from, float to, float extraTime) const;

protected:
    void OnCreate() override;
    // Hand scrolling allowed exactly with more than minimumItemsDisabale items.
    void AllowHandScrolling();
    void SetHandScrolling(bool value);
    // Stops the content's glides where they are and kills "delayTime".
    void StopGlides();
    // Stops the scroll view's own movement under a glide.
    void StopInertia();
    // The common start of a glide to an item: false when there is none to
    // glide to or a glide runs and force is not set; otherwise index is
    // clamped to the last item, becomes current, and the glide begins.
    bool BeginScrollTo(int& index, bool disableScroll, bool force);
    // Sizes the arrays to the item count (zeros).
    void ResetArrays();
    // Throws when the arrays are not of the current item count.
    void CheckArrays() const;
    // distReposition and distance from each item's coordinate.
    void Measure(bool alongY, float centre);
    float SmallestDistance() const;
    // Starts the glide of the content along one axis to target, then the
    // "delayTime" wait, then finish; without a content, finish at once.
    void Glide(bool alongY, float target, float extraTime, std::function<void()> finish);
};

class UIScrollSnapVertical : public UIScrollSnap
{
public:
    Platform::Handle<Platform::RectTransform> viewPortTransform;
    Platform::Handle<Platform::VerticalLayoutGroup> verticalLayoutGroup;
    float itemHeight = 0.0f;
    float topY = 50.0f;
    Platform::Handle<Platform::RectTransform> topTransform;
    float center = 0.0f;
    Platform::Handle<Platform::RectTransform> centerTransform;
    float bottomY = 50.0f;
    Platform::Handle<Platform::RectTransform> bottomTransform;
    int indexToSnap = -1;

    void ScrollTo(int index, bool disableScroll, float extraTime, bool force, std::function<void()> onDone);
    void ScrollTo(const Platform::GameObject* child);
    void UpdateLayout();
    void ScrollUp();
    void ScrollDown();
    void OrderChild();
    void AddSample();
    void EffectPass();

    void OnBeginDrag(Platform::PointerEventData& eventData) override;

protected:
    void OnCreate() override;
    void OnLateFrame() override;

private:
    // verticalLayoutGroup, else the content's vertical layout, or nullptr.
    Platform::VerticalLayoutGroup* ContentLayout() const;
};

class UIScrollSnapHorizontal : public UIScrollSnap
{
public:
    bool useFastSwipe = false;
    float fastSwipeThreshold = 200.0f;
    Platform::Handle<UIDotsIndicator> dotHelper;
    float itemWidth = 0.0f;
    float rightX = 50.0f;
    float leftX = 50.0f;
    float center = 0.0f;
    Platform::Handle<Platform::RectTransform> rightTransform;
    Platform::Handle<Platform::RectTransform> centerTransform;
    Platform::Handle<Platform::RectTransform> leftTransform;
    Platform::UIEvent<int> OnChanged;
    int indexToSnap = -1;
    Platform::Vector3 startPosition = Platform::Vector3::Zero();

    void ScrollTo(int index, bool disableScroll, float extraTime, bool force, std::function<void()> onDone);
    void ScrollTo(const Platform::GameObject* child);
    void UpdateLayout();
    void ScrollNext(float extraTime);
    void ScrollPrev(float extraTime);
    void AddSample();
    void EffectPass();

    // The base's Add, plus a page dot (switched off) that glides the list to
    // the item's index as it was when added.
    template <typename T> T* Add(int index, bool worldPositionStays)
    {
        T* made = EntityExtend::Add<T>(index, worldPositionStays);
        if (made != nullptr)
        {
            AddDot(IndexOf(&made->transform()));
        }
        return made;
    }
    void RemoveChild(int index, bool destroy) override;
    void RemoveAllChildren(bool destroy) override;

    void OnBeginDrag(Platform::PointerEventData& eventData) override;
    void OnEndDrag(Platform::PointerEventData& eventData) override;

protected:
    void OnCreate() override;
    void OnLateFrame() override;

private:
    void AddDot(int index);
};
