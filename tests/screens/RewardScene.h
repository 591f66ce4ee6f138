/*
 * Builds a complete reward scene for each test and puts the process-wide state back afterwards.
 * SetUp first fixes what the components read from outside (data folder, network, profile, ad
 * statics), then creates them, and last runs one frame so that their start-up is over before the
 * test body. A test then fills the profile with Catalogues and Stars, acts on popup or reward, and
 * reads the outcome from notices, logs and the active state of the parts. TearDown must undo every
 * hook that points into the fixture.
 */
#pragma once
// The gift popup and the gift bar as a scene holds them: the popup's panel
// (a Popup of the UI root) with its closed gift, its opened reward, the
// three buttons and the texts; the bar with its slider, text and buttons;
// a toast whose texts are recorded, the sound manager (a sound asked for is
// logged by name, as none are built in), the ad front door on the recording
// ad SDK, and a profile with balloon and character catalogues.
#include "data/DataManager.h"
#include "data/GameData.h"
#include "gameplay/GameStateManager.h"
#include "music/SoundManager.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/net/Network.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "screens/PopupReward.h"
#include "screens/UIReward.h"
#include "services/AdsManager.h"
#include "services/IronHelper.h"
#include "tests/support/FakeAdsAndGames.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/UIFixture.h"
#include "ui/UIToast.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

// Base for tests of the gift screens and, through ShopScene, of the shops. A derived SetUp calls
// this one first and a derived TearDown calls it last.
class RewardScene : public UIRootFixture
{
protected:
    void SetUp() override
    {
        // Anything saved goes to the temporary folder. This comes before any component exists, so
        // none can read or write elsewhere.
        Platform::DataFolder::SetPath(folder.Path());
        // Done here as well as in TearDown, so the test does not depend on how an earlier one left
        // the statics.
        AdsManager::ResetStatics();
        online = true;
        // The provider reads the flag at each call, so a test goes offline just by setting online
        // to false.
        Platform::Network::SetReachabilityProvider(
            [] {
                return online ? Platform::NetworkReachability::LocalNetwork
                              : Platform::NetworkReachability::None;
            });
        DataManager::gameData = std::make_shared<GameData>();
        GameStateManager::isBusy = false;

        auto& game = scene().CreateObject("Game");
        game.AddComponent<GameStateManager>();
        auto& sounds = scene().CreateObject("Sounds");
        auto* sound = sounds.AddComponent<SoundManager>();
        sound->loadAllSoundsAtStart = false;
        sound->soundIntro = "";
        auto& adsObject = scene().CreateObject("Ads");
        ads = adsObject.AddComponent<AdsManager>();
        // The network is chosen before the first frame runs, so the start-up of the ad code
        // already finds it.
        ads->adNetWork = AdMobile::IRONSOURCE;
        adsObject.AddComponent<IronHelper>();
        BuildToast();
        BuildPopup();
        BuildBar();
        // The listener holds this, so its id is kept for removal in TearDown. It is added before
        // the first frame, so a toast shown during start-up is recorded too.
        shownId =
            UIToast::OnShown.Add([this](const std::string& text, ToastType) { notices.push_back(text); });
        Frames(1);
    }

    // The toast listener goes first because it points into this object. Queued main-thread work is
    // dropped next, so nothing left by this test runs in a later one.
    void TearDown() override
    {
        UIToast::OnShown.Remove(shownId);
        Platform::MainThreadDispatcher::Clear();
        Platform::Network::SetReachabilityProvider({});
        DataManager::Clear();
        DataManager::gameData = nullptr;
        AdsManager::ResetStatics();
        GameStateManager::isBusy = false;
        Platform::Preferences::DeleteAll();
        Platform::DataFolder::SetPath({});
    }

    // Every button has the same size and offset, so those of one parent overlap. That does not
    // matter to a test that presses the component itself rather than a point on the screen.
    Platform::Button* AddButton(const std::string& name, Platform::RectTransform* parent)
    {
        Platform::RectTransform& rect = Element(name, {100.0f, 60.0f}, {0.0f, 0.0f}, parent);
        rect.gameObject().AddComponent<Platform::Image>();
        return rect.gameObject().AddComponent<Platform::Button>();
    }
    Platform::Text* Label(const std::string& name, Platform::RectTransform* parent)
    {
        auto* text =
            Element(name, {100.0f, 40.0f}, {0.0f, 0.0f}, parent).gameObject().AddComponent<Platform::Text>();
        // A text that took raycasts could catch a tap meant for the button it lies on.
        text->raycastTarget = false;
        return text;
    }

    // The gift and the reward each hang under a canvas of their own, and the image under the
    // reward, so hiding or scaling a parent takes its parts along. The fields are set before SetUp
    // runs its frame.
    void BuildPopup()
    {
        UIAnimation& panel = Panel("PopupReward", UIAnimation::NavigationType::Popup,
                                   UIAnimation::Type::FadeIn, UIAnimation::Type::FadeOut);
        Platform::RectTransform* rect = panel.rectTransform;
        Platform::RectTransform& giftCanvas = Element("GiftCanvas", {300.0f, 300.0f}, {0.0f, 0.0f}, rect);
        Platform::RectTransform& gift = Element("Gift", {200.0f, 200.0f}, {0.0f, 20.0f}, &giftCanvas);
        Platform::RectTransform& rewardCanvas = Element("RewardCanvas", {300.0f, 300.0f}, {0.0f, 0.0f}, rect);
        Platform::RectTransform& reward = Element("Reward", {200.0f, 200.0f}, {0.0f, 0.0f}, &rewardCanvas);
        popup = panel.gameObject().AddComponent<PopupReward>();
        popup->anim = &panel;
        popup->giftCanvas = &giftCanvas.gameObject();
        popup->giftTransform = &gift.gameObject().transform();
        popup->giftAnimator = gift.gameObject().AddComponent<Platform::Animator>();
        popup->titleReward = Label("Title", rect);
        popup->descriptionReward = Label("Description", rect);
        popup->rewardCanvas = &rewardCanvas.gameObject();
        popup->rewardTransform = &reward.gameObject().transform();
        popup->rewardParticle = reward.gameObject().AddComponent<Platform::ParticleEffect>();
        popup->imageReward = Element("Image", {100.0f, 100.0f}, {0.0f, 0.0f}, &reward)
                                 .gameObject()
                                 .AddComponent<Platform::Image>();
        popup->clampButton = AddButton("Claim", rect);
        popup->saveTimeButton = AddButton("ClaimByVideo", rect);
        popup->selectButton = AddButton("Use", rect);
    }

    void BuildBar()
    {
        Platform::RectTransform& bar = Element("GiftBar", {600.0f, 80.0f}, {0.0f, -600.0f});
        // The bar stays off while its component is wired. Switching it on in the last line enables
        // UIReward only when the fields below point to their parts.
        bar.gameObject().SetActive(false);
        reward = bar.gameObject().AddComponent<UIReward>();
        Platform::RectTransform& giftIcon = Element("GiftIcon", {80.0f, 80.0f}, {0.0f, 0.0f}, &bar);
        reward->giftAnimator = giftIcon.gameObject().AddComponent<Platform::Animator>();
        reward->giftTrasform = &giftIcon.gameObject().transform();
        reward->sliderProcess = Element("Slider", {500.0f, 40.0f}, {0.0f, 0.0f}, &bar)
                                    .gameObject()
                                    .AddComponent<Platform::Slider>();
        reward->processStatus = Label("Status", &bar);
        reward->clampButton = AddButton("BarClaim", &bar);
        reward->saveTimeButton = AddButton("BarClaimByVideo", &bar);
        bar.gameObject().SetActive(true);
    }

    // The catalogues and their combined list as the data load leaves them.
    void Catalogues(const std::vector<std::shared_ptr<BalloonData>>& balloons,
                    const std::vector<std::shared_ptr<CharacterData>>& characters)
    {
        auto balloonList = std::make_shared<::BalloonDatas>();
        balloonList->list = balloons;
        auto characterList = std::make_shared<::CharacterDatas>();
        characterList->list = characters;
        DataManager::SetBalloonDatas(balloonList);
        DataManager::SetCharacterDatas(characterList);
        // This is a reference to the shared list, so it is emptied first; a second call replaces
        // the items instead of adding to them. The list shares its items with the two catalogues,
        // so an unlock shows in both. Two balloons and one character take the places 0, 1 and 2.
        std::vector<std::shared_ptr<ItemData>>& items = DataManager::ItemDatas();
        items.clear();
        for (const auto& balloon : balloons)
        {
            // Item leaves the type unset, so it is filled in here, before the item joins the
            // combined list.
            balloon->type = ItemType::Balloon;
            items.push_back(balloon);
        }
        for (const auto& character : characters)
        {
            character->type = ItemType::Character;
            items.push_back(character);
        }
    }
    // Makes one item whose name equals its id. Price and unlocked state are independent, so a test
    // can have a priced item that is already owned.
    template <typename T>
    static std::shared_ptr<T> Item(const std::string& id, UnlockType type, int price, bool unlocked)
    {
        auto item = std::make_shared<T>();
        item->id = id;
        item->name = id;
        item->unlockType = type;
        item->unlockPrice = price;
        item->isUnlocked = unlocked;
        return item;
    }
    void Stars(int total) { DataManager::UserData()->SetTotalStar(total); }

    // The rewarded video is ready and the SDK grants it at once when shown.
    void GrantVideos()
    {
        // The flag answers code that asks later, while the event tells code that is already
        // listening. Both are set so that they agree.
        services.ads->rewardedAvailable = true;
        services.ads->events.rewardedAvailabilityChanged.Raise(true);
        services.ads->onShowRewarded = [this](const std::string& placement)
        {
            // The placement is copied into the answer because the reference passed to the handler
            // lasts only for that call.
            services.ads->Respond(Answer::AtOnce,
                                  [this, placement]
                                  {
                                      // The grant is raised before the close, so code that looks
                                      // for the reward when the video closes finds it already
                                      // given.
                                      services.ads->events.rewardedGranted.Raise(placement);
                                      services.ads->events.rewardedClosed.Raise();
                                  });
        };
    }

    // The sound was played: a source made for its clip, or, where the
    // built-in sounds are not found, the warning that names it.
    bool Played(const std::string& sound)
    {
        // For a sound named "x" this looks for an object called "TempAudio - x" or for "[x]" in
        // the captured log.
        return scene().Find("TempAudio - " + sound) != nullptr || logs.Contains("[" + sound + "]");
    }

    // Looks at the whole chain of parents, so a button inside a hidden canvas counts as inactive
    // even if its own switch is on.
    static bool Active(const Platform::Component* part) { return part->gameObject().activeInHierarchy(); }
    // The same test for parts kept as handles. The handle is followed without a check, so it must
    // point to a part.
    template <typename T> static bool Active(const Platform::Handle<T>& part)
    {
        return part->gameObject().activeInHierarchy();
    }

    // Static, because the network provider captures nothing. It keeps its value from test to test,
    // which is why SetUp sets it to true again.
    static inline bool online = true;
    // The sound manager's and the ad code's lines, read where a test needs them.
    LogCapture logs;
    // Created with the fixture, before SetUp runs, so the path is there when the data folder is
    // pointed at it.
    TempFolder folder;
    FakeAdsAndGames services;
    // These three belong to the scene's objects. The fixture only points to them and must not
    // delete them.
    AdsManager* ads = nullptr;
    PopupReward* popup = nullptr;
    UIReward* reward = nullptr;
    // Every toast text in the order shown, whatever its type.
    std::vector<std::string> notices;
    Platform::EventId shownId = 0;
};

} // namespace TestSupport
