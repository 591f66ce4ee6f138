/*
 * Runs the gift bar from choosing a target to handing over the prize. A test fills the catalogues
 * and sets the stars; Init then takes a locked item priced in stars as the target, and the bar
 * waits, fills and decides at the end of the fill which buttons show and whether the popup opens
 * by itself. Claiming in the popup unlocks the item and moves the bar to the next target, or hides
 * it when none is left. The count of targets is kept in a preference and cached, so the tests
 * check both places.
 */
#include "tests/screens/RewardScene.h"

#include <algorithm>
#include <cstddef>
#include <gtest/gtest.h>

namespace
{

class GiftBar : public TestSupport::RewardScene
{
protected:
    // Frames until the bar's fill has ended: 0.35 s of wait and 0.25 s of fill.
    void UntilFilled() { Frames(36); }
    // Fired since the first `from` triggers.
    bool Fired(const std::string& trigger, std::size_t from = 0) const
    {
        // `from` must not exceed the number of triggers fired, or the iterator would start past
        // the end. The caller below passes a size it took from this same list.
        const auto& fired = reward->giftAnimator->firedTriggers();
        return std::find(fired.begin() + static_cast<std::ptrdiff_t>(from), fired.end(), trigger) !=
               fired.end();
    }
};

} // namespace

TEST_F(GiftBar, TheBarCountsToTheStarsAndDecidesItsButtons)
{
    struct Case
    {
        const char* name;
        int stars;
        bool byAds;
        bool claim;
        bool video;
        bool highlight;
    };
    // The target costs 12, so 9 stars are three short and 8 are four short: the video offer ends
    // between them. With videos off, even 11 stars bring up no button.
    const std::vector<Case> cases = {
        {"three short with videos: only the video", 9, true, false, true, true},
        {"four short with videos: nothing", 8, true, false, false, false},
        {"short without videos: nothing", 11, false, false, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Catalogues({Item<BalloonData>("free", UnlockType::Free, 0, true),
                    Item<BalloonData>("b12", UnlockType::Star, 12, false)},
                   {});
        // Init keeps a target it already holds, so without this the second case would still run on
        // the item of the first case's catalogue.
        reward->rewardData = nullptr;
        reward->canClampByAds = c.byAds;
        // Triggers of earlier cases stay in the list, so only those fired after this point may
        // count for this case.
        const std::size_t triggers = reward->giftAnimator->firedTriggers().size();
        Stars(c.stars);
        reward->Init(false);
        EXPECT_TRUE(reward->gameObject().activeSelf());
        EXPECT_EQ(reward->rewardData->id, "b12");
        EXPECT_EQ(reward->ProcessEnd, 12);
        EXPECT_EQ(reward->sliderProcess->maxValue, 12.0f);
        // 21 frames are the 0.35 s of wait. Eight more reach 0.483 s, about halfway through the
        // fill, and the last seven reach 0.6 s, where it ends.
        Frames(21);
        EXPECT_EQ(reward->Process(), 0) << "the wait";
        Frames(8);
        EXPECT_GT(reward->sliderProcess->value(), 0.0f) << "the fill runs";
        EXPECT_LT(reward->sliderProcess->value(), static_cast<float>(c.stars));
        Frames(7);
        EXPECT_EQ(reward->Process(), c.stars);
        EXPECT_EQ(reward->processStatus->text, std::to_string(c.stars) + "/12");
        EXPECT_EQ(Active(reward->clampButton), c.claim);
        EXPECT_EQ(Active(reward->saveTimeButton), c.video);
        EXPECT_EQ(Fired("Highlight", triggers), c.highlight);
        if (c.video)
        {
            EXPECT_EQ(AdsManager::currentEvent, AdEvent::Offer) << "the video offer is reported";
        }
        EXPECT_EQ(PopupReward::instance->anim->Status(), UIAnimStatus::IsHide);
        // The same value again: set at once, both buttons hidden.
        reward->SetProcess(c.stars);
        EXPECT_FALSE(Active(reward->clampButton));
        EXPECT_FALSE(Active(reward->saveTimeButton));
        EXPECT_EQ(reward->processStatus->text, std::to_string(c.stars) + "/12");
    }
}

TEST_F(GiftBar, AFullBarWithAutoShowOpensTheBalloonGiftAndTheClaimPicksTheNext)
{
    // The test keeps its own handles to the items, so it can see isUnlocked change on the objects
    // the catalogue holds.
    auto first = Item<BalloonData>("Red", UnlockType::Star, 5, false);
    auto second = Item<BalloonData>("Blue", UnlockType::Star, 20, false);
    Catalogues({Item<BalloonData>("free", UnlockType::Free, 0, true), first, second}, {});
    Stars(7);
    reward->Init(true);
    EXPECT_EQ(reward->ProcessCount(), 1);
    UntilFilled();
    EXPECT_TRUE(Active(reward->clampButton));
    EXPECT_TRUE(Fired("Highlight"));
    EXPECT_EQ(PopupReward::instance->anim->Status(), UIAnimStatus::IsAnimationShow) << "without a press";
    EXPECT_EQ(popup->titleReward->text, "Red unlocked");
    EXPECT_EQ(popup->descriptionReward->text, "Check it right now!");

    // A balloon waits for the player's claim.
    ASSERT_GT(Until([this] { return popup->anim->Status() == UIAnimStatus::IsShow; }), 0);
    // A full second with the popup open must not unlock the balloon; only the press that follows
    // may.
    Frames(60);
    EXPECT_FALSE(first->isUnlocked);
    popup->clampButton->Press();
    ASSERT_GT(Until([&first] { return first->isUnlocked; }), 0);
    EXPECT_EQ(reward->rewardData->id, "Blue") << "the next target";
    EXPECT_EQ(reward->ProcessCount(), 2);
    EXPECT_EQ(Platform::Preferences::GetInt("processCount"), 2);
    EXPECT_TRUE(Active(popup->selectButton));
    UntilFilled();
    // The claim spends no stars: the same 7 that filled Red's 5 now count towards Blue's 20.
    EXPECT_EQ(reward->processStatus->text, "7/20");
}

TEST_F(GiftBar, ACharacterOpensByItselfAndItsUseMakesItCurrentAndRestarts)
{
    auto hero = Item<CharacterData>("Hero", UnlockType::Star, 3, false);
    Catalogues({}, {Item<CharacterData>("first", UnlockType::Free, 0, true), hero});
    Stars(3);
    int restarts = 0;
    reward->restartResult = [&restarts]
    {
        ++restarts;
    };
    reward->Init(true);
    ASSERT_GT(Until([&hero] { return hero->isUnlocked; }), 0) << "no press needed";
    EXPECT_EQ(reward->rewardData, nullptr) << "nothing left to give";
    EXPECT_FALSE(reward->gameObject().activeSelf());
    // No frame runs after the press, so the hero becomes current and the restart callback is
    // called inside it.
    popup->selectButton->Press();
    EXPECT_EQ(DataManager::CharacterDatas()->Current(), hero);
    EXPECT_EQ(restarts, 1);
}

TEST_F(GiftBar, WithEverythingGivenTheBarIsHidden)
{
    // Neither item can be a target: the balloon is already unlocked, and the character, though
    // locked, is priced in coins. The 50 stars therefore find nothing to fill for.
    Catalogues({Item<BalloonData>("b", UnlockType::Star, 3, true)},
               {Item<CharacterData>("c", UnlockType::Coin, 3, false)});
    Stars(50);
    reward->Init(true);
    EXPECT_FALSE(reward->gameObject().activeSelf());
    EXPECT_EQ(reward->ProcessCount(), 0);
    Frames(60);
    EXPECT_EQ(PopupReward::instance->anim->Status(), UIAnimStatus::IsHide);
}

TEST_F(GiftBar, AnEarlyClaimIsANoticeAndTheVideoNeedsTheNetwork)
{
    Catalogues({Item<BalloonData>("b", UnlockType::Star, 12, false)}, {});
    reward->canClampByAds = true;
    // Two short of 12, which is within reach of the video offer.
    Stars(10);
    reward->Init(false);
    UntilFilled();
    ASSERT_TRUE(Active(reward->saveTimeButton));
    // A bar that is short keeps this button hidden, so the test shows it by hand to prove that the
    // press checks the stars itself.
    reward->clampButton->gameObject().SetActive(true);
    reward->clampButton->Press();
    EXPECT_EQ(notices, std::vector<std::string>{"Keep moving to clamp!"});
    EXPECT_EQ(PopupReward::instance->anim->Status(), UIAnimStatus::IsHide);

    // The network is checked before the ad service is asked, so no show reaches the SDK.
    online = false;
    reward->saveTimeButton->Press();
    EXPECT_EQ(notices.back(), "Please check internet connection!");
    EXPECT_EQ(services.ads->log.Count("ShowRewardedVideo"), 0);

    online = true;
    GrantVideos();
    reward->saveTimeButton->Press();
    // The granted video opens the gift at 10 of 12 stars; the missing two are not needed any more.
    ASSERT_GT(Until([this] { return popup->anim->Status() != UIAnimStatus::IsHide; }), 0);
    EXPECT_EQ(popup->titleReward->text, "b unlocked");
}

TEST_F(GiftBar, TheCountOfTargetsIsReadFromItsPreferenceOnce)
{
    Platform::Preferences::SetInt("processCount", 41);
    Catalogues({Item<BalloonData>("b", UnlockType::Star, 12, false)}, {});
    reward->Init(false);
    EXPECT_EQ(Platform::Preferences::GetInt("processCount"), 42);
    // Written behind the bar's back. The count was read once, as 41, and raised to 42 by the first
    // pick, so this 7 is not seen.
    Platform::Preferences::SetInt("processCount", 7);
    EXPECT_EQ(reward->ProcessCount(), 42) << "the cached value";
    reward->Init(false);
    EXPECT_EQ(reward->ProcessCount(), 42) << "a held target is no new pick";
}

TEST_F(GiftBar, TheFixedPrizeGivesOneHundredCoinsAndHidesItself)
{
    // With both catalogues empty there is no item to give, and Clamp pays the fixed prize instead.
    Catalogues({}, {});
    DataManager::UserData()->SetTotalCoin(20);
    reward->Clamp();
    EXPECT_EQ(popup->titleReward->text, "100 diamonds");
    EXPECT_FALSE(Active(popup->descriptionReward));
    EXPECT_FALSE(Active(popup->selectButton));
    ASSERT_GT(Until([this] { return popup->anim->Status() == UIAnimStatus::IsShow; }), 0);
    popup->clampButton->Press();
    ASSERT_GT(Until([] { return DataManager::UserData()->totalCoin() == 120; }), 0);
    EXPECT_FALSE(reward->gameObject().activeSelf());
    // The total is read again once the popup has closed, because a second payment on the way out
    // would make it 220.
    ASSERT_GT(Until([this] { return popup->anim->Status() == UIAnimStatus::IsHide; }, 400), 0);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 120) << "paid once";
}

TEST_F(GiftBar, ANewValueReplacesAFillUnderWay)
{
    // The result screen zeroes the bar while it prepares; a fill still
    // running must not land afterwards.
    Catalogues({Item<BalloonData>("b", UnlockType::Star, 12, false)}, {});
    Stars(12);
    reward->Init(true);
    // 25 frames are 0.417 s, so the fill has been running for about 0.07 s when the new value
    // comes.
    Frames(25);
    ASSERT_GT(reward->sliderProcess->value(), 0.0f);
    reward->SetProcess(0);
    // One second is well past the 0.6 s at which the replaced fill would have ended, full and with
    // auto show on.
    Frames(60);
    EXPECT_EQ(reward->Process(), 0);
    EXPECT_EQ(reward->processStatus->text, "0/12");
    EXPECT_FALSE(Active(reward->clampButton));
    EXPECT_EQ(PopupReward::instance->anim->Status(), UIAnimStatus::IsHide) << "no claim of the replaced fill";
}
