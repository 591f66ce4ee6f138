/*
 * Lets one set of tests run on the theme, balloon and character shops: ShopKind supplies the types
 * and the setter, and ShopScene builds the same widgets for each. SetUp adds the shop to the
 * reward scene and returns once the main screen is shown. A test then sets its items with
 * Catalogue, opens the shop through Open or Pick, and reads previews, messages, notices and the
 * saved file. Catalogue has to run before CurrentId, which reads the list it keeps.
 */
#pragma once
// A skin shop as a scene holds it, over the reward scene's toast, sounds,
// ads and profile: the main screen (the screen flow's panel, its manager
// kept from running the flow), the shop's panel with its back button, its
// notice, its video-coin button and text, and a card template with every
// widget; a message popup whose shows are recorded, a data manager that
// saves into the test folder, one unlocked current stage, the state Idle,
// and the local clock on a hand-set time. Shop is one of the kinds below.
#include "data/StageDatas.h"
#include "platform/render/Animator.h"
#include "screens/GameUIManager.h"
#include "screens/PopupBalloon.h"
#include "screens/PopupCharacter.h"
#include "screens/PopupTheme.h"
#include "tests/screens/RewardScene.h"
#include "ui/PopupMes.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

// One shop kind: its popup and where its catalogue is set.
template <typename P, void (*SetDatas)(std::shared_ptr<typename P::Datas>)> struct ShopKind
{
    using Popup = P;
    using Card = typename P::CardType;
    using Datas = typename P::Datas;
    using Data = typename Datas::Item::element_type;
    // The setter is a template argument whose parameter must be the popup's own list type, so a
    // popup paired with the wrong setter does not compile.
    static void SetCatalogue(std::shared_ptr<Datas> list) { SetDatas(std::move(list)); }
};
using ThemeShop = ShopKind<PopupTheme, &DataManager::SetThemeDatas>;
using BalloonShop = ShopKind<PopupBalloon, &DataManager::SetBalloonDatas>;
using CharacterShop = ShopKind<PopupCharacter, &DataManager::SetCharacterDatas>;

// The member types depend on Shop, which is why calls such as GetComponent on a card's field need
// the word template.
template <typename Shop> class ShopScene : public RewardScene
{
protected:
    using Popup = typename Shop::Popup;
    using Card = typename Shop::Card;
    using Data = typename Shop::Data;
    using Datas = typename Shop::Datas;
    using Clock = DateTimeConverter::TimePoint;

    void SetUp() override
    {
        // Comes first because the shop's parts are built on the UI root, the toast and the profile
        // that it prepares.
        RewardScene::SetUp();
        // The clock is shared by the whole process, so the old one is kept here and put back in
        // TearDown.
        savedClock = DateTimeConverter::clock;
        // Reads now at every call, so Advance moves the time for all code that asks afterwards.
        DateTimeConverter::clock = [this]
        {
            return now;
        };
        auto& dataObject = scene().CreateObject("Data");
        // Kept off until loadOnStart is false, so switching it on cannot start a load over the
        // test's own data.
        dataObject.SetActive(false);
        dataObject.AddComponent<DataManager>()->loadOnStart = false;
        dataObject.SetActive(true);
        BuildMessagePopup();
        BuildMainScreen();
        BuildShop();
        Stage("song", true);
        // A change to no item is recorded as "none", so it can be told from no change at all.
        previewId = Datas::OnChanged.Add([this](const std::shared_ptr<Data>& item, const auto&)
                                         { previews.push_back(item ? item->id : "none"); });
        messageId = PopupMes::OnShown.Add([this](const std::string& title, const std::string&)
                                          { messages.push_back(title); });
        Frames(1);
        // Set after the frame above, so start-up work done in that frame cannot replace the state.
        GameStateManager::SetCurrentState(GameState::Idle);
        mainScreen->Show();
        Until([this] { return mainScreen->Status() == UIAnimStatus::IsShow; });
    }

    // The listeners and the clock point into this object, so they are taken back before the base
    // clears the data they might react to.
    void TearDown() override
    {
        Datas::OnChanged.Remove(previewId);
        PopupMes::OnShown.Remove(messageId);
        DateTimeConverter::clock = savedClock;
        RewardScene::TearDown();
    }

    void BuildMessagePopup()
    {
        UIAnimation& panel = Panel("PopupMes", UIAnimation::NavigationType::Popup, UIAnimation::Type::FadeIn,
                                   UIAnimation::Type::FadeOut);
        // Off while it is wired, so PopupMes is enabled only once its texts and buttons are set.
        panel.gameObject().SetActive(false);
        auto* mes = panel.gameObject().AddComponent<PopupMes>();
        mes->anim = &panel;
        mes->title = Label("MesTitle", panel.rectTransform);
        mes->message = Label("MesMessage", panel.rectTransform);
        mes->confirmButton = AddButton("MesConfirm", panel.rectTransform);
        mes->cancelButton = AddButton("MesCancel", panel.rectTransform);
        panel.gameObject().SetActive(true);
    }

    void BuildMainScreen()
    {
        mainScreen = &Panel("MainScreen", UIAnimation::NavigationType::Screen, UIAnimation::Type::FadeIn,
                            UIAnimation::Type::FadeOut);
        auto& flow = scene().CreateObject("GameUIManager");
        // Off until the manager has its screen and is disabled. Switching the object on then
        // creates the manager without enabling it.
        flow.SetActive(false);
        auto* manager = flow.AddComponent<GameUIManager>();
        manager->mainScreen = mainScreen;
        // Created but never started: the flow's start-up stays out of the shop.
        manager->SetEnabled(false);
        flow.SetActive(true);
    }

    void BuildShop()
    {
        UIAnimation& panel = Panel(PopupName(), UIAnimation::NavigationType::Popup, UIAnimation::Type::FadeIn,
                                   UIAnimation::Type::FadeOut);
        shopPanel = &panel;
        Platform::RectTransform* rect = panel.rectTransform;
        panel.gameObject().SetActive(false);
        popup = panel.gameObject().AddComponent<Popup>();
        popup->contentRect = &Element("Content", {1000.0f, 1000.0f}, {0.0f, 0.0f}, rect);
        // The template sits under the panel and not under the content, so it is never among the
        // cards there.
        popup->item = &BuildCardTemplate(rect);
        popup->backButton = AddButton("Back", rect);
        popup->notice = &Element("ShopNotice", {40.0f, 40.0f}, {0.0f, 0.0f}, rect).gameObject();
        popup->coinGetWatchAVideoButton = AddButton("CoinVideo", rect);
        popup->coinGetWatchAVideoStatus = Label("CoinVideoText", rect);
        panel.gameObject().SetActive(true);
    }

    Platform::GameObject& BuildCardTemplate(Platform::RectTransform* parent)
    {
        Platform::RectTransform& rect = Element("Card", {200.0f, 200.0f}, {0.0f, 0.0f}, parent);
        Platform::GameObject& object = rect.gameObject();
        // The template is handed back still switched off, so it does not show up as a card of its
        // own.
        object.SetActive(false);
        rect.gameObject().AddComponent<Platform::Image>();
        auto* card = object.AddComponent<Card>();
        card->button = object.AddComponent<Platform::Button>();
        card->anim = object.AddComponent<Platform::Animator>();
        card->imageMain = Picture("Main", &rect);
        card->imageBackGround = Picture("Background", &rect);
        card->index = Label("Index", &rect);
        card->buttonPlay = AddButton("Play", &rect);
        card->buttonUnlockCoin = AddButton("Coin", &rect);
        // Each price text is a child of its button, so hiding the button hides the price as well.
        card->buttonUnlockCoinPrice =
            Label("CoinPrice", card->buttonUnlockCoin->template GetComponent<Platform::RectTransform>());
        card->buttonUnlockAds = AddButton("Video", &rect);
        card->buttonUnlockAdsPrice =
            Label("VideoPrice", card->buttonUnlockAds->template GetComponent<Platform::RectTransform>());
        card->buttonUnlockStar = AddButton("Star", &rect);
        card->buttonUnlockStarPrice =
            Label("StarPrice", card->buttonUnlockStar->template GetComponent<Platform::RectTransform>());
        card->noticeObj = &Element("Badge", {40.0f, 40.0f}, {0.0f, 0.0f}, &rect).gameObject();
        card->lockObject = &Element("Lock", {40.0f, 40.0f}, {0.0f, 0.0f}, &rect).gameObject();
        card->colorType.lockColor = Platform::Color(0.1f, 0.1f, 0.1f, 1.0f);
        return object;
    }

    Platform::Image* Picture(const std::string& name, Platform::RectTransform* parent)
    {
        return Element(name, {100.0f, 100.0f}, {0.0f, 0.0f}, parent)
            .gameObject()
            .AddComponent<Platform::Image>();
    }

    // Any popup other than the first two gets the last name, so a fourth kind of shop needs a
    // branch of its own here.
    static std::string PopupName()
    {
        if constexpr (std::is_same_v<Popup, PopupTheme>)
        {
            return "PopupTheme";
        }
        else if constexpr (std::is_same_v<Popup, PopupBalloon>)
        {
            return "PopupBalloon";
        }
        else
        {
            return "PopupCharacter";
        }
    }

    // The shop's catalogue: a free current item "a", then the given ones.
    void Catalogue(std::vector<std::shared_ptr<Data>> items)
    {
        auto list = std::make_shared<Datas>();
        // With b and c given, the list is a, b, c. The first item is free and unlocked, so there
        // is always an owned item to be current.
        list->list.push_back(Item<Data>("a", UnlockType::Free, 0, true));
        for (auto& item : items)
        {
            list->list.push_back(item);
        }
        // Runs once the list is complete, so every item gets its index, and before the list is
        // handed to the data manager.
        list->UpdateIndex();
        list->SetCurrent(list->list.front());
        Shop::SetCatalogue(list);
        catalogue = list;
        // Choosing the first item may itself raise a change. Clearing here leaves only the
        // previews that the test causes.
        previews.clear();
    }
    void Stage(const std::string& id, bool unlocked)
    {
        // Replaces the whole stage catalogue with this one stage and makes it current. A locked
        // stage gets the coin type, an unlocked one the free type.
        auto stages = std::make_shared<::StageDatas>();
        auto stage = std::make_shared<StageData>();
        stage->id = id;
        stage->name = id.empty() ? std::string("slot") : id;
        stage->isUnlocked = unlocked;
        stage->unlockType = unlocked ? UnlockType::Free : UnlockType::Coin;
        stages->list.push_back(stage);
        stages->SetCurrent(stage);
        DataManager::SetStageDatas(stages);
    }
    void Coins(int value) { DataManager::UserData()->SetTotalCoin(value); }
    int Coins() const { return DataManager::UserData()->totalCoin(); }

    // Opens the shop and waits for it to be shown.
    void Open()
    {
        Popup::Show(nullptr, nullptr, nullptr, nullptr);
        // Stops here if the shop is never shown. A failed ASSERT leaves only this helper, not the
        // test that called it.
        ASSERT_GT(Until([this] { return Popup::Status() == UIAnimStatus::IsShow; }), 0);
    }
    // Closes the shop and waits for the main screen to be back.
    void Close()
    {
        popup->backButton->Press();
        // Both states are awaited because the shop's fade-out and the main screen's return need
        // not end on the same frame.
        ASSERT_GT(Until(
                      [this] {
                          return Popup::Status() == UIAnimStatus::IsHide &&
                                 mainScreen->Status() == UIAnimStatus::IsShow;
                      }),
                  0);
    }
    Card* CardOf(const std::string& id) const
    {
        for (const auto& card : popup->objList)
        {
            // Skips handles that are empty and cards without data, so it can be called while the
            // list is changing. The result is null when no card has the id.
            if (card && card->data && card->data->id == id)
            {
                return card.Get();
            }
        }
        return nullptr;
    }
    // Opens the shop and taps the card of id.
    Card* Pick(const std::string& id)
    {
        // A shop already on show is not opened again, so a test can pick several cards in a row.
        if (Popup::Status() != UIAnimStatus::IsShow)
        {
            Open();
        }
        Card* card = CardOf(id);
        if (card != nullptr)
        {
            // Only taps. It does not wait for what follows, so a test that expects an animation or
            // a save must run frames itself. Null is returned when there was no card to tap.
            card->button->Press();
        }
        return card;
    }
    std::string CurrentId() const
    {
        const auto current = catalogue->Current();
        return current ? current->id : "";
    }
    // Tells only that the file exists. Once one save has been made it stays true, so it cannot
    // show a second one.
    bool Saved() const { return std::filesystem::exists(folder.Path() / "GameData.gd"); }
    // The toast showed this text (notices and errors alike).
    bool Toasted(const std::string& text) const
    {
        return std::find(notices.begin(), notices.end(), text) != notices.end();
    }
    void Advance(std::chrono::seconds by) { now += by; }

    // Noon leaves twelve hours before the date changes: advancing by 3600 seconds gives 13:00 on
    // the same day, and by 43200 the next day begins.
    Clock now = DateTimeConverter::ToDateTime("2026-03-01 12:00:00");
    std::function<Clock()> savedClock;
    UIAnimation* mainScreen = nullptr;
    UIAnimation* shopPanel = nullptr;
    Popup* popup = nullptr;
    // The same list that the data manager was given, so a change of the current item is seen here
    // without asking again. Null until Catalogue runs.
    std::shared_ptr<Datas> catalogue;
    // Ids in the order they became current since the last Catalogue call.
    std::vector<std::string> previews;
    std::vector<std::string> messages;
    Platform::EventId previewId = 0;
    Platform::EventId messageId = 0;
};

} // namespace TestSupport
