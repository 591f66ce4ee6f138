// The stage card: its texts by unlock type and state, its unlocks by coins,
// videos, stars, level and time, its width by screen, the own-song slot, and
// a card whose parts are gone.
#include "data/DateTimeConverter.h"
#include "data/FileExtend.h"
#include "foundation/DebugMode.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/ui/Screen.h"
#include "screens/PopupStage.h"
#include "screens/StageUI.h"
#include "tests/screens/RewardScene.h"
#include "tests/support/AudioClips.h"
#include "ui/PopupMes.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace
{

using Nav = UIAnimation::NavigationType;
using Type = UIAnimation::Type;
using Seconds = std::chrono::seconds;

// Each call builds a new sprite, so comparing an image's sprite with a field of the card shows
// which picture the card chose, even though the pixels are alike everywhere. The name goes to the
// texture alone.
std::shared_ptr<const Platform::Sprite> Picture(const std::string& name)
{
    // The 16 bytes are four for each of the 2 x 2 pixels; a different size needs a buffer of width
    // x height x 4.
    auto texture = std::make_shared<Platform::Texture>(name, 2, 2, std::vector<std::uint8_t>(16, 255));
    return Platform::Sprite::Create(texture, {0.0f, 0.0f, 2.0f, 2.0f}, {0.5f, 0.5f});
}

// The price label when a single video is enough: an Ads stage with one payment left, a Time stage
// before its hour, and an own-song slot that still has to be paid.
const std::string Free = "<size=16>FREE</size>";
// The notice that both the coin unlock and the last video of an Ads stage are expected to raise.
const std::string Unlocked = "Congratulation! Let's play!!!";

// One card built in code on the reward scene's toast, sounds, state and ad
// door, with the data manager that saves, a stage catalogue, the song
// preparation that the last video starts, the message popup and the stage
// list's instance. The local clock is exact: the game was first opened at
// firstOpen and it is `now`.
class StageCardTest : public TestSupport::RewardScene
{
protected:
    // Puts the process-wide state in place first (clock, audio device, static clips, debug flag),
    // then the base scene, then the objects that need that scene. The user data and the scene are
    // first used after RewardScene::SetUp, and TearDown has to undo each global set here.
    void SetUp() override
    {
        previousClock = DateTimeConverter::clock;
        // The lambda reads `now` at each call, so a test moves time just by assigning to it. It
        // holds a pointer to the fixture, which is why the earlier clock is kept and put back
        // before the fixture ends.
        DateTimeConverter::clock = [this]
        {
            return now;
        };
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        // The clips are static and would outlive a test. A clip left by an earlier one would break
        // the check that the first video fetches nothing, and would end the wait for the fetched
        // song at once.
        OnlineDataSample::clip = nullptr;
        MusicManager::audioClip = nullptr;
        DebugMode::SetIsDebugMode(false);
        RewardScene::SetUp();

        // The unlock time of a Time stage is counted from this moment. As `now` starts equal to
        // it, a test that leaves the clock alone has zero minutes elapsed.
        DataManager::UserData()->SetFistTimeOpen(firstOpen);
        stages = std::make_shared<StageDatas>();
        DataManager::SetStageDatas(stages);
        ResetCatalogue();
        auto& dataObject = scene().CreateObject("Data");
        // The object is off while the component is added, so loadOnStart is already false when the
        // manager comes alive and no stored profile replaces the one prepared above.
        dataObject.SetActive(false);
        dataObject.AddComponent<DataManager>()->loadOnStart = false;
        dataObject.SetActive(true);

        auto& music = scene().CreateObject("Music");
        music.AddComponent<Platform::AudioSource>();
        music.AddComponent<MusicManager>();
        scene().CreateObject("Loaders").AddComponent<FileExtend>();
        auto* sample = scene().CreateObject("Prepare").AddComponent<OnlineDataSample>();
        sample->audioFileDefault = TestSupport::LevelClip(0.1f, 48000, 4800, 1, "default_song");
        scene().CreateObject("StageList").AddComponent<PopupStage>();
        BuildMessagePopup();
        // One frame lets the new components run before a test builds its card on top of them.
        Frames(1);
    }

    // The popup listener goes first because its lambda points into this fixture. The base scene is
    // then taken down while the clock and audio device still stand, and the globals are put back
    // last. Screen::Reset undoes the sizes that the width test sets.
    void TearDown() override
    {
        PopupMes::OnShown.Remove(popupShownId);
        RewardScene::TearDown();
        DebugMode::SetIsDebugMode(false);
        OnlineDataSample::clip = nullptr;
        MusicManager::audioClip = nullptr;
        Platform::Audio::SetDevice(nullptr);
        Platform::Screen::Reset();
        DateTimeConverter::clock = previousClock;
    }

    // Builds the message popup with real labels and buttons, so a test can read the captions, and
    // also records each shown message as "title|message" in `popups`. The listener's id is kept
    // for TearDown to remove it.
    void BuildMessagePopup()
    {
        UIAnimation& panel = Panel("PopupMes", Nav::Popup, Type::FadeIn, Type::FadeOut);
        auto* popup = panel.gameObject().AddComponent<PopupMes>();
        popup->anim = &panel;
        popup->title = Label("Title", panel.rectTransform);
        popup->message = Label("Message", panel.rectTransform);
        popup->confirmButton = AddButton("Confirm", panel.rectTransform);
        popup->confirmButtonContent = Label("ConfirmText", panel.rectTransform);
        popup->cancelButton = AddButton("Cancel", panel.rectTransform);
        popup->cancelButtonContent = Label("CancelText", panel.rectTransform);
        popupShownId = PopupMes::OnShown.Add([this](const std::string& title, const std::string& message)
                                             { popups.push_back(title + "|" + message); });
    }

    // A stage of the catalogue. Its unlock source starts as All, so a test
    // sees what the card writes there.
    std::shared_ptr<StageData> Stage(UnlockType type, int price, int pay = 0, int index = 7,
                                     const std::string& id = "stage")
    {
        auto stage = std::make_shared<StageData>();
        stage->id = id;
        stage->name = "Stage " + std::to_string(index);
        // The parity of the index decides whether the card is mirrored, so the default of 7 gives
        // a mirrored card.
        stage->index = index;
        stage->unlockType = type;
        stage->unlockPrice = price;
        stage->unlockPay = pay;
        stage->unlockBy = UnlockType::All;
        // A count of 1 reads as already played, which keeps the new badge off; the badge test sets
        // it to 0 itself.
        stage->count = 1;
        // The stage joins the catalogue as well as being returned, so an unlocked one also counts
        // towards the price of a Level stage.
        stages->list.push_back(stage);
        return stage;
    }
    // Only the first stage, free and current, as in every catalogue (the
    // catalogue would make its first stage current, unlocked, on the first
    // question otherwise).
    void ResetCatalogue()
    {
        // Clearing matters to the table test, which reuses one catalogue: unlocked stages left
        // from an earlier row would otherwise count towards a later row's level price.
        stages->list.clear();
        const auto first = Stage(UnlockType::Free, 0, 0, 0, "first");
        first->isUnlocked = true;
        stages->SetCurrent(first);
    }
    // Unlocked stages, the first included, which the level price counts.
    void UnlockedStages(int count)
    {
        // Starts at 1 because the free first stage is already unlocked. A count of 3 adds two
        // stages, while 0 and 1 add none and both leave one unlocked stage.
        for (int i = 1; i < count; ++i)
        {
            Stage(UnlockType::Free, 0, 0, 20 + i, "other" + std::to_string(i))->isUnlocked = true;
        }
    }

    // The card as a scene holds it: everything on a content child, built
    // while off so every part is set before the card comes alive; it has
    // had its first frame when this returns. Not filled yet.
    StageUI& Card(const std::shared_ptr<StageData>& stage, const std::string& name = "Card")
    {
        Platform::RectTransform& rect = Element(name, {500.0f, 300.0f});
        rect.gameObject().SetActive(false);
        auto* card = rect.gameObject().AddComponent<StageUI>();
        // The content has to be the first child of the card: the fixture never assigns the card's
        // `content` field, and the tests expect the card to have found GetChild(0) by itself.
        Platform::RectTransform& content = Element("Content", {500.0f, 300.0f}, {0.0f, 0.0f}, &rect);
        // The background image shares its object with all the other parts, so removing it in a
        // test means destroying the component and not its object.
        card->imageMain = content.gameObject().AddComponent<Platform::Image>();
        card->flipTransform = &content;
        card->onBeatTransform = {&content};
        card->button = AddButton("Select", &content);
        card->index = Label("Index", &content);
        card->nameInfo = Label("Name", &content);
        card->descriptionInfo = Label("Description", &content);
        card->statusInfo = Label("Status", &content);
        Platform::RectTransform& info = Element("StageInfo", {300.0f, 40.0f}, {0.0f, 0.0f}, &content);
        card->stageInfoGroup = &info.gameObject();
        card->rankInfo = Label("Rank", &info);
        card->perfectInfo = Label("Perfect", &info);
        card->starImage = Element("Star", {60.0f, 20.0f}, {0.0f, 0.0f}, &content)
                              .gameObject()
                              .AddComponent<Platform::Image>();
        // The star count of the stage is the index into this list, so 0 to 3 have a picture and 4
        // lies past the end, which the failure test relies on.
        card->starSpites = {Picture("star0"), Picture("star1"), Picture("star2"), Picture("star3")};
        card->thumbImage = Element("Thumb", {80.0f, 80.0f}, {0.0f, 0.0f}, &content)
                               .gameObject()
                               .AddComponent<Platform::Image>();
        card->noticeObj = &Element("Notice", {20.0f, 20.0f}, {0.0f, 0.0f}, &content).gameObject();
        card->buttonPlay = AddButton("Play", &content);
        card->buttonUnlockCoin = AddButton("Coin", &content);
        // Each price label is a child of its button, so it is hidden and destroyed along with it.
        // Its text can still be read while the button is off.
        card->buttonUnlockCoinPrice =
            Label("CoinPrice", card->buttonUnlockCoin->GetComponent<Platform::RectTransform>());
        card->buttonUnlockAds = AddButton("Video", &content);
        card->buttonUnlockAdsPrice =
            Label("VideoPrice", card->buttonUnlockAds->GetComponent<Platform::RectTransform>());
        card->buttonUnlockStar = AddButton("StarButton", &content);
        card->buttonUnlockStarPrice =
            Label("StarPrice", card->buttonUnlockStar->GetComponent<Platform::RectTransform>());
        card->buttonUnlockLevel = AddButton("Level", &content);
        card->buttonUnlockLevelPrice =
            Label("LevelPrice", card->buttonUnlockLevel->GetComponent<Platform::RectTransform>());
        // The scene keeps the level button off: no fill hides it.
        card->buttonUnlockLevel->gameObject().SetActive(false);
        card->buttonLocalSong = AddButton("LocalSong", &content);
        card->buttonLocalSongPrice =
            Label("LocalSongPrice", card->buttonLocalSong->GetComponent<Platform::RectTransform>());
        // The picture of the own-song slot is the button's own Image; the fill swaps it between
        // the add and the video sprite.
        card->imageLocalSong = card->buttonLocalSong->gameObject().GetComponent<Platform::Image>();
        card->buttonDelete = AddButton("Delete", &content);
        card->spriteAddLocalSong = Picture("add");
        card->spriteVideoLocalSong = Picture("video");
        card->unlockColor = Picture("unlocked");
        card->localColor = Picture("local");
        card->lockColor = Picture("locked");
        // The stage is set before the card is switched on, so its first frame already has data. A
        // test that leaves this null or swaps it later must call FillData again.
        card->data = stage;
        rect.gameObject().SetActive(true);
        Frames(1);
        return *card;
    }

    // The unlock buttons the card shows, by name.
    static std::vector<std::string> Shown(const StageUI& card)
    {
        // The names come out in the order of the table below, not in the order in which buttons
        // were switched on, so expected lists must follow it: "play" before "level", "play" before
        // "delete".
        std::vector<std::string> shown;
        // The table holds pointers to the card's handles, so the loop sees their present state,
        // including a handle whose button has been destroyed.
        const std::pair<const char*, const Platform::Handle<Platform::Button>*> buttons[] = {
            {"play", &card.buttonPlay},         {"coin", &card.buttonUnlockCoin},
            {"video", &card.buttonUnlockAds},   {"star", &card.buttonUnlockStar},
            {"level", &card.buttonUnlockLevel}, {"own song", &card.buttonLocalSong},
            {"delete", &card.buttonDelete},
        };
        for (const auto& [name, button] : buttons)
        {
            // The handle is tested first because a destroyed button has no object left to ask
            // whether it is active; such a button counts as not shown.
            if (*button && Active(*button))
            {
                shown.emplace_back(name);
            }
        }
        return shown;
    }

    // The status line as the player sees it: "" when hidden.
    static std::string Status(const StageUI& card)
    {
        return Active(card.statusInfo) ? card.statusInfo->text : "";
    }

    // Saves written since the last call.
    int Saves()
    {
        // Counts the save entries in the whole log and returns the rise since the previous call.
        // Calling it and dropping the result sets a new baseline. Clearing the log between two
        // calls would make the count fall below savesSeen, so a test should not mix the two.
        int count = 0;
        for (const auto& entry : logs.Entries())
        {
            // rfind with position 0 can match at the start alone, so this is a prefix test that
            // ignores the same words later in a message.
            count += entry.message.rfind("SaveData in ", 0) == 0 ? 1 : 0;
        }
        const int fresh = count - savesSeen;
        savesSeen = count;
        return fresh;
    }

    // The rewarded video is ready and the SDK reports its show as failed.
    void FailVideos()
    {
        // The flag answers a direct question about availability and the event below tells
        // listeners of the change; both are set so the two ways of asking agree.
        services.ads->rewardedAvailable = true;
        services.ads->events.rewardedAvailabilityChanged.Raise(true);
        services.ads->onShowRewarded = [this](const std::string&)
        {
            // The answer comes at once, within the show request, and carries the show-failed event
            // instead of a grant, so no reward is ever raised.
            services.ads->Respond(TestSupport::Answer::AtOnce,
                                  [this] {
                                      services.ads->events.rewardedShowFailed.Raise({1, "no fill"});
                                  });
        };
    }

    static DateTimeConverter::TimePoint At(const std::string& text)
    {
        return DateTimeConverter::ToDateTime(text);
    }

    // Must stay declared before `now`, which is initialised from it; members are initialised in
    // the order of declaration.
    DateTimeConverter::TimePoint firstOpen = At("2026-01-10 12:00:00");
    DateTimeConverter::TimePoint now = firstOpen;
    std::function<DateTimeConverter::TimePoint()> previousClock;
    std::shared_ptr<StageDatas> stages;
    std::vector<std::string> popups;
    Platform::EventId popupShownId = 0;
    // The number of save entries already reported by Saves, not the number written in the test.
    int savesSeen = 0;
};

// One row of the table: the stage and profile to set up, then what the card and the stage must
// hold after a single fill. Rows are filled in by position, so a field added or moved here shifts
// the values of every row.
struct TextCase
{
    const char* what;
    UnlockType type;
    int price;
    int pay;
    int index;
    // The profile's stars, the unlocked stages, and the time since the first
    // start.
    int stars;
    // The wanted total with the first stage included; 0 and 1 mean the same, as the first stage is
    // always there.
    int unlockedStages;
    Seconds sinceFirstOpen;
    // What the card shows after one fill.
    std::string number;
    // Empty when the status line is hidden, as Status returns it.
    std::string status;
    std::vector<std::string> buttons;
    // Read from the label that belongs to the unlock type; types without a label of their own are
    // read from the video label.
    std::string price_label;
    bool unlocked;
    // The source after the fill and before the play button is pressed. A locked stage keeps the
    // All that Stage wrote, which shows that the fill left it alone.
    UnlockType unlockBy;
};

} // namespace

// Each row gets a new catalogue, profile, clock and card, and is filled once and checked. Rows
// that end unlocked are then filled again and started, because the number text and the unlock
// source change at those two later steps.
TEST_F(StageCardTest, TextsByUnlockTypeAndState)
{
    using U = UnlockType;
    const Seconds none{0};
    // Prices are shown as what is left: 5 with 2 paid asks for 3 diamonds, and 5 with 4 stars held
    // asks for one star. For a Time price of 30, 29 x 60 seconds leave one whole minute and the
    // stage stays locked, while one second more leaves 59 seconds, which truncates to 0 and
    // unlocks it. A stage that unlocks during the fill still shows "¿", as the number was drawn
    // for the locked state.
    const std::vector<TextCase> cases = {
        {"the first stage is ?",
         U::Coin,
         1,
         0,
         0,
         0,
         0,
         none,
         "?",
         "Unlock with 1 diamond",
         {"coin"},
         "1",
         false,
         U::All},
        {"many diamonds",
         U::Coin,
         100,
         0,
         7,
         0,
         0,
         none,
         "¿",
         "Unlock with 100 diamonds",
         {"coin"},
         "100",
         false,
         U::All},
        {"the rest of a part-paid price",
         U::Coin,
         5,
         2,
         7,
         0,
         0,
         none,
         "¿",
         "Unlock with 3 diamonds",
         {"coin"},
         "3",
         false,
         U::All},
        {"two videos left",
         U::Ads,
         3,
         1,
         7,
         0,
         0,
         none,
         "¿",
         "Watch 2 videos to unlock",
         {"video"},
         "2<size=16>AD</size>",
         false,
         U::All},
        {"the last video",
         U::Ads,
         3,
         2,
         7,
         0,
         0,
         none,
         "¿",
         "Watch a video to unlock",
         {"video"},
         Free,
         false,
         U::All},
        {"one star short",
         U::Star,
         5,
         0,
         7,
         4,
         0,
         none,
         "¿",
         "Collect only one star to unlock",
         {"star"},
         "1",
         false,
         U::All},
        {"three stars short",
         U::Star,
         5,
         0,
         7,
         2,
         0,
         none,
         "¿",
         "Collect 3 stars to unlock",
         {"star"},
         "3",
         false,
         U::All},
        {"stars reached", U::Star, 5, 0, 7, 5, 0, none, "¿", "", {"play"}, "0", true, U::Star},
        {"one stage short",
         U::Level,
         3,
         0,
         7,
         0,
         2,
         none,
         "¿",
         "Keep moving for unlocking",
         {"level"},
         "???",
         false,
         U::All},
        // The level button stays: no later step hides it.
        {"level reached", U::Level, 3, 0, 7, 0, 3, none, "¿", "", {"play", "level"}, "???", true, U::Star},
        {"the minute before the last",
         U::Time,
         30,
         0,
         7,
         0,
         0,
         Seconds(29 * 60),
         "¿",
         "Watch a video to unlock",
         {"video"},
         Free,
         false,
         U::All},
        // One minute early: the count is truncated toward zero.
        {"in the last minute",
         U::Time,
         30,
         0,
         7,
         0,
         0,
         Seconds(29 * 60 + 1),
         "¿",
         "",
         {"play"},
         Free,
         true,
         U::Time},
        {"a free stage", U::Free, 0, 0, 7, 0, 0, none, "¿", "", {"play"}, "", true, U::All},
    };
    int row = 0;
    for (const TextCase& test : cases)
    {
        SCOPED_TRACE(test.what);
        ResetCatalogue();
        const auto stage = Stage(test.type, test.price, test.pay, test.index);
        UnlockedStages(test.unlockedStages);
        DataManager::UserData()->SetTotalStar(test.stars);
        now = firstOpen + test.sinceFirstOpen;
        // The cards of earlier rows stay in the scene, so each new one gets its own name.
        StageUI& card = Card(stage, "Card" + std::to_string(row++));
        card.FillData(false);

        EXPECT_EQ(card.index->text, test.number);
        EXPECT_EQ(Status(card), test.status);
        EXPECT_EQ(Shown(card), test.buttons);
        // Ads, Time and Free rows all fall through to the video label.
        const std::string shownLabel = test.type == U::Coin    ? card.buttonUnlockCoinPrice->text
                                       : test.type == U::Star  ? card.buttonUnlockStarPrice->text
                                       : test.type == U::Level ? card.buttonUnlockLevelPrice->text
                                                               : card.buttonUnlockAdsPrice->text;
        EXPECT_EQ(shownLabel, test.price_label);
        EXPECT_EQ(stage->isUnlocked, test.unlocked);
        EXPECT_EQ(stage->unlockBy, test.unlockBy);
        EXPECT_EQ(card.stageInfoGroup->activeInHierarchy(), test.unlocked);
        EXPECT_EQ(card.imageMain->sprite, test.unlocked ? card.unlockColor : card.lockColor);
        // The status label is hidden on an unlocked card, so its empty text says nothing about
        // costStatus; the two are compared for locked rows alone.
        if (!test.unlocked)
        {
            EXPECT_EQ(card.costStatus, test.status);
        }
        // Odd indexes mirror the card.
        EXPECT_EQ(card.flipTransform->transform().localScale().x, test.index % 2 != 0 ? -1.0f : 1.0f);

        // Refilled once unlocked, the number is the index itself.
        if (test.unlocked)
        {
            card.FillData(false);
            EXPECT_EQ(card.index->text, test.index == 0 ? "?" : std::to_string(test.index));
            // Starting it records its own unlock type (a Level stage: Level).
            card.buttonPlay->Press();
            EXPECT_EQ(stage->unlockBy, test.type);
            EXPECT_EQ(stages->Current(), stage);
        }
    }
}

// The stage is unlocked before the first fill, so its coin price of 10 plays no part: the number
// is plain at once and the play button is the single one shown. Index 4 is even, so the card is
// not mirrored.
TEST_F(StageCardTest, AnUnlockedStageShowsItsNameRankAccuracyStarsAndNewBadge)
{
    const auto stage = Stage(UnlockType::Coin, 10, 0, 4);
    stage->isUnlocked = true;
    stage->count = 0;
    stage->star = 2;
    stage->arcurate = 87;
    stage->description = "Band";
    StageUI& card = Card(stage);
    card.FillData(false);
    EXPECT_EQ(card.index->text, "4");
    EXPECT_EQ(card.nameInfo->text, "Stage 4");
    EXPECT_EQ(card.descriptionInfo->text, "Band");
    EXPECT_EQ(card.rankInfo->text, stage->rank());
    EXPECT_EQ(card.perfectInfo->text, "87");
    EXPECT_EQ(card.starImage->sprite, card.starSpites[2]);
    EXPECT_TRUE(card.noticeObj->activeSelf()) << "unlocked and never played";
    EXPECT_EQ(Shown(card), std::vector<std::string>{"play"});
    EXPECT_EQ(card.flipTransform->transform().localScale().x, 1.0f);

    // Played once, no badge; no description reads as the default line.
    stage->count = 1;
    stage->description = std::nullopt;
    card.FillData(false);
    EXPECT_FALSE(card.noticeObj->activeSelf());
    EXPECT_EQ(card.descriptionInfo->text, "Let's music...!");

    // The selected flag is the stage's.
    card.SetIsSelected(true);
    EXPECT_TRUE(stage->isSelected);
    EXPECT_TRUE(card.IsSelected());
}

// The first start is at 12:00:00 and the price is 30 minutes, which gives 12:30:00. At 12:25 the
// count is 25 - 30 = -5, so the minutes still to go appear as a negative number.
TEST_F(StageCardTest, ATimeStageInDebugModeTellsItsUnlockTime)
{
    DebugMode::SetIsDebugMode(true);
    const auto stage = Stage(UnlockType::Time, 30);
    now = firstOpen + Seconds(25 * 60);
    StageUI& card = Card(stage);
    card.FillData(false);
    EXPECT_EQ(Status(card), "Unlock in 12:30:00 in -5 minutes");
}

// Three states of the Local type: paid in full but not yet unlocked, not paid, and unlocked with a
// song. All three use localColor as background, whether locked or not.
TEST_F(StageCardTest, OwnSongSlotTexts)
{
    // The free first slot is unlocked by its first fill and offers to add a song.
    const auto freeSlot = Stage(UnlockType::Local, 1, 1, 3, "");
    freeSlot->name = "Play my favorite song";
    StageUI& free = Card(freeSlot, "FreeSlot");
    free.FillData(false);
    EXPECT_TRUE(freeSlot->isUnlocked);
    // The fill itself unlocked the slot, since its pay of 1 covers its price of 1, and it recorded
    // Ads and not Local as the source.
    EXPECT_EQ(freeSlot->unlockBy, UnlockType::Ads);
    EXPECT_EQ(free.nameInfo->text, "Play my favorite song");
    EXPECT_EQ(free.descriptionInfo->text, "Let's music...!");
    EXPECT_EQ(Shown(free), std::vector<std::string>{"own song"});
    EXPECT_EQ(free.buttonLocalSongPrice->text, "");
    EXPECT_EQ(free.imageLocalSong->sprite, free.spriteAddLocalSong);
    EXPECT_EQ(free.imageMain->sprite, free.localColor);
    EXPECT_EQ(Status(free), "");

    // A later slot costs one video.
    const auto paidSlot = Stage(UnlockType::Local, 1, 0, 4, "");
    StageUI& paid = Card(paidSlot, "PaidSlot");
    paid.FillData(false);
    EXPECT_FALSE(paidSlot->isUnlocked);
    EXPECT_EQ(Status(paid), "Watch a video to add");
    EXPECT_EQ(Shown(paid), std::vector<std::string>{"own song"});
    EXPECT_EQ(paid.buttonLocalSongPrice->text, Free);
    EXPECT_EQ(paid.imageLocalSong->sprite, paid.spriteVideoLocalSong);
    EXPECT_EQ(paid.imageMain->sprite, paid.localColor);

    // An added song plays and can be deleted.
    const auto song = Stage(UnlockType::Local, 1, 1, 2, "My_Song_Band");
    song->isUnlocked = true;
    StageUI& own = Card(song, "OwnSong");
    own.FillData(false);
    EXPECT_EQ(Shown(own), (std::vector<std::string>{"play", "delete"}));
    EXPECT_EQ(own.imageMain->sprite, own.localColor);
}

TEST_F(StageCardTest, TheCoinButtonChecksAndChargesTheWholePriceOnce)
{
    // Price 5 with 2 paid: the label asks for 3, the button for 5.
    const auto stage = Stage(UnlockType::Coin, 5, 2);
    StageUI& card = Card(stage);
    card.FillData(false);
    EXPECT_EQ(card.buttonUnlockCoinPrice->text, "3");
    // Four lies between the 3 on the label and the 5 that the press checks, so the refusal shows
    // which of the two numbers counts.
    DataManager::UserData()->SetTotalCoin(4);
    // Takes the saves written so far as the baseline, so the zero below speaks of the refused
    // press.
    Saves();

    card.buttonUnlockCoin->Press();
    EXPECT_EQ(notices, std::vector<std::string>{"Not enought diamonds...!"});
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 4);
    EXPECT_FALSE(stage->isUnlocked);
    EXPECT_EQ(Saves(), 0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);

    // Exactly the price is enough, and the balance may end at 0.
    DataManager::UserData()->SetTotalCoin(5);
    notices.clear();
    card.buttonUnlockCoin->Press();
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 0);
    EXPECT_TRUE(stage->isUnlocked);
    EXPECT_EQ(stage->unlockBy, UnlockType::Coin);
    EXPECT_EQ(stages->Current(), stage);
    EXPECT_EQ(stage->screenId, ScreenId::Main);
    // Coins, unlock and current stage are covered by a single save.
    EXPECT_EQ(Saves(), 1);
    EXPECT_TRUE(Played("sfx_unlock"));
    EXPECT_EQ(notices, std::vector<std::string>{Unlocked});
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    EXPECT_EQ(Shown(card), std::vector<std::string>{"play"});

    // Unlocked, a second press charges nothing.
    DataManager::UserData()->SetTotalCoin(50);
    card.buttonUnlockCoin->Press();
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 50);
    EXPECT_EQ(Saves(), 0);
}

// The same refusal for a stage with nothing paid yet; here the lock text is checked too, as it has
// to survive the refused press.
TEST_F(StageCardTest, TooFewCoinsChangeNothing)
{
    const auto stage = Stage(UnlockType::Coin, 150);
    StageUI& card = Card(stage);
    card.FillData(false);
    DataManager::UserData()->SetTotalCoin(100);
    Saves();
    card.buttonUnlockCoin->Press();
    EXPECT_EQ(notices, std::vector<std::string>{"Not enought diamonds...!"});
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 100);
    EXPECT_FALSE(stage->isUnlocked);
    EXPECT_EQ(Status(card), "Unlock with 150 diamonds");
    EXPECT_EQ(Saves(), 0);
}

// Starts at 1 of 3 paid, so the first video brings the pay to 2 and the card to its last-video
// text, and the second brings it to 3 and unlocks. The two presses go through the same button but
// have different effects, so the state is checked after each.
TEST_F(StageCardTest, VideosPayAnAdsStageAndTheLastOneFetchesTheSongAndStartsIt)
{
    // A built-in song, so the fetch during the last video installs it.
    const auto stage = Stage(UnlockType::Ads, 3, 1, 7, "morning_run");
    StageUI& card = Card(stage);
    card.FillData(false);
    GrantVideos();
    Saves();

    // The ad door waits 0.125 s before it shows a ready video.
    card.buttonUnlockAds->Press();
    ASSERT_GT(Until([&stage] { return stage->unlockPay == 2; }), 0);
    // Two further frames give the redraw, and any second payment for the same video, time to show
    // before the checks.
    Frames(2);
    EXPECT_EQ(stage->unlockPay, 2);
    EXPECT_FALSE(stage->isUnlocked);
    EXPECT_EQ(card.buttonUnlockAdsPrice->text, Free);
    EXPECT_EQ(Status(card), "Watch a video to unlock");
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(OnlineDataSample::clip, nullptr) << "only the last video fetches the song";
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    EXPECT_EQ(services.ads->log.Count("ShowRewardedVideo"), 1);

    notices.clear();
    card.buttonUnlockAds->Press();
    ASSERT_GT(Until([&stage] { return stage->isUnlocked; }), 0);
    EXPECT_EQ(stage->unlockPay, 3);
    EXPECT_EQ(stages->Current(), stage);
    EXPECT_EQ(stage->unlockBy, UnlockType::Ads);
    EXPECT_TRUE(Played("sfx_unlock"));
    // Searched for instead of compared as the whole list, so other notices raised along the
    // video's path do not matter.
    EXPECT_NE(std::find(notices.begin(), notices.end(), Unlocked), notices.end());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
    EXPECT_EQ(Saves(), 1);
    EXPECT_EQ(Shown(card), std::vector<std::string>{"play"});
    // The song arrives on its own schedule and may come after the unlock. The result of the wait
    // is not used; the assertion below stops the test if the clip never came.
    Until([] { return OnlineDataSample::clip != nullptr; });
    ASSERT_NE(OnlineDataSample::clip, nullptr);
    // The clip carries the id of the stage, which shows that this stage's song was fetched and not
    // the default one.
    EXPECT_EQ(OnlineDataSample::clip->name, "morning_run");
    EXPECT_FALSE(MusicManager::IsPlaying()) << "fetched, not played";
}

// With 10 of 30 minutes gone, one video is enough whatever time is left. It is not counted as a
// payment, so the pay stays 0, unlike on an Ads stage.
TEST_F(StageCardTest, OneVideoUnlocksATimeStageEarly)
{
    const auto stage = Stage(UnlockType::Time, 30);
    now = firstOpen + Seconds(10 * 60);
    StageUI& card = Card(stage);
    card.FillData(false);
    GrantVideos();
    card.buttonUnlockAds->Press();
    ASSERT_GT(Until([&stage] { return stage->isUnlocked; }), 0);
    EXPECT_EQ(stage->unlockPay, 0);
    // Unlocked by Ads; the start then records its unlock type.
    EXPECT_EQ(stage->unlockBy, UnlockType::Time);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
}

TEST_F(StageCardTest, AFailedVideoChangesNoPriceAndReturnsToIdle)
{
    // One payment short of the price, so a failed show that was wrongly counted would also unlock
    // the stage.
    const auto stage = Stage(UnlockType::Ads, 3, 2);
    StageUI& card = Card(stage);
    card.FillData(false);
    FailVideos();
    // Leaves the idle state beforehand; otherwise the wait for Idle below could not tell a return
    // from a state that never changed.
    GameStateManager::LoadGame();
    Saves();
    card.buttonUnlockAds->Press();
    ASSERT_GT(Until([] { return GameStateManager::CurrentState() == GameState::Idle; }), 0);
    EXPECT_EQ(services.ads->log.Count("ShowRewardedVideo"), 1);
    EXPECT_EQ(stage->unlockPay, 2);
    EXPECT_FALSE(stage->isUnlocked);
    EXPECT_EQ(Saves(), 0);
    EXPECT_NE(std::find(notices.begin(), notices.end(), "Something wrong, please try again...!"),
              notices.end());
}

// Both refusals happen before a video is requested, but they speak through different channels: a
// missing video raises a notice, a missing connection opens the popup.
TEST_F(StageCardTest, WithoutAVideoOrOfflineNothingIsShown)
{
    const auto stage = Stage(UnlockType::Ads, 3);
    StageUI& card = Card(stage);
    card.FillData(false);

    // Online, nothing ready.
    card.buttonUnlockAds->Press();
    EXPECT_EQ(notices, std::vector<std::string>{"Video not ready, please try again!"});
    EXPECT_EQ(services.ads->log.Count("ShowRewardedVideo"), 0);

    // Offline, even with a video ready.
    GrantVideos();
    // With a video ready, the popup can come from the connection alone, and it takes the place of
    // the notice.
    online = false;
    notices.clear();
    card.buttonUnlockAds->Press();
    EXPECT_EQ(popups,
              std::vector<std::string>{
                  "Connection Error|Failed to connect to server. Please check your internet connection and "
                  "try again!"});
    EXPECT_EQ(PopupMes::instance->confirmButtonContent->text, "Okie");
    EXPECT_EQ(PopupMes::instance->cancelButtonContent->text, "Cancel");
    EXPECT_TRUE(notices.empty());
    EXPECT_EQ(services.ads->log.Count("ShowRewardedVideo"), 0);
    EXPECT_EQ(stage->unlockPay, 0);
}

// The own-song button runs the video path while the slot is locked. The price is 1, so a single
// video pays, unlocks and makes the slot current, with one save.
TEST_F(StageCardTest, AVideoUnlocksAPaidOwnSongSlot)
{
    const auto slot = Stage(UnlockType::Local, 1, 0, 4, "");
    StageUI& card = Card(slot);
    card.FillData(false);
    GrantVideos();
    Saves();
    card.buttonLocalSong->Press();
    ASSERT_GT(Until([&slot] { return slot->isUnlocked; }), 0);
    EXPECT_EQ(slot->unlockPay, 1);
    EXPECT_EQ(slot->unlockBy, UnlockType::Ads);
    EXPECT_EQ(stages->Current(), slot);
    EXPECT_EQ(Saves(), 1);
    // A slot without a song starts nothing; it now offers to add one.
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::None);
    EXPECT_EQ(Shown(card), std::vector<std::string>{"own song"});
    EXPECT_EQ(card.imageLocalSong->sprite, card.spriteAddLocalSong);
}

// The profile holds no stars, so the notice asks for all 5. Stars are not spent: reaching the
// total and filling again unlocks the stage.
TEST_F(StageCardTest, TheStarButtonTellsTheLockAndThePlayButtonStartsTheRun)
{
    const auto stage = Stage(UnlockType::Star, 5);
    StageUI& card = Card(stage);
    card.FillData(false);
    card.buttonUnlockStar->Press();
    EXPECT_EQ(notices, std::vector<std::string>{"Collect 5 stars to unlock"});

    DataManager::UserData()->SetTotalStar(5);
    card.FillData(false);
    notices.clear();
    // The same button stays silent once the stage is unlocked, so the notice depends on the state
    // of the stage and not on the press alone.
    card.buttonUnlockStar->Press();
    EXPECT_TRUE(notices.empty());
    card.buttonPlay->Press();
    EXPECT_EQ(stages->Current(), stage);
    EXPECT_EQ(stage->unlockBy, UnlockType::Star);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::LoadGame);
}

// The width follows the shape of the screen. At the same 1080 across, heights of 2340 and 2160
// (ratios of about 2.17 and 2.0) give 430, 1944 (1.8) gives 445 and 1920 (about 1.78) gives 500.
// No fill is made, so the card sets its width while coming alive.
TEST_F(StageCardTest, CardWidthByScreen)
{
    struct WidthCase
    {
        int width;
        int height;
        float cardWidth;
    };
    const std::vector<WidthCase> cases = {
        {1080, 2340, 430.0f},
        {1080, 2160, 430.0f},
        {1080, 1944, 445.0f},
        {1080, 1920, 500.0f},
    };
    int row = 0;
    for (const WidthCase& test : cases)
    {
        SCOPED_TRACE(std::to_string(test.width) + " x " + std::to_string(test.height));
        // Must come before the card is built, because the card has taken its width by the time
        // Card returns.
        Platform::Screen::SetSize(test.width, test.height);
        StageUI& card = Card(Stage(UnlockType::Free, 0), "Card" + std::to_string(row++));
        EXPECT_EQ(card.GetComponent<Platform::RectTransform>()->sizeDelta.x, test.cardWidth);
        EXPECT_EQ(card.content.Get(), &card.gameObject().GetChild(0));
    }
}

// Removes a number, a star picture, the status line, the video price, the background and the info
// group, then expects the fill to draw the rest instead of stopping at the first gap.
TEST_F(StageCardTest, ACardWhosePartsAreGoneFillsWhatIsLeft)
{
    const auto stage = Stage(UnlockType::Coin, 5);
    StageUI& card = Card(stage);
    for (Platform::Component* part : std::initializer_list<Platform::Component*>{
             card.index.Get(), card.starImage.Get(), card.statusInfo.Get(), card.buttonUnlockAdsPrice.Get()})
    {
        scene().Destroy(part->gameObject());
    }
    // The background image sits on the content itself: only the image goes.
    scene().Destroy(*card.imageMain);
    scene().Destroy(*card.stageInfoGroup);
    // The frame lets the destroyed parts go, so the fill meets empty handles.
    Frames(1);
    card.FillData(false);
    // A fill that stops on an error logs its own name, so the absence of that word means it ran to
    // the end.
    EXPECT_FALSE(logs.Contains("FillData"));
    EXPECT_EQ(card.nameInfo->text, "Stage 7");
    // The lock text is still worked out when there is no label to show it in.
    EXPECT_EQ(card.costStatus, "Unlock with 5 diamonds");
    EXPECT_EQ(Shown(card), std::vector<std::string>{"coin"});

    // Its buttons still work, and the unlock redraws what is left.
    DataManager::UserData()->SetTotalCoin(5);
    card.buttonUnlockCoin->Press();
    EXPECT_TRUE(stage->isUnlocked);
    EXPECT_EQ(Shown(card), std::vector<std::string>{"play"});

    // A video stage whose price label is gone offers no video row.
    const auto videoStage = Stage(UnlockType::Ads, 3);
    // Swapping the stage on a living card changes nothing on screen until the next fill, which
    // also has to take away the play button of the stage before it.
    card.data = videoStage;
    card.FillData(false);
    EXPECT_TRUE(Shown(card).empty());
    EXPECT_EQ(card.costStatus, "Let's play to unlocking!");
}

// A copy must refer to its own children and its own stage. If a handle or a button's action still
// led to the template, drawing or pressing the copy would change the original, so both cards are
// checked after each step.
TEST_F(StageCardTest, ACardCopiedFromATemplateDrawsAndUnlocksItself)
{
    // The list makes its cards by copying a template card.
    const auto first = Stage(UnlockType::Coin, 5, 0, 3);
    StageUI& original = Card(first, "Template");
    original.FillData(false);
    const auto second = Stage(UnlockType::Coin, 5, 0, 8);
    StageUI& copy =
        *scene().Instantiate(original.gameObject(), &canvas->gameObject()).GetComponent<StageUI>();
    // The stage is replaced before the first frame and fill of the copy, so it does not draw or
    // unlock the template's stage.
    copy.data = second;
    Frames(1);
    copy.FillData(false);
    EXPECT_EQ(copy.nameInfo->text, "Stage 8");
    EXPECT_EQ(original.nameInfo->text, "Stage 3");
    // Index 8 is even and 3 is odd, so the copy has to turn back the mirrored scale that it took
    // over from the filled template.
    EXPECT_EQ(copy.flipTransform->transform().localScale().x, 1.0f);
    EXPECT_EQ(original.flipTransform->transform().localScale().x, -1.0f);
    EXPECT_EQ(copy.content.Get(), &copy.gameObject().GetChild(0));

    DataManager::UserData()->SetTotalCoin(5);
    copy.buttonUnlockCoin->Press();
    EXPECT_TRUE(second->isUnlocked);
    EXPECT_FALSE(first->isUnlocked);
    EXPECT_EQ(Shown(copy), std::vector<std::string>{"play"});
    EXPECT_EQ(Shown(original), std::vector<std::string>{"coin"});
}

// A star count of 4 has no sprite among the four, so the fill fails halfway. The failure ends in
// the log and does not reach the caller; what was drawn before that step stays, and what comes
// after keeps its old content.
TEST_F(StageCardTest, AFillFailureIsLoggedAndLeavesTheRestUndrawn)
{
    const auto stage = Stage(UnlockType::Coin, 5);
    stage->star = 4;
    StageUI& card = Card(stage);
    // A marker text, so that a status line the fill never reached can be told from one it wrote.
    card.statusInfo->text = "before";
    card.FillData(false);
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Info, "Card - FillData: "));
    EXPECT_EQ(card.nameInfo->text, "Stage 7") << "drawn before the star";
    EXPECT_EQ(card.statusInfo->text, "before") << "not drawn after it";

    // A card without a stage logs the same way.
    card.data = nullptr;
    // Empties the log so that the entry checked below can come from the second fill alone.
    logs.Clear();
    card.FillData(false);
    EXPECT_TRUE(logs.Contains(Platform::LogLevel::Info, "Card - FillData: no stage"));
}

// The payment belongs to the stage and not to the card, so the answer to a video must neither need
// the card nor be lost with it. One of three payments leaves the stage locked, which keeps the
// unlock and start steps out of this test.
TEST_F(StageCardTest, AVideoAnsweredAfterItsCardIsGoneStillPaysTheStage)
{
    const auto stage = Stage(UnlockType::Ads, 3);
    StageUI& card = Card(stage);
    card.FillData(false);
    // The grant arrives late, after the list dropped the card.
    services.ads->rewardedAvailable = true;
    services.ads->events.rewardedAvailabilityChanged.Raise(true);
    services.ads->onShowRewarded = [this](const std::string& placement)
    {
        // A late answer is held until ReleaseLate is called, which gives the test a moment to
        // remove the card between the show and its grant.
        services.ads->Respond(TestSupport::Answer::Late,
                              [this, placement]
                              {
                                  services.ads->events.rewardedGranted.Raise(placement);
                                  services.ads->events.rewardedClosed.Raise();
                              });
    };
    card.buttonUnlockAds->Press();
    // Waits until the show has been requested and its answer is held; destroying the card sooner
    // would test a press that never reached the video.
    ASSERT_GT(Until([this] { return services.ads->lateCount() > 0; }), 0);
    scene().Destroy(card.gameObject());
    Frames(1);
    // Sets the baseline after the card is gone, so the one save counted below is the one made by
    // the late grant.
    Saves();
    services.ads->ReleaseLate();
    Frames(2);
    EXPECT_EQ(stage->unlockPay, 1);
    EXPECT_EQ(Saves(), 1);
}
