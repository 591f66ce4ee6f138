#pragma once
// The stage list as the main screen holds it: the list panel with its
// snapping list (cards 300 high, centred at the world origin, placed in a
// column every frame as the content's layout would), the card template
// (a main button, a first child "Content" with the name, description and
// status texts and three on-beat parts), the badge, a toast whose texts are
// recorded, the state manager, the remote services recording the song
// events, and a profile with a stage catalogue of the test's choosing.
#include "data/DataManager.h"
#include "data/GameData.h"
#include "foundation/DebugMode.h"
#include "gameplay/GameStateManager.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/tween/Tween.h"
#include "platform/ui/ScrollView.h"
#include "screens/PopupStage.h"
#include "screens/StageUI.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/ui/UIFixture.h"
#include "ui/UIScrollSnap.h"
#include "ui/UIToast.h"

#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

// Places the content's children in a column from the top, one card height
// apart, every frame: item i at local y -(h i + h / 2).
class CardColumn : public Platform::Component
{
public:
    Platform::RectTransform* content = nullptr;
    float height = 300.0f;

    void Place()
    {
        for (std::size_t i = 0; content != nullptr && i < content->gameObject().childCount(); ++i)
        {
            Platform::GameObject& child = content->gameObject().GetChild(i);
            child.transform().SetLocalPosition(
                Platform::Vector3(0.0f, -(height * static_cast<float>(i) + height / 2.0f), 0.0f));
        }
    }

protected:
    void OnFrame() override { Place(); }
};

class StageListScene : public UIRootFixture
{
protected:
    static constexpr float CardHeight = 300.0f;

    void SetUp() override
    {
        Platform::DataFolder::SetPath(folder.Path());
        Platform::Preferences::DeleteAll();
        DebugMode::SetIsDebugMode(false);
        DataManager::gameData = std::make_shared<GameData>();
        GameStateManager::isBusy = false;
        ReadyRemoteServices();
        scene().CreateObject("Game").AddComponent<GameStateManager>();
        BuildToast();
        shownId =
            UIToast::OnShown.Add([this](const std::string& text, ToastType) { toasts.push_back(text); });
    }

    void TearDown() override
    {
        UIToast::OnShown.Remove(shownId);
        Platform::Tweens::Kill("SongImpression");
        Platform::MainThreadDispatcher::Clear();
        DataManager::Clear();
        DataManager::gameData = nullptr;
        GameStateManager::isBusy = false;
        Platform::Preferences::DeleteAll();
        Platform::DataFolder::SetPath({});
    }

    Platform::Text* Label(const std::string& name, Platform::GameObject& parent)
    {
        Platform::GameObject& object = scene().CreateObject(name, &parent);
        object.AddComponent<Platform::RectTransform>();
        return object.AddComponent<Platform::Text>();
    }

    // The catalogue the profile loaded; the list is built from it by the
    // test (InitData).
    void Catalogue(const std::vector<std::shared_ptr<StageData>>& stages)
    {
        auto catalogue = std::make_shared<StageDatas>();
        catalogue->list = stages;
        catalogue->UpdateIndex();
        DataManager::SetStageDatas(catalogue);
    }

    static std::shared_ptr<StageData> Stage(const std::string& id, UnlockType type, bool unlocked,
                                            int count = 1, int price = 1, int paid = 0)
    {
        auto stage = std::make_shared<StageData>();
        stage->id = id;
        stage->name = id;
        stage->unlockType = type;
        stage->isUnlocked = unlocked;
        stage->count = count;
        stage->unlockPrice = price;
        stage->unlockPay = paid;
        return stage;
    }

    void BuildList()
    {
        Platform::GameObject& stageList = scene().CreateObject("StageList");
        stageList.AddComponent<Platform::RectTransform>();
        Platform::GameObject& panel = scene().CreateObject("ListPanel", &stageList);
        panel.AddComponent<Platform::RectTransform>();
        panel.AddComponent<Platform::CanvasGroup>();
        anim = panel.AddComponent<UIAnimation>();
        // Shown from the start and kept on between a tab's hide and show.
        anim->hideAtStart = false;
        anim->hideAtEnd = false;
        anim->animationAtStart = true;
        anim->navigation = UIAnimation::NavigationType::None;
        anim->animationIn = UIAnimation::Type::FadeIn;
        anim->animationOut = UIAnimation::Type::FadeOut;

        Platform::GameObject& root = scene().CreateObject("List", &panel);
        root.AddComponent<Platform::RectTransform>();
        scroll = root.AddComponent<Platform::ScrollView>();
        scroll->movementType = Platform::ScrollView::MovementType::Unrestricted;
        scroll->inertia = false;
        Platform::GameObject& contentObject = scene().CreateObject("Content", &root);
        content = contentObject.AddComponent<Platform::RectTransform>();
        // The first card's place at the centre, where the scene leaves it.
        content->SetAnchoredPosition(Platform::Vector2(0.0f, CardHeight / 2.0f));
        scroll->content = content;
        auto* column = contentObject.AddComponent<CardColumn>();
        column->content = content;
        column->height = CardHeight;
        Platform::GameObject& centre = scene().CreateObject("Center", &root);

        Platform::GameObject& card = scene().CreateObject("Card", &stageList);
        card.AddComponent<Platform::RectTransform>()->SetSizeDelta(Platform::Vector2(800.0f, CardHeight));
        card.AddComponent<Platform::Image>();
        auto* button = card.AddComponent<Platform::Button>();
        Platform::GameObject& cardContent = scene().CreateObject("Content", &card);
        cardContent.AddComponent<Platform::RectTransform>();
        cardContent.AddComponent<Platform::CanvasGroup>();
        auto* cardUI = card.AddComponent<StageUI>();
        cardUI->button = button;
        cardUI->nameInfo = Label("Name", cardContent);
        cardUI->descriptionInfo = Label("Description", cardContent);
        cardUI->statusInfo = Label("Status", cardContent);
        // The price rows the card writes its cost texts through.
        const auto row = [&](const std::string& name, Platform::Handle<Platform::Button>& rowButton,
                             Platform::Handle<Platform::Text>& price)
        {
            Platform::GameObject& object = scene().CreateObject(name, &cardContent);
            object.AddComponent<Platform::RectTransform>();
            object.AddComponent<Platform::Image>();
            rowButton = object.AddComponent<Platform::Button>();
            price = Label(name + "Price", object);
        };
        row("UnlockCoin", cardUI->buttonUnlockCoin, cardUI->buttonUnlockCoinPrice);
        row("UnlockAds", cardUI->buttonUnlockAds, cardUI->buttonUnlockAdsPrice);
        row("UnlockStar", cardUI->buttonUnlockStar, cardUI->buttonUnlockStarPrice);
        row("UnlockLevel", cardUI->buttonUnlockLevel, cardUI->buttonUnlockLevelPrice);
        row("LocalSong", cardUI->buttonLocalSong, cardUI->buttonLocalSongPrice);
        for (int i = 0; i < 3; ++i)
        {
            Platform::GameObject& part = scene().CreateObject("Beat" + std::to_string(i), &cardContent);
            cardUI->onBeatTransform.push_back(part.AddComponent<Platform::RectTransform>());
        }

        list = root.AddComponent<UIScrollSnapVertical>();
        list->item = &card;
        list->contentRect = content;
        list->itemHeight = CardHeight;
        list->centerTransform = centre.AddComponent<Platform::RectTransform>();
        badge = &scene().CreateObject("Notice", &stageList);

        popup = stageList.AddComponent<PopupStage>();
        popup->anim = anim;
        popup->scrollView = list;
        popup->notice = badge;
        list->onChangedEvent.Bind([this](int) { popup->CheckToPlayMusic(); });
    }

    // Builds the list and runs the frames of its build and first fill.
    void Build(const std::vector<std::shared_ptr<StageData>>& stages)
    {
        Catalogue(stages);
        BuildList();
        popup->InitData();
        Settle();
    }

    // Frames until no build, fill or glide runs (at most limit).
    void Settle(int limit = 400)
    {
        for (int i = 0; i < limit; ++i)
        {
            Frames(1);
            if (!popup->doInit.IsRunning() && !popup->doFillData.IsRunning() && !list->isChanging)
            {
                Frames(2);
                if (!list->isChanging)
                {
                    return;
                }
            }
        }
    }

    // The ids of the cards in list order ("" for the own-song slot).
    std::vector<std::string> CardIds() const
    {
        std::vector<std::string> ids;
        for (const auto& card : popup->objList)
        {
            ids.push_back(card && card.Get()->data ? card.Get()->data->id : "<none>");
        }
        return ids;
    }
    // The ids of the list's children, in child order.
    std::vector<std::string> ChildIds() const
    {
        std::vector<std::string> ids;
        for (std::size_t i = 0; i < content->gameObject().childCount(); ++i)
        {
            auto* card = content->gameObject().GetChild(i).GetComponent<StageUI>();
            ids.push_back(card && card->data ? card->data->id : "<none>");
        }
        return ids;
    }
    // The ids of the filtered catalogue, in order.
    std::vector<std::string> CatalogueIds(UnlockType filter = UnlockType::All) const
    {
        std::vector<std::string> ids;
        for (const auto& stage : DataManager::StageDatas()->list)
        {
            if (filter == UnlockType::All || stage->unlockType == filter)
            {
                ids.push_back(stage->id);
            }
        }
        return ids;
    }
    StageUI* Card(int i) const { return popup->objList.at(static_cast<std::size_t>(i)).Get(); }

    // The song events sent, as "event song_id".
    std::vector<std::string> SongEvents() const
    {
        std::vector<std::string> sent;
        for (const auto& event : remote->analytics->Events())
        {
            if (event.name.rfind("song_", 0) == 0)
            {
                const std::string* id = nullptr;
                for (const auto& [key, value] : event.parameters)
                {
                    if (key == "song_id")
                    {
                        id = std::get_if<std::string>(&value);
                    }
                }
                sent.push_back(event.name + " " + (id != nullptr ? *id : std::string("?")));
            }
        }
        return sent;
    }

    LogCapture logs;
    TempFolder folder;
    UIAnimation* anim = nullptr;
    Platform::ScrollView* scroll = nullptr;
    Platform::RectTransform* content = nullptr;
    UIScrollSnapVertical* list = nullptr;
    Platform::GameObject* badge = nullptr;
    PopupStage* popup = nullptr;
    std::vector<std::string> toasts;
    Platform::EventId shownId = 0;
};

} // namespace TestSupport
