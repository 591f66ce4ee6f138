#pragma once
// A scene with the ad front door and both network helpers on one object, a
// game state manager, a profile and configuration, the recording ad SDK and
// a switchable network. Optionally the music object with its toggle.
#include "data/DataManager.h"
#include "data/GameData.h"
#include "gameplay/GameStateManager.h"
#include "music/MusicManager.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/io/DataFolder.h"
#include "platform/net/Network.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/ui/Toggle.h"
#include "services/AdsManager.h"
#include "services/IronHelper.h"
#include "services/MaxHelper.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FakeAdsAndGames.h"
#include "tests/support/TempFolder.h"
#include "ui/UIToggle.h"

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

namespace TestSupport
{

class AdsScene : public EngineFixture
{
protected:
    using Clock = AdsManager::Clock;

    void SetUp() override
    {
        Platform::DataFolder::SetPath(folder.Path());
        AdsManager::ResetStatics();
        now = Clock::time_point(std::chrono::hours(24 * 365 * 50));
        AdsManager::clock = []
        {
            return now;
        };
        online = true;
        Platform::Network::SetReachabilityProvider(
            [] {
                return online ? Platform::NetworkReachability::LocalNetwork
                              : Platform::NetworkReachability::None;
            });
        DataManager::gameData = std::make_shared<GameData>();
        GameStateManager::isBusy = false;
        mainThread = std::this_thread::get_id();
    }

    void TearDown() override
    {
        Platform::MainThreadDispatcher::Clear();
        Platform::Network::SetReachabilityProvider({});
        DataManager::gameData = nullptr;
        AdsManager::ResetStatics();
        GameStateManager::isBusy = false;
        Platform::Audio::SetDevice(nullptr);
        Platform::DataFolder::SetPath({});
    }

    // The ads object (front door and helpers) and a game state manager,
    // loaded, so the chosen network is initialised before the first frame.
    void Build(AdMobile network, bool withHelpers = true,
               const std::function<void(AdsManager&)>& configure = {})
    {
        auto& game = scene().CreateObject("Game");
        game.AddComponent<GameStateManager>();
        auto& ads = scene().CreateObject("Ads");
        manager = ads.AddComponent<AdsManager>();
        manager->adNetWork = network;
        if (withHelpers)
        {
            ads.AddComponent<IronHelper>();
            ads.AddComponent<MaxHelper>();
        }
        if (configure)
        {
            configure(*manager);
        }
        engine.Load();
    }

    // The music object playing at its ceiling, with its toggle in state on.
    void BuildMusic(bool on)
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        auto& toggleObject = scene().CreateObject("MusicToggle");
        toggle = toggleObject.AddComponent<Platform::Toggle>();
        toggle->SetIsOnWithoutNotify(on);
        auto* wrapper = toggleObject.AddComponent<UIToggle>();
        wrapper->autoSaveLoad = false;
        auto& music = scene().CreateObject("Music");
        source = music.AddComponent<Platform::AudioSource>();
        auto* player = music.AddComponent<MusicManager>();
        player->musicToggle = Platform::Handle<UIToggle>(wrapper);
        player->audioSourceReal = Platform::Handle<Platform::AudioSource>(source);
        source->SetVolume(on ? player->maxVolume : 0.0f);
    }

    // A callback that records each answer and the thread it came on.
    AdCallback Record()
    {
        return [this](AdEvent code)
        {
            answers.push_back(code);
            answerThreads.push_back(std::this_thread::get_id());
        };
    }

    // Frames until an answer arrives (at most limit), or -1.
    int FramesUntilAnswer(int limit)
    {
        const std::size_t before = answers.size();
        for (int i = 1; i <= limit; ++i)
        {
            Frames(1);
            if (answers.size() > before)
            {
                return i;
            }
        }
        return -1;
    }

    static inline Clock::time_point now;
    static inline bool online = true;

    TempFolder folder;
    FakeAdsAndGames services;
    AdsManager* manager = nullptr;
    Platform::Toggle* toggle = nullptr;
    Platform::AudioSource* source = nullptr;
    std::vector<AdEvent> answers;
    std::vector<std::thread::id> answerThreads;
    std::thread::id mainThread;
};

} // namespace TestSupport
