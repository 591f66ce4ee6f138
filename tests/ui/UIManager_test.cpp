/*
 * Checks what the UI root does with the screen it runs on: measuring its container, choosing a
 * scale factor, reporting the current screen and popup, hiding panels and adapting to the
 * platform. The fixture puts the root on a canvas, and the tests fill its fields before stepping
 * frames, because the first frames do the start-up work and the measuring. The screen ratio, share
 * address and orientation are static, so they are shared by all roots and survive a test. A test
 * that depends on one of them has to set it or run the frames that do.
 */
#include "foundation/DebugMode.h"
#include "tests/ui/UIFixture.h"

#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace
{

// Adds nothing to the shared fixture; it gives the tests below a suite name of their own.
class UIRoot : public TestSupport::UIRootFixture
{
};

} // namespace

TEST(UIRootScale, RatioTable)
{
    struct Case
    {
        float ratio;
        float factor;
    };
    // The factor doesn't run steadily with the ratio: it falls from 1.22 at 1.0 to 1.02 at 1.5, is
    // 1 near 16:9, drops to 0.95 at 2.05 and is 1 again at 19.5:9, about 2.17.
    const std::vector<Case> cases = {
        {16.0f / 9.0f, 1.0f},
        {2.0f, 0.96f},
        {19.5f / 9.0f, 1.0f},
        {4.0f / 3.0f, 1.12f},
        {1.5f, 1.02f},
        {0.5625f, 1.22f},
        {1.0f, 1.22f},
        {2.05f, 0.95f},
        // The float nearest 1.34 lies above the double 1.34.
        {1.34f, 1.02f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.ratio);
        UIManager::screenRatio = c.ratio;
        EXPECT_FLOAT_EQ(UIManager::scaleRatio(), c.factor);
    }
    // The ratio is static, so the last row's value would otherwise stay behind for whatever reads
    // it next.
    UIManager::screenRatio = 1.78f;
}

TEST_F(UIRoot, MeasuresTheContainerOnceInTheSecondFrame)
{
    auto& scaled = scene().CreateObject("Scenery");
    scaled.transform().SetLocalScale({3.0f, 3.0f, 3.0f});
    // The factor replaces the object's scale instead of multiplying it: the 3 set above ends as 1,
    // not as 3 x 1.
    root->scaleRatioTransform.push_back(&scaled);
    int sizeChanges = 0;
    std::int64_t changedIn = 0;
    root->OnSizeChanged.AddListener(
        [&sizeChanges, &changedIn]
        {
            ++sizeChanges;
            changedIn = Platform::Time::frameCount();
        });
    EXPECT_EQ(UIManager::currentOrientation, UIManager::Orientation::Unknown);
    Frames(1);
    EXPECT_EQ(UIManager::currentOrientation, UIManager::Orientation::Portrait);
    EXPECT_FALSE(UIManager::firstPass);
    // The first frame applies the still-empty rectangle: no ratio, factor 1.
    EXPECT_FLOAT_EQ(UIManager::scaleRatio(), 1.0f);
    EXPECT_EQ(sizeChanges, 0);
    // The second frame raises the event; the two after it show that it isn't raised again.
    Frames(3);
    EXPECT_EQ(sizeChanges, 1);
    EXPECT_EQ(changedIn, 2);
    // The ratio is height over width here: 1920 / 1080 = 1.7778, which gives the factor 1.
    EXPECT_NEAR(UIManager::screenRatio, 1.7778f, 1e-4f);
    EXPECT_EQ(scaled.transform().localScale(), Platform::Vector3::One());
    ASSERT_TRUE(UIManager::uiScreenRect.has_value());
    EXPECT_EQ(UIManager::uiScreenRect->size, (Platform::Vector2{1080.0f, 1920.0f}));

    // Later changes of the container are not followed.
    canvasRect->SetSizeDelta({500.0f, 500.0f});
    Frames(2);
    EXPECT_EQ(sizeChanges, 1);
}

TEST_F(UIRoot, CurrentScreenReportsEveryTimeAndPopupsNeedAScreen)
{
    ReadyRemoteServices();
    Frames(1);
    UIAnimation& popup = Panel("PopupMes", UIAnimation::NavigationType::Popup, UIAnimation::Type::FadeIn,
                               UIAnimation::Type::FadeOut);
    UIAnimation& screen = Panel("MainScreen", UIAnimation::NavigationType::Screen, UIAnimation::Type::FadeIn,
                                UIAnimation::Type::FadeOut);
    // With no current screen there is nothing to attach the popup to, so no entry is sent.
    UIManager::SetCurPopup(&popup);
    EXPECT_TRUE(remote->analytics->Screens().empty());
    UIManager::SetCurScreen(&screen);
    UIManager::SetCurScreen(&screen);
    UIManager::SetCurPopup(&popup);
    using View = std::pair<std::string, std::string>;
    // Each entry pairs the screen with its popup, or "None". Setting the same screen twice gives
    // two equal entries, so repeats are not filtered out.
    EXPECT_EQ(
        remote->analytics->Screens(),
        (std::vector<View>{{"MainScreen", "None"}, {"MainScreen", "None"}, {"MainScreen", "PopupMes"}}));
    EXPECT_EQ(UIManager::BundleVersion(), 1901010000);
}

TEST_F(UIRoot, DebugModeShowsTheScreenshotButton)
{
    Platform::RectTransform& rect = Element("Screenshot", {100.0f, 100.0f});
    root->takeScreenshot = rect.gameObject().AddComponent<Platform::Button>();
    // The first frame hides the button, so it has to be assigned before that.
    Frames(1);
    EXPECT_FALSE(rect.gameObject().activeSelf());
    DebugMode::SetIsDebugMode(false);
    EXPECT_FALSE(rect.gameObject().activeSelf());
    DebugMode::SetIsDebugMode(true);
    EXPECT_TRUE(rect.gameObject().activeSelf());
    // Showing is one-way: leaving debug mode does not hide the button again.
    DebugMode::SetIsDebugMode(false);
    EXPECT_TRUE(rect.gameObject().activeSelf());
}

TEST_F(UIRoot, ResetHidesEveryListedPanel)
{
    UIAnimation& popup = Panel("Popup", UIAnimation::NavigationType::Popup, UIAnimation::Type::FadeIn,
                               UIAnimation::Type::FadeOut);
    UIAnimation& screen = Panel("Screen", UIAnimation::NavigationType::Screen, UIAnimation::Type::FadeIn,
                                UIAnimation::Type::FadeOut);
    Frames(1);
    screen.Show();
    // The wait gives up after 300 frames and its result isn't read here. The reset needs both
    // panels fully shown, or their hidden state at the end would prove little.
    Until([&screen] { return screen.Status() == UIAnimStatus::IsShow; });
    popup.Show();
    Until([&popup] { return popup.Status() == UIAnimStatus::IsShow; });
    bool done = false;
    UIManager::ResetAllUIAnimaion([&done] { done = true; });
    // The callback has already run when the call returns, without another frame. It therefore says
    // nothing about the fades, which get their frames from the wait below.
    EXPECT_TRUE(done);
    Until([&] { return popup.Status() == UIAnimStatus::IsHide && screen.Status() == UIAnimStatus::IsHide; });
    // Checked again because the wait above also ends when it runs out of frames.
    EXPECT_EQ(popup.Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(screen.Status(), UIAnimStatus::IsHide);
}

TEST_F(UIRoot, DiagonalFromPixelsAndDpi)
{
    TestSupport::LogCapture logs;
    Platform::Screen::SetSize(1080, 1920);
    Platform::Screen::SetDpi(480.0f);
    // The diagonal is the root of 1080² + 1920², about 2202.9 pixels; at 480 dpi that makes 4.589
    // inches.
    EXPECT_NEAR(UIManager::DeviceDiagonalSizeInInches(), 4.589f, 1e-3f);
    EXPECT_TRUE(logs.Contains("Getting device inches: 4.58"));
    EXPECT_FALSE(logs.Contains("Tablets: "));
    // The same pixels at 96 dpi make about 22.95 inches, and only this larger size writes the
    // tablet line to the log.
    Platform::Screen::SetDpi(96.0f);
    UIManager::DeviceDiagonalSizeInInches();
    EXPECT_TRUE(logs.Contains("Tablets: 22.9"));
}

TEST(UIManagerScaleRatio, FactorByScreenRatio)
{
    struct Case
    {
        float ratio;
        float factor;
    };
    // Widened, 1.34f lies just above 1.34, while 1.78f and 2.06f lie just below.
    const std::vector<Case> cases = {{0.75f, 1.22f}, {1.0f, 1.22f},  {1.2f, 1.12f},  {1.34f, 1.02f},
                                     {1.5f, 1.02f},  {1.7f, 1.0f},   {1.78f, 1.0f},  {1.9f, 0.96f},
                                     {2.0f, 0.96f},  {2.05f, 0.95f}, {2.06f, 0.95f}, {2.5f, 1.0f}};
    for (const Case& c : cases)
    {
        UIManager::screenRatio = c.ratio;
        // Compared exactly, since the factor is expected to be the very constant of its band and
        // not a computed value.
        EXPECT_EQ(UIManager::scaleRatio(), c.factor) << c.ratio;
    }
    // Ordered comparisons with NaN are false, so a ratio that is not a number falls into no band
    // and gets the neutral factor.
    UIManager::screenRatio = std::numeric_limits<float>::quiet_NaN();
    EXPECT_EQ(UIManager::scaleRatio(), 1.0f) << "no rectangle applied yet";
}

// Each platform deactivates its own list and opens its own store page; any
// other platform, this desktop among them, changes nothing.
TEST_F(UIRoot, EachPhonePlatformDeactivatesItsObjectsAndTakesItsStorePage)
{
    Platform::GameObject& androidOnly = scene().CreateObject("AndroidOnly");
    Platform::GameObject& iOSOnly = scene().CreateObject("iOSOnly");
    // The null entry stands for an empty slot in the list, which has to be skipped without ending
    // the work.
    root->androidList = {&androidOnly, nullptr};
    root->iOSList = {&iOSOnly};
    struct Case
    {
        Platform::RuntimePlatform platform;
        bool androidActive;
        bool iOSActive;
        std::string shareUrl;
    };
    // The two flags are the active states expected after the call: each phone switches off one
    // object and leaves the other alone.
    const std::vector<Case> cases = {
        {Platform::RuntimePlatform::Desktop, true, true, std::string(UIManager::DeveloperSite)},
        {Platform::RuntimePlatform::Android, false, true, UIManager::urlAndroid()},
        {Platform::RuntimePlatform::IPhone, true, false, UIManager::urlIOS()},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.platform));
        androidOnly.SetActive(true);
        iOSOnly.SetActive(true);
        // StartPlatform only switches objects off, and on the desktop it leaves the address as it
        // is. Without a fresh start for each row, the results of one platform would leak into the
        // next.
        UIManager::shareUrl = std::string(UIManager::DeveloperSite);
        // The platform is passed in, which lets the phone cases run on this desktop.
        root->StartPlatform(c.platform);
        EXPECT_EQ(androidOnly.activeSelf(), c.androidActive);
        EXPECT_EQ(iOSOnly.activeSelf(), c.iOSActive);
        EXPECT_EQ(UIManager::shareUrl, c.shareUrl);
    }
}

// The game's first frame on this desktop keeps every object and the
// developer's site as the page the update prompt opens.
TEST_F(UIRoot, OnThisDesktopTheFirstFrameKeepsTheObjectsAndTheDevelopersSite)
{
    Platform::GameObject& androidOnly = scene().CreateObject("AndroidOnly");
    root->androidList = {&androidOnly};
    // The object is in both lists, so a deactivation by either one would be noticed.
    root->iOSList = {&androidOnly};
    Frames(1);
    EXPECT_TRUE(androidOnly.activeSelf());
    EXPECT_EQ(UIManager::shareUrl, UIManager::DeveloperSite);
}

TEST_F(UIRoot, GonePartsOfTheRootAreSkipped)
{
    // A scaled piece of scenery, the container and the screenshot button
    // go before the root measures the screen or shows the button.
    auto& kept = scene().CreateObject("Kept");
    auto& gone = scene().CreateObject("Gone");
    // The destroyed object stands before the kept one, so the loop has to pass over it and still
    // reach the next entry.
    root->scaleRatioTransform.push_back(&gone);
    root->scaleRatioTransform.push_back(&kept);
    kept.transform().SetLocalScale({3.0f, 3.0f, 3.0f});
    Platform::RectTransform& container = Element("Container", {500.0f, 500.0f});
    root->uiContainer = &container;
    Platform::RectTransform& rect = Element("Screenshot", {100.0f, 100.0f});
    root->takeScreenshot = rect.gameObject().AddComponent<Platform::Button>();
    scene().Destroy(gone);
    scene().Destroy(container.gameObject());
    scene().Destroy(rect.gameObject());
    // Covers the second frame, in which the container is measured and the listed objects are
    // scaled.
    Frames(4);
    EXPECT_EQ(kept.transform().localScale(), Platform::Vector3::One());
    // The root's own rectangle stands in for a gone container.
    EXPECT_EQ(UIManager::UIContainer(), root->GetComponent<Platform::RectTransform>());
    // There is nothing to compare here: the test passes when showing the destroyed button does no
    // harm.
    DebugMode::SetIsDebugMode(true);
    DebugMode::SetIsDebugMode(false);
}
