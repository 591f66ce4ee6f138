/*
 * Tests modal popups from the call that shows them to the action that runs once they are gone.
 * PopupMes is driven through static calls that fill one popup in the scene and slide it in; a
 * button press starts the hide, and the chosen action waits for its end. Because the slides take
 * frames, the tests advance the engine until a status is reached before they go on. The last part
 * derives its own popup from PopupBase to record the order of the data steps around a show.
 */
#include "platform/scene/Input.h"
#include "tests/ui/UIFixture.h"
#include "ui/PopupBase.h"
#include "ui/PopupMes.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using Platform::Vector2;
using Nav = UIAnimation::NavigationType;
using Type = UIAnimation::Type;
using Move = UIAnimation::MovePosition;

namespace
{

// Builds a complete message popup by hand: a sliding panel, two texts and two labelled buttons,
// wired into the PopupMes fields that a scene would normally fill.
class MessagePopup : public TestSupport::UIRootFixture
{
protected:
    void SetUp() override
    {
        UIAnimation& panel = Panel("PopupMes", Nav::Popup, Type::SlideIn, Type::SlideOut);
        panel.startPos = Move::BottomScreenEdge;
        panel.endPos = Move::BottomScreenEdge;
        Platform::RectTransform* rect = panel.rectTransform;
        popup = panel.gameObject().AddComponent<PopupMes>();
        popup->anim = &panel;
        popup->title = Label("Title", rect);
        popup->message = Label("Message", rect);
        // The buttons are 100 wide with centres at -100 and 100, so they span -150 to -50 and 50
        // to 150 and cannot be hit by mistake for each other.
        popup->confirmButton = AddButton("Confirm", {-100.0f, -100.0f}, rect);
        popup->confirmButtonContent =
            Label("ConfirmText", popup->confirmButton->GetComponent<Platform::RectTransform>());
        popup->cancelButton = AddButton("Cancel", {100.0f, -100.0f}, rect);
        popup->cancelButtonContent =
            Label("CancelText", popup->cancelButton->GetComponent<Platform::RectTransform>());
        // One frame lets the new components start before a test calls Show.
        Frames(1);
    }
    Platform::Text* Label(const std::string& name, Platform::RectTransform* parent)
    {
        auto* text =
            Element(name, {100.0f, 40.0f}, {0.0f, 0.0f}, parent).gameObject().AddComponent<Platform::Text>();
        // The labels lie on top of the buttons. If they took raycasts, a pointer at a button's
        // centre would meet the text first.
        text->raycastTarget = false;
        return text;
    }
    Platform::Button* AddButton(const std::string& name, Vector2 position, Platform::RectTransform* parent)
    {
        Platform::RectTransform& rect = Element(name, {100.0f, 60.0f}, position, parent);
        rect.gameObject().AddComponent<Platform::Image>();
        return rect.gameObject().AddComponent<Platform::Button>();
    }
    // Each action adds its name to the list, so a test can tell which one ran and how often.
    void Ask(bool backKeyCloses = true)
    {
        PopupMes::Show(
            "QUIT!?", "Leave the song?", "Yes", [this] { actions.push_back("confirm"); }, "No",
            [this] { actions.push_back("cancel"); }, backKeyCloses);
    }
    // Runs frames until the popup reports the given status and passes on the result of Until.
    int UntilStatus(UIAnimStatus status)
    {
        return Until([status] { return PopupMes::Status() == status; });
    }

    PopupMes* popup = nullptr;
    std::vector<std::string> actions;
};

} // namespace

TEST_F(MessagePopup, ButtonActionsRunOnceAfterTheHide)
{
    // This message offers no cancel action, and its cancel button is switched off.
    PopupMes::Show(
        "Connection Error", "Try again later", "OK", [this] { actions.push_back("confirm"); }, "", nullptr,
        true);
    EXPECT_FALSE(popup->cancelButton->gameObject().activeSelf());
    EXPECT_EQ(popup->title->text, "Connection Error");
    EXPECT_EQ(popup->confirmButtonContent->text, "OK");
    UntilStatus(UIAnimStatus::IsShow);

    popup->confirmButton->Press();
    // The press only starts the hide. The action must not run while the popup is still on screen.
    EXPECT_TRUE(actions.empty());
    UntilStatus(UIAnimStatus::IsHide);
    EXPECT_EQ(actions, std::vector<std::string>{"confirm"});
    // The extra frames would reveal a second run of the same action.
    Frames(30);
    EXPECT_EQ(actions, std::vector<std::string>{"confirm"});
}

TEST_F(MessagePopup, TheLastPressDuringTheHideWins)
{
    Ask();
    EXPECT_TRUE(popup->cancelButton->gameObject().activeSelf());
    EXPECT_EQ(popup->cancelButtonContent->text, "No");
    UntilStatus(UIAnimStatus::IsShow);
    popup->confirmButton->Press();
    // Two frames leave the hide unfinished, so the second press arrives while "confirm" is still
    // pending and takes its place.
    Frames(2);
    popup->cancelButton->Press();
    UntilStatus(UIAnimStatus::IsHide);
    Frames(30);
    EXPECT_EQ(actions, std::vector<std::string>{"cancel"});
}

TEST_F(MessagePopup, BackKeyClosesOnlyWhenAllowedAndRunsNoAction)
{
    // After the first round the popup is still shown, so the second Ask replaces its contents in
    // place and with them the back key permission.
    for (const bool allowed : {false, true})
    {
        SCOPED_TRACE(allowed);
        Ask(allowed);
        UntilStatus(UIAnimStatus::IsShow);
        input().AddBackKey(nextFrame());
        // Thirty frames are enough for the slide out to finish, so a popup that is still shown has
        // really ignored the key.
        Frames(30);
        EXPECT_EQ(PopupMes::Status(), allowed ? UIAnimStatus::IsHide : UIAnimStatus::IsShow);
        EXPECT_TRUE(actions.empty());
    }
}

TEST_F(MessagePopup, ShowWhileAnimatingIsDroppedAndOnAShownPopupReplacesInPlace)
{
    // Listeners outside the scene hear the shows that were not dropped.
    std::vector<std::string> heard;
    // The event is static and the listener captures a local vector by reference, so the id is kept
    // to remove it before the test ends.
    const Platform::EventId listener =
        PopupMes::OnShown.Add([&heard](const std::string& title, const std::string& message)
                              { heard.push_back(title + "|" + message); });
    Ask();
    Frames(2);
    // The popup is still sliding in, so this call changes nothing: the title stays and the
    // listener is not told.
    PopupMes::Show(
        "BACK!?", "", "Sure", [this] { actions.push_back("second"); }, "", nullptr, false);
    EXPECT_EQ(popup->title->text, "QUIT!?");
    UntilStatus(UIAnimStatus::IsShow);

    // On a settled popup the new texts, actions and back key flag apply at once, with no slide.
    // Status therefore stays IsShow through the next frames.
    PopupMes::Show(
        "Oops...!", "", "Fine", [this] { actions.push_back("second"); }, "", nullptr, false);
    EXPECT_EQ(popup->title->text, "Oops...!");
    EXPECT_FALSE(PopupMes::CanHideOnHardwareButtonClick);
    Frames(5);
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsShow);
    popup->confirmButton->Press();
    UntilStatus(UIAnimStatus::IsHide);
    EXPECT_EQ(actions, std::vector<std::string>{"second"});
    PopupMes::OnShown.Remove(listener);
    EXPECT_EQ(heard, (std::vector<std::string>{"QUIT!?|Leave the song?", "Oops...!|"}));
}

TEST_F(MessagePopup, ButtonsWorkByThePointer)
{
    Ask();
    UntilStatus(UIAnimStatus::IsShow);
    const auto corners = popup->cancelButton->GetComponent<Platform::RectTransform>()->GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites, so their average is the centre whatever the button's
    // pivot.
    const Platform::Vector3 centre{(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f,
                                   0.0f};
    const std::int64_t frame = nextFrame();
    // A press and a release on successive frames at the same point make up one click.
    input().AddPointerDown(frame, centre);
    input().AddPointerUp(frame + 1, centre);
    UntilStatus(UIAnimStatus::IsHide);
    Frames(1);
    EXPECT_EQ(actions, std::vector<std::string>{"cancel"});
}

// Uses a bare engine without any PopupMes. The call logs an error, drops its action and leaves the
// status at its hidden default.
TEST(MessagePopupMissing, ShowLogsAndReturns)
{
    Platform::Engine engine(std::make_unique<Platform::HeadlessBackend>(1));
    TestSupport::LogCapture logs;
    bool ran = false;
    PopupMes::Show(
        "t", "m", "OK", [&ran] { ran = true; }, "", nullptr, true);
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Error, "PopupMes NULL"));
    EXPECT_EQ(PopupMes::Status(), UIAnimStatus::IsHide);
    EXPECT_FALSE(PopupMes::IsAnimation());
    EXPECT_FALSE(ran);
}

namespace
{

// Records which data step runs and in what order. The steps pointer has to be set before any step
// can run, since it is used without a check.
class ThemeShop : public PopupBase<ThemeShop>
{
public:
    std::vector<std::string>* steps = nullptr;
    void InitData() override { steps->push_back("init"); }
    void FillData() override { steps->push_back("fill"); }
    void ResetData() override { steps->push_back("reset"); }
};

class ListPopup : public TestSupport::UIRootFixture
{
};

} // namespace

TEST_F(ListPopup, ShowsWithPlaybackAfterItsDataSteps)
{
    std::vector<std::string> steps;
    // No instance yet: nothing happens.
    ThemeShop::ResetAndFill();
    EXPECT_EQ(ThemeShop::Status(), UIAnimStatus::IsHide);

    Platform::RectTransform& rect = Element("PopupTheme", {400.0f, 300.0f});
    // The object stays off while its parts are added, so they first become active with the
    // positions and the steps pointer already set.
    rect.gameObject().SetActive(false);
    auto* panel = rect.gameObject().AddComponent<UIAnimation>();
    panel->navigation = Nav::Popup;
    panel->animationIn = Type::SlideIn;
    panel->animationOut = Type::SlideOut;
    panel->startPos = Move::BottomScreenEdge;
    panel->endPos = Move::TopScreenEdge;
    auto* shop = rect.gameObject().AddComponent<ThemeShop>();
    shop->steps = &steps;
    rect.gameObject().SetActive(true);
    Frames(1);
    ASSERT_EQ(ThemeShop::instance, shop);
    // The test never assigns anim, so the popup has found the animation on its own object.
    EXPECT_EQ(shop->anim, panel);

    ThemeShop::ResetAndFill();
    EXPECT_EQ(steps, (std::vector<std::string>{"reset", "init", "fill"}));
    steps.clear();
    bool shown = false;
    // A show runs "init" and "fill" but not "reset"; only ResetAndFill clears first. The second
    // callback fires when the slide in has ended.
    shop->AnimShow(
        nullptr, [&shown] { shown = true; }, nullptr);
    EXPECT_EQ(steps, (std::vector<std::string>{"init", "fill"}));
    // Playback: in from the end position, out to it as well.
    EXPECT_EQ(panel->rectTransform->anchoredPosition(), (Vector2{0.0f, 960.0f + 150.0f}));
    EXPECT_TRUE(ThemeShop::IsAnimation());
    Until([&shown] { return shown; });
    shop->AnimHide(nullptr);
    Until([] { return ThemeShop::Status() == UIAnimStatus::IsHide; });
    EXPECT_EQ(panel->rectTransform->anchoredPosition(), (Vector2{0.0f, 960.0f + 150.0f}));
}
