#pragma once
// The scene start-up and the launch rewards run in: the gift popup scene
// (RewardScene) plus the recording remote services with their wrapper, the
// analytics component, the data manager over a small catalogue, the message
// popup, a splash and a main screen, and the screen flow's manager, built
// inactive so a test sets it up and then starts it (Start).
//
// The local clock is exact: it reads the frame count, 1/60 s a frame, plus
// `jump`, by which a test makes a step look slow. The engine's random source
// is seeded by the headless backend.
#include "data/DataManager.h"
#include "data/DateTimeConverter.h"
#include "data/FileExtend.h"
#include "data/GameDataRecords.h"
#include "foundation/DebugMode.h"
#include "gameplay/GameStateManager.h"
#include "platform/io/Preferences.h"
#include "platform/io/Shell.h"
#include "platform/scene/Time.h"
#include "screens/GameUIManager.h"
#include "services/AnalyticsManager.h"
#include "services/FirebaseHelper.h"
#include "services/GPGSManager.h"
#include "tests/screens/RewardScene.h"
#include "tests/support/FakeServices.h"
#include "ui/PopupMes.h"
#include "ui/UIToggle.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

class StartupScene : public RewardScene
{
protected:
    using Nav = UIAnimation::NavigationType;
    using Type = UIAnimation::Type;

    void SetUp() override
    {
        RewardScene::SetUp();
        Platform::Preferences::DeleteAll();
        DataManager::gameData = nullptr;
        DataManager::IsFirstTime = false;
        FirebaseHelper::defaultRemoteConfig.clear();
        FirebaseHelper::firebaseMessage.Set(nullptr);
        DateTimeConverter::clock = [this]
        {
            return base + jump +
                   std::chrono::nanoseconds(Platform::Time::frameCount() * 1'000'000'000LL / 60);
        };
        UIVibrate::vibrations = 0;
        // What the game hands to the desktop's opener, recorded instead.
        Platform::Shell::SetOpener(
            [this](const std::string& target)
            {
                opened.push_back(target);
                return true;
            });
        remote = std::make_unique<FakeServices>();

        auto& servicesObject = scene().CreateObject("Services");
        servicesObject.AddComponent<FirebaseHelper>();
        servicesObject.AddComponent<AnalyticsManager>();
        servicesObject.AddComponent<GPGSManager>();
        data = servicesObject.AddComponent<DataManager>();
        data->loadOnStart = false;
        data->configData = std::make_shared<ConfigData>();
        // As the built-in asset sets it: this build is not asked to update.
        data->configData->config->suggestUpdateVersion = UIManager::BundleVersion();
        data->stageDatas = std::make_shared<StageDatas>();
        for (int i = 0; i < 5; ++i)
        {
            data->stageDatas->list.push_back(Stage("stage" + std::to_string(i), i));
        }
        data->characterDatas = std::make_shared<CharacterDatas>();
        data->characterDatas->list.push_back(Item<CharacterData>("runner", UnlockType::Free, 0, true));
        data->balloonDatas = std::make_shared<BalloonDatas>();
        data->balloonDatas->list.push_back(Item<BalloonData>("red", UnlockType::Free, 0, true));
        data->themeDatas = std::make_shared<ThemeDatas>();
        data->themeDatas->list.push_back(Item<ThemeData>("day", UnlockType::Free, 0, true));

        BuildMessagePopup();
        // The settings' vibration switch, on.
        auto& vibrate = scene().CreateObject("Vibrate");
        vibrate.AddComponent<Platform::Toggle>()->SetIsOnWithoutNotify(true);
        vibrate.AddComponent<UIVibrate>()->autoSaveLoad = false;
        splash = &Panel("Splash", Nav::None, Type::FadeIn, Type::FadeOut);
        mainScreen = &Panel("MainScreen", Nav::Screen, Type::FadeIn, Type::FadeOut);
        game = &scene().CreateObject("GameUIManager");
        game->SetActive(false);
        manager = game->AddComponent<GameUIManager>();
        manager->splashScreen = splash;
        manager->mainScreen = mainScreen;
        recorder = GameStateManager::OnStateChanged.Add([this](GameState current, GameState)
                                                        { states.push_back(current); });
    }

    void TearDown() override
    {
        GameStateManager::OnStateChanged.Remove(recorder);
        Platform::Shell::SetOpener({});
        FirebaseHelper::defaultRemoteConfig.clear();
        FirebaseHelper::firebaseMessage.Set(nullptr);
        DateTimeConverter::clock = nullptr;
        DebugMode::SetIsDebugMode(false);
        DataManager::IsFirstTime = false;
        RewardScene::TearDown();
    }

    static std::shared_ptr<StageData> Stage(const std::string& id, int index,
                                            UnlockType type = UnlockType::Coin)
    {
        auto stage = std::make_shared<StageData>();
        stage->id = id;
        stage->name = "Song " + id;
        stage->index = index;
        stage->unlockType = type;
        stage->unlockPrice = 100;
        stage->isUnlocked = index == 0;
        return stage;
    }

    void BuildMessagePopup()
    {
        UIAnimation& panel = Panel("PopupMes", Nav::Popup, Type::FadeIn, Type::FadeOut);
        Platform::RectTransform* rect = panel.rectTransform;
        message = panel.gameObject().AddComponent<PopupMes>();
        message->anim = &panel;
        message->title = Label("MesTitle", rect);
        message->message = Label("MesMessage", rect);
        message->confirmButton = AddButton("MesConfirm", rect);
        message->confirmButtonContent =
            Label("MesConfirmText", message->confirmButton->GetComponent<Platform::RectTransform>());
        message->cancelButton = AddButton("MesCancel", rect);
        message->cancelButtonContent =
            Label("MesCancelText", message->cancelButton->GetComponent<Platform::RectTransform>());
    }

    // A returning player: a save file whose profile has played before.
    void SaveReturningPlayer(const std::string& group = "B")
    {
        GameData saved;
        saved.user->SetTotalTimePlay(120);
        saved.user->SetABTesting(group);
        saved.user->SetVersionInstall(1801010000);
        ASSERT_TRUE(FileExtend::SaveData("GameData", saved));
    }

    // Starts the manager: its creation hook now, its first frame next.
    void Start()
    {
        splash->Show();
        Frames(30);
        ASSERT_EQ(splash->Status(), UIAnimStatus::IsShow);
        game->SetActive(true);
        created = Platform::Time::frameCount();
    }

    // Frames since the creation hook.
    std::int64_t SinceCreation() const { return Platform::Time::frameCount() - created; }

    // Steps frames until the main screen starts to show (at most limit);
    // the frames since the creation hook then, or -1.
    std::int64_t UntilMainScreenShows(int limit = 2000)
    {
        for (int i = 0; i < limit; ++i)
        {
            if (mainScreen->Status() != UIAnimStatus::IsHide)
            {
                return SinceCreation();
            }
            Frames(1);
        }
        return -1;
    }

    // The engine analytics events sent so far whose names start with prefix.
    std::vector<std::string> Sent(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& name : services.analytics->Names())
        {
            if (name.rfind(prefix, 0) == 0)
            {
                found.push_back(name);
            }
        }
        return found;
    }
    // The open sources reported (the open event waits up to 5 s for the SDK).
    std::vector<std::string> OpenSources()
    {
        Frames(310);
        std::vector<std::string> found;
        for (const std::string& name : Sent("open_"))
        {
            found.push_back(name.substr(5));
        }
        return found;
    }
    int Saves() const
    {
        int count = 0;
        for (const LogEntry& entry : logs.Entries())
        {
            count += entry.message.rfind("SaveData in ", 0) == 0 ? 1 : 0;
        }
        return count;
    }

    DateTimeConverter::TimePoint base = DateTimeConverter::ToDateTime("2026-06-01 20:00:00");
    std::chrono::nanoseconds jump{0};
    DataManager* data = nullptr;
    PopupMes* message = nullptr;
    UIAnimation* splash = nullptr;
    UIAnimation* mainScreen = nullptr;
    Platform::GameObject* game = nullptr;
    GameUIManager* manager = nullptr;
    std::int64_t created = 0;
    Platform::EventId recorder = 0;
    std::vector<GameState> states;
    std::vector<std::string> opened;
};

} // namespace TestSupport
