// The result screen: its coin rule, the result sequence frame by frame, the
// best-score line, the buttons after the interstitial, the next-stage
// suggestions and the ways out.
#include "data/StageDatas.h"
#include "gameplay/GameStatistics.h"
#include "platform/image/Texture.h"
#include "screens/UIGameOver.h"
#include "screens/UINewUnlock.h"
#include "tests/screens/RewardScene.h"

#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

using Nav = UIAnimation::NavigationType;
using Type = UIAnimation::Type;

namespace
{

// Puts the full result screen on top of the reward scene, whose fake ad service, notices and
// reward panel the tests use. The default is a finished run of 120 points, 3 stars, 90 accuracy,
// combo 30 and 10 coins, with 100 coins already owned.
class UIGameOverTest : public TestSupport::RewardScene
{
protected:
    void SetUp() override
    {
        // The base goes first: the user data written on the next line and the reward panel wired
        // further down are its work.
        RewardScene::SetUp();
        DataManager::UserData()->SetTotalCoin(100);
        stages = std::make_shared<StageDatas>();
        // AddStage appends to the catalogue, so the catalogue must exist before this call. The
        // stage is also made current, because results and best scores are written to the current
        // one.
        stage = AddStage("stage0", UnlockType::Free, 0, true);
        stages->SetCurrent(stage);
        DataManager::SetStageDatas(stages);
        Run(120, 3, 90, 30, 10);

        // The screen stands on an object that stays active, so its start-up
        // runs before the first result and not at the panel's first show.
        Platform::RectTransform& holder = Element("GameOverScreen", {1080.0f, 1920.0f});
        // Kept inactive until every panel, label and button is assigned, then activated once, so
        // start-up finds a complete screen.
        holder.gameObject().SetActive(false);
        screen = holder.gameObject().AddComponent<UIGameOver>();
        UIAnimation& panel = Panel("GameOver", Nav::Screen, Type::FadeIn, Type::FadeOut, &holder);
        screen->anim = &panel;
        Platform::RectTransform* rect = panel.rectTransform;
        screen->animContinue = &Panel("Continue", Nav::None, Type::FadeIn, Type::FadeOut, rect);
        screen->animResult = &Panel("Result", Nav::None, Type::FadeIn, Type::FadeOut, rect);
        screen->animContinue->dontPlayWithParent = true;
        screen->animResult->dontPlayWithParent = true;
        Platform::RectTransform* result = screen->animResult->rectTransform;
        for (int i = 0; i < 3; ++i)
        {
            screen->starImages.push_back(
                Element("Star" + std::to_string(i), {80.0f, 80.0f}, {0.0f, 0.0f}, result)
                    .gameObject()
                    .AddComponent<Platform::Image>());
        }
        screen->stageName = Label("StageName", result);
        screen->stageSubName = Label("StageSubName", result);
        screen->score = Label("Score", result);
        screen->accurate = Label("Accuracy", result);
        screen->combo = Label("Combo", result);
        screen->rank = Label("Rank", result);
        Platform::RectTransform& coins = Element("CoinBox", {300.0f, 100.0f}, {0.0f, 0.0f}, result);
        screen->scaleCoinGroup = &coins.gameObject();
        screen->coin = Label("Coin", &coins);
        screen->scaleCoin = Label("ScaleCoin", &coins);
        screen->scaleCoinDetail = Label("ScaleCoinDetail", &coins);
        screen->scaleCoinButton = AddButton("ScaleCoinButton", &coins);
        screen->backButton = AddButton("Back", result);
        screen->restartButton = AddButton("Restart", result);
        screen->nextButton = AddButton("Next", result);
        screen->soundFxCount = "sfx_tick";
        screen->soundFxEnd = "sfx_end";
        for (int i = 0; i < 2; ++i)
        {
            UIAnimation& card =
                Panel("Suggestion" + std::to_string(i), Nav::None, Type::FadeIn, Type::FadeOut, result);
            // The cards have their own show and hide, with a delay per card, so they must not
            // follow the result panel they sit in.
            card.dontPlayWithParent = true;
            auto* unlock = card.gameObject().AddComponent<UINewUnlock>();
            unlock->anim = &card;
            unlock->icon = Element("Icon", {80.0f, 80.0f}, {0.0f, 0.0f}, card.rectTransform)
                               .gameObject()
                               .AddComponent<Platform::Image>();
            unlock->title = Label("Title", card.rectTransform);
            unlock->description = Label("Description", card.rectTransform);
            unlock->button = AddButton("Button", card.rectTransform);
            unlock->watchAd =
                &Element("WatchAd", {40.0f, 40.0f}, {0.0f, 0.0f}, card.rectTransform).gameObject();
            unlock->letsPlay =
                &Element("LetsPlay", {40.0f, 40.0f}, {0.0f, 0.0f}, card.rectTransform).gameObject();
            screen->uiNewUnlocks.push_back(unlock);
        }
        // The multiplier video is wired to the reward panel the base scene built.
        screen->uiReward = reward;
        holder.gameObject().SetActive(true);
        stateId = GameStateManager::OnStateChanged.Add([this](GameState current, GameState)
                                                       { states.push_back(current); });
        Frames(1);
    }

    // The statistics are static and would carry one test's run into the next. The handler captures
    // the fixture and is removed first; the base tears down last.
    void TearDown() override
    {
        GameStateManager::OnStateChanged.Remove(stateId);
        GameStatistics::coinEarn = 0;
        GameStatistics::score = -1;
        GameStatistics::stars = 0;
        GameStatistics::Accurate = 0;
        GameStatistics::Combo = 0;
        GameStatistics::process = 0.0f;
        DataManager::SetStageDatas(nullptr);
        UIToast::Status = UIAnimStatus::IsHide;
        RewardScene::TearDown();
    }

    // The index is the list's length before the append, so the first stage gets 0. The new stage
    // becomes the last entry, which lets a test take it away again with pop_back.
    std::shared_ptr<StageData> AddStage(const std::string& id, UnlockType type, int price, bool unlocked)
    {
        auto item = Item<StageData>(id, type, price, unlocked);
        item->index = static_cast<int>(stages->list.size());
        stages->list.push_back(item);
        return item;
    }

    // Writes the run straight into the static statistics, with the stage fully processed. The
    // coins given here are the raw amount; the screen may raise a small one when it prepares the
    // result.
    static void Run(int score, int stars, int accurate, int combo, int coins)
    {
        GameStatistics::score = score;
        GameStatistics::stars = stars;
        GameStatistics::Accurate = accurate;
        GameStatistics::Combo = combo;
        GameStatistics::coinEarn = coins;
        GameStatistics::process = 1.0f;
    }

    // A completed run's result, up to the end of its number animations.
    void ShowComplete()
    {
        // The state is set before the screen is shown, as at the end of a real run. The wait ends
        // when the screen reports itself shown, at which point the coin box is still counting.
        GameStateManager::Complete();
        screen->Show(GameState::Complete);
        ASSERT_GT(Until([this] { return screen->Status == UIAnimStatus::IsShow; }, 600), 0);
    }

    // The rank has begun its scramble: past its "?" and the "-" it starts from.
    bool RankCounting() const { return screen->rank->text != "?" && screen->rank->text != "-"; }

    // No interstitial is due: it answers at once, so the buttons follow.
    void NoInterstitial() { online = false; }

    int Count(GameState state) const
    {
        int count = 0;
        for (GameState seen : states)
        {
            count += seen == state ? 1 : 0;
        }
        return count;
    }

    std::shared_ptr<StageDatas> stages;
    std::shared_ptr<StageData> stage;
    UIGameOver* screen = nullptr;
    std::vector<GameState> states;
    Platform::EventId stateId = 0;
};

} // namespace

// Fewer than 5 coins are replaced by 5 times the stars plus one, so 3 coins with 2 stars become
// 15. The multiplier is 5 for 5 to 10 coins, 3 for 11 to 15 and 2 for 16.
TEST_F(UIGameOverTest, CoinRuleAndMultiplierByAmountAcrossResults)
{
    struct Case
    {
        int earned;
        int stars;
        int shown;
        int multiplier;
    };
    // In order: 4 or fewer keep the multiplier the previous result set.
    const Case cases[] = {
        {3, 2, 15, 5},  {0, 0, 5, 5},   {16, 3, 16, 2}, {4, 3, 20, 2},  {1, 1, 10, 2},
        {10, 1, 10, 5}, {11, 1, 11, 3}, {2, 0, 5, 3},   {15, 2, 15, 3}, {5, 0, 5, 5},
    };
    // The order of the rows matters because the multiplier is carried over. It is chosen from the
    // raw coins: 1 coin with 1 star shows 10, which would earn 5, yet the 2 of an earlier row
    // stays.
    for (const Case& c : cases)
    {
        SCOPED_TRACE("earned " + std::to_string(c.earned) + ", stars " + std::to_string(c.stars));
        GameStatistics::coinEarn = c.earned;
        GameStatistics::stars = c.stars;
        screen->InitResultData();
        // The raised amount is written back to the statistics, so it is also what gets credited
        // later. Each row therefore sets both inputs afresh.
        EXPECT_EQ(GameStatistics::coinEarn, c.shown);
        EXPECT_EQ(screen->scaleCoinValue, c.multiplier);
        EXPECT_EQ(screen->scaleCoinDetail->text, "x" + std::to_string(c.multiplier));
        // Preparing the data does not reveal the coin box; it appears later in the result
        // sequence.
        EXPECT_FALSE(screen->scaleCoinGroup->activeSelf());
    }
}

TEST_F(UIGameOverTest, CoinBoxCountsTheMultipliedTotal)
{
    struct Case
    {
        int earned;
        std::string total;
    };
    // One amount from each multiplier band: 10 x 5 = 50, 11 x 3 = 33 and 16 x 2 = 32.
    const Case cases[] = {{10, "50"}, {11, "33"}, {16, "32"}};
    NoInterstitial();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.earned);
        Run(120, 3, 90, 30, c.earned);
        ShowComplete();
        // The screen counts as shown 15 frames before the coin box has finished, so the total is
        // read after a margin of 30.
        Frames(30);
        EXPECT_EQ(screen->coin->text, std::to_string(c.earned));
        EXPECT_EQ(screen->scaleCoin->text, c.total);
        // Restart hides the screen, and the following second lets the hide finish so the next
        // round starts from a closed one.
        screen->Restart();
        Frames(60);
    }
}

// Steps the result one frame at a time and notes when each part first reaches its final look. A
// change to a duration, a delay or the order of the steps shows up as a different frame number.
TEST_F(UIGameOverTest, ResultSequenceRunsInOrderWithItsTimings)
{
    NoInterstitial();
    GameStateManager::Complete();
    screen->Show(GameState::Complete);
    ASSERT_EQ(screen->Status, UIAnimStatus::IsAnimationShow);
    // Frames are counted from the one in which the result panel has shown.
    ASSERT_GT(Until([this] { return screen->animResult->Status() == UIAnimStatus::IsShow; }), 0);
    // At this point the numbers hold their starting texts and the buttons are hidden, so what is
    // marked below happened within the counted frames.
    EXPECT_EQ(screen->score->text, "0");
    EXPECT_EQ(screen->rank->text, "?");
    EXPECT_FALSE(Active(screen->backButton));
    std::map<std::string, int> at;
    // Records the first frame in which a condition holds and ignores later ones, since most
    // conditions stay true to the end of the loop.
    auto mark = [&at](const std::string& what, bool reached, int frame)
    {
        if (reached && at.count(what) == 0)
        {
            at[what] = frame;
        }
    };
    // The last expected event comes at frame 138, so 200 frames leave room to catch one that is
    // late.
    for (int frame = 1; frame <= 200; ++frame)
    {
        Frames(1);
        for (int i = 0; i < 3; ++i)
        {
            const Platform::Image* star = screen->starImages[static_cast<std::size_t>(i)];
            // A star not earned rests at scale 2, while an earned one ends at exactly 1. The exact
            // comparison marks the end of its animation.
            mark("star" + std::to_string(i), star->transform().localScale().x == 1.0f, frame);
        }
        mark("score", screen->score->text == "120", frame);
        mark("best line", !screen->stageSubName->text.empty(), frame);
        mark("accuracy", screen->accurate->text == "90<size=14>%</size>", frame);
        mark("combo", screen->combo->text == "<size=14>x</size>30", frame);
        mark("rank starts", RankCounting(), frame);
        mark("coins", screen->scaleCoin->text == "50", frame);
        mark("shown", screen->Status == UIAnimStatus::IsShow, frame);
        mark("buttons", Active(screen->backButton) && Active(screen->restartButton), frame);
    }
    // Stars: 0.25 s each, 0.15 s apart; the score 0.5 s after the last star;
    // then accuracy, combo, rank and coins at 0.25 s turns, the step ending
    // as the fourth turn starts.
    const std::map<std::string, int> expected = {
        {"star0", 15},     {"star1", 24},    {"star2", 33},    {"score", 63},
        {"best line", 63}, {"accuracy", 93}, {"combo", 108},   {"rank starts", 108},
        {"coins", 138},    {"shown", 123},   {"buttons", 123},
    };
    // In frames, stars start 9 apart and take 15, giving 15, 24 and 33, and the score ends at 33 +
    // 30 = 63. Turns then start at 78, 93, 108 and 123. Accuracy and combo end 15 frames after
    // their start, the rank is marked at its start, and the coins end at 138.
    EXPECT_EQ(at, expected);
    // The buttons that follow the interstitial are back and restart; the next button stays hidden
    // here.
    EXPECT_FALSE(Active(screen->nextButton));
    EXPECT_EQ(screen->starImages[0]->color.a, 0.9f);
    EXPECT_EQ(screen->rank->text, "S");
    EXPECT_EQ(screen->stageName->text, "STAGE0");
}

TEST_F(UIGameOverTest, EarnedStarsOnlyAndZeroValuesShowDashesWithoutTakingATurn)
{
    NoInterstitial();
    // 2 coins with 1 star are raised to 10, and the fresh screen's multiplier of 5 is kept, so the
    // coin box still counts to 50.
    Run(0, 1, 0, 0, 2);
    GameStateManager::Complete();
    screen->Show(GameState::Complete);
    ASSERT_GT(Until([this] { return screen->animResult->Status() == UIAnimStatus::IsShow; }), 0);
    std::map<std::string, int> at;
    // Stops early once the star, the rank and the coins have each been seen.
    for (int frame = 1; frame <= 120 && at.size() < 3; ++frame)
    {
        Frames(1);
        if (at.count("star") == 0 && screen->starImages[0]->transform().localScale().x == 1.0f)
        {
            at["star"] = frame;
        }
        if (at.count("rank") == 0 && RankCounting())
        {
            at["rank"] = frame;
        }
        if (at.count("coins") == 0 && screen->scaleCoin->text == "50")
        {
            at["coins"] = frame;
        }
    }
    // One star, then the score "--" at once, accuracy and combo "--" at once:
    // the rank (the letters "--" of accuracy 0) takes the first turn and the
    // coins the second.
    EXPECT_EQ(at["star"], 15);
    EXPECT_EQ(screen->score->text, "--");
    EXPECT_EQ(screen->accurate->text, "--");
    EXPECT_EQ(screen->combo->text, "--");
    // The first turn begins a quarter second after the star, at frame 30. The second begins at 45
    // and its count takes 15 more frames, so the coins end at 60. Had the zero values taken turns,
    // both numbers would be larger.
    EXPECT_EQ(at["rank"], 15 + 15);
    EXPECT_EQ(at["coins"], 15 + 45);
    EXPECT_EQ(screen->rank->text, "--");
    // The second star was not earned, so it stays transparent and at its large starting scale.
    EXPECT_EQ(screen->starImages[1]->color.a, 0.0f);
    EXPECT_EQ(screen->starImages[1]->transform().localScale().x, 2.0f);
    // No best-score line for a score of 0.
    EXPECT_EQ(screen->stageSubName->text, "");
    EXPECT_EQ(stage->score, 0);
}

// Without stars the score starts at once, and without accuracy and combo the rank moves up to the
// first turn.
TEST_F(UIGameOverTest, RankCountsAtTheFirstTurnWhenAccuracyAndComboAreZero)
{
    NoInterstitial();
    Run(50, 0, 0, 0, 10);
    GameStatistics::Accurate = 0;
    // The labels are optional. Without them their steps must be skipped without touching null, and
    // without leaving a gap in the turns.
    screen->accurate = nullptr;
    screen->combo = nullptr;
    GameStateManager::Complete();
    screen->Show(GameState::Complete);
    ASSERT_GT(Until([this] { return screen->animResult->Status() == UIAnimStatus::IsShow; }), 0);
    // The score counts 0.5 s; the rank then starts at 0.25 s and the coins at 0.5 s.
    const int rankStarts = Until([this] { return RankCounting(); });
    // Until gives the number of frames it stepped. The score takes 30 and the first turn comes 15
    // later, so the rank starts at 45.
    EXPECT_EQ(rankStarts, 30 + 15);
    const int coinsEnd = Until([this] { return screen->scaleCoin->text == "50"; });
    // The second wait counts from the rank's start, so both are added: the coins begin at 60 and
    // end at 75.
    EXPECT_EQ(rankStarts + coinsEnd, 30 + 45);
}

// A new record needs a score strictly above the old best. Equalling 120 with 120 gives the plain
// line and sound and leaves the best as it was.
TEST_F(UIGameOverTest, BestScoreLineAndTheStageBests)
{
    struct Case
    {
        int best;
        int run;
        std::string line;
        int bestAfter;
        std::string sound;
    };
    const Case cases[] = {
        {100, 120, "<size=36><color=#CC2200>New RECORD</color></size>", 120, "sfx_score_best"},
        {200, 120, "Best score 200", 200, "sfx_score_complete"},
        {120, 120, "Best score 120", 120, "sfx_score_complete"},
    };
    NoInterstitial();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.line);
        logs.Clear();
        // The bests are set again in each round because the result before may have overwritten
        // them.
        stage->score = c.best;
        stage->arcurate = 95;
        stage->combo = 10;
        Run(c.run, 2, 90, 30, 10);
        GameStateManager::Complete();
        screen->Show(GameState::Complete);
        // A sound counts as played while its source lives, so each is looked
        // for in the frame it starts.
        ASSERT_GT(Until([this] { return screen->score->text != "0"; }), 0);
        EXPECT_TRUE(Played("sfx_score_count"));
        ASSERT_GT(Until([this] { return !screen->stageSubName->text.empty(); }), 0);
        EXPECT_TRUE(Played(c.sound));
        EXPECT_EQ(screen->stageSubName->text, c.line);
        EXPECT_EQ(stage->score, c.bestAfter);
        ASSERT_GT(Until([this] { return screen->Status == UIAnimStatus::IsShow; }), 0);
        // Accuracy keeps the higher best; combo takes the run's.
        EXPECT_EQ(stage->arcurate, 95);
        EXPECT_EQ(stage->combo, 30);
        screen->Restart();
        Frames(60);
    }
}

// The screen asks for an interstitial after its numbers and reveals the buttons when it is
// answered. The three cases differ in when that is: at the close of the ad, at the end of the wait
// for one, or at once.
TEST_F(UIGameOverTest, ButtonsWaitForTheInterstitialsAnswer)
{
    enum class Ad
    {
        ShownAndClosed,
        NotReady,
        Offline,
    };
    struct Case
    {
        const char* name;
        Ad ad;
    };
    const Case cases[] = {
        {"shown and closed", Ad::ShownAndClosed}, {"not ready", Ad::NotReady}, {"offline", Ad::Offline}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The ad manager's state is static, so each case begins from a reset. Otherwise the ad
        // shown in one case could influence the next.
        AdsManager::ResetStatics();
        online = c.ad != Ad::Offline;
        services.ads->interstitialReady = c.ad == Ad::ShownAndClosed;
        services.ads->onShowInterstitial = nullptr;
        if (c.ad == Ad::ShownAndClosed)
        {
            // The late answer is held back until ReleaseLate, which stands for the player closing
            // the ad.
            services.ads->ShowsInterstitial(TestSupport::Answer::Late);
        }
        ShowComplete();
        if (c.ad == Ad::Offline)
        {
            // Refused at once: the buttons come with the end of the numbers.
            EXPECT_TRUE(Active(screen->backButton));
        }
        else
        {
            // The front door waits up to 3 s for the ad; the shown one answers
            // only when it closes.
            Frames(c.ad == Ad::NotReady ? 150 : 240);
            EXPECT_FALSE(Active(screen->backButton));
            EXPECT_FALSE(Active(screen->restartButton));
            if (c.ad == Ad::ShownAndClosed)
            {
                services.ads->ReleaseLate();
                Frames(1);
                EXPECT_TRUE(Active(screen->backButton));
            }
            else
            {
                // 60 more frames reach 3.5 seconds in total, past the end of the wait, so the
                // buttons must have come by then.
                EXPECT_GT(Until([this] { return Active(screen->backButton); }, 60), 0);
            }
        }
        EXPECT_TRUE(Active(screen->restartButton));
        EXPECT_FALSE(Active(screen->nextButton));
        screen->Restart();
        Frames(60);
    }
}

// Each way out credits the run's 10 coins, writes its own state once and resets the continues. The
// balance grows from 100 to 110, 120 and 130 over the three rounds.
TEST_F(UIGameOverTest, WaysOutCreditTheRunsCoinsOnceAndResetTheContinues)
{
    struct Case
    {
        const char* name;
        GameState reached;
    };
    const Case cases[] = {
        {"back", GameState::Idle}, {"restart", GameState::Restart}, {"next", GameState::Next}};
    NoInterstitial();
    int coins = DataManager::UserData()->totalCoin();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Run(120, 3, 90, 30, 10);
        ShowComplete();
        // A used continue is faked so that the reset to 0 below is a real change.
        screen->rebornCount = 1;
        // Drops the Complete state recorded while the result was shown.
        states.clear();
        const std::string way = c.name;
        if (way == "back")
        {
            screen->backButton->Press();
        }
        else if (way == "restart")
        {
            screen->restartButton->Press();
        }
        else
        {
            screen->Next();
        }
        // The coins are credited in the call itself, before the hide. The earned amount goes to 0
        // with it, and the balance is checked again after the hide to catch a second payment.
        EXPECT_EQ(DataManager::UserData()->totalCoin(), coins + 10);
        EXPECT_EQ(GameStatistics::coinEarn, 0);
        ASSERT_GT(Until([this, &c] { return Count(c.reached) > 0; }), 0);
        Frames(30);
        EXPECT_EQ(Count(c.reached), 1);
        EXPECT_EQ(screen->rebornCount, 0);
        EXPECT_EQ(screen->Status, UIAnimStatus::IsHide);
        coins += 10;
        EXPECT_EQ(DataManager::UserData()->totalCoin(), coins);
    }
}

// Follows one offer through a refusal and then a grant. The grant pays 10 x 5 = 50 in place of the
// plain 10, not on top of it.
TEST_F(UIGameOverTest, MultiplierVideoPaysTheTotalInsteadOfThePlainCoins)
{
    NoInterstitial();
    ShowComplete();
    // The result was shown offline so that no interstitial got in the way. A rewarded video needs
    // the connection back.
    online = true;
    // Refused: the notice of the front door; the offer stays.
    services.ads->rewardedAvailable = false;
    screen->scaleCoinButton->Press();
    // The front door waits up to 5 s for a video.
    Frames(320);
    EXPECT_EQ(notices.back(), "Video not ready, please try again...!");
    EXPECT_TRUE(screen->scaleCoinGroup->activeSelf());
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 100);

    GrantVideos();
    screen->scaleCoinButton->Press();
    Frames(30);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 150);
    // With the earned amount at 0, leaving the screen finds nothing more to credit, so the balance
    // stays at 150 after Back.
    EXPECT_EQ(GameStatistics::coinEarn, 0);
    EXPECT_FALSE(screen->scaleCoinGroup->activeSelf());
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Thanks for watching video...!"), notices.end());
    screen->Back(nullptr);
    Frames(30);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 150);
}

// The rows sit on both sides of each limit: a star price up to the 6 stars, a level price up to 3
// - 1 = 2, a time price up to 5 - 1 = 4 hours, and a video price of 1 but not 2. Only the star
// stage is playable without a video.
TEST_F(UIGameOverTest, SuggestsTheNextStageByKind)
{
    struct Case
    {
        const char* name;
        UnlockType type;
        int price;
        std::string description;
        bool video;
    };
    // The player: 6 stars, level 3, first opened 5 hours ago.
    const Case cases[] = {
        {"star stage within the stars", UnlockType::Star, 6, "is unlocked! Let's play!", false},
        {"level stage within level - 1", UnlockType::Level, 2, "Watch a video to unlock!", true},
        {"time stage within the hours - 1", UnlockType::Time, 4, "Watch a video to unlock!", true},
        {"video stage", UnlockType::Ads, 1, "Watch a video to unlock!", true},
        {"star stage above the stars", UnlockType::Star, 7, "", false},
        {"level stage above", UnlockType::Level, 3, "", false},
        {"time stage above", UnlockType::Time, 5, "", false},
        {"video stage priced 2", UnlockType::Ads, 2, "", false},
    };
    const auto now = DateTimeConverter::Now();
    // The clock is frozen at one instant, so the hours since the first opening cannot change while
    // frames pass.
    DateTimeConverter::clock = [now]
    {
        return now;
    };
    // The extra ten minutes keep the age well clear of the five-hour boundary.
    DataManager::UserData()->SetFistTimeOpen(now - std::chrono::hours(5) - std::chrono::minutes(10));
    DataManager::UserData()->level = 3;
    Stars(6);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto offered = AddStage(std::string("offer ") + c.name, c.type, c.price, false);
        UINewUnlock* panel = screen->uiNewUnlocks[0];
        screen->CheckStageUnlocked(false);
        Frames(20);
        if (c.description.empty())
        {
            EXPECT_FALSE(panel->inUse);
            // A stage that was not offered keeps its screen id, while an offered one is marked as
            // coming from the result's suggestion.
            EXPECT_EQ(offered->screenId, ScreenId::Main);
        }
        else
        {
            EXPECT_TRUE(panel->inUse);
            EXPECT_EQ(panel->anim->Status(), UIAnimStatus::IsShow);
            EXPECT_EQ(panel->title->text, offered->Name());
            EXPECT_EQ(panel->description->text, c.description);
            EXPECT_EQ(panel->watchAd->activeSelf(), c.video);
            EXPECT_EQ(panel->letsPlay->activeSelf(), !c.video);
            EXPECT_EQ(offered->screenId, ScreenId::Suggestion_Result);
            EXPECT_EQ(AdsManager::currentPlacement, "UnlockStage");
            // Hiding the card frees it, so the next case is handed the first card again.
            panel->Hide();
            Frames(20);
            EXPECT_FALSE(panel->inUse);
        }
        // The stage is taken out so the next search cannot find it instead of its own.
        stages->list.pop_back();
    }
    DateTimeConverter::clock = &std::chrono::system_clock::now;
}

// Two cards serve the suggestions. They are handed out in order, a request with both taken gets
// null, and a card can be used again after it has been hidden.
TEST_F(UIGameOverTest, SuggestionPanelsQueueTheirShowsAndRefuseWhenAllAreTaken)
{
    const auto texture =
        std::make_shared<Platform::Texture>("icon", 2, 2, std::vector<std::uint8_t>(16, 255));
    const auto fallback = Platform::Sprite::Create(texture, {0.0f, 0.0f, 2.0f, 2.0f}, {0.5f, 0.5f});
    // The two sprites cover different areas of one texture, so the test can tell the default icon
    // from a given one.
    const auto picture = Platform::Sprite::Create(texture, {0.0f, 0.0f, 1.0f, 1.0f}, {0.5f, 0.5f});
    for (UINewUnlock* panel : screen->uiNewUnlocks)
    {
        panel->defaultIcon = fallback;
    }
    int clicks = 0;
    // Without a picture the card falls back to its default icon. The two flags choose between the
    // let's-play and the watch-ad marks.
    UINewUnlock* first = screen->SetNewUnlock(
        nullptr, "A", "a", false, true, [&clicks] { ++clicks; }, "sfx_unlock");
    UINewUnlock* second = screen->SetNewUnlock(picture, "B", "b", true, false, nullptr, "");
    EXPECT_EQ(first, screen->uiNewUnlocks[0]);
    EXPECT_EQ(second, screen->uiNewUnlocks[1]);
    EXPECT_EQ(first->anim->timeDelayIn, 0.0f);
    // The second card starts a quarter second after the first, so they appear one after the other.
    EXPECT_EQ(second->anim->timeDelayIn, 0.25f);
    EXPECT_EQ(first->icon->sprite, fallback);
    EXPECT_EQ(second->icon->sprite, picture);
    EXPECT_FALSE(first->watchAd->activeSelf());
    EXPECT_TRUE(second->watchAd->activeSelf());
    // The sound plays as the show starts.
    EXPECT_GT(Until([this] { return Played("sfx_unlock"); }, 5), 0);
    Frames(30);
    // The button runs the offer's action alone (the card's own panel stands
    // hidden here, so its click is raised directly).
    EXPECT_EQ(first->button->onClick.listenerCount(), 1u);
    first->button->onClick.Invoke();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(screen->SetNewUnlock(nullptr, "C", "c", false, true, nullptr, ""), nullptr);

    // All taken: a found stage is neither offered nor reported.
    Stars(6);
    auto offered = AddStage("offer", UnlockType::Star, 1, false);
    // A known placement is set as a marker. An offer would replace it with "UnlockStage", so
    // finding it unchanged shows that nothing was reported.
    AdsManager::SetStatus(AdType::Interstitial, AdEvent::Offer, "before", "");
    screen->CheckStageUnlocked(false);
    EXPECT_EQ(AdsManager::currentPlacement, "before");

    // A panel without its button is handed out but stays free and unshown.
    first->Hide();
    Frames(30);
    EXPECT_FALSE(first->inUse);
    // Taken again, the panel's button runs the new offer only.
    int newClicks = 0;
    // The first card is free again while the second is still taken, so the search must return the
    // first.
    EXPECT_EQ(screen->SetNewUnlock(
                  nullptr, "E", "e", true, false, [&newClicks] { ++newClicks; }, ""),
              first);
    first->button->onClick.Invoke();
    // The old offer's action did not run again: taking the card replaces its listener. If
    // listeners piled up, one press would carry out both offers.
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(newClicks, 1);
    first->Hide();
    Frames(30);
    first->button = nullptr;
    EXPECT_EQ(screen->SetNewUnlock(nullptr, "D", "d", false, true, nullptr, ""), first);
    EXPECT_FALSE(first->inUse);
    // The title still reads "E" from the offer before, so a card without a button is returned
    // before its texts are written.
    EXPECT_EQ(first->title->text, "E");
    EXPECT_EQ(first->anim->Status(), UIAnimStatus::IsHide);
}

// Takes a suggestion from its appearance on the result to the press of its button. If unlocked,
// the stage becomes current, the run's coins are credited and the game goes on to Next; if
// refused, the card stays where it was.
TEST_F(UIGameOverTest, PlayingASuggestionUnlocksItAndGoesNextWithTheCoins)
{
    struct Case
    {
        const char* name;
        UnlockType type;
        bool grant;
        // Read for granted cases alone; in the refused row it is a filler.
        UnlockType unlockBy;
    };
    const Case cases[] = {
        {"star stage played", UnlockType::Star, true, UnlockType::Star},
        {"video stage granted", UnlockType::Ads, true, UnlockType::Ads},
        {"video stage refused", UnlockType::Ads, false, UnlockType::Star},
    };
    NoInterstitial();
    Stars(6);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Added before the result is shown, because the screen looks for suggestions on its own
        // during the result.
        auto offered = AddStage(c.name, c.type, 1, false);
        Run(120, 3, 90, 30, 10);
        const int coins = DataManager::UserData()->totalCoin();
        ShowComplete();
        UINewUnlock* panel = screen->uiNewUnlocks[0];
        ASSERT_TRUE(panel->inUse);
        states.clear();
        // Switched on after the result has finished offline, so the interstitial stays out of the
        // way while a video can still be asked for.
        online = true;
        if (c.grant)
        {
            GrantVideos();
        }
        else
        {
            services.ads->rewardedAvailable = false;
        }
        panel->button->Press();
        Frames(c.grant ? 60 : 240);
        EXPECT_EQ(offered->isUnlocked, c.grant);
        if (c.grant)
        {
            EXPECT_EQ(offered->unlockBy, c.unlockBy);
            EXPECT_EQ(stages->Current(), offered);
            EXPECT_EQ(Count(GameState::Next), 1);
            EXPECT_FALSE(panel->inUse);
            // Playing a suggestion is a way out too, so the run's 10 coins are credited as with
            // the buttons.
            EXPECT_EQ(DataManager::UserData()->totalCoin(), coins + 10);
        }
        else
        {
            EXPECT_EQ(notices.back(), "Video not ready, please try again...!");
            EXPECT_EQ(Count(GameState::Next), 0);
            EXPECT_TRUE(panel->inUse);
            // After a refusal the result is still open, so it is left through Restart before the
            // next round.
            screen->Restart();
            Frames(60);
        }
        online = false;
        // A played suggestion has become the current stage. The first stage is put back so the
        // next round's result belongs to it again.
        stages->SetCurrent(stage);
    }
}

// Covers a video that is granted after the player has already left the result. The plain 10 coins
// were paid on leaving, so the late grant must not add the multiplied 50.
TEST_F(UIGameOverTest, MultiplierGrantArrivingAfterTheCoinsWereCreditedPaysNothingMore)
{
    NoInterstitial();
    ShowComplete();
    online = true;
    services.ads->rewardedAvailable = true;
    services.ads->events.rewardedAvailabilityChanged.Raise(true);
    // Holds the grant and the close back together, in the order the service raises them, until the
    // test releases them.
    services.ads->onShowRewarded = [this](const std::string& placement)
    {
        services.ads->Respond(TestSupport::Answer::Late,
                              [this, placement]
                              {
                                  services.ads->events.rewardedGranted.Raise(placement);
                                  services.ads->events.rewardedClosed.Raise();
                              });
    };
    screen->scaleCoinButton->Press();
    Frames(30);
    // Makes sure the video was really requested and is pending; without that, releasing it later
    // would test nothing.
    ASSERT_EQ(services.ads->lateCount(), 1u);
    // The player leaves while the video plays: the plain coins are credited.
    screen->Back(nullptr);
    // 100 + 10: leaving does not wait for the video's answer.
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 110);
    services.ads->ReleaseLate();
    Frames(30);
    // The balance stays at 110 although the grant has now arrived and been given half a second to
    // act.
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 110);
}
