// The three shops as the scene builds them, on the built-in catalogues,
// drawn off screen: every item's card shows its own picture, a locked card
// its lock and, once picked, its price; a card bought by taps through the
// event system shows unlocked. Each picture is saved as a PNG, to be
// looked at.
#include "app/scene/ShopPopups.h"
#include "platform/render/SpriteResources.h"
#include "tests/app/scene/MenuCanvasScene.h"

#include <gtest/gtest.h>
#include <string>

namespace
{

template <typename Popup> struct Kind;
template <> struct Kind<PopupCharacter>
{
    static constexpr const char* name = "characters";
};
template <> struct Kind<PopupBalloon>
{
    static constexpr const char* name = "balloons";
};
template <> struct Kind<PopupTheme>
{
    static constexpr const char* name = "themes";
};

template <typename Popup> class ShopWindow : public TestSupport::MenuCanvasScene
{
protected:
    using Card = typename Popup::CardType;

    void SetUp() override
    {
        MenuCanvasScene::SetUp();
        shop = &BuildShop<Popup>(*menu, ShopPopupValues{});
        Frames(2);
    }

    void Open()
    {
        Popup::Show(nullptr, nullptr, nullptr, nullptr);
        ASSERT_GT(Until([] { return Popup::Status() == UIAnimStatus::IsShow; }), 0);
        // The cards' selection tweens and the row's layout settle.
        Frames(20);
    }

    Card* FirstLockedCoinCard() const
    {
        for (const auto& card : shop->objList)
        {
            if (card && card->data && !card->data->isUnlocked && card->data->unlockType == UnlockType::Coin)
            {
                return card.Get();
            }
        }
        return nullptr;
    }

    // The card lies wholly inside the picture.
    bool OnScreen(const Card& card) const
    {
        const auto corners = card.template GetComponent<Platform::RectTransform>()->GetWorldCorners();
        return corners[0].x >= 0.0f && corners[2].x <= static_cast<float>(kWidth);
    }

    std::string Picture(const std::string& state) const
    {
        return std::string("shop_") + Kind<Popup>::name + state;
    }

    Popup* shop = nullptr;
};

using Shops = ::testing::Types<PopupCharacter, PopupBalloon, PopupTheme>;
struct ShopNames
{
    template <typename T> static std::string GetName(int) { return Kind<T>::name; }
};
TYPED_TEST_SUITE(ShopWindow, Shops, ShopNames);

} // namespace

TYPED_TEST(ShopWindow, EachItemShowsItsOwnPictureAndALockedCardItsLock)
{
    this->Open();
    const auto catalogue = TypeParam::datas();
    ASSERT_TRUE(catalogue);
    ASSERT_EQ(this->shop->objList.size(), catalogue->list.size()) << "one card per item";
    this->picture.Draw(this->scene(), this->Picture(""));
    for (const auto& card : this->shop->objList)
    {
        ASSERT_TRUE(card);
        SCOPED_TRACE(card->data->id);
        // The picture the catalogue names exists and is the one drawn.
        EXPECT_NE(card->imageMain->sprite, nullptr);
        EXPECT_EQ(card->imageMain->sprite, Platform::SpriteResources::Load(card->data->main));
        EXPECT_TRUE(card->gameObject().activeInHierarchy());
        EXPECT_EQ(card->lockObject->activeInHierarchy(), !card->data->isUnlocked);
        if (!this->OnScreen(*card))
        {
            // Past the screen's edge: the row scrolls there.
            continue;
        }
        if (!card->data->isUnlocked)
        {
            EXPECT_TRUE(TestSupport::Yellow(
                this->picture.CentreOf(*card->lockObject->template GetComponent<Platform::RectTransform>())))
                << "the padlock is drawn";
        }
        else
        {
            EXPECT_GT(this->picture.ShareOf(*card->imageMain, TestSupport::Bright), 0.1f)
                << "the picture is drawn";
        }
    }
    EXPECT_EQ(this->shop->coinGetWatchAVideoStatus->text, "+35");
}

TYPED_TEST(ShopWindow, ALockedCoinCardPickedShowsItsPriceAndTapsBuyIt)
{
    DataManager::UserData()->SetTotalCoin(400);
    this->Open();
    auto* card = this->FirstLockedCoinCard();
    ASSERT_NE(card, nullptr);
    const int price = card->data->unlockPrice;
    this->Tap(*card->button);
    ASSERT_TRUE(card->IsSelected());
    EXPECT_TRUE(card->buttonUnlockCoin->gameObject().activeInHierarchy());
    EXPECT_EQ(card->buttonUnlockCoinPrice->text, std::to_string(price));
    this->Frames(20);
    this->picture.Draw(this->scene(), this->Picture("_priced"));
    EXPECT_GT(this->picture.ShareOf(*card->buttonUnlockCoin, TestSupport::Orange), 0.3f) << "the coin badge";

    this->Tap(*card->buttonUnlockCoin);
    EXPECT_EQ(DataManager::UserData()->totalCoin(), 400 - price) << "charged once";
    EXPECT_TRUE(card->data->isUnlocked);
    EXPECT_EQ(TypeParam::datas()->Current(), card->data);
    this->Frames(20);
    this->picture.Draw(this->scene(), this->Picture("_bought"));
    EXPECT_FALSE(card->lockObject->activeInHierarchy());
    EXPECT_TRUE(card->buttonPlay->gameObject().activeInHierarchy());
    EXPECT_FALSE(card->buttonUnlockCoin->gameObject().activeInHierarchy());
    EXPECT_GT(this->picture.ShareOf(*card->buttonPlay, TestSupport::Green), 0.3f) << "the play button";
    EXPECT_GT(this->picture.ShareOf(*card->imageMain, TestSupport::Bright), 0.1f)
        << "the picture in full colour";
}

TYPED_TEST(ShopWindow, TheShopIsTheUIRootsPopupAndItsCloseButtonClosesIt)
{
    this->Open();
    // Listed as the current popup, which the back key closes.
    EXPECT_EQ(UIManager::CurPopup(), this->shop->anim);
    this->Tap(*this->shop->backButton);
    ASSERT_GT(this->Until([] { return TypeParam::Status() == UIAnimStatus::IsHide; }), 0);
}
