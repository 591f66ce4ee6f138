#pragma once
// Paged tabs and page dots.
//
// UITabs lays its pages (TabObj, in itemsList order) side by side in a strip
// (tabsRectTransform) inside a scroll view, one page centred at a time: page
// i sits where the strip's anchored x is -(w / 2 + center + (w + padding) x
// i), w the page width and padding the strip layout's spacing. A move
// (ScrollTo) tweens the strip to a page in |current - target| x 0.75 x the
// given time, switching off the content of every page farther from the
// strip's place than the visible area's width after each step; at its end
// the page becomes current and OnChanged is raised. A drag longer than half
// a page steps to the neighbour; page dots, when set, follow the current
// page and move the strip when switched on. The strip is one instance,
// reached through static operations.
//
// UIDotsIndicator is a row of toggles, one per page (Init); switching one on
// raises OnSelected(true).
#include "platform/core/Event.h"
#include "platform/math/Vectors.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIEvent.h"
#include "ui/EntityExtend.h"

#include <functional>
#include <string>
#include <vector>

class TabObj : public Platform::Component
{
public:
    bool isSelected = false;
    Platform::UIEvent<TabObj*> OnSelected;
    Platform::UIEvent<float> OnOutOfScreen;
    int index = 0;
    float position = 0.0f;
    Platform::Handle<Platform::GameObject> content;
    Platform::Handle<Platform::Button> button;
    Platform::Handle<Platform::RectTransform> rectTransform;
    Platform::Handle<Platform::Component> component;

    bool IsSelected() const { return isSelected; }
    void SetIsSelected(bool value) { isSelected = value; }

    // Places the page; title is not used.
    TabObj* UpdatePosition(int newIndex, const std::string& title, float center, float padding);
    void OutOfSceen(float delta);
    float width() const;

    template <typename T> T* Get() const { return dynamic_cast<T*>(component.Get()); }
    template <typename T> T* Set()
    {
        T* found = GetComponent<T>();
        if (found == nullptr)
        {
            found = gameObject().AddComponent<T>();
        }
        component = Platform::Handle<Platform::Component>(found);
        return found;
    }

protected:
    void OnCreate() override;
};

class UIDotsIndicator : public EntityExtend
{
public:
    Platform::UIEvent<bool> OnSelected;

    // One dot (switched off) per element of list, replacing the old dots.
    template <typename T> void Init(const std::vector<T>& list) { Init(list.size()); }
    void Init(std::size_t count);
};

class UITabs : public EntityExtend, public Platform::DragHandler
{
public:
    int currentIndex = -1;
    Platform::Handle<TabObj> currentItem;
    // The parts the strip drives, as handles: a gone one is skipped.
    Platform::Handle<Platform::ScrollView> scrollRect;
    Platform::Handle<Platform::RectTransform> contentRectTransform;
    Platform::Handle<Platform::RectTransform> tabsRectTransform;
    Platform::Handle<Platform::HorizontalLayoutGroup> tabsHorizontalLayoutGroup;
    std::vector<Platform::Handle<TabObj>> itemsList;
    Platform::Handle<EntityExtend> dotsIndicator;
    Platform::Handle<Platform::RectTransform> centerPosition;
    Platform::Handle<Platform::Button> scrollNextButton;
    Platform::Handle<Platform::Button> scrollPrevButton;

    static Platform::Event<int, TabObj*> OnChanged;
    static Platform::Event<bool> OnChanging;
    static inline float itemWidth = 0.0f;
    static inline Platform::Vector3 startPosition = Platform::Vector3::Zero();
    static inline bool isChanging = false;

    static UITabs* Instance() { return instance.Get(); }

    static int CurrentIndex();
    static void SetCurrentIndex(int value);
    static TabObj* CurentItem();
    static void SetCurentItem(TabObj* page);
    static Platform::RectTransform* TabsRectTransform();
    static float layoutGroupSpacing();
    static float center();
    static const std::vector<Platform::Handle<TabObj>>* ItemsList();
    static EntityExtend* DotsIndicator();

    static void ScrollNext(float timeAnimation, std::function<void()> actionOnDone);
    static void ScrollPrev(float timeAnimation, std::function<void()> actionOnDone);
    static void ScrollTo(int index, float timeAnimation, std::function<void()> actionOnDone);
    static void ScrollTo(TabObj* page, float timeAnimation, std::function<void()> actionOnDone);
    static void UpdateLayout();
    static void HideContentOnOutOfScreen();

    void OnBeginDrag(Platform::PointerEventData& eventData) override;
    void OnEndDrag(Platform::PointerEventData& eventData) override;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnDestroy() override;

private:
    Platform::Routine LayoutRoutine();
    static void SetDragEnabled(bool value);

    static Platform::Handle<UITabs> instance;
};
