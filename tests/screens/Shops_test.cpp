/*
 * Drives the theme, balloon and character shops through one shared set of typed tests, then adds
 * tests that only the character shop can answer. A test installs a catalogue, opens the popup or
 * picks a card, presses the card's real buttons, and waits until the result shows. It then reads
 * the outcome from the card, the item data, the profile and the fixture's records of toasts,
 * previews, messages and ad calls. The expectations rely on an unlocked item "a" that stands
 * before the items passed to Catalogue and is current at the start. Loops that install a new
 * catalogue inside one test must drop the cards of the pass before.
 */
#include "data/DataAssets.h"
#include "gameplay/CharacterScript.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/PlayerMoveController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "tests/screens/ShopScene.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// The base class depends on the template parameter, so tests must reach its members through this->
// or TestFixture::, and its member templates as this->template Item<Data>.
template <typename Shop> class Shops : public TestSupport::ShopScene<Shop>
{
};

using Kinds = ::testing::Types<TestSupport::ThemeShop, TestSupport::BalloonShop, TestSupport::CharacterShop>;
struct KindNames
{
    template <typename T> static std::string GetName(int index)
    {
        // The order must match Kinds, because GoogleTest passes the position of the type in that
        // list: index 1 is BalloonShop and gives "Balloons". A kind added there needs a name here
        // at the same position.
        const char* const names[] = {"Themes", "Balloons", "Characters"};
        return names[index];
    }
};
TYPED_TEST_SUITE(Shops, Kinds, KindNames);

// A missing part counts as inactive. EXPECT_TRUE on the result therefore also proves the part
// exists, while EXPECT_FALSE passes for a null part too.
bool ActiveSelf(const Platform::Component* part)
{
    return part != nullptr && part->gameObject().activeSelf();
}

} // namespace

// With a price of 3 the label shows what is still to be watched: 3 at first, 2 and 1 after the
// first two videos. The third video unlocks the item and makes it current.
TYPED_TEST(Shops, AVideoItemCountsDownItsVideosAndTheLastOneUnlocksIt)
{
    using Data = typename TestFixture::Data;
    this->Catalogue({this->template Item<Data>("c", UnlockType::Ads, 3, false)});
    auto* card = this->Pick("c");
    ASSERT_NE(card, nullptr);
    // The card's number starts at 1 and counts the "a" in front, so the only item passed here is
    // number 2.
    EXPECT_EQ(card->index->text, "2");
    EXPECT_EQ(card->buttonUnlockAdsPrice->text, "3");
    EXPECT_TRUE(ActiveSelf(card->buttonUnlockAds.Get()));
    EXPECT_FALSE(ActiveSelf(card->buttonPlay.Get()));
    EXPECT_TRUE(card->lockObject->activeSelf());
    this->GrantVideos();
    // Only the two payments that leave the item locked are in the loop. The third is checked
    // separately because it ends in an unlock instead of a new count.
    for (const std::string left : {"2", "1"})
    {
        card->buttonUnlockAds->Press();
        // The payment may arrive some time after the press, so the test waits for the label before
        // it looks at the lock and the sound.
        ASSERT_GT(this->Until([&] { return card->buttonUnlockAdsPrice->text == left; }), 0) << left;
        EXPECT_FALSE(card->data->isUnlocked);
        EXPECT_FALSE(this->Played("sfx_unlock"));
    }
    EXPECT_TRUE(this->Saved()) << "each paid video is saved";
    card->buttonUnlockAds->Press();
    ASSERT_GT(this->Until([&] { return card->data->isUnlocked; }), 0);
    // unlockPay counts upwards while the label counts down: 3 paid of 3 leaves nothing to watch.
    EXPECT_EQ(card->data->unlockPay, 3);
    EXPECT_TRUE(this->Played("sfx_unlock"));
    EXPECT_TRUE(this->Toasted("Congratulation! Let's play!!!"));
    EXPECT_EQ(this->CurrentId(), "c");
    EXPECT_FALSE(card->lockObject->activeSelf());
    EXPECT_FALSE(ActiveSelf(card->buttonUnlockAds.Get()));
    EXPECT_TRUE(ActiveSelf(card->buttonPlay.Get()));
}

// The price is 100 in each case. 99 coins is one short and 100 is exactly enough, which fixes the
// comparison at "at least the price". The three buying cases differ in the ad's state, which must
// change neither the sale nor the congratulation.
TYPED_TEST(Shops, ACoinItemIsBoughtOnlyWithEnoughCoinsAndTheNoticeShowsWhateverTheAdAnswers)
{
    using Data = typename TestFixture::Data;
    struct Case
    {
        int coins;
        // Seconds played since the last ad: the interstitial's frequency rule.
        float played;
        bool adReady;
        bool bought;
    };
    // Too few coins; then bought with the ad failing, not due, and shown.
    for (const Case c : {Case{99, 1000.0f, true, false}, Case{150, 1000.0f, false, true},
                         Case{120, 0.0f, true, true}, Case{100, 1000.0f, true, true}})
    {
        // The coin amounts differ between all four cases, so the amount alone tells which case
        // failed.
        SCOPED_TRACE(c.coins);
        this->Catalogue({this->template Item<Data>("b", UnlockType::Coin, 100, false)});
        this->Coins(c.coins);
        this->notices.clear();
        // The play time is a static value, so each case sets it again instead of inheriting what
        // the previous one left.
        AdsManager::TotalTimePlay = c.played;
        this->services.ads->interstitialReady = c.adReady;
        this->services.ads->ShowsInterstitial(TestSupport::Answer::AtOnce);
        this->services.ads->log.Clear();
        // The first pass has no cards yet. Later passes still hold cards bound to the previous
        // catalogue's items, which must go before the new catalogue is shown.
        if (this->popup->itemsLength() > 0)
        {
            this->popup->ResetData();
        }
        auto* card = this->Pick("b");
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->buttonUnlockCoinPrice->text, "100");
        card->buttonUnlockCoin->Press();
        if (!c.bought)
        {
            EXPECT_TRUE(this->Toasted("Not enought diamonds...!"));
            EXPECT_EQ(this->Coins(), c.coins);
            EXPECT_FALSE(card->data->isUnlocked);
            // A refused purchase leaves the item merely previewed, so the profile's current item
            // is still "a".
            EXPECT_EQ(this->CurrentId(), "a");
            this->Close();
            continue;
        }
        // Coins, unlock and selection are checked straight after the press, without waiting: the
        // sale is complete before the ad has answered. Only the congratulation below is waited
        // for.
        EXPECT_EQ(this->Coins(), c.coins - 100) << "charged once";
        EXPECT_TRUE(card->data->isUnlocked);
        EXPECT_EQ(this->CurrentId(), "b");
        EXPECT_TRUE(this->Saved());
        EXPECT_TRUE(this->Played("sfx_unlock"));
        EXPECT_TRUE(ActiveSelf(card->buttonPlay.Get()));
        ASSERT_GT(this->Until([this] { return this->Toasted("Congratulation! Let's play!!!"); }, 600), 0);
        // One interstitial is expected only when the ad is ready and play time has passed. That
        // holds for the 100-coin case alone: at 150 coins the ad is not ready, and at 120 no time
        // has been played.
        EXPECT_EQ(this->services.ads->log.Count("ShowInterstitial"), c.adReady && c.played > 0.0f ? 1 : 0);
        card->buttonUnlockCoin->Press();
        EXPECT_EQ(this->Coins(), c.coins - 100) << "an unlocked item is not sold again";
        this->Close();
    }
}

// The stored paid amount has to exceed the price: 100 paid of 100 stays locked and 101 unlocks.
// This differs from star items, where reaching the price is enough.
TYPED_TEST(Shops, ACoinItemUnlocksByItsPaidAmountOnlyAboveThePrice)
{
    using Data = typename TestFixture::Data;
    auto equal = this->template Item<Data>("equal", UnlockType::Coin, 100, false);
    equal->unlockPay = 100;
    auto above = this->template Item<Data>("above", UnlockType::Coin, 100, false);
    above->unlockPay = 101;
    this->Catalogue({equal, above});
    // No button is pressed in this test, so the unlock of the second item comes from opening the
    // shop.
    this->Open();
    EXPECT_FALSE(equal->isUnlocked);
    EXPECT_TRUE(this->CardOf("equal")->lockObject->activeSelf());
    EXPECT_TRUE(above->isUnlocked);
    EXPECT_FALSE(this->CardOf("above")->lockObject->activeSelf());
}

// Stars are compared with the price and not spent as a payment by a press: at 7 of 10 the press
// only brings a hint, and at 10 of 10 the next opening unlocks the item.
TYPED_TEST(Shops, AStarItemShowsStarsOverPriceAndUnlocksWhenTheStarsReachIt)
{
    using Data = typename TestFixture::Data;
    this->Catalogue({this->template Item<Data>("d", UnlockType::Star, 10, false)});
    this->Stars(7);
    auto* card = this->Pick("d");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->buttonUnlockStarPrice->text, "7/10");
    EXPECT_TRUE(ActiveSelf(card->buttonUnlockStar.Get()));
    card->buttonUnlockStar->Press();
    EXPECT_TRUE(this->Toasted("Collect more stars to unlock!"));
    EXPECT_FALSE(card->data->isUnlocked);
    this->Close();

    this->Stars(10);
    this->Open();
    // The card pointer from the first opening is read again here, so closing and reopening must
    // refill the existing card and not replace it.
    EXPECT_TRUE(card->data->isUnlocked) << "unlocked by the fill, without a press";
    EXPECT_EQ(card->buttonUnlockStarPrice->text, "10/10");
    EXPECT_FALSE(card->lockObject->activeSelf());
}

// Two ways to get no video are kept apart. With no video available the request fails with a toast,
// while offline the press stops at a connection message and never reaches the ad service.
TYPED_TEST(Shops, AFailedVideoPaysNothingAndOfflineNoVideoIsAskedFor)
{
    using Data = typename TestFixture::Data;
    this->Catalogue({this->template Item<Data>("c", UnlockType::Ads, 3, false)});
    auto* card = this->Pick("c");
    ASSERT_NE(card, nullptr);
    this->services.ads->rewardedAvailable = false;
    card->buttonUnlockAds->Press();
    ASSERT_GT(this->Until([this] { return this->Toasted("Video not ready, please try again...!"); }, 600), 0);
    EXPECT_EQ(card->data->unlockPay, 0);
    EXPECT_EQ(card->buttonUnlockAdsPrice->text, "3");

    this->online = false;
    // Clearing the log removes the failed attempt above, so the count below covers the offline
    // press only.
    this->services.ads->log.Clear();
    card->buttonUnlockAds->Press();
    EXPECT_EQ(this->messages, (std::vector<std::string>{"Connection Error"}));
    // The zero count is read after 400 frames, so a request sent late would still be caught.
    this->Frames(400);
    EXPECT_EQ(this->services.ads->log.Count("ShowRewardedVideo"), 0);
    EXPECT_EQ(card->data->unlockPay, 0);
}

// Previewing and owning are separate: picking a locked item changes the scene but not the profile,
// and closing must undo that preview. For an unlocked item the pick itself is the new selection.
TYPED_TEST(Shops, ClosingOnALockedItemBringsThePreviousOneBackAndAnUnlockedOneStays)
{
    using Data = typename TestFixture::Data;
    this->Catalogue({this->template Item<Data>("b", UnlockType::Coin, 100, false),
                     this->template Item<Data>("e", UnlockType::Free, 0, true)});
    this->Pick("b");
    EXPECT_EQ(this->previews.back(), "b") << "the locked item is previewed";
    this->Close();
    EXPECT_FALSE(this->CardOf("b")->data->isSelected);
    // The selected flag and the current id are both checked, because the item's own flag and the
    // catalogue's current item have to agree after the return to "a".
    EXPECT_TRUE(this->catalogue->Current()->isSelected);
    EXPECT_EQ(this->CurrentId(), "a");
    EXPECT_EQ(this->previews.back(), "a") << "the previous item is back in the scene";
    EXPECT_EQ(this->mainScreen->Status(), UIAnimStatus::IsShow) << "the main screen comes back";

    this->Pick("e");
    this->Close();
    EXPECT_EQ(this->CurrentId(), "e");
    EXPECT_EQ(this->previews.back(), "e");
}

TYPED_TEST(Shops, OpeningAndClosingWithoutATapKeepsTheSelection)
{
    using Data = typename TestFixture::Data;
    auto chosen = this->template Item<Data>("e", UnlockType::Free, 0, true);
    this->Catalogue({chosen});
    // This must come before the first opening, since the shop takes its starting card from the
    // catalogue's current item. Without it that card would be "a".
    this->catalogue->SetCurrent(chosen);
    // The second round starts from the state the first closing left behind, so a selection lost on
    // closing would show there.
    for (int opening = 0; opening < 2; ++opening)
    {
        this->Open();
        EXPECT_EQ(this->popup->currentUI->data->id, "e");
        EXPECT_TRUE(chosen->isSelected);
        this->Close();
        EXPECT_EQ(this->CurrentId(), "e");
        EXPECT_TRUE(chosen->isSelected);
        EXPECT_EQ(this->previews.back(), "e");
    }
}

// The limit is inclusive: 299 seconds after the last suggestion is too early, and exactly 300 is
// enough. Without a suggestion the shop opens on the current item "a" instead of "b".
TYPED_TEST(Shops, TheSuggestionComesAtMostOnceInFiveMinutes)
{
    using Data = typename TestFixture::Data;
    struct Case
    {
        std::chrono::seconds later;
        bool suggests;
    };
    for (const Case c : {Case{299s, false}, Case{300s, true}, Case{360s, true}})
    {
        SCOPED_TRACE(c.later.count());
        this->Catalogue({this->template Item<Data>("b", UnlockType::Coin, 100, false)});
        if (this->popup->itemsLength() > 0)
        {
            this->popup->ResetData();
        }
        // With the last notice put back to the default date, the first opening of each case has to
        // suggest, and that opening becomes the start of the measured interval.
        this->popup->lastTimeNotice = DateTimeConverter::DefaultDate();
        this->Open();
        EXPECT_TRUE(this->popup->notice->activeSelf());
        EXPECT_EQ(this->popup->currentUI->data->id, "b");
        EXPECT_TRUE(ActiveSelf(this->CardOf("b")->buttonUnlockCoin.Get()));
        this->Close();
        // The badge is switched off by hand so that its state after the second opening can only
        // come from that opening.
        this->popup->notice->SetActive(false);

        this->Advance(c.later);
        this->Open();
        EXPECT_EQ(this->popup->notice->activeSelf(), c.suggests);
        EXPECT_EQ(this->popup->currentUI->data->id, c.suggests ? "b" : "a");
        this->Close();
    }
}

// The item handed to Show takes precedence over the shop's own choice: "g" costs 50 stars and
// comes after the cheaper "b", yet it is the one opened and previewed.
TYPED_TEST(Shops, AGivenItemIsTheSuggestion)
{
    using Data = typename TestFixture::Data;
    auto given = this->template Item<Data>("g", UnlockType::Star, 50, false);
    this->Catalogue({this->template Item<Data>("b", UnlockType::Coin, 10, false), given});
    TestFixture::Popup::Show(given, nullptr, nullptr, nullptr);
    ASSERT_GT(this->Until([] { return TestFixture::Popup::Status() == UIAnimStatus::IsShow; }), 0);
    EXPECT_EQ(this->popup->currentUI->data->id, "g");
    EXPECT_EQ(this->previews.back(), "g");
    EXPECT_TRUE(ActiveSelf(this->CardOf("g")->buttonUnlockStar.Get()));
}

// One video turns 10 coins into 45. The shop is opened twice beforehand because a button handler
// bound again on each opening would pay twice and give 80.
TYPED_TEST(Shops, AWatchedVideoPaysThirtyFiveCoinsOnce)
{
    this->Catalogue({});
    this->Open();
    EXPECT_EQ(this->popup->coinGetWatchAVideoStatus->text, "+35");
    this->Close();
    this->Open();
    this->Coins(10);
    this->GrantVideos();
    this->popup->coinGetWatchAVideoButton->Press();
    ASSERT_GT(this->Until([this] { return this->Coins() != 10; }), 0);
    // The wait above ends at the first change of the balance, so these extra frames give a second
    // payment time to arrive before the total is compared.
    this->Frames(120);
    EXPECT_EQ(this->Coins(), 45) << "one video, one payment, after two openings";

    this->services.ads->rewardedAvailable = false;
    this->services.ads->onShowRewarded = nullptr;
    this->popup->coinGetWatchAVideoButton->Press();
    ASSERT_GT(this->Until([this] { return this->Toasted("Video not ready, please try again...!"); }, 600), 0);
    EXPECT_EQ(this->Coins(), 45);

    this->online = false;
    this->popup->coinGetWatchAVideoButton->Press();
    EXPECT_EQ(this->messages, (std::vector<std::string>{"Connection Error"}));
}

// Play closes the shop in all three cases, but the game loads only for a named, unlocked stage. A
// locked stage or an empty stage id leaves the state at Idle and the main screen showing.
TYPED_TEST(Shops, PlayLoadsTheCurrentStageOnlyWhenItCanBePlayed)
{
    using Data = typename TestFixture::Data;
    struct Case
    {
        std::string stage;
        bool unlocked;
        bool loads;
    };
    for (const Case& c : {Case{"song", true, true}, Case{"song", false, false}, Case{"", true, false}})
    {
        SCOPED_TRACE(c.stage + (c.unlocked ? " unlocked" : " locked"));
        // The state is static and the first case leaves it at LoadGame, so it has to be reset or
        // the next cases would start from the wrong state.
        GameStateManager::SetCurrentState(GameState::Idle);
        this->Stage(c.stage, c.unlocked);
        this->Catalogue({this->template Item<Data>("e", UnlockType::Free, 0, true)});
        if (this->popup->itemsLength() > 0)
        {
            this->popup->ResetData();
        }
        // The case that loads also leaves the main screen hidden, so it is brought back before the
        // next shop is opened over it.
        this->mainScreen->Show();
        this->Until([this] { return this->mainScreen->Status() == UIAnimStatus::IsShow; });
        auto* card = this->Pick("e");
        ASSERT_NE(card, nullptr);
        ASSERT_TRUE(ActiveSelf(card->buttonPlay.Get()));
        card->buttonPlay->Press();
        ASSERT_GT(this->Until([] { return TestFixture::Popup::Status() == UIAnimStatus::IsHide; }), 0);
        EXPECT_EQ(this->CurrentId(), "e");
        EXPECT_EQ(GameStateManager::CurrentState(), c.loads ? GameState::LoadGame : GameState::Idle);
        // The main screen is still animating when the popup reports hidden, so its final status is
        // read after some more frames.
        this->Frames(30);
        EXPECT_EQ(this->mainScreen->Status(), c.loads ? UIAnimStatus::IsHide : UIAnimStatus::IsShow);
    }
}

// The badge marks an item that can be paid for: off at 50 coins for a price of 100, on at exactly
// 100. Dropping to 40 after closing leaves it on, which shows that the shop stopped following the
// balance.
TYPED_TEST(Shops, TheCardsRefillOnACoinChangeWhileTheShopIsOpen)
{
    using Data = typename TestFixture::Data;
    this->Catalogue({this->template Item<Data>("b", UnlockType::Coin, 100, false)});
    this->Coins(50);
    this->Open();
    auto* card = this->CardOf("b");
    EXPECT_FALSE(card->noticeObj->activeSelf());
    this->Coins(100);
    // No frame runs between the coin change and this check, so the change itself must refill the
    // cards.
    EXPECT_TRUE(card->noticeObj->activeSelf()) << "affordable and never used";
    this->Close();
    this->Coins(40);
    EXPECT_TRUE(card->noticeObj->activeSelf()) << "a closed shop does not listen";
}

// A Show that comes while another screen animates in is dropped, not queued: 60 frames later the
// shop is still hidden although the main screen has finished. The same shop opens normally
// afterwards.
TYPED_TEST(Shops, ShowIsIgnoredWhileAScreenAnimatesIn)
{
    this->Catalogue({});
    this->mainScreen->Hide();
    // The main screen must be fully hidden first, so that one frame after Show it is certain to be
    // in the middle of its animation.
    this->Until([this] { return this->mainScreen->Status() == UIAnimStatus::IsHide; });
    this->mainScreen->Show();
    this->Frames(1);
    ASSERT_EQ(this->mainScreen->Status(), UIAnimStatus::IsAnimationShow);
    TestFixture::Popup::Show(nullptr, nullptr, nullptr, nullptr);
    this->Frames(60);
    EXPECT_EQ(TestFixture::Popup::Status(), UIAnimStatus::IsHide);
    EXPECT_EQ(this->mainScreen->Status(), UIAnimStatus::IsShow);
    this->Open();
    EXPECT_EQ(this->mainScreen->Status(), UIAnimStatus::IsHide) << "an opening hides the main screen";
}

// Each offer is recorded as "placement:item". Opening the shop reports its own coin video with the
// shop's name in both places, and picking a video item reports the card's object name with the
// item id.
TYPED_TEST(Shops, ASelectionIsLoggedAndTheVideoOffersAreReported)
{
    using Data = typename TestFixture::Data;
    this->Catalogue({this->template Item<Data>("c", UnlockType::Ads, 3, false)});
    std::vector<std::string> offers;
    // The handler holds a reference to the local vector while the event outlives this test, so it
    // must be removed before the vector goes out of scope.
    const Platform::EventId id = AdsManager::OnStateChanged.Add(
        [&offers](AdType type, AdEvent event, const std::string& placement, const std::string& item)
        {
            if (type == AdType::VideoReward && event == AdEvent::Offer)
            {
                offers.push_back(placement + ":" + item);
            }
        });
    this->Open();
    const std::string shop = this->popup->gameObject().name();
    EXPECT_EQ(offers.front(), shop + ":" + shop);
    this->Pick("c");
    EXPECT_EQ(offers.back(), this->CardOf("c")->gameObject().name() + ":c");
    EXPECT_TRUE(this->services.analytics->Has("item_select", "item_id", std::string("c")));
    EXPECT_EQ(this->previews.back(), "c");
    AdsManager::OnStateChanged.Remove(id);
}

TYPED_TEST(Shops, ACardThatCannotBeMadeRemovesNoOtherCard)
{
    using Data = typename TestFixture::Data;
    auto selected = this->template Item<Data>("s", UnlockType::Free, 0, true);
    selected->isSelected = true;
    this->Catalogue({selected, this->template Item<Data>("t", UnlockType::Coin, 10, false)});
    // InitData has to find this item selected, because its preview raises the change that the
    // handler below waits for. The flag is therefore set once more after Catalogue has run.
    selected->isSelected = true;
    // The preview of the selected second item takes the template away, so
    // no card comes back for the third.
    const Platform::EventId id = TestFixture::Datas::OnChanged.Add(
        [this](const auto& item, const auto&)
        {
            if (item && item->id == "s")
            {
                this->popup->item = nullptr;
            }
        });
    this->popup->InitData();
    // Removed before the assertions, since a failing ASSERT leaves the test at once and would
    // leave a handler holding this behind.
    TestFixture::Datas::OnChanged.Remove(id);
    // The catalogue holds "a", "s" and "t". The template disappears while "s" is being handled, so
    // the first two keep their cards and only "t" goes without.
    ASSERT_EQ(this->popup->objList.size(), 2u);
    ASSERT_EQ(this->popup->itemsLength(), 2);
    // A card removed during the build may disappear only at the end of a frame, so the handles are
    // checked after one has run.
    this->Frames(1);
    for (const auto& card : this->popup->objList)
    {
        EXPECT_TRUE(card) << "every listed card is alive";
    }
    EXPECT_EQ(this->popup->currentUI->data->id, "s");
}

// The template here is a plain element without a card component. Each copy must be thrown away
// again, leaving neither a list entry nor a child object in the content.
TYPED_TEST(Shops, ACopyWithoutACardIsRemovedAndTheListStaysEmpty)
{
    this->Catalogue({});
    Platform::GameObject& plain = this->Element("Plain", {100.0f, 100.0f}, {0.0f, 0.0f}).gameObject();
    plain.SetActive(false);
    this->popup->item = &plain;
    this->popup->InitData();
    EXPECT_EQ(this->popup->itemsLength(), 0);
    EXPECT_TRUE(this->popup->objList.empty());
    this->Frames(1);
    EXPECT_EQ(this->popup->contentRect->gameObject().childCount(), 0);
}

namespace
{

// The character shop over the gameplay scene as the game builds it, with the
// built-in catalogues.
class ShopRun : public TestSupport::ShopScene<TestSupport::CharacterShop>
{
protected:
    void SetUp() override
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        // The audio device is installed before the base builds its scene and, in TearDown, taken
        // away only after that scene is gone, so nothing in the scene outlives the device it may
        // use.
        ShopScene::SetUp();
        DataManager::SetCharacterDatas(DataAssets::LoadCharacters());
        DataManager::SetBalloonDatas(DataAssets::LoadBalloons());
        DataManager::SetThemeDatas(DataAssets::LoadThemes());
        // The fixture's own pointer has to follow the catalogue just installed, otherwise its
        // helpers would keep reading the one the base set up.
        catalogue = DataManager::CharacterDatas();
        ASSERT_TRUE(catalogue);
        GameplaySceneValues values;
        values.sceneryLayers = 0;
        // Built after the catalogues are in place, because the scene shows the profile's current
        // character from the start.
        made = GameplayScene::Build(scene(), values);
        Frames(1);
    }
    void TearDown() override
    {
        ShopScene::TearDown();
        Platform::Audio::SetDevice(nullptr);
    }
    // Reads the character standing in the scene, not the profile's choice, so the two can be
    // compared. With no character or no data it gives "none", and the comparison fails with
    // readable text instead of a null access.
    std::string Shown() const
    {
        const CharacterScript* character = made.player->main->Character.Get();
        return character != nullptr && character->currentData ? character->currentData->id : "none";
    }

    GameplayScene made;
};

} // namespace

// Follows one character through the whole path: previewed while locked, put back on closing,
// bought on the second visit, then saved and shown again when the state returns to Init.
TEST_F(ShopRun, ABoughtCharacterIsTheProfilesCurrentAndWhatTheNextRunShows)
{
    const std::string first = CurrentId();
    ASSERT_EQ(Shown(), first);
    Coins(500);
    CharacterUI* fox = Pick("fox");
    ASSERT_NE(fox, nullptr);
    EXPECT_EQ(Shown(), "fox") << "previewed behind the shop";
    Close();
    EXPECT_EQ(Shown(), first) << "closed on a locked character";

    Pick("fox")->buttonUnlockCoin->Press();
    Close();
    EXPECT_EQ(DataManager::CurrentCharacter()->id, "fox");
    bool savedSelected = false;
    for (const ItemSave& saved : catalogue->itemSaveList())
    {
        // All three conditions must hold on the same entry. A saved "fox" that is unlocked but not
        // selected does not count.
        savedSelected = savedSelected || (saved.id == "fox" && saved.isUnlocked && saved.isSelected);
    }
    EXPECT_TRUE(savedSelected) << "the profile's saved progress names it";
    GameStateManager::SetCurrentState(GameState::Init);
    Frames(2);
    EXPECT_EQ(Shown(), "fox") << "the next run shows it";
}

// Only the selected card answers the beat, once per beat: two beats add two triggers to "b" and
// none to "a".
TYPED_TEST(Shops, TheSelectedCardHighlightsOnEveryBeatWhileTheShopIsOpen)
{
    using Data = typename TestFixture::Data;
    this->Catalogue({this->template Item<Data>("b", UnlockType::Coin, 100, false)});
    auto* picked = this->Pick("b");
    auto* other = this->CardOf("a");
    // The animator's list keeps earlier triggers too, so the test compares counts before and after
    // instead of expecting a fixed number.
    auto highlights = [](const Platform::Animator* animator)
    {
        const auto& fired = animator->firedTriggers();
        return std::count(fired.begin(), fired.end(), std::string("Highlighted"));
    };
    const auto pickedBefore = highlights(picked->anim);
    const auto otherBefore = highlights(other->anim);
    SpectrumExtend::OnRhythmHandle.Raise(1.0f);
    SpectrumExtend::OnRhythmHandle.Raise(1.0f);
    EXPECT_EQ(highlights(picked->anim), pickedBefore + 2);
    EXPECT_EQ(highlights(other->anim), otherBefore);

    this->Close();
    // Closing on the locked "b" selects "a" again, so "a" is now the card that would react if the
    // hidden shop still listened. Without this condition the check below would prove nothing.
    ASSERT_TRUE(other->data->isSelected);
    SpectrumExtend::OnRhythmHandle.Raise(1.0f);
    EXPECT_EQ(highlights(other->anim), otherBefore) << "a hidden shop's cards do not listen";
}

namespace
{

using CharacterCards = TestSupport::ShopScene<TestSupport::CharacterShop>;

} // namespace

// The background takes the same colour as the main picture: the lock colour for "b" and the
// unlocked colour for "a". Each is compared with its own card's colour set.
TEST_F(CharacterCards, TheBackgroundIsColouredLikeTheMainPicture)
{
    Catalogue({Item<CharacterData>("b", UnlockType::Coin, 100, false)});
    Open();
    CharacterUI* locked = CardOf("b");
    CharacterUI* free = CardOf("a");
    EXPECT_EQ(locked->imageMain->color, locked->colorType.lockColor);
    EXPECT_EQ(locked->imageBackGround->color, locked->colorType.lockColor);
    EXPECT_EQ(free->imageBackGround->color, free->colorType.unLockColor);
    EXPECT_FALSE(locked->noticeObj->activeSelf()) << "the badge starts hidden on every copy";
}

// The same opening is done twice with only the game state changed: during LoadMain it reports
// nothing, and in Idle it reports exactly one offer.
TYPED_TEST(Shops, AShopOpenedDuringStartUpReportsNoVideoOffer)
{
    this->Catalogue({});
    int offers = 0;
    const std::string shop = this->popup->gameObject().name();
    // Only offers placed under the shop's own name are counted, so an offer from a single card
    // cannot change the result.
    const Platform::EventId id = AdsManager::OnStateChanged.Add(
        [&offers, shop](AdType type, AdEvent event, const std::string& placement, const std::string&)
        { offers += type == AdType::VideoReward && event == AdEvent::Offer && placement == shop ? 1 : 0; });
    GameStateManager::SetCurrentState(GameState::LoadMain);
    this->Open();
    EXPECT_EQ(offers, 0);
    this->Close();
    GameStateManager::SetCurrentState(GameState::Idle);
    this->Open();
    EXPECT_EQ(offers, 1);
    AdsManager::OnStateChanged.Remove(id);
}
