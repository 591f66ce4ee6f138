/*
 * Holds the UI state that the whole game shares through one root component: the registered and
 * current panels, the measured rectangle with the ratio derived from it, and the orientation.
 * OnCreate publishes the root through instance, OnStart creates the panel lists and starts two
 * short routines, and OnLateFrame stays idle until the first of them has stored a rectangle. From
 * then on a difference between the root's rectangle and the stored one updates ratio, scales and
 * orientation, and then tells the listeners. Static calls work on the published root, and
 * OnDestroy resets the registry and the metrics for the next one.
 */
#include "ui/UIManager.h"

#include "foundation/DebugMode.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Time.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Screen.h"
#include "services/FirebaseHelper.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

using Platform::Vector2;

namespace
{

// An empty optional means there is no list at all, which differs from a list without panels: the
// accessors return null only for the former.
std::optional<UIManager::PanelList> screens;
std::optional<UIManager::PanelList> popups;
// Held as handles, so a current panel that has been destroyed reads as null instead of leaving a
// dangling pointer.
Platform::Handle<UIAnimation> currentScreen;
Platform::Handle<UIAnimation> currentPopup;

} // namespace

UIManager* UIManager::instance = nullptr;
Vector2 UIManager::startAnchoredPosition2D{0.0f, 0.0f};
// True until ScreenSizeRoutine has applied the first rectangle; OnDestroy raises it again so that
// the next root repeats that step.
bool UIManager::firstPass = true;
std::optional<UIScreenRect> UIManager::uiScreenRect;
float UIManager::screenRatio = 1.78f;
UIManager::Orientation UIManager::currentOrientation = UIManager::Orientation::Unknown;

std::int32_t UIManager::BundleVersion()
{
    // Without a root, a temporary object supplies the value of the header's member initializer, so
    // the default is written in one place. The temporary does not become the root, because
    // instance is set in OnCreate.
    return instance != nullptr ? instance->bundleVersion : UIManager().bundleVersion;
}

UIAnimation* UIManager::CurScreen()
{
    return currentScreen.Get();
}
UIAnimation* UIManager::CurPopup()
{
    return currentPopup.Get();
}

void UIManager::SetCurScreen(UIAnimation* screen)
{
    if (screen != currentScreen.Get())
    {
        currentScreen = screen;
    }
    // Passing null clears the current screen and reports nothing.
    if (UIAnimation* current = currentScreen.Get())
    {
        FirebaseHelper::LogScreen(current->gameObject().name(), "None");
    }
}

void UIManager::SetCurPopup(UIAnimation* popup)
{
    if (popup != currentPopup.Get())
    {
        currentPopup = popup;
    }
    UIAnimation* screen = currentScreen.Get();
    UIAnimation* current = currentPopup.Get();
    if (screen != nullptr && current != nullptr)
    {
        FirebaseHelper::LogScreen(screen->gameObject().name(), current->gameObject().name());
    }
}

UIManager::PanelList* UIManager::listScreen()
{
    // Points at the stored list itself, so changes made through it last. Do not keep it beyond the
    // root: OnDestroy destroys the list.
    return screens ? &*screens : nullptr;
}
UIManager::PanelList* UIManager::listPopup()
{
    return popups ? &*popups : nullptr;
}
void UIManager::SetListScreen(PanelList list)
{
    screens = std::move(list);
}
void UIManager::SetListPopup(PanelList list)
{
    popups = std::move(list);
}

Platform::RoutineHandle UIManager::DoStartCoroutine(Platform::Routine routine)
{
    if (instance == nullptr)
    {
        // The routine is dropped without running, so callbacks inside it are not called either;
        // the caller gets an empty handle.
        return {};
    }
    return instance->StartRoutine(std::move(routine));
}

void UIManager::DoStopCoroutine(const Platform::RoutineHandle& routine)
{
    if (instance != nullptr)
    {
        instance->StopRoutine(routine);
    }
}

Platform::RectTransform* UIManager::UIContainer()
{
    if (instance == nullptr)
    {
        return nullptr;
    }
    // Searched on demand and then remembered; the scene is searched again only when the handle has
    // become empty.
    if (instance->uiContainer.Get() == nullptr)
    {
        if (auto* first = instance->scene().FindFirst<UIManager>())
        {
            instance->uiContainer = first->GetComponent<Platform::RectTransform>();
        }
    }
    return instance->uiContainer.Get();
}

void UIManager::SetUIContainer(Platform::RectTransform* container)
{
    if (instance != nullptr)
    {
        instance->uiContainer = container;
    }
}

void UIManager::ResetAllUIAnimaion(const std::function<void()>& actionOnDone)
{
    for (PanelList* list : {listPopup(), listScreen()})
    {
        if (list == nullptr)
        {
            continue;
        }
        // Loops over a copy, so a panel list that changes while Hide runs cannot invalidate the
        // iteration.
        for (const auto& panel : PanelList(*list))
        {
            if (UIAnimation* shown = panel.Get())
            {
                shown->Hide();
            }
        }
    }
    // Runs right after the Hide calls return, without waiting for any animation, and also when no
    // list exists.
    if (actionOnDone)
    {
        actionOnDone();
    }
}

// Gives the anchored position for a move's off-screen or resting end. An edge case changes one
// axis and keeps the other from startAnchoredPosition2D.
Vector2 UIManager::GetPosition(Platform::RectTransform& rect, Position position)
{
    const Vector2 shown = startAnchoredPosition2D;
    Platform::GameObject& panel = rect.gameObject();
    try
    {
        Platform::RectTransform* parentRect = rect.parentRect();
        if (parentRect == nullptr)
        {
            parentRect = UIContainer();
        }
        auto* canvas = panel.GetComponent<Platform::Canvas>();
        if (canvas == nullptr)
        {
            // With no canvas on the panel itself, climbs to the topmost ancestor and takes a
            // canvas found from there.
            Platform::GameObject* top = &panel;
            while (top->parent() != nullptr)
            {
                top = top->parent();
            }
            canvas = top->GetComponentInChildren<Platform::Canvas>(true);
        }
        if (canvas == nullptr)
        {
            // Caught at the end of this method: the caller gets (0, 0) and an error in the log,
            // not an exception. This applies to every position, even those that do not use the
            // canvas size.
            throw std::runtime_error("no canvas above or beside the panel");
        }
        // The root canvas is measured, because a nested canvas may cover only part of the screen.
        const Platform::Rect screen = canvas->rootCanvas().rectTransform().rect();
        const Platform::Rect own = rect.rect();
        const float halfWidth = screen.width * 0.5f;
        const float halfHeight = screen.height * 0.5f;
        switch (position)
        {
        case Position::ParentPosition:
            return parentRect != nullptr ? parentRect->anchoredPosition() : shown;
        case Position::LocalPosition:
            return shown;
        case Position::TopScreenEdge:
            // Half the canvas plus the panel's share below its pivot. For a canvas 1920 high and a
            // panel 400 high with pivot 0.5 this is 960 + 200 = 1160; with centred anchors the
            // panel's lower edge then lies exactly on the top edge at 960.
            return {shown.x, halfHeight + own.height * rect.pivot.y};
        case Position::RightScreenEdge:
            return {halfWidth + own.width * rect.pivot.x, shown.y};
        case Position::BottomScreenEdge:
            return {shown.x, -(halfHeight + own.height * rect.pivot.y)};
        case Position::LeftScreenEdge:
            return {-(halfWidth + own.width * rect.pivot.x), shown.y};
        }
        // Reached only by a value outside the six enumerators, such as a cast integer.
        Platform::Log::Warning(
            "[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went to the default setting!");
        return shown;
    }
    catch (const std::exception& error)
    {
        // No stack traces in this build: the trace part stays empty.
        Platform::Log::Error("[UIAnimaion] GetPosition: " + panel.name() + " " + error.what() + "\n");
        return {0.0f, 0.0f};
    }
}

// Picks a scale by bands of height / width, tested in rising order, so each test needs only its
// upper limit. A 1536 by 2048 rectangle has ratio 1.33 and gets 1.12; 1080 by 1920 has 1.778 and
// gets 1.
float UIManager::scaleRatio()
{
    const float r = screenRatio;
    // Compared as double against the fractional limits. The default 1.78f is slightly below 1.78
    // there and so falls in the band that gives 1.
    const double wide = static_cast<double>(r);
    // NaN (no rectangle yet) fails every test and gives 1.
    if (r <= 1.0f)
    {
        return 1.22f;
    }
    if (wide <= 1.34)
    {
        return 1.12f;
    }
    if (wide <= 1.67)
    {
        return 1.02f;
    }
    if (wide <= 1.78)
    {
        return 1.0f;
    }
    if (r <= 2.0f)
    {
        return 0.96f;
    }
    if (wide <= 2.06)
    {
        return 0.95f;
    }
    // Ratios above 2.06 also end here, for example 1080 by 2340 with about 2.17.
    return 1.0f;
}

void UIManager::UpdateUIScreenRect()
{
    Platform::Rect stored = instance != nullptr ? instance->uiRect : Platform::Rect();
    // Storing a value, even an empty rectangle, is what lets OnLateFrame begin its work.
    uiScreenRect = UIScreenRect{{stored.width, stored.height}, {stored.x, stored.y}};
    // An empty rectangle has no ratio.
    screenRatio =
        stored.width != 0.0f ? stored.height / stored.width : std::numeric_limits<float>::quiet_NaN();
    if (instance != nullptr)
    {
        // Reads screenRatio, so it has to follow the assignment above.
        const float s = scaleRatio();
        for (const auto& entry : instance->scaleRatioTransform)
        {
            if (Platform::GameObject* scaled = entry.Get())
            {
                scaled->transform().SetLocalScale({s, s, s});
            }
        }
    }
}

void UIManager::CheckDeviceOrientation()
{
    const Platform::DeviceOrientation device = Platform::Screen::orientation();
    // Every reading other than the two portrait ones counts as landscape, so the result is never
    // Unknown.
    currentOrientation = device == Platform::DeviceOrientation::Portrait ||
                                 device == Platform::DeviceOrientation::PortraitUpsideDown
                             ? Orientation::Portrait
                             : Orientation::Landscape;
}

void UIManager::ChangeOrientation(Orientation orientation)
{
    currentOrientation = orientation;
}

float UIManager::DeviceDiagonalSizeInInches()
{
    const float dpi = Platform::Screen::dpi();
    const float width = static_cast<float>(Platform::Screen::width()) / dpi;
    const float height = static_cast<float>(Platform::Screen::height()) / dpi;
    // The diagonal by Pythagoras: 1080 by 1920 pixels at 420 dpi are 2.57 by 4.57 inches, about
    // 5.2 in all.
    const float inches = std::sqrt(width * width + height * height);
    char digits[32] = {};
    const auto written = std::to_chars(digits, digits + sizeof(digits), inches);
    // to_chars writes no terminating zero, so the string is built from the range it reports.
    const std::string shown(digits, written.ptr);
    Platform::Log::Info("Getting device inches: " + shown);
    if (inches > 6.5f)
    {
        Platform::Log::Info("Tablets: " + shown);
    }
    return inches;
}

std::string UIManager::ToString(Orientation orientation)
{
    switch (orientation)
    {
    case Orientation::Landscape:
        return "Landscape";
    case Orientation::Portrait:
        return "Portrait";
    case Orientation::Unknown:
        break;
    }
    return "Unknown";
}

void UIManager::StartPlatform(Platform::RuntimePlatform platform)
{
    const auto deactivate = [](const std::vector<Platform::Handle<Platform::GameObject>>& objects)
    {
        for (const auto& object : objects)
        {
            if (Platform::GameObject* present = object.Get())
            {
                present->SetActive(false);
            }
        }
    };
    switch (platform)
    {
    case Platform::RuntimePlatform::Android:
        deactivate(androidList);
        // urlAndroid reads the id from instance, which OnCreate has set before the first frame.
        shareUrl = urlAndroid();
        break;
    case Platform::RuntimePlatform::IPhone:
        deactivate(iOSList);
        shareUrl = urlIOS();
        break;
    case Platform::RuntimePlatform::Desktop:
        break;
    }
}

void UIManager::OnCreate()
{
    instance = this;
    // The listener captures this, so its id is kept for OnDestroy to remove it; left in place, it
    // would run on a destroyed root. Switching debug mode off leaves the button as it is.
    debugListener = DebugMode::OnDebugModeChanged.Add(
        [this](bool on)
        {
            if (Platform::Button* button = takeScreenshot.Get(); on && button != nullptr)
            {
                button->gameObject().SetActive(true);
            }
        });
}

void UIManager::OnStart()
{
    SetListScreen({});
    SetListPopup({});
    Platform::Time::SetTargetFrameRate(60);
    StartPlatform(Platform::Device::platform());
    if (Platform::Button* button = takeScreenshot.Get())
    {
        button->gameObject().SetActive(false);
    }
    StartRoutine(ScreenSizeRoutine());
    StartRoutine(OrientationRoutine());
    StartIdentity();
}

void UIManager::OnLateFrame()
{
    if (!uiScreenRect)
    {
        return;
    }
    // A width of 0 means not measured yet. Once it is non-zero the container is no longer read, so
    // a further update needs uiRect to be written from elsewhere.
    if (uiRect.width == 0.0f)
    {
        if (Platform::RectTransform* container = UIContainer())
        {
            uiRect = container->rect();
        }
    }
    // Exact comparison works here because UpdateUIScreenRect copies these same numbers; the next
    // frame finds them equal and stays quiet.
    if (uiScreenRect->size != Vector2(uiRect.width, uiRect.height) ||
        uiScreenRect->position != Vector2(uiRect.x, uiRect.y))
    {
        UpdateUIScreenRect();
        CheckDeviceOrientation();
        // Raised last, so listeners see the new ratio, scales and orientation.
        OnSizeChanged.Invoke();
    }
}

void UIManager::OnDestroy()
{
    DebugMode::OnDebugModeChanged.Remove(debugListener);
    debugListener = 0;
    // A root that is no longer the published one removes its own listener but must leave the
    // shared state to its successor.
    if (instance != this)
    {
        return;
    }
    instance = nullptr;
    screens.reset();
    popups.reset();
    currentScreen = nullptr;
    currentPopup = nullptr;
    firstPass = true;
    uiScreenRect.reset();
    screenRatio = 1.78f;
    currentOrientation = Orientation::Unknown;
    shareUrl = std::string(DeveloperSite);
}

void UIManager::RemapReferences(const Platform::ReferenceMap& map)
{
    map.Remap(uiContainer);
    map.Remap(takeScreenshot);
    for (auto* objects : {&androidList, &iOSList})
    {
        for (auto& object : *objects)
        {
            map.Remap(object);
        }
    }
}

Platform::Routine UIManager::ScreenSizeRoutine()
{
    if (!firstPass)
    {
        co_return;
    }
    for (int pass = 0; pass < 1000 && firstPass; ++pass)
    {
        // The flag falls after one pass, so the loop body runs once despite its limit of 1000.
        co_await Platform::EndOfFrame();
        UpdateUIScreenRect();
        firstPass = false;
    }
}

Platform::Routine UIManager::OrientationRoutine()
{
    if (currentOrientation != Orientation::Unknown)
    {
        Platform::Log::Info("DeviceOrientation_" + ToString(currentOrientation));
    }
    // An orientation already set through ChangeOrientation is kept. Otherwise the first check
    // settles it, and the loop ends without waiting a frame.
    for (int frame = 0; frame <= 1000 && currentOrientation == Orientation::Unknown; ++frame)
    {
        CheckDeviceOrientation();
        if (currentOrientation == Orientation::Unknown)
        {
            co_await Platform::NextFrame();
        }
    }
}
