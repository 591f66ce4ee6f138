/*
 * Runs the stage list popup against a scene that StageListScene supplies and checks what it lists,
 * suggests, starts and logs. A test fills the catalogue through Build, acts on popup or its static
 * entries, then lets frames pass with Settle or Frames, because cards, glides and callbacks take
 * several frames and a read made too early sees a half-finished list. Where order matters, the
 * cards, the child objects and the filtered catalogue are compared by id, so a card in the wrong
 * place shows even when the count is right.
 */
#include "music/SpectrumExtend.h"
#include "platform/scene/Time.h"
#include "tests/screens/StageListScene.h"

#include <gtest/gtest.h>

using namespace TestSupport;

namespace
{

// Adds to the shared scene the order check and a record of when each snap ended.
class PopupStageTest : public StageListScene
{
protected:
    // The list, its children and the filtered catalogue hold one order.
    void ExpectOneOrder(UnlockType filter)
    {
        // Two separate comparisons tell where an order broke: the first fails for the child
        // objects, the second for the filter or the catalogue. Neither stops the test, so both are
        // reported.
        EXPECT_EQ(CardIds(), ChildIds());
        EXPECT_EQ(CardIds(), CatalogueIds(filter));
    }

    // Snaps to index through the static entry and records when it is done.
    void CentreOn(int index)
    {
        // The callback runs later, when the snap is done, so a test must let frames pass before it
        // reads centredAt.
        PopupStage::ScrollTo(index, [this] { centredAt.push_back(Platform::Time::frameCount()); });
    }

    // Frame numbers in the order the snaps finished. The difference of two entries is the time
    // between them in frames.
    std::vector<std::int64_t> centredAt;
};

} // namespace

TEST_F(PopupStageTest, AnEmptyCatalogueListsOnlyTheOwnSongSlotMadeOneCardAFrame)
{
    Build({});
    EXPECT_EQ(CardIds(), std::vector<std::string>{""});
    ExpectOneOrder(UnlockType::All);
    const auto slot = DataManager::StageDatas()->list.front();
    EXPECT_EQ(slot->unlockType, UnlockType::Local);
    EXPECT_EQ(slot->Name(), "Play my favorite song");
    EXPECT_EQ(slot->index, 0);
    EXPECT_EQ(Card(0)->nameInfo->text, "Play my favorite song");
}

TEST_F(PopupStageTest, CardsAppearOneAFrameAndTheProfileGetsTheCatalogueStars)
{
    auto a = Stage("a", UnlockType::Free, true);
    a->star = 2;
    auto b = Stage("b", UnlockType::Star, false);
    b->star = 1;
    Catalogue({a, b, Stage("c", UnlockType::Coin, false)});
    BuildList();
    popup->InitData();
    // The total is 2 from a plus 1 from b. Since b is locked, this also shows that stars count
    // whether or not a stage is unlocked.
    EXPECT_EQ(DataManager::UserData()->totalStar(), 3);
    std::vector<std::size_t> counts;
    for (int i = 0; i < 4; ++i)
    {
        // The size is read before the frame runs, so the first value is the card already there
        // after InitData. Three stages and the own song slot make the last value 4.
        counts.push_back(popup->objList.size());
        Frames(1);
    }
    EXPECT_EQ(counts, (std::vector<std::size_t>{1, 2, 3, 4}));
    Settle();
    ExpectOneOrder(UnlockType::All);
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"a", "b", "c", ""}));
}

TEST_F(PopupStageTest, TabsFilterByUnlockTypeAndIgnoreTheSameTabOrABusyList)
{
    Build({Stage("free", UnlockType::Free, true), Stage("coin1", UnlockType::Coin, false),
           Stage("star", UnlockType::Star, false), Stage("coin2", UnlockType::Coin, false)});
    ExpectOneOrder(UnlockType::All);

    struct Case
    {
        UnlockType tab;
        std::vector<std::string> ids;
    };
    // Each tab differs from the one before it, starting from All, because a repeated tab would
    // start no animation. Level matches no stage and empties the list, slot included. The last
    // case returns to All, which the checks after the loop rely on.
    const std::vector<Case> cases = {
        {UnlockType::Coin, {"coin1", "coin2"}},
        {UnlockType::Level, {}},
        {UnlockType::Local, {""}},
        {UnlockType::All, {"free", "coin1", "star", "coin2", ""}},
    };
    for (const Case& c : cases)
    {
        popup->Switch(static_cast<int>(c.tab));
        EXPECT_TRUE(anim->IsAnimation());
        // A tab while the panel animates is ignored.
        popup->Switch(static_cast<int>(UnlockType::Star));
        Settle();
        // The extra frames and the second wait leave room for work that begins only after the
        // first wait ends, so the ids are not read from a half-filled list.
        Frames(60);
        Settle();
        EXPECT_EQ(popup->unlockType, c.tab);
        EXPECT_EQ(CardIds(), c.ids) << static_cast<int>(c.tab);
        ExpectOneOrder(c.tab);
    }
    EXPECT_TRUE(logs.Contains("Switch to Coin"));
    // Star was asked for only while the panel was moving, so this line shows that a request is
    // logged even when it is then ignored.
    EXPECT_TRUE(logs.Contains("Switch to Star"));

    // The same tab again does nothing.
    popup->Switch(static_cast<int>(UnlockType::All));
    EXPECT_FALSE(anim->IsAnimation());
    // A changing list ignores a tab.
    list->isChanging = true;
    // The flag was set by hand and no animation runs, so the refusal here can come only from
    // isChanging.
    popup->Switch(static_cast<int>(UnlockType::Coin));
    EXPECT_EQ(popup->unlockType, UnlockType::All);
    EXPECT_FALSE(anim->IsAnimation());
    list->isChanging = false;
}

TEST_F(PopupStageTest, TheFirstFillSuggestsTheNewStageAndTheNextFillTheCurrentOne)
{
    auto first = Stage("first", UnlockType::Free, true);
    first->isSelected = true;
    Build({first, Stage("played", UnlockType::Free, true), Stage("new", UnlockType::Free, true, 0),
           Stage("locked", UnlockType::Coin, false, 0)});
    // Index 2 wins although index 0 is the selected stage. The locked stage also has a zero count
    // but is no candidate.
    EXPECT_EQ(list->currentIndex, 2);
    EXPECT_EQ(popup->lastSuggestion.Get(), Card(2));
    EXPECT_TRUE(badge->activeSelf()) << "a stage is unlocked and never played";
    EXPECT_EQ(DataManager::CurrentStage()->id, "new") << "the centred card is previewed";

    // Centring previews the card, which makes "played" the current stage. The next fill would
    // suggest index 2 again, since its count is still 0, and so falls back to index 1.
    CentreOn(1);
    Settle();
    EXPECT_EQ(DataManager::CurrentStage()->id, "played");
    popup->FillData();
    Settle();
    EXPECT_EQ(list->currentIndex, 1) << "the same suggestion twice gives way to the current stage";

    // With this count at 1, the one stage left at zero is locked, and a locked stage does not
    // light the badge.
    DataManager::StageDatas()->list[2]->count = 1;
    popup->FillData();
    Settle();
    EXPECT_FALSE(badge->activeSelf());
}

TEST_F(PopupStageTest, ATappedLockedStageShowsItsCostAndChargesNothing)
{
    Build({Stage("open", UnlockType::Free, true), Stage("coin", UnlockType::Coin, false, 0, 5, 2)});
    // Far more than the 3 needed (5 less the 2 already counted), so an unchanged total means that
    // the tap does not buy, not that the profile was too poor.
    DataManager::UserData()->SetTotalCoin(100);
    EXPECT_EQ(Card(1)->costStatus, "Unlock with 3 diamonds");
    // Building the list may log events of its own. Clearing here leaves only those of the tap.
    remote->analytics->Clear();

    popup->OnSelected(Card(1));
    Settle();
    EXPECT_EQ(toasts, std::vector<std::string>{"Unlock with 3 diamonds"});
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 100);
    EXPECT_FALSE(DataManager::StageDatas()->list[1]->isUnlocked);
    EXPECT_NE(GameStateManager::CurrentState(), GameState::LoadGame);
    EXPECT_EQ(popup->currentUI.Get(), Card(1));
    for (const std::string& event : SongEvents())
    {
        // rfind from position 0 can match only at the start of the text, so this rejects
        // song_start events and still allows a preview.
        EXPECT_NE(event.rfind("song_start", 0), 0u) << event;
    }
}

TEST_F(PopupStageTest, ATappedUnlockedStageStartsItsRunFromTheMainScreen)
{
    Build({Stage("a", UnlockType::Free, true), Stage("b", UnlockType::Coin, true)});
    remote->analytics->Clear();
    popup->OnSelected(Card(1));
    Settle();
    const auto stage = DataManager::StageDatas()->list[1];
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    EXPECT_EQ(DataManager::CurrentStage(), stage);
    EXPECT_EQ(stage->unlockBy, UnlockType::Coin);
    EXPECT_EQ(stage->screenId, ScreenId::Main);
    const auto events = SongEvents();
    // Guards the two indexed reads below. More events may follow, but the click must come before
    // the start.
    ASSERT_GE(events.size(), 2u);
    EXPECT_EQ(events[0], "song_preview_click b");
    EXPECT_EQ(events[1], "song_start b");
}

TEST_F(PopupStageTest, ThePlayOfTheEmptySlotOrOfNoCardStartsNothing)
{
    Build({Stage("a", UnlockType::Free, true)});
    CentreOn(1);
    Settle();
    ASSERT_EQ(popup->currentUI.Get(), Card(1));
    PopupStage::Play(nullptr);
    EXPECT_NE(GameStateManager::CurrentState(), GameState::LoadGame);
    // Three cards or fewer: an index past them gives the selected card.
    EXPECT_EQ(popup->GetStageUI(5), Card(1));
    EXPECT_EQ(popup->GetStageUI(-1), Card(1));
    // An index in range gives its own card even though another is selected, so the fallback
    // applies only outside the list.
    EXPECT_EQ(popup->GetStageUI(0), Card(0));
}

TEST_F(PopupStageTest, ThreeQuickCentringsLogTheImpressionsOnce)
{
    Build({Stage("a", UnlockType::Free, true), Stage("b", UnlockType::Free, true),
           Stage("c", UnlockType::Free, true), Stage("d", UnlockType::Free, true)});
    // Longer than the 90 frames an impression waits, so those of the first centring are logged and
    // then cleared.
    Frames(120);
    remote->analytics->Clear();
    // Short glides (0.15 s), so three centrings fit in 1.5 s.
    list->timeToTransition = 0.0001f;
    for (const int index : {2, 3})
    {
        CentreOn(index);
        Frames(30);
    }
    CentreOn(0);
    Settle();
    ASSERT_EQ(centredAt.size(), 3u);
    // 90 frames are 1.5 s at 60 frames a second. All three centrings fit in one wait, so each new
    // one replaces a wait that had not yet ended.
    EXPECT_LT(centredAt[2] - centredAt[0], 90);
    const std::int64_t last = centredAt[2];
    // Stops one frame short of the wait, where nothing may be logged yet. Two more frames pass its
    // end.
    while (Platform::Time::frameCount() < last + 89)
    {
        Frames(1);
    }
    EXPECT_TRUE(SongEvents().empty());
    Frames(2);
    // The list hides the cards beyond its edges (d and the slot, far below
    // the centred a): they are not counted.
    EXPECT_FALSE(Card(3)->content->activeSelf());
    EXPECT_EQ(SongEvents(), (std::vector<std::string>{"song_preview a", "song_impression a",
                                                      "song_impression b", "song_impression c"}));
    Frames(200);
    EXPECT_EQ(SongEvents().size(), 4u) << "once";
}

TEST_F(PopupStageTest, EachBeatPulsesTheNextActivePartOfTheSelectedCard)
{
    Build({Stage("a", UnlockType::Free, true)});
    StageUI* card = popup->currentUI.Get();
    ASSERT_NE(card, nullptr);
    card->onBeatTransform[1]->gameObject().SetActive(false);
    std::vector<std::vector<int>> pulsed;
    for (int beat = 0; beat < 4; ++beat)
    {
        SpectrumExtend::OnRhythmHandle.Raise(1.0f);
        Frames(4);
        std::vector<int> now;
        for (int i = 0; i < 3; ++i)
        {
            if (card->onBeatTransform[static_cast<std::size_t>(i)]->transform().localScale().x > 1.0f)
            {
                now.push_back(i);
            }
        }
        pulsed.push_back(now);
        Frames(30);
    }
    // The index moves 0, 1, 2, 0 over the four beats. Part 1 is switched off, so its beat pulses
    // nothing but still uses up a turn, and the index ends at 1.
    EXPECT_EQ(pulsed, (std::vector<std::vector<int>>{{0}, {}, {2}, {0}}));
    EXPECT_EQ(popup->indexOnBeat, 1);
}

TEST_F(PopupStageTest, ScrollToSnapsThenPreviewsThenCallsBack)
{
    Build({Stage("a", UnlockType::Free, true), Stage("b", UnlockType::Free, true),
           Stage("c", UnlockType::Free, true)});
    std::string currentWhenDone;
    // The callback reads the current stage at the moment it is called, so "c" can be seen only if
    // the preview came first. The captured string outlives the wait below.
    PopupStage::ScrollTo(2, [&] { currentWhenDone = DataManager::CurrentStage()->id; });
    Settle();
    EXPECT_EQ(list->currentIndex, 2);
    EXPECT_EQ(popup->currentUI.Get(), Card(2));
    EXPECT_EQ(currentWhenDone, "c") << "the preview comes before the callback";
}

TEST_F(PopupStageTest, ACopyWithoutACardIsRemovedAloneAndTheListKeepsItsOrder)
{
    Build({Stage("a", UnlockType::Free, true), Stage("b", UnlockType::Free, true)});
    Platform::GameObject* cardTemplate = list->item.Get();
    // A template whose copies carry no card.
    Platform::GameObject& plain = scene().CreateObject("Plain");
    plain.AddComponent<Platform::RectTransform>();
    list->item = &plain;
    DataManager::StageDatas()->list.insert(DataManager::StageDatas()->list.begin() + 1,
                                           Stage("new", UnlockType::Free, true));
    // The insert moved b and the slot one place down, so the indexes are renewed before the list
    // is built from them.
    DataManager::StageDatas()->UpdateIndex();
    popup->InitData();
    Settle();
    // The catalogue holds four entries but only three cards exist, so the order is compared with
    // the children and not with the catalogue.
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"a", "b", ""}));
    EXPECT_EQ(CardIds(), ChildIds()) << "the cards that were there stay";

    // With cards again, the missing stage takes its place.
    list->item = cardTemplate;
    popup->InitData();
    Settle();
    ExpectOneOrder(UnlockType::All);
}

TEST_F(PopupStageTest, ABuildDropsTheCardsOfStagesThatLeftTheCatalogue)
{
    Build({Stage("a", UnlockType::Free, true), Stage("b", UnlockType::Free, true),
           Stage("c", UnlockType::Free, true)});
    auto& stages = DataManager::StageDatas()->list;
    // Removes b from the middle, so c has to move up while the card of a stays where it is.
    stages.erase(stages.begin() + 1);
    DataManager::StageDatas()->UpdateIndex();
    popup->InitData();
    Settle();
    EXPECT_EQ(CardIds(), (std::vector<std::string>{"a", "c", ""}));
    ExpectOneOrder(UnlockType::All);
}
