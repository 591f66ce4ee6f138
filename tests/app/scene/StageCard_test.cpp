// The stage card template as the scene builds it, copied as the stage list
// copies it and filled from the built-in stage catalogue, drawn off screen
// in its states: a coin stage and a video stage still locked, an open stage
// and the free own-song slot. The picture is saved as a PNG, to be looked at.
#include "app/scene/StageCard.h"
#include "data/StageDatas.h"
#include "tests/app/scene/MenuCanvasScene.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace
{

class StageCardWindow : public TestSupport::MenuCanvasScene
{
protected:
    void SetUp() override
    {
        MenuCanvasScene::SetUp();
        templateCard = &BuildStageCard(*menu);
        Frames(1);
    }

    std::shared_ptr<StageData> Stage(const std::string& id) const
    {
        for (const auto& stage : DataManager::StageDatas()->list)
        {
            if (stage->id == id)
            {
                return stage;
            }
        }
        return nullptr;
    }

    // A copy of the template at a place of the canvas, showing stage.
    StageUI& Card(const std::shared_ptr<StageData>& stage, Platform::Vector2 at)
    {
        Platform::GameObject& copy = scene().Instantiate(templateCard->gameObject(), &menu->gameObject());
        copy.GetComponent<Platform::RectTransform>()->SetAnchoredPosition(at);
        copy.SetActive(true);
        auto* card = copy.GetComponent<StageUI>();
        card->data = stage;
        // Its first frame sets its width and binds its buttons; then it is filled.
        Frames(1);
        card->FillData(true);
        return *card;
    }

    static bool Shown(const Platform::Component* part) { return part->gameObject().activeInHierarchy(); }

    StageUI* templateCard = nullptr;
};

} // namespace

TEST_F(StageCardWindow, EachStateDrawsItsBackgroundTextsAndButton)
{
    ASSERT_FALSE(templateCard->gameObject().activeSelf()) << "the template itself never comes alive";
    const auto coin = Stage("river_steps");
    const auto open = Stage("morning_run");
    const auto slot = Stage("local_song");
    // A video stage: the catalogue's second coin stage asks for three videos, one watched.
    const auto video = Stage("sky_parade");
    ASSERT_TRUE(coin && open && slot && video);
    video->unlockType = UnlockType::Ads;
    video->unlockPrice = 3;
    video->unlockPay = 1;
    // The free slot before any song is added: no id yet.
    slot->id = "";
    open->star = 2;
    open->score = 1200;

    StageUI& coinCard = Card(coin, {-260.0f, 420.0f});
    StageUI& videoCard = Card(video, {260.0f, 420.0f});
    StageUI& openCard = Card(open, {-260.0f, -420.0f});
    StageUI& slotCard = Card(slot, {260.0f, -420.0f});
    Frames(2);
    picture.Draw(scene(), "stage_cards");

    SCOPED_TRACE("locked by coins");
    EXPECT_EQ(coinCard.index->text, "¿");
    EXPECT_EQ(coinCard.imageMain->sprite, coinCard.lockColor);
    EXPECT_TRUE(Shown(coinCard.buttonUnlockCoin.Get()));
    EXPECT_EQ(coinCard.buttonUnlockCoinPrice->text, "100");
    EXPECT_EQ(coinCard.statusInfo->text, "Unlock with 100 diamonds");
    EXPECT_TRUE(Shown(coinCard.statusInfo.Get()));
    EXPECT_FALSE(Shown(coinCard.buttonPlay.Get()));
    EXPECT_GT(picture.ShareOf(*coinCard.buttonUnlockCoin, TestSupport::Orange), 0.3f) << "the coin badge";
    const auto* lock = coinCard.statusInfo->gameObject().FindChild("Lock");
    ASSERT_NE(lock, nullptr);
    EXPECT_TRUE(TestSupport::Yellow(picture.CentreOf(*lock->GetComponent<Platform::RectTransform>())))
        << "the padlock";

    SCOPED_TRACE("locked by videos");
    EXPECT_TRUE(Shown(videoCard.buttonUnlockAds.Get()));
    EXPECT_EQ(videoCard.buttonUnlockAdsPrice->text, "2<size=28>AD</size>");
    EXPECT_EQ(videoCard.statusInfo->text, "Watch 2 videos to unlock");
    EXPECT_GT(picture.ShareOf(*videoCard.buttonUnlockAds, TestSupport::Green), 0.3f) << "the video badge";

    SCOPED_TRACE("open");
    EXPECT_EQ(openCard.imageMain->sprite, openCard.unlockColor);
    EXPECT_TRUE(Shown(openCard.buttonPlay.Get()));
    EXPECT_TRUE(openCard.stageInfoGroup->activeInHierarchy());
    EXPECT_FALSE(Shown(openCard.statusInfo.Get()));
    EXPECT_EQ(openCard.nameInfo->text, "Morning Run");
    EXPECT_EQ(openCard.starImage->sprite, openCard.starSpites[2]);
    EXPECT_GT(picture.ShareOf(*openCard.buttonPlay, TestSupport::Green), 0.3f) << "the play button";
    EXPECT_TRUE(TestSupport::Yellow(picture.CentreOf(*openCard.starImage))) << "the middle of two stars";

    SCOPED_TRACE("own-song slot");
    EXPECT_EQ(slotCard.imageMain->sprite, slotCard.localColor);
    EXPECT_TRUE(Shown(slotCard.buttonLocalSong.Get()));
    EXPECT_EQ(slotCard.imageLocalSong->sprite, slotCard.spriteAddLocalSong);
    EXPECT_FALSE(Shown(slotCard.buttonPlay.Get()));
    EXPECT_FALSE(Shown(slotCard.buttonDelete.Get()));
    for (const StageUI* card : {&coinCard, &videoCard, &openCard, &slotCard})
    {
        EXPECT_GT(picture.ShareOf(*card->nameInfo, TestSupport::Bright), 0.02f)
            << card->data->name.value_or("");
    }
}
