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
// - The platform's objects: from the root's first frame, on Android every
//   object of androidList is deactivated and shareUrl becomes the Android
//   store page; on iPhone the same with iOSList and the iOS store page. On
//   any other platform, this desktop among them, nothing changes: every
//   object stays as the scene made it and shareUrl stays the developer's
//   site, which the update prompt then opens.
// - Identity and links (UIManagerShare.cpp): the store ids and pages, the
//   version text shown on versionBuildTexts from the root's first frame,
//   escapeURL, the feedback mail.
// - The in-game screenshot: one capture at a time in screenshotTexture,
//   taken at the end of a frame from what the renderer drew; saved as PNG
//   to the data folder under screenshotFileName (the product name with
//   blanks as "_", lower case, ".png"); deleted, with the capture
//   forgotten, by an action queued on the main-thread dispatcher.
// - Sharing. This desktop has no share sheet: Share saves the shared text
//   to "share.txt" in the data folder and opens it, and opens the shared
//   file, with the desktop's default handler (the phone's share bridge is
//   called too and does nothing here). An empty subject becomes "Share".
// The statics belong to the root: they return to their defaults when it is
// destroyed.
#include "platform/core/Event.h"
#include "platform/image/Sprite.h"
#include "platform/image/Texture.h"
#include "platform/math/Vectors.h"
#include "platform/routine/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/UIEvent.h"
#include "ui/UIAnimation.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct UIScreenRect
{
    Platform::Vector2 size = Platform::Vector2(0.0f, 0.0f);
    Platform::Vector2 position = Platform::Vector2(0.0f, 0.0f);
};

// Records with no users.
struct ConfigStruct
{
    std::string title;
    std::string message;
};

struct SocialSharingStruct
{
    std::string text;
    std::string url;
    std::string image;
    std::string subject;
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

    // Parts elsewhere in the scene are held as handles: a gone one is
    // skipped (a gone container reads as the root's own rectangle).
    Platform::Handle<Platform::RectTransform> uiContainer;
    // The build number. The configuration asset's suggestUpdateVersion is
    // this same number, so this build is never asked to update; the two
    // rise together when a release must ask older builds to.
    std::int32_t bundleVersion = 1901010000;
    Platform::Handle<Platform::Button> takeScreenshot;
    Platform::UIEvent<> OnSizeChanged;
    // The objects whose transforms get the scale factor.
    std::vector<Platform::Handle<Platform::GameObject>> scaleRatioTransform;
    // The stored UI rectangle, taken from the container.
    Platform::Rect uiRect;
    std::vector<Platform::Handle<Platform::Text>> versionBuildTexts;
    std::string appIdDROI = "com.quorix.test";
    std::string appIdIOS = "123456789";
    std::string email;
    std::string emailCC;
    // Objects deactivated at start on Android and on iPhone respectively.
    std::vector<Platform::Handle<Platform::GameObject>> androidList;
    std::vector<Platform::Handle<Platform::GameObject>> iOSList;

    // Settings of this build: the developer's web site and the stores' hosts.
    static constexpr std::string_view DeveloperSite = "https://quorix.example";
    static constexpr std::string_view AndroidStoreHost = "https://play.google.com";
    static constexpr std::string_view IOSStoreHost = "https://apps.apple.com";
    // The product name the screenshot file and the feedback mail use.
    static inline std::string productName = "Tempo Trail";
    // The store page of the running platform once the root has started on
    // Android or iPhone; the developer's site until then and elsewhere.
    static inline std::string shareUrl = std::string(DeveloperSite);
    static inline std::shared_ptr<const Platform::Texture> screenshotTexture;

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

    // The first frame's step for the platform the game runs on (OnStart
    // passes Platform::Device::platform()): the platform's objects and
    // store page, as the header states.
    void StartPlatform(Platform::RuntimePlatform platform);

    // Identity and links.
    // The store app id of the running platform: none on this desktop.
    static std::string appId();
    static std::string appVersion();
    // "ver " + appVersion + " build " + BundleVersion.
    static std::string appVerstionDetail();
    static std::string urlAndroid();
    static std::string urlIOS();
    // Opens a web address; a failure logs "Unable to open URL: " + why.
    static void OpenUrl(const std::string& url);
    // Percent-encoded for a query (UTF-8), every blank as "%20".
    static std::string escapeURL(std::string_view url);
    // Opens a prepared feedback mail with data and the machine's details.
    static void Feedback(const std::string& data);
    static std::string FeedbackAddress(const std::string& data);

    // Screenshots.
    static std::string ScreenshotFileName(std::string_view product);
    static std::string screenshotFileName() { return ScreenshotFileName(productName); }
    static std::filesystem::path screenshotPath();
    // After delayTime (scaled), at the end of the frame: captures the screen;
    // with save, goes on as SaveScreenShot. Without save onDone never runs.
    static void TakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone,
                               bool destroyOnDone);
    // At the end of the frame: writes the capture as PNG to screenshotPath
    // and reports; nothing at all without a capture.
    static void SaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone);
    // A sprite over the whole capture, pivot in its middle; null without one.
    static std::shared_ptr<const Platform::Sprite> SpriteScreenshotInGame();
    // Loads the saved picture back as a sprite.
    static void GetScreenShot(std::function<void(std::shared_ptr<const Platform::Sprite>)> callback);
    static void DelScreenShot();

    // Sharing.
    static void Share(const std::string& title, const std::string& shareSubject,
                      const std::string& shareMessage, const std::string& filePath,
                      const std::string& fileType, const std::string& shareUrl);
    static void ShareScreenshotInGame(const std::string& subject, const std::string& shareDescription);
    static void TakeAndShareScreenshot(const std::string& subject, const std::string& description);
    static void TakeScreenshotAndShare();
    static void CallSocialShareAdvanced(const std::string& subject, const std::string& message,
                                        const std::string& img, const std::string& url);

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnLateFrame() override;
    void OnDestroy() override;
    void RemapReferences(const Platform::ReferenceMap& map) override;

private:
    Platform::Routine ScreenSizeRoutine();
    Platform::Routine OrientationRoutine();
    // Shows the version text and binds the screenshot button (first frame).
    void StartIdentity();
    static Platform::Routine DOTakeScreenShot(float delayTime, bool save, std::function<void(bool)> onDone,
                                              bool destroyOnDone);
    static Platform::Routine DOSaveScreenShot(std::function<void(bool)> onDone, bool destroyOnDone);
    static Platform::Routine DOWaitScreenshot(std::string subject, std::string description);

    Platform::EventId debugListener = 0;
};
