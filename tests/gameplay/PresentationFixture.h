#pragma once
// A small gameplay scene for the presentation tests: the game state, the
// sound effects (every name the presentation plays, as short silent clips),
// and a core with its player.
#include "gameplay/GameCoreManager.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/PlayerManager.h"
#include "music/SoundManager.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "tests/support/EngineFixture.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport
{

class PresentationFixture : public EngineFixture
{
protected:
    PresentationFixture()
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        SoundManager::allSounds.clear();
        SoundManager::soundObjList.clear();
        for (const char* name : {"sfx_open", "sfx_chewing", "sfx_sad", "sfx_greeting", "sfx_bombexplode"})
        {
            SoundManager::allSounds[name] =
                std::make_shared<Platform::AudioClip>(name, 1, 8000, std::vector<float>(800, 0.0f));
        }
        scene().CreateObject("GameState").AddComponent<GameStateManager>();
        auto& sound = scene().CreateObject("Sound");
        sounds = sound.AddComponent<SoundManager>();
        sounds->loadAllSoundsAtStart = false;
        sounds->soundIntro = "";
        auto& core = scene().CreateObject("GameCore");
        coreManager = core.AddComponent<GameCoreManager>();
        player = scene().CreateObject("Player", &core).AddComponent<PlayerManager>();
        coreManager->player = player;
    }
    ~PresentationFixture() override
    {
        SoundManager::soundObjList.clear();
        SoundManager::allSounds.clear();
        Platform::Audio::SetDevice(nullptr);
    }

    // How many sounds of each name have started since the scene was built:
    // each play makes a temporary source named after its clip.
    std::map<std::string, int> SoundsStarted() const
    {
        std::map<std::string, int> started;
        const Platform::GameObject& manager = sounds->gameObject();
        for (std::size_t i = 0; i < manager.childCount(); ++i)
        {
            const std::string& name = manager.GetChild(i).name();
            const std::string prefix = "TempAudio - ";
            if (name.starts_with(prefix))
            {
                ++started[name.substr(prefix.size())];
            }
        }
        return started;
    }

    SoundManager* sounds = nullptr;
    GameCoreManager* coreManager = nullptr;
    PlayerManager* player = nullptr;
};

} // namespace TestSupport
