/*
 * Moves a strip of pages so that one page at a time is in place, and keeps the current page, page
 * dots and content visibility in step with it. OnStart launches LayoutRoutine, which waits for
 * page widths and then calls UpdateLayout to compute positions. Buttons, dots and drags all lead
 * to ScrollTo, whose completion makes the page current and raises OnChanged. The static isChanging
 * flag is shared by drags and tweens, and ScrollTo refuses to start while it is set. The static
 * operations act on the instance registered in OnCreate.
 */
#include "ui/UITabs.h"

#include "platform/render/Animator.h"
#include "platform/tween/Tween.h"

#include <cmath>

using namespace Platform;

Event<int, TabObj*> UITabs::OnChanged;
Event<bool> UITabs::OnChanging;
Handle<UITabs> UITabs::instance;

void TabObj::OnCreate()
{
    if (!rectTransform)
    {
        rectTransform = Handle<RectTransform>(GetComponent<RectTransform>());
    }
    if (Button* tab = button.Get())
    {
        // Clears listeners already on the button, so a click reaches this page's OnSelected once;
        // handlers added to the button before this point are lost.
        tab->onClick.RemoveAllListeners();
        Handle<TabObj> self(this);
        tab->onClick.AddListener(
            [self]
            {
                if (TabObj* page = self.Get())
                {
                    page->OnSelected.Invoke(page);
                }
            });
    }
}

float TabObj::width() const
{
    const RectTransform* rect = rectTransform.Get();
    return rect != nullptr ? rect->rect().width : 0.0f;
}

TabObj* TabObj::UpdatePosition(int newIndex, const std::string& title, float center, float padding)
{
    (void)title;
    index = newIndex;
    const float w = width();
    // The result is the strip x that brings this page into place, hence the minus sign. With width
    // 400, center 0 and padding 20, page 0 gets -200 and page 2 gets -(200 + 420 x 2) = -1040. The
    // width must already be laid out, or the pages would be spaced by the padding alone.
    position = -(w * 0.5f + center + (w + padding) * static_cast<float>(newIndex));
    return this;
}

void TabObj::OutOfSceen(float delta)
{
    OnOutOfScreen.Invoke(delta);
}

// Rebuilds the row from nothing. Each dot is switched off before its listener is attached, and the
// listener passes on only switching on.
void UIDotsIndicator::Init(std::size_t count)
{
    RemoveAllChildren(true);
    Handle<UIDotsIndicator> self(this);
    for (std::size_t i = 0; i < count; ++i)
    {
        Toggle* dot = Add<Toggle>(-1, false);
        if (dot == nullptr)
        {
            continue;
        }
        dot->SetIsOn(false);
        dot->onValueChanged.RemoveAllListeners();
        dot->onValueChanged.AddListener(
            [self](bool on)
            {
                if (UIDotsIndicator* dots = self.Get(); dots != nullptr && on)
                {
                    dots->OnSelected.Invoke(true);
                }
            });
    }
}

int UITabs::CurrentIndex()
{
    const UITabs* tabs = Instance();
    return tabs != nullptr ? tabs->currentIndex : -1;
}

// Looks the page up by its index field, not by its place in the list. When no live page has that
// index, the number is still stored and the current item becomes empty.
void UITabs::SetCurrentIndex(int value)
{
    UITabs* tabs = Instance();
    if (tabs == nullptr)
    {
        return;
    }
    const auto pageAt = [tabs](int wanted) -> TabObj*
    {
        for (const auto& page : tabs->itemsList)
        {
            if (TabObj* live = page.Get(); live != nullptr && live->index == wanted)
            {
                return live;
            }
        }
        return nullptr;
    };
    if (value != tabs->currentIndex)
    {
        // Stored before the dot is switched on below: the listener from UpdateLayout then calls
        // ScrollTo with the index that is already current, which returns at once instead of
        // starting another move.
        tabs->currentIndex = value;
        SetCurentItem(pageAt(value));
    }
    else if (!tabs->currentItem)
    {
        SetCurentItem(pageAt(value));
    }
    if (EntityExtend* dots = tabs->dotsIndicator.Get())
    {
        if (Toggle* dot = dots->Get<Toggle>(value))
        {
            dot->SetIsOn(true);
            if (auto* animator = dot->GetComponent<Animator>())
            {
                animator->SetTrigger("Pressed");
            }
        }
    }
}

TabObj* UITabs::CurentItem()
{
    const UITabs* tabs = Instance();
    return tabs != nullptr ? tabs->currentItem.Get() : nullptr;
}

// Moves the selected flag from the old page to the new one. A null page just clears the selection,
// and currentIndex is left alone, so SetCurrentIndex is the call that keeps both together.
void UITabs::SetCurentItem(TabObj* page)
{
    UITabs* tabs = Instance();
    if (tabs == nullptr || page == tabs->currentItem.Get())
    {
        return;
    }
    if (TabObj* old = tabs->currentItem.Get())
    {
        old->SetIsSelected(false);
    }
    tabs->currentItem = Handle<TabObj>(page);
    if (page != nullptr)
    {
        page->SetIsSelected(true);
    }
}

RectTransform* UITabs::TabsRectTransform()
{
    const UITabs* tabs = Instance();
    return tabs != nullptr ? tabs->tabsRectTransform.Get() : nullptr;
}

float UITabs::layoutGroupSpacing()
{
    const UITabs* tabs = Instance();
    const HorizontalLayoutGroup* layout = tabs != nullptr ? tabs->tabsHorizontalLayoutGroup.Get() : nullptr;
    return layout != nullptr ? layout->spacing : 0.0f;
}

float UITabs::center()
{
    const UITabs* tabs = Instance();
    const RectTransform* mark = tabs != nullptr ? tabs->centerPosition.Get() : nullptr;
    return mark != nullptr ? mark->anchoredPosition().x : 0.0f;
}

const std::vector<Handle<TabObj>>* UITabs::ItemsList()
{
    const UITabs* tabs = Instance();
    return tabs != nullptr ? &tabs->itemsList : nullptr;
}

EntityExtend* UITabs::DotsIndicator()
{
    const UITabs* tabs = Instance();
    return tabs != nullptr ? tabs->dotsIndicator.Get() : nullptr;
}

void UITabs::SetDragEnabled(bool value)
{
    const UITabs* tabs = Instance();
    if (ScrollView* view = tabs != nullptr ? tabs->scrollRect.Get() : nullptr)
    {
        view->dragEnabled = value;
    }
}

void UITabs::ScrollNext(float timeAnimation, std::function<void()> actionOnDone)
{
    // Stepping past either end needs no check here, because ScrollTo rejects an index outside the
    // list.
    ScrollTo(CurrentIndex() + 1, timeAnimation, std::move(actionOnDone));
}

void UITabs::ScrollPrev(float timeAnimation, std::function<void()> actionOnDone)
{
    ScrollTo(CurrentIndex() - 1, timeAnimation, std::move(actionOnDone));
}

void UITabs::ScrollTo(int index, float timeAnimation, std::function<void()> actionOnDone)
{
    UITabs* tabs = Instance();
    // A refused call drops actionOnDone without running it, so callers cannot count on the
    // callback.
    if (tabs == nullptr || isChanging || index == CurrentIndex() || index < 0 ||
        index >= static_cast<int>(tabs->itemsList.size()))
    {
        return;
    }
    for (const auto& page : tabs->itemsList)
    {
        if (TabObj* live = page.Get(); live != nullptr && live->index == index)
        {
            const float steps = static_cast<float>(std::abs(CurrentIndex() - index));
            // The time grows with distance: from page 0 to page 2 with timeAnimation 0.25 it is 2
            // x 0.75 x 0.25 = 0.375 seconds.
            ScrollTo(live, steps * 0.75f * timeAnimation, std::move(actionOnDone));
            return;
        }
    }
}

void UITabs::ScrollTo(TabObj* page, float timeAnimation, std::function<void()> actionOnDone)
{
    UITabs* tabs = Instance();
    RectTransform* strip = TabsRectTransform();
    if (tabs == nullptr || isChanging || page == nullptr || strip == nullptr)
    {
        return;
    }
    // Locks out further moves and dragging until the completion handler below releases both.
    isChanging = true;
    SetDragEnabled(false);
    Handle<TabObj> target(page);
    const Vector2 start = strip->anchoredPosition();
    Tweens::Float(start.x, page->position, timeAnimation,
                  [strip](float x) { strip->SetAnchoredPosition(Vector2(x, strip->anchoredPosition().y)); })
        .SetTarget(*strip)
        .OnUpdate([] { HideContentOnOutOfScreen(); })
        .OnComplete(
            [target, actionOnDone = std::move(actionOnDone)]
            {
                SetDragEnabled(true);
                // Released before the events and actionOnDone, so that their handlers may start
                // the next move; with the flag still set, ScrollTo would ignore them.
                isChanging = false;
                OnChanging.Raise(false);
                // The page may have been destroyed during the move. The current index then stays
                // as it was, and OnChanged reports that one.
                if (TabObj* reached = target.Get())
                {
                    SetCurrentIndex(reached->index);
                }
                OnChanged.Raise(CurrentIndex(), CurentItem());
                if (actionOnDone)
                {
                    actionOnDone();
                }
            });
}

// Gives pages their index and position from list order, rebuilds the dots and places the strip
// without a tween. Without a live current item it stops after removing the dots, which is why
// OnStart sets currentItem before the routine runs.
void UITabs::UpdateLayout()
{
    UITabs* tabs = Instance();
    if (tabs == nullptr)
    {
        return;
    }
    if (EntityExtend* dots = tabs->dotsIndicator.Get())
    {
        dots->RemoveAllChildren(true);
    }
    RectTransform* strip = tabs->tabsRectTransform.Get();
    if (!tabs->currentItem || strip == nullptr)
    {
        return;
    }
    for (std::size_t i = 0; i < tabs->itemsList.size(); ++i)
    {
        TabObj* page = tabs->itemsList[i].Get();
        if (page == nullptr)
        {
            continue;
        }
        const int index = static_cast<int>(i);
        page->UpdatePosition(index, std::to_string(index + 1), center(), layoutGroupSpacing());
        if (EntityExtend* dots = tabs->dotsIndicator.Get())
        {
            if (Toggle* dot = dots->Add<Toggle>(-1, false))
            {
                // Done before the listener is added, so this setting cannot start a scroll.
                dot->SetIsOn(false);
                dot->onValueChanged.AddListener(
                    [index](bool on)
                    {
                        if (on)
                        {
                            ScrollTo(index, 0.25f, nullptr);
                        }
                    });
            }
        }
    }
    // -1 means no page has been made current yet, so the first layout begins at page 0. Later
    // layouts keep the index.
    if (tabs->currentIndex == -1)
    {
        SetCurrentIndex(0);
    }
    if (TabObj* current = tabs->currentItem.Get())
    {
        strip->SetAnchoredPosition3D(Vector3(current->position, strip->anchoredPosition().y, 0.0f));
    }
    HideContentOnOutOfScreen();
}

void UITabs::HideContentOnOutOfScreen()
{
    UITabs* tabs = Instance();
    RectTransform* strip = TabsRectTransform();
    if (tabs == nullptr || strip == nullptr)
    {
        return;
    }
    const RectTransform* area = tabs->contentRectTransform.Get();
    // Without a content area the width counts as 0, and only a page exactly at the strip's place
    // keeps its content on.
    const float visible = area != nullptr ? area->rect().width : 0.0f;
    for (const auto& page : tabs->itemsList)
    {
        TabObj* live = page.Get();
        if (live == nullptr)
        {
            continue;
        }
        const float delta = std::fabs(strip->anchoredPosition().x - live->position);
        GameObject* content = live->content.Get();
        // With width 400 and an area of 400, a neighbour at spacing 20 is 420 away and is switched
        // off; at spacing 0 it is exactly 400 away and stays on. OutOfSceen is called on every
        // pass for a far page, not just when it leaves.
        if (delta > visible)
        {
            if (content != nullptr)
            {
                content->SetActive(false);
            }
            live->OutOfSceen(delta);
        }
        else if (content != nullptr)
        {
            content->SetActive(true);
        }
    }
}

void UITabs::OnBeginDrag(PointerEventData& eventData)
{
    // Blocks ScrollTo from buttons and dots while the pointer is dragging.
    isChanging = true;
    OnChanging.Raise(true);
    SetDragEnabled(itemsList.size() > 1);
    startPosition = Vector3(eventData.position.x, eventData.position.y, 0.0f);
}

void UITabs::OnEndDrag(PointerEventData& eventData)
{
    // Must be cleared before ScrollNext or ScrollPrev below, which would otherwise be refused.
    isChanging = false;
    OnChanging.Raise(false);
    // Positive when the pointer moved left, which leads to the next page. With itemWidth 400, a
    // drag of 150 stops at the check below and one of 250 steps.
    const float diff = startPosition.x - eventData.position.x;
    if (std::fabs(diff) <= itemWidth * 0.5f)
    {
        // A short drag is left to the scroll view's own return.
        return;
    }
    const ScrollView* view = scrollRect.Get();
    const float elasticity = view != nullptr ? view->elasticity : 0.1f;
    if (RectTransform* content = contentRectTransform.Get())
    {
        // Brings the scroll view's content back to zero while the strip makes the page step. At
        // elasticity 0.1 the return takes 0.05 seconds and the step 0.075.
        Tweens::To([content] { return content->anchoredPosition3D(); },
                   [content](Vector3 value) { content->SetAnchoredPosition3D(value); }, Vector3::Zero(),
                   elasticity * 0.5f)
            .SetTarget(*content);
    }
    SetDragEnabled(false);
    if (diff > 0.0f)
    {
        ScrollNext(elasticity, nullptr);
    }
    else
    {
        ScrollPrev(elasticity, nullptr);
    }
}

void UITabs::OnCreate()
{
    EntityExtend::OnCreate();
    // The component created last takes over the static operations.
    instance = Handle<UITabs>(this);
}

void UITabs::OnStart()
{
    if (Button* next = scrollNextButton.Get())
    {
        next->onClick.AddListener([] { ScrollNext(0.25f, nullptr); });
    }
    if (Button* previous = scrollPrevButton.Get())
    {
        previous->onClick.AddListener([] { ScrollPrev(0.25f, nullptr); });
    }
    if (!itemsList.empty())
    {
        currentItem = itemsList.front();
    }
    StartRoutine(LayoutRoutine());
}

void UITabs::OnDestroy()
{
    // Only the registered instance resets the shared state, so an older one being destroyed does
    // not disturb its successor. A flag left set by an unfinished move would block the next strip.
    if (instance.Get() == this)
    {
        instance = nullptr;
        isChanging = false;
        itemWidth = 0.0f;
    }
}

Routine UITabs::LayoutRoutine()
{
    // Iterates over a copy, because itemsList may change while the routine is suspended between
    // frames.
    for (const auto& page : std::vector<Handle<TabObj>>(itemsList))
    {
        // The layout gives pages their width in a later frame.
        while (page && page->width() == 0.0f)
        {
            co_await NextFrame();
        }
        // The first measured width is kept as the page size for the drag threshold; later pages do
        // not replace it.
        if (itemWidth == 0.0f && page)
        {
            itemWidth = page->width();
        }
    }
    // Comes last because positions are computed from the widths awaited above.
    UpdateLayout();
}
