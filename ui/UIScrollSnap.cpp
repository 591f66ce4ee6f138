/*
 * Glides a scroll view's content until one item rests on the centre, with measuring, gliding and
 * drag state in UIScrollSnap and the arithmetic of each axis in the two subclasses. A snap passes
 * through ScrollTo, BeginScrollTo and Glide to a finish callback, which clears isChanging, reports
 * the index and stores it in indexToSnap. Between snaps OnLateFrame measures the items, then
 * either starts a snap or hands over to EffectPass, which styles them and renews minDistance.
 * isChanging is the gate between these paths: while it is set, the late frame starts no glide and
 * EffectPass leaves currentIndex alone. UpdateLayout has to run first, since Measure and
 * EffectPass depend on arrays of the right size.
 */
#include "ui/UIScrollSnap.h"

#include "platform/core/Log.h"
#include "platform/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

using namespace Platform;

namespace
{

// The wait after a glide is found by this id, not by a target, so StopGlides needs a separate kill
// for it.
constexpr const char* DelayId = "delayTime";

// 1 at the centre, 0 at the edge; an edge at the centre itself (0) has no
// span to divide by and reads as the edge.
float Closeness(float offset, float edge)
{
    // The quotient is unsigned, so both sides of the centre read alike: offset 30 with edge 120
    // gives 0.75, and so does -30 with -120. Past the edge the result goes negative (150 with 120
    // gives -0.25), which callers clamp.
    if (edge == 0.0f)
    {
        return offset == 0.0f ? 1.0f : 0.0f;
    }
    return 1.0f - std::fabs(offset / edge);
}

} // namespace

void UIScrollSnap::OnCreate()
{
    EntityExtend::OnCreate();
    // Empty handles were never set; gone ones stay gone.
    if (scrollRect == nullptr)
    {
        scrollRect = GetComponent<ScrollView>();
    }
    if (ScrollView* view = scrollRect.Get(); contentRect == nullptr && view != nullptr)
    {
        contentRect = view->content;
    }
}

// index is passed by reference because callers compute their target from the clamped value: 7 in a
// list of 5 becomes 4. A negative index is refused, not clamped to the first item.
bool UIScrollSnap::BeginScrollTo(int& index, bool disableScroll, bool force)
{
    if (index < 0 || items.empty())
    {
        return false;
    }
    index = std::min(index, itemsLength() - 1);
    if (isChanging && !force)
    {
        return false;
    }
    isChanging = true;
    // Listeners are told before currentIndex changes, so they still read the index the list is
    // leaving.
    onChangingEvent.Invoke(true);
    currentIndex = index;
    // The previous glide and its wait have to go before a new one starts; otherwise two tweens
    // would write the same position and the old finish could clear isChanging under the new glide.
    StopGlides();
    SetHandScrolling(!disableScroll);
    return true;
}

void UIScrollSnap::StopGlides()
{
    if (RectTransform* content = contentRect.Get())
    {
        // This reaches the glide that UpdateLayout starts for an empty list, which is tied to the
        // content and not to the list.
        Tweens::Kill(static_cast<Component*>(content));
    }
    // The list's own glides (they belong to the list, see Glide).
    Tweens::Kill(static_cast<Component*>(this));
    Tweens::Kill(DelayId);
}

void UIScrollSnap::StopInertia()
{
    if (ScrollView* view = scrollRect.Get())
    {
        view->StopMovement();
    }
}

void UIScrollSnap::OnBeginDrag(PointerEventData& eventData)
{
    (void)eventData;
    StopGlides();
    // Holding isChanging during the drag keeps the late frame from pulling the content out of the
    // user's hand.
    isChanging = true;
    onChangingEvent.Invoke(true);
}

void UIScrollSnap::OnEndDrag(PointerEventData& eventData)
{
    (void)eventData;
    isChanging = false;
    onChangingEvent.Invoke(false);
}

void UIScrollSnap::AddChildSample(const std::function<void()>& actionOnDone)
{
    if (items.empty() && actionOnDone)
    {
        actionOnDone();
    }
}

void UIScrollSnap::SetHandScrolling(bool value)
{
    if (ScrollView* view = scrollRect.Get())
    {
        view->dragEnabled = value;
    }
}

void UIScrollSnap::AllowHandScrolling()
{
    // With the default of 1, a single item cannot be dragged and two can.
    SetHandScrolling(itemsLength() > minimumItemsDisabale);
}

float UIScrollSnap::GlideDuration(float from, float to, float extraTime) const
{
    // A distance of 400 at 0.0025 s per unit takes 1 s; 40 would take 0.1 s and is raised to 0.15,
    // 1000 would take 2.5 s and is cut to 1.25. extraTime is added after the clamp, so it can lead
    // outside that range, and a negative one is stopped only at 0.
    const float glide = std::clamp(std::fabs(from - to) * timeToTransition, 0.15f, 1.25f) + extraTime;
    return std::max(glide, 0.0f);
}

void UIScrollSnap::ResetArrays()
{
    distance.assign(items.size(), 0.0f);
    distReposition.assign(items.size(), 0.0f);
    // The arrays hold only zeros here, so this sets minDistance to 0 until the next EffectPass
    // stores a measured value.
    minDistance = SmallestDistance();
}

void UIScrollSnap::CheckArrays() const
{
    // Both arrays are indexed by item without further checks, so a stale size has to stop the
    // caller before its loop. OnLateFrame and EffectPass catch the exception and log it.
    if (distance.size() != items.size() || distReposition.size() != items.size())
    {
        throw std::length_error("the distances are sized for " + std::to_string(distance.size()) +
                                " items, the list has " + std::to_string(items.size()) +
                                "; call UpdateLayout");
    }
}

void UIScrollSnap::Measure(bool alongY, float centre)
{
    CheckArrays();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        const Transform* placed = items[i].transform();
        if (placed == nullptr)
        {
            // An item without a transform keeps its last stored distance.
            continue;
        }
        const Vector3 world = placed->position();
        // The sign tells the side: with the centre at 300, an item at 420 gives -120 here and 120
        // in distance. EffectPass picks the edge by this sign.
        distReposition[i] = centre - (alongY ? world.y : world.x);
        distance[i] = std::fabs(distReposition[i]);
    }
}

float UIScrollSnap::SmallestDistance() const
{
    // min_element on an empty range returns end, which must not be dereferenced, so an empty list
    // reads as 0.
    return distance.empty() ? 0.0f : *std::min_element(distance.begin(), distance.end());
}

void UIScrollSnap::Glide(bool alongY, float target, float extraTime, std::function<void()> finish)
{
    RectTransform* content = contentRect.Get();
    if (content == nullptr)
    {
        // Nothing to move (the content is gone): the snap ends at once, so
        // the list is not left changing for good.
        if (finish)
        {
            finish();
        }
        return;
    }
    // Inertia left from a fast drag would move the content on under the
    // glide and past its end.
    StopInertia();
    const Vector2 start = content->anchoredPosition();
    const float from = alongY ? start.y : start.x;
    // extraTime counts twice: a distance of 400 with 0.5 extra glides for 1.5 s and then waits 0.5
    // s, so finish runs after 2 s. A negative value shortens the glide but not the wait.
    const float wait = std::max(extraTime, 0.0f);
    Handle<UIScrollSnap> self(this);
    Tweens::Float(from, target, GlideDuration(from, target, extraTime),
                  [moved = Handle<RectTransform>(content), alongY](float value)
                  {
                      if (RectTransform* live = moved.Get())
                      {
                          // The other axis is read afresh on each step, so a change made to it
                          // during the glide is kept.
                          const Vector2 now = live->anchoredPosition();
                          live->SetAnchoredPosition(alongY ? Vector2(now.x, value) : Vector2(value, now.y));
                      }
                  })
        // The list owns the glide: a content that goes mid-way (a list
        // rebuilt) stops being moved, but the snap still ends and reports.
        .SetTarget(*static_cast<Component*>(this))
        .OnComplete(
            [self, wait, finish = std::move(finish)]
            {
                // The list may be destroyed during the glide or during the wait, so the handle is
                // tested at both points before finish runs.
                if (!self)
                {
                    return;
                }
                Tweens::DelayedCall(
                    wait,
                    [self, finish]
                    {
                        if (self && finish)
                        {
                            finish();
                        }
                    },
                    true)
                    .SetId(DelayId);
            });
}

// The vertical list.

void UIScrollSnapVertical::OnCreate()
{
    // The base has to run first: it fills contentRect, from which ContentLayout finds the layout
    // whose spacing is read below.
    UIScrollSnap::OnCreate();
    Handle<UIScrollSnapVertical> self(this);
    if (Button* next = scrollNextButton.Get())
    {
        next->onClick.AddListener(
            [self]
            {
                if (self)
                {
                    // The next button leads to the lower index and the previous button to the
                    // higher one.
                    self->ScrollUp();
                }
            });
    }
    if (Button* previous = scrollPrevButton.Get())
    {
        previous->onClick.AddListener(
            [self]
            {
                if (self)
                {
                    self->ScrollDown();
                }
            });
    }
    RectTransform* centre = centerTransform.Get();
    if (centre == nullptr)
    {
        Log::Warning("Please define the RectTransform for the Center viewport of the scrollable area");
    }
    // A spacing of 0 counts as not set and is taken from the layout; a value already set wins.
    if (layoutGroupSpacing == 0.0f)
    {
        if (const VerticalLayoutGroup* layout = ContentLayout())
        {
            layoutGroupSpacing = layout->spacing;
        }
    }
    if (centre != nullptr)
    {
        center = centre->transform().position().y;
        if (RectTransform* viewPort = viewPortTransform.Get())
        {
            viewPort->transform().SetPosition(centre->transform().position());
        }
    }
    const RectTransform* templateRect = itemRect.Get();
    // Spacing is included, so itemHeight is the step from one item to the next: a template of 180
    // with spacing 20 gives 200. ScrollTo and the delta limits build on it, so a later change of
    // spacing does not reach them by itself.
    itemHeight = (templateRect != nullptr ? templateRect->rect().height : 0.0f) + layoutGroupSpacing;
    isChanging = false;
}

VerticalLayoutGroup* UIScrollSnapVertical::ContentLayout() const
{
    // A layout that was set but has gone gives nullptr here; the search on the content is only for
    // a handle that was never set.
    if (verticalLayoutGroup != nullptr)
    {
        return verticalLayoutGroup.Get();
    }
    const RectTransform* content = contentRect.Get();
    return content != nullptr ? content->GetComponent<VerticalLayoutGroup>() : nullptr;
}

void UIScrollSnapVertical::OnBeginDrag(PointerEventData& eventData)
{
    UIScrollSnap::OnBeginDrag(eventData);
    // A ScrollTo may have switched dragging off, and the glide just stopped no longer reaches the
    // finish that would switch it back on.
    AllowHandScrolling();
}

void UIScrollSnapVertical::UpdateLayout()
{
    const float h = itemHeight;
    const float n = static_cast<float>(items.size());
    ResetArrays();
    // deltaMin and deltaMax are the resting places of the first and last item, the same values
    // ScrollTo aims at. With a step of 200 and 5 items they are 100 and 900, with deltaCenter at
    // 500.
    deltaMin = h / 2.0f;
    deltaCenter = h * n / 2.0f;
    deltaMax = h / 2.0f + h * (n - 1.0f);
    Measure(true, center);
    RectTransform* content = contentRect.Get();
    const RectTransform* centre = centerTransform.Get();
    // With no items there is nothing to snap to, so the content itself glides for 0.125 s. This
    // bypasses BeginScrollTo: isChanging stays as it is and no event is raised.
    if (items.empty() && content != nullptr && centre != nullptr)
    {
        StopInertia();
        const float target = centre->transform().position().y;
        Tweens::Float(content->anchoredPosition().y, target, 0.125f,
                      [moved = Handle<RectTransform>(content)](float y)
                      {
                          if (RectTransform* live = moved.Get())
                          {
                              live->SetAnchoredPosition(Vector2(live->anchoredPosition().x, y));
                          }
                      })
            .SetTarget(*static_cast<Component*>(content));
    }
    // Styles the items at once and replaces the zero minDistance left by ResetArrays.
    EffectPass();
}

void UIScrollSnapVertical::OnLateFrame()
{
    if (items.empty())
    {
        return;
    }
    try
    {
        Measure(true, center);
        // Without a content (gone) there is no overscroll to measure.
        const RectTransform* content = contentRect.Get();
        const float y = content != nullptr ? content->anchoredPosition().y : 0.0f;
        // A currentIndex of -1 switches the overscroll return off. ScrollTo sets isChanging, so a
        // return started here also keeps the settle test below from starting a second glide in
        // this frame.
        if (content != nullptr && !isChanging && currentIndex != -1)
        {
            // With a step of 200, 5 items and deltaToSnap 1, a y below 50 returns to the first
            // item and a y above 950 to the last.
            if (deltaMin - y > 50.0f * deltaToSnap)
            {
                indexToSnap = 0;
                ScrollTo(0, false, 0.5f, false, nullptr);
            }
            else if (y - deltaMax > 50.0f * deltaToSnap)
            {
                indexToSnap = itemsLength() - 1;
                ScrollTo(indexToSnap, false, 0.5f, false, nullptr);
            }
        }
        const float m = SmallestDistance();
        // minDistance dates from the last EffectPass, so this compares two moments of the
        // movement. With deltaToSnap 1 the list counts as settled when the smallest distance
        // changed by no more than 0.001: a change of 0.0005 settles, one of 0.01 runs EffectPass
        // again.
        if (std::fabs(minDistance * 1000.0f - m * 1000.0f) <= deltaToSnap)
        {
            // indexToSnap remembers the item last glided to, so a resting list does not start the
            // same glide every frame. It begins at -1, which makes a fresh list glide to its
            // current item at the first settle.
            if (!isChanging && indexToSnap != currentIndex)
            {
                indexToSnap = currentIndex;
                ScrollTo(currentIndex, false, 0.0f, false, nullptr);
            }
        }
        else
        {
            EffectPass();
        }
    }
    catch (const std::exception& error)
    {
        Log::Error(error.what());
    }
}

void UIScrollSnapVertical::EffectPass()
{
    // Errors are caught here as well as in OnLateFrame because UpdateLayout calls this pass
    // outside any try block.
    try
    {
        CheckArrays();
        minDistance = SmallestDistance();
        const RectTransform* top = topTransform.Get();
        const RectTransform* centre = centerTransform.Get();
        const RectTransform* bottom = bottomTransform.Get();
        topY = top != nullptr ? top->transform().position().y : 3.0f * itemHeight;
        if (centre != nullptr)
        {
            // Measure works with this field, so a centre mark that has moved affects the distances
            // from the next measuring on.
            center = centre->transform().position().y;
        }
        bottomY = bottom != nullptr ? bottom->transform().position().y : -3.0f * itemHeight;
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            Transform* placed = items[i].transform();
            if (placed == nullptr)
            {
                continue;
            }
            GameObject* child = items[i].child.Get();
            const float y = placed->position().y;
            const float d = distReposition[i];
            // Only the child is switched off. The item's position is still read in later passes,
            // which is how it comes back into view.
            if (y > topY || y < bottomY)
            {
                if (child != nullptr)
                {
                    child->SetActive(false);
                }
            }
            else
            {
                // A negative d means the item lies above the centre, so topY is its edge. With
                // center 0, topY 600 and y 150, d is -150 and r is 0.75.
                const float r = Closeness(y - center, d < 0.0f ? topY : bottomY);
                if (CanvasGroup* group = items[i].canvasGroup.Get())
                {
                    // alphaExtra above 1 keeps items opaque further out: at the default 2.5, r
                    // 0.75 gives 1.875 and is cut to 1, while r 0.3 gives 0.75.
                    group->alpha = std::clamp(r * alphaExtra, minAlpha, 1.0f);
                }
                // With the defaults, r 0.9 scales to 0.9, while r 0.75 is held at the minimum of
                // 0.85.
                const float s = std::clamp(r * scaleExtra, minScale, 1.0f);
                placed->SetLocalScale(Vector3(s, s, 0.0f));
                // topY is the divisor of the turn, so a top edge at 0 leaves the rotation
                // untouched.
                if (scaleRotate != 0.0f && topY != 0.0f)
                {
                    placed->SetLocalEulerAngles(Vector3(0.0f, (y - center) / topY * scaleRotate, 0.0f));
                }
                if (localZ != 0.0f)
                {
                    const Vector3 local = placed->localPosition();
                    // The depth grows from 0 at the centre to localZ at the edge: r 0.75 with
                    // localZ 220 gives 55.
                    placed->SetLocalPosition(Vector3(local.x, local.y, (1.0f - r) * localZ));
                }
                if (child != nullptr)
                {
                    child->SetActive(r > 0.0f);
                }
            }
            // Exact comparison of floats works because minDistance was copied from this array at
            // the start of the pass. isChanging keeps items that slip past the centre during a
            // glide from overwriting the index it was started for, and a negative currentIndex
            // turns tracking off.
            if (distance[i] == minDistance && !isChanging && currentIndex >= 0)
            {
                currentIndex = static_cast<int>(i);
            }
        }
    }
    catch (const std::exception& error)
    {
        Log::Error(std::string("ForeUpdate") + error.what());
    }
}

void UIScrollSnapVertical::ScrollTo(int index, bool disableScroll, float extraTime, bool force,
                                    std::function<void()> onDone)
{
    if (!BeginScrollTo(index, disableScroll, force))
    {
        return;
    }
    const float h = itemHeight;
    Handle<UIScrollSnapVertical> self(this);
    // The target is the middle of the item's step: index 2 with a step of 200 gives 500. index has
    // already been clamped by BeginScrollTo.
    Glide(true, h * static_cast<float>(index) + h * 0.5f, extraTime,
          [self, onDone = std::move(onDone)]
          {
              UIScrollSnapVertical* list = self.Get();
              if (list == nullptr)
              {
                  return;
              }
              list->AllowHandScrolling();
              // isChanging is cleared before the events are raised, so a listener can start
              // another ScrollTo without force. onDone runs last, once indexToSnap is set.
              list->isChanging = false;
              list->onChangingEvent.Invoke(false);
              list->onChangedEvent.Invoke(list->currentIndex);
              list->indexToSnap = list->currentIndex;
              if (onDone)
              {
                  onDone();
              }
          });
}

void UIScrollSnapVertical::ScrollTo(const GameObject* child)
{
    // A negative result from IndexOf is turned away by BeginScrollTo, so nothing moves.
    ScrollTo(IndexOf(child), true, 0.0f, false, nullptr);
}

void UIScrollSnapVertical::ScrollUp()
{
    if (currentIndex > 0)
    {
        ScrollTo(currentIndex - 1, true, 0.0f, false, nullptr);
    }
}

void UIScrollSnapVertical::ScrollDown()
{
    // On the last item the raised index is clamped back, so the list glides to that same item and
    // reports it again.
    if (currentIndex < itemsLength())
    {
        ScrollTo(currentIndex + 1, true, 0.0f, false, nullptr);
    }
}

void UIScrollSnapVertical::OrderChild()
{
    VerticalLayoutGroup* layout = ContentLayout();
    if (layout != nullptr)
    {
        layout->SetLayout();
    }
    GameObject& list = gameObject();
    const int count = static_cast<int>(list.childCount());
    // The first child goes last, the new first before it, and so on.
    for (int place = count - 1; place > 0; --place)
    {
        list.GetChild(0).SetSiblingIndex(place);
    }
    if (layout != nullptr)
    {
        layout->SetLayout();
    }
}

void UIScrollSnapVertical::AddSample()
{
    Handle<UIScrollSnapVertical> self(this);
    AddChildSample(
        [self]
        {
            if (UIScrollSnapVertical* list = self.Get())
            {
                list->UpdateLayout();
                list->ScrollTo(0, true, 0.0f, false, nullptr);
            }
        });
}

// The horizontal list.

void UIScrollSnapHorizontal::OnCreate()
{
    UIScrollSnap::OnCreate();
    Handle<UIScrollSnapHorizontal> self(this);
    if (Button* next = scrollNextButton.Get())
    {
        next->onClick.AddListener(
            [self]
            {
                if (self && self->currentIndex > 0)
                {
                    self->ScrollTo(self->currentIndex - 1, true, 0.25f, false, nullptr);
                }
            });
    }
    if (Button* previous = scrollPrevButton.Get())
    {
        previous->onClick.AddListener(
            [self]
            {
                if (self)
                {
                    self->ScrollPrev(0.25f);
                }
            });
    }
    const RectTransform* centre = centerTransform.Get();
    if (centre == nullptr)
    {
        Log::Warning("Please define the RectTransform for the Center viewport of the scrollable area");
    }
    if (const RectTransform* content = contentRect.Get(); layoutGroupSpacing == 0.0f && content != nullptr)
    {
        if (auto* layout = content->GetComponent<HorizontalLayoutGroup>())
        {
            layoutGroupSpacing = layout->spacing;
        }
    }
    // Here the scroll view itself is placed on the centre mark, where the vertical list moves its
    // viewport.
    if (centre != nullptr)
    {
        center = centre->transform().position().x;
        if (ScrollView* view = scrollRect.Get())
        {
            view->transform().SetPosition(centre->transform().position());
        }
    }
    const RectTransform* templateRect = itemRect.Get();
    itemWidth = (templateRect != nullptr ? templateRect->rect().width : 0.0f) + layoutGroupSpacing;
    isChanging = false;
    const float centreX = centre != nullptr ? centre->transform().position().x : 0.0f;
    const RectTransform* right = rightTransform.Get();
    const RectTransform* left = leftTransform.Get();
    // Without a right or centre mark the edge falls back to three item steps, 600 for a step of
    // 200, and the left one to -600. The edges and center are read once here; this list's
    // EffectPass does not reread them.
    rightX =
        right != nullptr && centre != nullptr ? right->transform().position().x + centreX : 3.0f * itemWidth;
    leftX =
        left != nullptr && centre != nullptr ? left->transform().position().x + centreX : -3.0f * itemWidth;
}

void UIScrollSnapHorizontal::UpdateLayout()
{
    const float w = itemWidth;
    const float n = static_cast<float>(items.size());
    ResetArrays();
    // The limits start at 0 instead of half a step: a step of 200 and 5 items give 0, 500 and 800.
    // OnLateFrame adds the half step itself.
    deltaMin = 0.0f;
    deltaCenter = w * n / 2.0f;
    deltaMax = w * (n - 1.0f);
    Measure(false, center);
    EffectPass();
}

void UIScrollSnapHorizontal::OnLateFrame()
{
    if (items.empty())
    {
        return;
    }
    try
    {
        Measure(false, center);
        const RectTransform* content = contentRect.Get();
        const float x = content != nullptr ? content->anchoredPosition().x : 0.0f;
        if (content != nullptr && !isChanging && currentIndex != -1)
        {
            // The tolerance is half an item step, not a multiple of deltaToSnap: with a step of
            // 200 and 5 items, an x above 100 goes to the first item and an x below -900 to the
            // last.
            if (itemWidth * 0.5f - x < deltaMin)
            {
                indexToSnap = 0;
                ScrollTo(0, false, 0.5f, false, nullptr);
            }
            else if (-itemWidth * 0.5f - x > deltaMax)
            {
                indexToSnap = itemsLength() - 1;
                ScrollTo(indexToSnap, false, 0.5f, false, nullptr);
            }
        }
        const float m = SmallestDistance();
        // The factor is ten times that of the vertical list, so with deltaToSnap 1 the smallest
        // distance may change by 0.0001 at most to count as settled.
        if (std::fabs((minDistance - m) * 10000.0f) <= deltaToSnap)
        {
            if (!isChanging && indexToSnap != currentIndex)
            {
                indexToSnap = currentIndex;
                ScrollTo(currentIndex, false, 0.0f, false, nullptr);
            }
        }
        else
        {
            EffectPass();
        }
    }
    catch (const std::exception& error)
    {
        Log::Error(error.what());
    }
}

void UIScrollSnapHorizontal::EffectPass()
{
    try
    {
        CheckArrays();
        minDistance = SmallestDistance();
        for (std::size_t i = 0; i < items.size(); ++i)
        {
            Transform* placed = items[i].transform();
            if (placed == nullptr)
            {
                continue;
            }
            GameObject* child = items[i].child.Get();
            // The pass works from the distance stored by Measure and reads no positions, so
            // Measure has to run before it.
            const float d = distReposition[i];
            if (d > rightX || d < leftX)
            {
                if (child != nullptr)
                {
                    child->SetActive(false);
                }
            }
            else
            {
                // With rightX 600 and d 150, r is 0.75.
                const float r = Closeness(d, d > 0.0f ? rightX : leftX);
                // A minAlpha of 1 leaves no room to fade, so the group's alpha is not written and
                // keeps what others set. minScale works the same way for the scale.
                if (minAlpha != 1.0f)
                {
                    if (CanvasGroup* group = items[i].canvasGroup.Get())
                    {
                        group->alpha = std::clamp(r * alphaExtra, minAlpha, 1.0f);
                    }
                }
                if (minScale != 1.0f)
                {
                    const float s = std::clamp(r * scaleExtra, minScale, 1.0f);
                    placed->SetLocalScale(Vector3(s, s, 0.0f));
                }
                if (scaleRotate != 0.0f)
                {
                    // A right edge at the centre has no span: no turn.
                    const float turn = rightX != 0.0f ? d / rightX * scaleRotate : 0.0f;
                    placed->SetLocalEulerAngles(Vector3(0.0f, turn, 0.0f));
                }
                if (localZ != 0.0f)
                {
                    const Vector3 local = placed->localPosition();
                    placed->SetLocalPosition(Vector3(local.x, local.y, (1.0f - r) * localZ));
                }
                if (child != nullptr)
                {
                    // An item exactly on the edge is still shown here; the vertical list hides it
                    // at closeness 0.
                    child->SetActive(true);
                }
            }
            if (distance[i] == minDistance && !isChanging && currentIndex >= 0)
            {
                currentIndex = static_cast<int>(i);
            }
        }
    }
    catch (const std::exception& error)
    {
        Log::Error(std::string("ForeUpdate") + error.what());
    }
}

void UIScrollSnapHorizontal::ScrollTo(int index, bool disableScroll, float extraTime, bool force,
                                      std::function<void()> onDone)
{
    if (!BeginScrollTo(index, disableScroll, force))
    {
        return;
    }
    const float w = itemWidth;
    const RectTransform* content = contentRect.Get();
    const float contentWidth = content != nullptr ? content->rect().width : 0.0f;
    // Each further index lowers the target by one itemWidth. For index 2 with a step of 200, a
    // content width of 1000 and spacing 20 it is -(400 - 400 - 10) = 10.
    const float target =
        -(w * static_cast<float>(index) - (contentWidth - w) * 0.5f - layoutGroupSpacing * 0.5f);
    Handle<UIScrollSnapHorizontal> self(this);
    Glide(false, target, extraTime,
          [self, onDone = std::move(onDone)]
          {
              UIScrollSnapHorizontal* list = self.Get();
              if (list == nullptr)
              {
                  return;
              }
              list->AllowHandScrolling();
              list->isChanging = false;
              if (const UIDotsIndicator* dots = list->dotHelper.Get())
              {
                  // Dots are looked up by item index, which relies on RemoveChild keeping both
                  // lists in step; an index without a toggle is skipped.
                  if (Toggle* dot = dots->Get<Toggle>(list->currentIndex))
                  {
                      // Silently: the dot's own listener would start this
                      // snap again and report it twice.
                      dot->SetIsOnWithoutNotify(true);
                  }
              }
              // As in the vertical list, isChanging is already false here, so listeners may start
              // the next snap without force.
              list->onChangingEvent.Invoke(false);
              list->onChangedEvent.Invoke(list->currentIndex);
              if (list->OnChanged.listenerCount() > 0)
              {
                  list->OnChanged.Invoke(list->currentIndex);
              }
              list->indexToSnap = list->currentIndex;
              if (onDone)
              {
                  onDone();
              }
          });
}

void UIScrollSnapHorizontal::ScrollTo(const GameObject* child)
{
    ScrollTo(IndexOf(child), true, 0.0f, false, nullptr);
}

// Moves to the lower index, and ScrollPrev to the higher one; on the first item it does nothing.
void UIScrollSnapHorizontal::ScrollNext(float extraTime)
{
    if (currentIndex > 0)
    {
        ScrollTo(currentIndex - 1, true, extraTime, false, nullptr);
    }
}

void UIScrollSnapHorizontal::ScrollPrev(float extraTime)
{
    if (currentIndex < itemsLength())
    {
        ScrollTo(currentIndex + 1, true, extraTime, false, nullptr);
    }
}

void UIScrollSnapHorizontal::AddSample()
{
    Handle<UIScrollSnapHorizontal> self(this);
    AddChildSample(
        [self]
        {
            if (UIScrollSnapHorizontal* list = self.Get())
            {
                list->UpdateLayout();
                list->ScrollTo(0, true, 0.0f, false, nullptr);
            }
        });
}

void UIScrollSnapHorizontal::AddDot(int index)
{
    UIDotsIndicator* dots = dotHelper.Get();
    if (dots == nullptr)
    {
        return;
    }
    Toggle* dot = dots->EntityExtend::Add<Toggle>(-1, false);
    if (dot == nullptr)
    {
        return;
    }
    // The state is set before the listener is attached, so creating a dot cannot scroll the list.
    dot->SetIsOn(false);
    Handle<UIScrollSnapHorizontal> self(this);
    dot->onValueChanged.AddListener(
        [self, index](bool on)
        {
            // Only switching on scrolls; a dot going off is ignored, so changing from one dot to
            // another asks for one glide.
            if (on && self)
            {
                self->ScrollTo(index, true, 0.0f, false, nullptr);
            }
        });
}

void UIScrollSnapHorizontal::RemoveChild(int index, bool destroy)
{
    EntityExtend::RemoveChild(index, destroy);
    if (UIDotsIndicator* dots = dotHelper.Get())
    {
        // The dot at the same index goes too, so later dots still stand at their items' places.
        // The distance arrays are not resized here; the caller has to run UpdateLayout.
        dots->RemoveChild(index, destroy);
    }
}

void UIScrollSnapHorizontal::RemoveAllChildren(bool destroy)
{
    EntityExtend::RemoveAllChildren(destroy);
    if (UIDotsIndicator* dots = dotHelper.Get())
    {
        dots->RemoveAllChildren(destroy);
    }
}

void UIScrollSnapHorizontal::OnBeginDrag(PointerEventData& eventData)
{
    UIScrollSnap::OnBeginDrag(eventData);
    AllowHandScrolling();
    if (const RectTransform* content = contentRect.Get())
    {
        // OnEndDrag measures the length and direction of the drag from this point.
        startPosition = content->transform().localPosition();
    }
}

void UIScrollSnapHorizontal::OnEndDrag(PointerEventData& eventData)
{
    // The base clears isChanging, without which BeginScrollTo would refuse every unforced ScrollTo
    // below.
    UIScrollSnap::OnEndDrag(eventData);
    const RectTransform* content = contentRect.Get();
    // Without fast swipes the late frame does the snapping once the content has settled.
    if (!useFastSwipe || content == nullptr)
    {
        return;
    }
    // Positive when the content moved towards lower x, which leads to the higher index: from 0 to
    // -120 gives 120.
    const float moved = startPosition.x - content->transform().localPosition().x;
    ScrollView* view = scrollRect.Get();
    const float vx = view != nullptr ? view->velocity().x : 0.0f;
    // A fast swipe changes the item however short the drag was. Speed only decides that it counts;
    // the direction comes from moved.
    if (vx > fastSwipeThreshold || vx < -fastSwipeThreshold)
    {
        if (view != nullptr)
        {
            // Glide stops the inertia too, but on the first item a swipe towards a lower index
            // starts no glide, and the content would run on.
            view->SetVelocity(Vector2(0.0f, 0.0f));
        }
        if (moved > 0.0f)
        {
            ScrollPrev(0.25f);
        }
        else if (currentIndex > 0)
        {
            ScrollTo(currentIndex - 1, true, 0.25f, false, nullptr);
        }
        return;
    }
    // currentIndex stood still during the drag, so this measures against the item the drag began
    // with. With a step of 200, a drag of 80 returns to it, 130 goes one index up and -130 one
    // down.
    if (std::fabs(moved) <= itemWidth * 0.5f)
    {
        ScrollTo(currentIndex, true, 0.0f, false, nullptr);
    }
    else if (moved >= 0.0f)
    {
        ScrollPrev(0.25f);
    }
    else if (currentIndex > 0)
    {
        ScrollTo(currentIndex - 1, true, 0.25f, false, nullptr);
    }
}
