/*
 * Exercises the toast's static entry points against a hand-built scene, one frame at a time. SetUp
 * wires the toast to its content, marker, blocker, pictures and sound names; the tests then call a
 * Show method and follow Status, position, opacity and text through the slide in, the stay and the
 * slide out. Sounds are checked through captured log lines. Line splitting and the case without a
 * toast run outside the fixture.
 */
#include "music/SoundManager.h"
#include "platform/image/Texture.h"
#include "tests/ui/UIFixture.h"
#include "ui/UIToast.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using Platform::Vector2;

namespace
{

// Each call makes a new sprite, so comparing sprite pointers tells which picture is on show. The
// 16 bytes fill 2 x 2 pixels of four bytes each.
std::shared_ptr<const Platform::Sprite> Picture(const std::string& name)
{
    auto texture = std::make_shared<Platform::Texture>(name, 2, 2, std::vector<std::uint8_t>(16, 255));
    return Platform::Sprite::Create(texture, {0.0f, 0.0f, 2.0f, 2.0f}, {0.5f, 0.5f});
}

// The toast as a scene holds it: root, sliding content with an icon and a
// message in a row, a marker below the screen and a touch blocker.
class Toast : public TestSupport::UIRootFixture
{
protected:
    void SetUp() override
    {
        // Sounds are asked for by name; a missing one is logged with its name.
        sounds = scene().CreateObject("Sounds").AddComponent<SoundManager>();
        sounds->loadAllSoundsAtStart = false;
        sounds->soundIntro = "";
        Platform::RectTransform& main = Element("Toast", {1080.0f, 200.0f}, {0.0f, 300.0f});
        Platform::RectTransform& content = Element("Content", {1000.0f, 160.0f}, {0.0f, 0.0f}, &main);
        // The content slides between this marker and its resting place at 0, so y = -400 is both
        // the start and the end of a toast's run.
        Platform::RectTransform& marker = Element("Marker", {10.0f, 10.0f}, {0.0f, -400.0f}, &main);
        Platform::RectTransform& blocker = Element("Blocker", {1080.0f, 1920.0f}, {0.0f, 0.0f}, &main);
        // The root stays off while the toast is added and wired. Activating it only after the last
        // assignment keeps start-up code from running on a toast with empty references.
        main.gameObject().SetActive(false);
        toast = main.gameObject().AddComponent<UIToast>();
        toast->mainTransform = &main;
        toast->contentTransform = &content;
        toast->contentStartPos = &marker;
        toast->contents = content.gameObject().AddComponent<Platform::CanvasGroup>();
        toast->horizontalLayoutGroup = content.gameObject().AddComponent<Platform::HorizontalLayoutGroup>();
        toast->iconImage = Element("Icon", {80.0f, 80.0f}, {0.0f, 0.0f}, &content)
                               .gameObject()
                               .AddComponent<Platform::Image>();
        toast->message = Element("Message", {800.0f, 80.0f}, {0.0f, 0.0f}, &content)
                             .gameObject()
                             .AddComponent<Platform::Text>();
        toast->deActive = &blocker.gameObject();
        toast->iconLoading = Picture("loading");
        toast->iconNotification = Picture("notice");
        toast->soundNotification = "sfx_toast_notice";
        toast->iconError = Picture("error");
        toast->soundError = "sfx_toast_error";
        toast->iconUnlock = Picture("unlock");
        main.gameObject().SetActive(true);
        Frames(1);
    }
    Vector2 contentAt() const { return toast->contentTransform->anchoredPosition(); }
    // Matches the name in square brackets, as the missing-sound message prints it; this proves the
    // request, not any playback.
    bool Played(const TestSupport::LogCapture& logs, const std::string& sound) const
    {
        return logs.Contains("[" + sound + "]");
    }
    int UntilHidden()
    {
        return Until([] { return UIToast::Status == UIAnimStatus::IsHide; }, 1000);
    }

    SoundManager* sounds = nullptr;
    UIToast* toast = nullptr;
};

} // namespace

TEST(ToastLines, LongTextsBreakAfterTheFirstSeparatorFound)
{
    struct Case
    {
        std::string text;
        std::string expected;
    };
    // One separator is chosen for the whole text, and the space after it becomes the line break.
    // In the fourth case the full stop wins, so the text breaks at both full stops but not at the
    // exclamation mark between them. A separator that ends the text adds no empty line, as the
    // sixth case shows.
    const std::vector<Case> cases = {
        // 35 characters: short enough to stay on one line.
        {"Oops... Don't do that! Touching...!", "Oops... Don't do that! Touching...!"},
        // 36 is not longer than the limit either.
        {"Abcdefghij. abcdefghij. abcdefghijkl", "Abcdefghij. abcdefghij. abcdefghijkl"},
        {"Wait... loading the song... Ready! Go now", "Wait...\nloading the song...\nReady! Go now"},
        {"The song is ready. Tap to play! Have fun. Go", "The song is ready.\nTap to play! Have fun.\nGo"},
        {"No separator in this rather long text at all", "No separator in this rather long text at all"},
        {"Great...! Another one...! And a third one...!", "Great...!\nAnother one...!\nAnd a third one...!"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(UIToast::SplitLines(c.text, 36), c.expected);
    }
}

TEST_F(Toast, NoticeSlidesInStaysAndSlidesOut)
{
    TestSupport::LogCapture logs;
    EXPECT_FALSE(toast->contentTransform->gameObject().activeSelf());
    std::vector<std::pair<std::string, ToastType>> heard;
    const Platform::EventId listener = UIToast::OnShown.Add(
        [&heard](const std::string& message, ToastType type) { heard.emplace_back(message, type); });
    UIToast::ShowNotice("Got music!?");
    // Removing the listener right after the call requires OnShown to fire inside ShowNotice, and
    // keeps the static event from holding a reference to the local list.
    UIToast::OnShown.Remove(listener);
    EXPECT_EQ(heard,
              (std::vector<std::pair<std::string, ToastType>>{{"Got music!?", ToastType::Notification}}));
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsAnimationShow);
    EXPECT_EQ(UIToast::toastType, ToastType::Notification);
    EXPECT_EQ(toast->iconImage->sprite, toast->iconNotification);
    EXPECT_TRUE(Played(logs, "sfx_toast_notice"));
    EXPECT_TRUE(toast->contentTransform->gameObject().activeSelf());
    EXPECT_EQ(contentAt(), (Vector2{0.0f, -400.0f}));
    EXPECT_EQ(toast->message->text, "Got music!?");
    EXPECT_FALSE(toast->deActive->activeSelf());
    // 0.05 s delay and 0.125 s slide.
    EXPECT_GT(Until([] { return UIToast::Status == UIAnimStatus::IsShow; }), 0);
    EXPECT_EQ(contentAt(), (Vector2{0.0f, 0.0f}));
    EXPECT_EQ(toast->contents->alpha, 1.0f);
    EXPECT_TRUE(toast->message->gameObject().activeSelf());
    EXPECT_TRUE(toast->horizontalLayoutGroup->enabled);
    // Shown for 3 s from the call, then 0.125 s back to the marker.
    const int hiddenAfter = UntilHidden();
    // 3 s are 180 frames and the 0.125 s slide takes 7.5, rounded up to 8. Less the 11 already
    // spent, 177 remain, give or take 3.
    EXPECT_NEAR(hiddenAfter, 180 + 8 - 11, 3);
    EXPECT_EQ(contentAt(), (Vector2{0.0f, -400.0f}));
    EXPECT_FALSE(toast->contentTransform->gameObject().activeSelf());
}

TEST_F(Toast, SecondNoticeCrossFadesInPlaceAndRestartsTheTime)
{
    UIToast::ShowNotice("With music we are the one!");
    // 30 frames are well past the 11 of the slide in, so the second call meets a standing toast
    // and cross-fades.
    Frames(30);
    ASSERT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    UIToast::ShowNotice("Touching heaven on frequency!");
    // The old text fades out first, then the new one fades in.
    EXPECT_EQ(toast->message->text, "With music we are the one!");
    Frames(10);
    EXPECT_EQ(toast->message->text, "Touching heaven on frequency!");
    EXPECT_LT(toast->contents->alpha, 1.0f);
    Frames(10);
    EXPECT_EQ(toast->contents->alpha, 1.0f);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    EXPECT_EQ(contentAt(), (Vector2{0.0f, 0.0f}));
    // Still up 3 s after the second call (20 frames have passed).
    Frames(155);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    EXPECT_EQ(contentAt(), (Vector2{0.0f, 0.0f}));
    EXPECT_GT(UntilHidden(), 0);
}

TEST_F(Toast, LoadingBlocksTouchesSilentlyUntilHidden)
{
    TestSupport::LogCapture logs;
    UIToast::ShowLoading("Loading the song", 10.0f, nullptr);
    EXPECT_EQ(toast->iconImage->sprite, toast->iconLoading);
    EXPECT_TRUE(toast->deActive->activeSelf());
    Frames(60);
    EXPECT_TRUE(toast->deActive->activeSelf());
    // The close button ends it at the next step of the count-down.
    toast->Close();
    Frames(2);
    // Close leaves the blocker on for these two frames, whereas Hide(true) has to release it
    // within one.
    EXPECT_TRUE(toast->deActive->activeSelf());
    UIToast::Hide(true);
    Frames(1);
    EXPECT_FALSE(toast->deActive->activeSelf());
    EXPECT_GT(UntilHidden(), 0);
    EXPECT_FALSE(logs.Contains("There is no sound file"));
}

TEST_F(Toast, GivenPicturesAreSilentAndEmptyTextsTransparent)
{
    TestSupport::LogCapture logs;
    const auto star = Picture("star");
    UIToast::ShowUnlock("New theme!", star);
    EXPECT_EQ(toast->iconImage->sprite, star);
    EXPECT_FALSE(logs.Contains("There is no sound file"));
    // The unlock toast has to be gone first, since a call on a standing toast can cross-fade
    // instead of sliding in.
    UntilHidden();

    UIToast::ShowError("");
    EXPECT_TRUE(Played(logs, "sfx_toast_error"));
    Until([] { return UIToast::Status == UIAnimStatus::IsShow; });
    EXPECT_EQ(toast->contents->alpha, 0.0f);
    EXPECT_FALSE(toast->message->gameObject().activeSelf());
    EXPECT_FALSE(toast->horizontalLayoutGroup->enabled);
}

TEST_F(Toast, ShowDuringTheSlideOutSlidesInAgain)
{
    UIToast::ShowNotice("First");
    Until([] { return UIToast::Status == UIAnimStatus::IsShow; });
    UIToast::Hide(true);
    // Waits until the content is a quarter of the way out. Status still reads IsShow there, so the
    // position is what tells that the slide out has begun.
    Until([this] { return contentAt().y < -100.0f; });
    ASSERT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    UIToast::ShowNotice("Second");
    EXPECT_EQ(toast->message->text, "Second");
    Until([] { return UIToast::Status == UIAnimStatus::IsShow; });
    // A slide out takes about 8 frames; if the old one were still running, it would hide the
    // second toast within these 30.
    Frames(30);
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsShow);
    EXPECT_TRUE(toast->contentTransform->gameObject().activeSelf());
    EXPECT_EQ(contentAt(), (Vector2{0.0f, 0.0f}));
}

TEST(ToastMissing, EntryPointsWarnAndDoNothing)
{
    // A bare engine is built here because the Toast fixture would create the very instance whose
    // absence is under test.
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    TestSupport::LogCapture logs;
    UIToast::ShowNotice("lost");
    UIToast::ShowLoading("lost", 1.0f, nullptr);
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Warning, "[UIToast]  instance NULL"));
    EXPECT_EQ(UIToast::Status, UIAnimStatus::IsHide);
    EXPECT_EQ(UIToast::IconError(), nullptr);
}
