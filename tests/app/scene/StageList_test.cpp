// The stage list and the shops on the main screen of the game's main scene,
// as the window shows them: built from the real catalogue, driven by the
// pointer through the event system, drawn by the software renderer. The
// pictures of each state of the list and of each shop are saved (to
// TT_SCREENSHOTS when set) for a person to look at.
#include "app/scene/ShopPopups.h"
#include "gameplay/CharacterScript.h"
#include "gameplay/PlayerManager.h"
#include "gameplay/PlayerMoveController.h"
#include "music/SpectrumExtend.h"
#include "platform/desktop/DesktopBackend.h"
#include "platform/io/Resources.h"
#include "screens/CharacterUI.h"
#include "tests/app/scene/GameSceneFixture.h"
#include "ui/UIToast.h"

#include <SDL.h>
#include <algorithm>
#include <string>
#include <vector>

namespace
{

using TestSupport::GameSceneTest;

class StageListScene : public GameSceneTest
{
protected:
    void SetUp() override
    {
        GameSceneTest::SetUp();
        shownId =
            UIToast::OnShown.Add([this](const std::string& text, ToastType) { toasts.push_back(text); });
    }

    void TearDown() override
    {
        UIToast::OnShown.Remove(shownId);
        GameSceneTest::TearDown();
    }

    // The ids of the list's cards in order ("" for the own-song slot).
    std::vector<std::string> CardIds() const
    {
        std::vector<std::string> ids;
        for (const auto& card : made.stageList->objList)
        {
            ids.push_back(card && card->data ? card->data->id : "<none>");
        }
        return ids;
    }

    int IndexOfStage(const std::string& id) const
    {
        const std::vector<std::string> ids = CardIds();
        const auto found = std::find(ids.begin(), ids.end(), id);
        return found == ids.end() ? -1 : static_cast<int>(found - ids.begin());
    }

    // Snaps the list to the card at index, as the launch reward and the
    // suggestion do, and waits until it rests there.
    void CentreCard(int index)
    {
        bool done = false;
        PopupStage::ScrollTo(index, [&done] { done = true; });
        ASSERT_GE(Until([&done] { return done; }), 0);
        ListSettled();
        ASSERT_EQ(made.stageScroll->currentIndex, index);
    }

    // A drag by the pointer through the event system, from a point to
    // another in steps, one a frame, as a finger moves.
    void Drag(Platform::Vector3 from, Platform::Vector3 to, int steps = 20)
    {
        std::int64_t frame = Platform::Time::frameCount() + 1;
        backend().AddPointerDown(frame, from);
        for (int i = 1; i <= steps; ++i)
        {
            const float t = static_cast<float>(i) / static_cast<float>(steps);
            backend().AddPointerDrag(frame + i, from + (to - from) * t);
        }
        backend().AddPointerUp(frame + steps + 1, to);
        Frames(steps + 2);
    }

    template <typename Popup> void OpenShop(Platform::Button& button)
    {
        Click(button);
        ASSERT_GE(Until([] { return Popup::Status() == UIAnimStatus::IsShow; }), 0);
        // The cards' selection tweens and the row's layout settle.
        Frames(20);
    }

    std::vector<std::string> toasts;
    Platform::EventId shownId = 0;
};

TEST_F(StageListScene, TheListHoldsTheCatalogueInOrderEndingWithTheOwnSongSlot)
{
    ToMainScreen();
    const auto stages = DataManager::StageDatas();
    std::vector<std::string> expected;
    for (const auto& stage : stages->list)
    {
        expected.push_back(stage->id);
    }
    EXPECT_EQ(CardIds(), expected);
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(expected.back(), "") << "the empty own-song slot closes the list";
    // The cards are the list's children in the same order, copied from the
    // template (which stays off).
    const Platform::GameObject& content = made.stageScroll->contentRect->gameObject();
    ASSERT_EQ(content.childCount(), made.stageList->objList.size());
    for (std::size_t i = 0; i < content.childCount(); ++i)
    {
        EXPECT_EQ(content.GetChild(i).GetComponent<StageUI>(), made.stageList->objList[i].Get());
    }
    EXPECT_FALSE(made.stageScroll->item->activeSelf());
    EXPECT_EQ(made.flow->popupStages, made.stageList);
    // The badge tells of the unlocked, never played stage.
    EXPECT_TRUE(made.stageList->notice->activeInHierarchy());
}

TEST_F(StageListScene, ADragSnapsToTheNextCardAndPreviewsIt)
{
    ToMainScreen();
    ASSERT_EQ(made.stageScroll->currentIndex, 0);
    const auto first = DataManager::CurrentStage();
    StageUI* next = made.stageList->GetStageUI(1);
    ASSERT_NE(next, nullptr);
    // Up by a little more than half a card: the next one comes nearest.
    const Platform::Vector3 centre = Centre(*CentredCard());
    Drag(centre, centre + Platform::Vector3(0.0f, 280.0f, 0.0f));
    // The content glides on after the release, then the list snaps.
    ASSERT_GE(Until(
                  [&] {
                      return made.stageList->currentUI.Get() == next &&
                             std::abs(Centre(*next).y - centre.y) < 1.0f;
                  }),
              0);
    ListSettled();
    EXPECT_EQ(made.stageScroll->currentIndex, 1);
    EXPECT_EQ(CentredCard(), next);
    // Snapped: the card's middle on the list's centre.
    EXPECT_NEAR(Centre(*next).y, centre.y, 2.0f);
    // The centred stage is the selected one and its song previews.
    EXPECT_EQ(made.stageList->currentUI.Get(), next);
    EXPECT_EQ(DataManager::CurrentStage(), next->data);
    EXPECT_NE(DataManager::CurrentStage(), first);
    Platform::AudioSource* source = MusicManager::AudioSourceReal();
    ASSERT_NE(source, nullptr);
    EXPECT_GE(Until([source] { return source->clip() != nullptr && source->isPlaying(); }), 0);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle) << "a preview starts no run";
}

TEST_F(StageListScene, ATapOnALockedCardShowsItsCostAndChargesNothing)
{
    ToMainScreen();
    DataManager::UserData()->SetTotalCoin(30);
    const int locked = IndexOfStage("river_steps");
    ASSERT_GT(locked, 0);
    CentreCard(locked);
    StageUI* card = CentredCard();
    ASSERT_FALSE(card->data->isUnlocked);
    ASSERT_FALSE(card->costStatus.empty());
    toasts.clear();
    // A tap on the card's face (above its price badge).
    Click(*card->imageMain.Get());
    ASSERT_GE(Until([this] { return !toasts.empty(); }), 0);
    EXPECT_EQ(toasts.front(), card->costStatus);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 30);
    EXPECT_FALSE(card->data->isUnlocked);
    Frames(30);
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Idle);
    EXPECT_TRUE(Shown(made.mainScreen));
}

TEST_F(StageListScene, TheDebugUnlockOfEveryStageRefillsTheListsCards)
{
    ToMainScreen();
    StageUI* locked = made.stageList->GetStageUI(IndexOfStage("river_steps"));
    ASSERT_NE(locked, nullptr);
    ASSERT_TRUE(locked->buttonUnlockCoin->gameObject().activeSelf());
    // The screen flow reaches the list through its field.
    made.flow->UnlockAllStages();
    ListSettled();
    EXPECT_TRUE(locked->data->isUnlocked);
    EXPECT_FALSE(locked->buttonUnlockCoin->gameObject().activeSelf());
    EXPECT_TRUE(locked->buttonPlay->gameObject().activeSelf());
}

TEST_F(StageListScene, EachTabShowsItsKindOfStagesAndTheFirstTabAllAgain)
{
    ToMainScreen();
    const std::vector<std::string> all = CardIds();
    const auto ofType = [](UnlockType type)
    {
        std::vector<std::string> ids;
        for (const auto& stage : DataManager::StageDatas()->list)
        {
            if (stage->unlockType == type)
            {
                ids.push_back(stage->id);
            }
        }
        return ids;
    };
    const GameSceneValues values;
    for (std::size_t tab = 1; tab < values.stageTabs.size(); ++tab)
    {
        const UnlockType type = values.stageTabs[tab].type;
        SCOPED_TRACE(UnlockTypeName(type));
        Click(*made.stageTabs[tab]);
        EXPECT_EQ(made.stageList->unlockType, type);
        ASSERT_GE(Until([this] { return made.stageList->anim->Status() == UIAnimStatus::IsShow; }), 0);
        ListSettled();
        EXPECT_EQ(CardIds(), ofType(type));
        // The chosen tab stands raised.
        EXPECT_EQ(made.stageTabs[tab]->gameObject().GetComponent<Platform::Image>()->sprite,
                  SceneKit::Art("tab_selected"));
        EXPECT_EQ(made.stageTabs[0]->gameObject().GetComponent<Platform::Image>()->sprite,
                  SceneKit::Art("tab"));
        if (type == UnlockType::Coin)
        {
            Draw("list_tab_diamonds");
        }
    }
    Click(*made.stageTabs[0]);
    ASSERT_GE(Until([this] { return made.stageList->anim->Status() == UIAnimStatus::IsShow; }), 0);
    ListSettled();
    EXPECT_EQ(CardIds(), all);
}

TEST_F(StageListScene, EachStateOfTheCentredCardDrawsItsBadge)
{
    ToMainScreen();
    // The catalogue holds no video stage: one star stage is turned into one
    // for the picture.
    const int video = IndexOfStage("city_lights");
    ASSERT_GT(video, 0);
    const auto stage = made.stageList->GetStageUI(video)->data;
    stage->unlockType = UnlockType::Ads;
    stage->unlockPrice = 2;
    made.stageList->FillData();
    ListSettled();
    struct Case
    {
        std::string picture;
        std::string id;
        bool (*shown)(const StageUI&);
    };
    const std::vector<Case> cases = {
        {"list_unlocked", "morning_run",
         [](const StageUI& c)
         {
             return c.buttonPlay->gameObject().activeSelf();
         }},
        {"list_locked_video", "city_lights",
         [](const StageUI& c)
         {
             return c.buttonUnlockAds->gameObject().activeSelf();
         }},
        {"list_locked_coin", "river_steps",
         [](const StageUI& c)
         {
             return c.buttonUnlockCoin->gameObject().activeSelf();
         }},
        {"list_own_song_slot", "",
         [](const StageUI& c)
         {
             return c.buttonLocalSong->gameObject().activeSelf();
         }},
    };
    for (const Case& shownCase : cases)
    {
        SCOPED_TRACE(shownCase.picture);
        CentreCard(IndexOfStage(shownCase.id));
        Frames(30);
        Draw(shownCase.picture);
        const StageUI& card = *CentredCard();
        EXPECT_TRUE(shownCase.shown(card));
        // The card drawn at the list's middle, nothing of it off screen.
        const auto corners = card.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        EXPECT_GE(corners[0].y, 0.0f);
        EXPECT_LE(corners[2].y, static_cast<float>(TestSupport::kHeight));
        EXPECT_GT(PixelsOf(*card.imageMain.Get(), 0xff, 0xff, 0xff, 40), 200) << "its texts";
    }
}

TEST_F(StageListScene, OnEachBeatTheNextShopButtonPopsAndTheCentredCardPulses)
{
    ToMainScreen();
    QualityManager::SetQuality(QualityManager::Quality::High);
    const std::vector<Platform::Button*> buttons = {made.characterShopButton, made.balloonShopButton,
                                                    made.themeShopButton};
    StageUI* card = CentredCard();
    ASSERT_FALSE(card->onBeatTransform.empty());
    for (std::size_t beat = 0; beat < buttons.size(); ++beat)
    {
        SCOPED_TRACE(beat);
        SpectrumExtend::OnRhythmHandle.Raise(1.0f);
        // Half-way up the pop.
        Frames(6);
        for (std::size_t i = 0; i < buttons.size(); ++i)
        {
            const float scale = buttons[i]->transform().localScale().x;
            if (i == beat)
            {
                EXPECT_GT(scale, 1.01f) << buttons[i]->gameObject().name();
            }
            else
            {
                EXPECT_FLOAT_EQ(scale, 1.0f) << buttons[i]->gameObject().name();
            }
        }
        Frames(30);
    }
    // The centred card pulsed its on-beat parts in turn as well, one a beat.
    const int parts = static_cast<int>(card->onBeatTransform.size());
    EXPECT_EQ(made.stageList->indexOnBeat, (static_cast<int>(buttons.size()) - 1) % parts + 1);
}

TEST_F(StageListScene, EachShopButtonOpensItsShopAsAPopupOverTheMainScreen)
{
    ToMainScreen();
    struct Case
    {
        std::string picture;
        Platform::Button* button;
        UIAnimation* (*anim)();
        UIAnimStatus (*status)();
    };
    const std::vector<Case> cases = {
        {"shop_characters", made.characterShopButton, [] { return PopupCharacter::instance->anim; },
         &PopupCharacter::Status},
        {"shop_balloons", made.balloonShopButton, [] { return PopupBalloon::instance->anim; },
         &PopupBalloon::Status},
        {"shop_themes", made.themeShopButton, [] { return PopupTheme::instance->anim; }, &PopupTheme::Status},
    };
    for (const Case& shop : cases)
    {
        SCOPED_TRACE(shop.picture);
        Click(*shop.button);
        ASSERT_GE(Until([&shop] { return shop.status() == UIAnimStatus::IsShow; }), 0);
        Frames(20);
        Draw(shop.picture);
        EXPECT_EQ(UIManager::CurPopup(), shop.anim()) << "a registered popup, which the back key closes";
        // The shop's sheet is drawn: its dark panel across the lower screen.
        const std::int64_t frame = Platform::Time::frameCount() + 1;
        backend().AddBackKey(frame);
        ASSERT_GE(Until([&shop] { return shop.status() == UIAnimStatus::IsHide; }), 0);
        ASSERT_GE(Until([this] { return Shown(made.mainScreen); }), 0) << "the main screen comes back";
        ListSettled();
    }
}

TEST_F(StageListScene, ACharacterBoughtInItsShopRunsTheNextStage)
{
    ToMainScreen();
    DataManager::UserData()->SetTotalCoin(400);
    OpenShop<PopupCharacter>(*made.characterShopButton);
    PopupCharacter* shop = made.characterShop;
    CharacterUI* fox = nullptr;
    for (const auto& card : shop->objList)
    {
        if (card && card->data && card->data->id == "fox")
        {
            fox = card.Get();
        }
    }
    ASSERT_NE(fox, nullptr);
    ASSERT_FALSE(fox->data->isUnlocked);
    Click(*fox->button);
    Frames(20);
    ASSERT_TRUE(fox->buttonUnlockCoin->gameObject().activeInHierarchy());
    Click(*fox->buttonUnlockCoin);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 400 - fox->data->unlockPrice);
    EXPECT_TRUE(fox->data->isUnlocked);
    EXPECT_EQ(DataManager::CharacterDatas()->Current()->id, "fox");
    Frames(20);
    Draw("shop_character_bought");

    Click(*shop->backButton);
    ASSERT_GE(Until([] { return PopupCharacter::Status() == UIAnimStatus::IsHide; }), 0);
    ASSERT_GE(Until([this] { return Shown(made.mainScreen); }), 0);
    ListSettled();
    Click(CentredPlay());
    ASSERT_GE(Until([] { return GameStateManager::CurrentState() == GameState::Ready; }), 0);
    const CharacterScript* runner = made.gameplay.player->main->Character.Get();
    ASSERT_NE(runner, nullptr);
    ASSERT_TRUE(runner->currentData);
    EXPECT_EQ(runner->currentData->id, "fox") << "the run shows the bought character";
}

} // namespace

namespace
{

// The real game scene in an SDL window on the offscreen driver, stepped at
// the headless frame time: a file dropped onto the window (SDL's drop event,
// which the X server's mouse cannot make) becomes an own song and is played.
TEST(StageListWindow, AnAudioFileDroppedOntoTheWindowBecomesAPlayedOwnSong)
{
    TestSupport::TempFolder folder;
    TestSupport::LogCapture logs;
    Platform::DataFolder::SetPath(folder / "data");
    DataManager::Clear();
    MusicManager::audioClip = nullptr;
    OnlineDataSample::clip = nullptr;
    OnlineDataSample::notes.clear();
    UIProcess::status = UIAnimStatus::IsHide;
    GameData played;
    played.user->SetTotalTimePlay(1);
    ASSERT_TRUE(FileExtend::SaveData("GameData", played));
    // A song of the player's own, under a name with separators and a
    // letter outside ASCII.
    const std::filesystem::path song = folder / "My Song - Bänd.ogg";
    std::filesystem::copy_file(Platform::Resources::Root() / "tracks" / "morning_run", song);

    Platform::DesktopSettings settings;
    settings.videoDriver = "offscreen";
    settings.softwareRenderer = true;
    settings.fixedFrameTime = Platform::HeadlessBackend::kFrameTime;
    Platform::Engine engine(std::make_unique<Platform::DesktopBackend>(settings));
    GameScene::FollowFrameClock();
    const GameScene made = GameScene::Build(engine.scene());
    engine.Load();
    const auto until = [&engine](auto condition, int limit)
    {
        for (int frame = 0; frame < limit && !condition(); ++frame)
        {
            engine.Step();
        }
        return condition();
    };
    ASSERT_TRUE(until([] { return GameStateManager::CurrentState() == GameState::Idle; }, 600));
    ASSERT_TRUE(until(
        [&made] { return !made.stageList->objList.empty() && !made.stageList->doInit.IsRunning(); }, 600));

    SDL_Event drop{};
    drop.type = SDL_DROPFILE;
    drop.drop.file = SDL_strdup(song.string().c_str());
    ASSERT_EQ(SDL_PushEvent(&drop), 1) << SDL_GetError();
    const std::string id = PopupStage::LocalSongId(song.string());
    const auto added = [&made, &id]
    {
        for (const auto& card : made.stageList->objList)
        {
            if (card && card->data && card->data->id == id)
            {
                return true;
            }
        }
        return false;
    };
    // The analysis runs beside the frames: generous, in frames only.
    ASSERT_TRUE(until(added, 200000)) << "the dropped song never became a card";
    EXPECT_EQ(id, "My_Song_Bänd");
    // It is played 1 s later, as any stage, and a new empty slot follows it.
    ASSERT_TRUE(until([] { return GameStateManager::CurrentState() == GameState::Ready; }, 200000));
    EXPECT_EQ(DataManager::CurrentStage()->id, id);
    EXPECT_TRUE(made.stageList->objList.back()->data->id.empty());
    engine.Quit();
    DateTimeConverter::clock = nullptr;
    Platform::MainThreadDispatcher::Clear();
    Platform::Preferences::DeleteAll();
    DataManager::Clear();
    Platform::DataFolder::SetPath({});
}

} // namespace
