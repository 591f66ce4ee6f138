/*
 * Drives the reward popup from its static Show call through the closed gift, the claim and the
 * opened reward, to hiding or staying. Presses go to the popup's real buttons and frames are then
 * counted at 60 a second, so delays are checked to the frame. The sixth and seventh arguments of
 * Show vary together: false, true waits for a press and hides late, while true, false opens by
 * itself and stays. With the last two both false, the gift offers no button.
 */
#include "tests/screens/RewardScene.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

namespace
{

using RewardPopup = TestSupport::RewardScene;

// Searches the animator's record of triggers, so it tells that a trigger was fired at some time,
// not that it is the latest.
bool Fired(const Platform::Animator& animator, const std::string& trigger)
{
    const auto& fired = animator.firedTriggers();
    return std::find(fired.begin(), fired.end(), trigger) != fired.end();
}

} // namespace

// Follows one claim by frame count: 45 frames of shaking, 15 of rising, then the rest of a
// 150-frame wait before the popup hides.
TEST_F(RewardPopup, AClaimShakesTheGiftOpensTheRewardAndHidesTheLatePopup)
{
    int claimed = 0;
    PopupReward::Show([&claimed] { ++claimed; }, nullptr, "Gift", "", nullptr, false, true, true, false);
    EXPECT_EQ(popup->titleReward->text, "Gift");
    EXPECT_TRUE(Active(popup->titleReward));
    EXPECT_FALSE(Active(popup->descriptionReward));
    EXPECT_FALSE(Active(popup->imageReward)) << "no sprite";
    EXPECT_TRUE(popup->giftCanvas->activeSelf());
    EXPECT_FALSE(popup->rewardCanvas->activeSelf());
    EXPECT_FALSE(Active(popup->saveTimeButton));
    EXPECT_FALSE(Active(popup->selectButton)) << "an auto-hiding popup offers no use";

    // The claim button is offered once the panel has fully appeared, so the press has to wait for
    // this state.
    ASSERT_GT(Until([this] { return popup->anim->Status() == UIAnimStatus::IsShow; }), 0);
    EXPECT_TRUE(Active(popup->clampButton));
    EXPECT_TRUE(Fired(*popup->giftAnimator, "Highlight"));

    // Taken before the press, as the shake offsets are measured from here and the reward later
    // starts at this height.
    const Platform::Vector3 home = popup->giftTransform->localPosition();
    popup->clampButton->Press();
    EXPECT_FALSE(Active(popup->clampButton));
    // The gift shakes 0.75 s in whole units about its place, then opens.
    bool moved = false;
    int frames = 0;
    // The limit of 100 keeps a gift that never opens from looping for ever; the frame count below
    // then fails instead.
    while (claimed == 0 && frames < 100)
    {
        Frames(1);
        ++frames;
        const Platform::Vector3 at = popup->giftTransform->localPosition();
        moved = moved || at.x != home.x || at.y != home.y;
        // An offset equal to its own rounded value is a whole number, so a shift of 2.5 would
        // fail.
        EXPECT_EQ(at.x - home.x, std::round(at.x - home.x));
        EXPECT_EQ(at.y - home.y, std::round(at.y - home.y));
    }
    // 0.75 s at 60 frames a second is 45 frames.
    EXPECT_EQ(frames, 45);
    EXPECT_TRUE(moved);
    EXPECT_EQ(claimed, 1);
    EXPECT_TRUE(Played("sfx_unlock"));
    EXPECT_FALSE(popup->giftCanvas->activeSelf());
    EXPECT_TRUE(popup->rewardCanvas->activeSelf());
    EXPECT_TRUE(popup->rewardParticle->isPlaying());
    // The reward starts at half size at the gift's height and grows while it rises.
    EXPECT_EQ(popup->rewardTransform->localScale().x, 0.5f);
    EXPECT_EQ(popup->rewardTransform->localPosition().y, home.y);
    // The reward rises to height 150 in 0.25 s.
    Frames(15);
    EXPECT_EQ(popup->rewardTransform->localScale().x, 1.0f);
    EXPECT_EQ(popup->rewardTransform->localPosition().y, 150.0f);
    // 2.5 s after the reward showed, the popup hides.
    Frames(134);
    // 15 + 134 is 149 frames after the reward showed, one short of 2.5 s; the next frame starts
    // the hiding.
    EXPECT_EQ(popup->anim->Status(), UIAnimStatus::IsShow);
    Frames(1);
    EXPECT_EQ(popup->anim->Status(), UIAnimStatus::IsAnimationHide);
    EXPECT_EQ(claimed, 1);
}

TEST_F(RewardPopup, AKeptRewardOffersItsUseWhichHidesAndThenUses)
{
    std::vector<std::string> calls;
    PopupReward::Show([&calls] { calls.push_back("claim"); },
                      [&calls]
                      {
                          calls.push_back("use");
                          // Checked inside the callback, because the popup must already be hiding
                          // when the use runs.
                          EXPECT_EQ(PopupReward::instance->anim->Status(), UIAnimStatus::IsAnimationHide);
                      },
                      "", "Check it", nullptr, true, false, true, false);
    EXPECT_FALSE(Active(popup->titleReward));
    EXPECT_TRUE(Active(popup->descriptionReward));
    ASSERT_GT(Until([&calls] { return !calls.empty(); }), 0) << "the gift opens by itself";
    EXPECT_TRUE(Active(popup->selectButton));
    // 300 frames are 5 s, twice the delay after which an auto-hiding popup would be gone.
    Frames(300);
    EXPECT_EQ(popup->anim->Status(), UIAnimStatus::IsShow) << "a kept reward stays";
    popup->selectButton->Press();
    // Comparing the whole list proves the order and that each callback ran once.
    EXPECT_EQ(calls, (std::vector<std::string>{"claim", "use"}));
}

// Both presses use the same popup without a second Show, so a failed video must leave the offer
// usable.
TEST_F(RewardPopup, TheVideoClaimOpensOnAGrantAndAFailureLeavesTheGiftClosed)
{
    int claimed = 0;
    PopupReward::Show([&claimed] { ++claimed; }, nullptr, "Gift", "", nullptr, false, true, false, true);
    EXPECT_TRUE(Active(popup->saveTimeButton)) << "offered before the panel appears";
    ASSERT_GT(Until([this] { return popup->anim->Status() == UIAnimStatus::IsShow; }), 0);
    EXPECT_TRUE(Active(popup->clampButton));
    EXPECT_TRUE(Fired(*popup->giftAnimator, "Highlight"));
    EXPECT_EQ(AdsManager::currentEvent, AdEvent::Offer);

    // Offline: the front door's answer and its notice; nothing opens.
    online = false;
    popup->saveTimeButton->Press();
    // Two seconds give a late grant time to show up as a wrong claim.
    Frames(120);
    EXPECT_EQ(claimed, 0);
    EXPECT_TRUE(popup->giftCanvas->activeSelf());
    EXPECT_FALSE(notices.empty());

    online = true;
    // The grant is set up before the press that asks for the video.
    GrantVideos();
    popup->saveTimeButton->Press();
    ASSERT_GT(Until([&claimed] { return claimed > 0; }), 0);
    EXPECT_EQ(claimed, 1);
}

TEST_F(RewardPopup, AGiftThatCannotBeClaimedIdlesWithoutButtons)
{
    PopupReward::Show(nullptr, nullptr, "Gift", "", nullptr, false, true, false, false);
    ASSERT_GT(Until([this] { return popup->anim->Status() == UIAnimStatus::IsShow; }), 0);
    EXPECT_FALSE(Active(popup->clampButton));
    EXPECT_FALSE(Active(popup->saveTimeButton));
    // The gift plays "Idle" here, where a claimable one plays "Highlight".
    EXPECT_TRUE(Fired(*popup->giftAnimator, "Idle"));
}

// The static calls must cope with no popup in the scene: each one returns quietly and the claim
// callback is not run.
TEST_F(RewardPopup, WithoutAPopupNothingHappens)
{
    scene().Destroy(popup->gameObject());
    // The destruction takes effect with the next frame, and only then is the instance null.
    Frames(1);
    ASSERT_EQ(PopupReward::instance, nullptr);
    EXPECT_EQ(PopupReward::GiftTransform(), nullptr);
    int claimed = 0;
    PopupReward::Show([&claimed] { ++claimed; }, nullptr, "Gift", "", nullptr, true, true, true, false);
    PopupReward::Hide();
    Frames(120);
    EXPECT_EQ(claimed, 0);
}
