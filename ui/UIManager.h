#pragma once
// UIManager: the single UI root of the scene.
//
// - The host of every panel show and hide (UIAnimation): DoStartCoroutine
//   runs a routine on the root; without a root nothing runs.
// - The registry: every Screen panel and every Popup panel that has played,
//   in order of first play, and the current screen and popup. Setting the
//   current screen reports a screen view (also for the same panel again);
//   setting the current popup reports one when a screen is current too. The
//   lists exist from the root's first frame (OnStart) on; before that a
//   registration fails.
// - Screen metrics: the container rectangle is measured once: the end of
//   the first frame applies the still-empty rectangle, the next late frame
//   takes the container's and applies it, raising OnSizeChanged. Applying
//   sets screenRatio (height / width) and scales the listed transforms by
//   scaleRatio(). The orientation is read from the device in the first frame.
// - The application's build number (BundleVersion), and the debug screenshot
//   button: off at start, switched on when debug mode turns on.
// The statics belong to the root: they return to their defaults when it is
// destroyed.
#include "platform/core/Event.h"
#include "platform/math/Vectors.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"
#include "ui/UIAnimation.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct UIScreenRect
{
    Platform::Vector2 size = Platform::Vector2(0.0f, 0.0f);
    Platform::Vector2 position = Platform::Vector2(0.0f, 0.0f);
};

class UIManager : public Platform::Component
{
public:
    enum class Orientation : std::int32_t
    {
        Landscape = 0,
        Portrait = 1,
        Unknown = 2,
    };

    // The same values as UIAnimation::MovePosition.
    enum class Position : std::int32_t
    {
        ParentPosition = 0,
        LocalPosition = 1,
        TopScreenEdge = 2,
        RightScreenEdge = 3,
        BottomScreenEdge = 4,
        LeftScreenEdge = 5,
    };

    using PanelList = std::vector<Platform::Handle<UIAnimation>>;

    static UIManager* instance;

    Platform::RectTransform* uiContainer = nullptr;
    std::int32_t bundleVersion = 1901010000;
    Platform::Button* takeScreenshot = nullptr;
    Platform::UIEvent<> OnSizeChanged;
    std::vector<Platform::Transform*> scaleRatioTransform;
    // The stored UI rectangle, taken from the container.
    Platform::Rect uiRect;

    static Platform::Vector2 startAnchoredPosition2D;
    static bool firstPass;
    static std::optional<UIScreenRect> uiScreenRect;
    static float screenRatio;
    static Orientation currentOrientation;

    // The root's build number; the compiled default without a root.
    static std::int32_t BundleVersion();

    // Registry.
    static UIAnimation* CurScreen();
    static void SetCurScreen(UIAnimation* screen);
    static UIAnimation* CurPopup();
    static void SetCurPopup(UIAnimation* popup);
    // The lists; nullptr before the root's first frame.
    static PanelList* listScreen();
    static PanelList* listPopup();
    static void SetListScreen(PanelList list);
    static void SetListPopup(PanelList list);

    static Platform::RoutineHandle DoStartCoroutine(Platform::Routine routine);
    static void DoStopCoroutine(const Platform::RoutineHandle& routine);
    static Platform::RectTransform* UIContainer();
    static void SetUIContainer(Platform::RectTransform* container);
    static void ResetAllUIAnimaion(const std::function<void()>& actionOnDone);
    // UIAnimation::GetPosition for any rectangle.
    static Platform::Vector2 GetPosition(Platform::RectTransform& rect, Position position);

    // Metrics.
    static float scaleRatio();
    static void UpdateUIScreenRect();
    static void CheckDeviceOrientation();
    static void ChangeOrientation(Orientation orientation);
    static float DeviceDiagonalSizeInInches();

    static std::string ToString(Orientation orientation);

    // The in-game screenshot: taking one (saved to the gallery when save is
    // set) and deleting the stored one. Until screen capture is bound they
    // only mark whether an in-game screenshot is held.
    static void TakeScreenShot(bool save);
    static void DelScreenShot();
    static inline bool hasScreenShot = false;

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateFrame() override;
    void OnDestroy() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    Platform::Routine ScreenSizeRoutine();
    Platform::Routine OrientationRoutine();

    Platform::EventId debugListener = 0;
};
