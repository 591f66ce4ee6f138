/*
 * Plays sound effects on a headless audio device and checks which source each one lands on: one of
 * ten pooled sources, or a temporary child object once the pool is busy or was never filled. The
 * clip map and the pool are static, so the fixture empties them around the tests. Most tests call
 * Build, which sets the manager's fields and then loads the scene, and afterwards count the
 * playing pooled sources or look up temporaries by name. One test needs no scene and checks the
 * sound resources themselves.
 */
#include "music/MusicManager.h"
#include "music/SoundManager.h"
#include "platform/audio/AudioResources.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Platform;

namespace
{

class SoundManagerTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        Audio::SetDevice(std::make_shared<HeadlessAudioDevice>());
        SoundManager::allSounds.clear();
        SoundManager::soundObjList.clear();
    }
    void TearDown() override
    {
        // The pool is static, while its objects belong to this test's scene. Emptied here, it
        // keeps no entries for objects that are gone when the next test starts.
        SoundManager::soundObjList.clear();
        Audio::SetDevice(nullptr);
    }

    SoundManager& Build(bool loadAll = true, bool withToggle = true)
    {
        auto& object = scene().CreateObject("Sound");
        manager = object.AddComponent<SoundManager>();
        // The fields must be set before engine.Load(), since loading the sounds and playing the
        // intro happen there. Replacing soundIntro keeps the intro off the pool, so the tests
        // start counting from zero playing sources.
        manager->loadAllSoundsAtStart = loadAll;
        manager->soundIntro = "";
        if (withToggle)
        {
            auto& toggleObject = scene().CreateObject("SoundToggle");
            toggleObject.AddComponent<Platform::Toggle>();
            toggle = toggleObject.AddComponent<UIToggle>();
            manager->soundToggle = Handle<UIToggle>(toggle);
        }
        engine.Load();
        return *manager;
    }

    int PlayingPooled() const
    {
        int playing = 0;
        for (const auto& pooled : SoundManager::soundObjList)
        {
            playing += pooled.aSource && pooled.aSource->isPlaying() ? 1 : 0;
        }
        return playing;
    }

    // Looks only at direct children of the manager, so Build must have run. An object marked for
    // destruction can still be listed as a child, hence the isDestroying() check.
    std::vector<GameObject*> Temporaries(const std::string& name) const
    {
        std::vector<GameObject*> found;
        for (std::size_t i = 0; i < manager->gameObject().childCount(); ++i)
        {
            GameObject& child = manager->gameObject().GetChild(i);
            if (child.name() == name && !child.isDestroying())
            {
                found.push_back(&child);
            }
        }
        return found;
    }

    SoundManager* manager = nullptr;
    UIToggle* toggle = nullptr;
};

} // namespace

TEST(SoundEffects, EveryNameTheGamePlaysIsAmongTheBuiltInSounds)
{
    // The list is kept by hand: a new effect is covered only once its name is added here.
    const std::vector<std::string> names = {
        "sfx_intro",
        "sfx_click",
        "sfx_open",
        "sfx_chewing",
        "sfx_sad",
        "sfx_greeting",
        "sfx_bombexplode",
        "sfx_unlock",
        "sfx_crowd_oohs_01",
        "sfx_crowd_oohs_02",
        "sfx_crowd_oohs_03",
        "sfx_crowd_oohs_04",
        "sfx_crowd_oohs_05",
        "sfx_crowd_applause_01",
        "sfx_crowd_applause_02",
        "sfx_crowd_applause_03",
        "sfx_timer_0",
        "sfx_timer_1",
        "sfx_score_loop",
        "sfx_score_stop",
        "sfx_score_count",
        "sfx_score_complete",
        "sfx_score_best",
    };
    for (const auto& name : names)
    {
        const auto clip = AudioResources::Load("Sounds/" + name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_GT(clip->length, 0.01f) << name;
        EXPECT_LT(clip->length, 5.0f) << name;
        std::vector<float> samples(static_cast<std::size_t>(clip->samples));
        ASSERT_TRUE(clip->GetData(samples, 0));
        // The peak is the largest absolute sample. A file that loads with a proper length but
        // holds silence would pass the other checks and fails on this one.
        float peak = 0.0f;
        for (float value : samples)
        {
            peak = std::max(peak, std::abs(value));
        }
        EXPECT_GT(peak, 0.05f) << name << " is silent";
        EXPECT_LE(peak, 1.0f) << name;
    }
}

TEST_F(SoundManagerTest, TenPooledSourcesThenATemporaryOneThatGoesAfterTheClip)
{
    Build();
    ASSERT_EQ(SoundManager::soundObjList.size(), 10u);
    EXPECT_EQ(SoundManager::soundObjList[0].obj->transform().parent(), &manager->transform());
    // No frame passes between the calls, so none of the ten sources can finish and be reused; the
    // eleventh call finds the whole pool busy.
    for (int i = 0; i < 10; ++i)
    {
        SoundManager::Play("sfx_click");
    }
    EXPECT_EQ(PlayingPooled(), 10);
    EXPECT_TRUE(Temporaries("TempAudio - sfx_click").empty());

    SoundManager::Play("sfx_click");
    const auto temporaries = Temporaries("TempAudio - sfx_click");
    ASSERT_EQ(temporaries.size(), 1u);
    EXPECT_TRUE(temporaries[0]->GetComponent<AudioSource>()->isPlaying());
    const float length = SoundManager::allSounds.at("sfx_click")->length;
    // Rounded up to whole frames at 60 a second: a clip of 0.21 s gives 12.6, so 13. The temporary
    // object must still be there after 12 frames and gone after 14.
    const int lengthFrames = static_cast<int>(std::ceil(length * 60.0f));
    Frames(lengthFrames - 1);
    EXPECT_EQ(Temporaries("TempAudio - sfx_click").size(), 1u);
    Frames(2);
    EXPECT_TRUE(Temporaries("TempAudio - sfx_click").empty());
    // Once the pool's effects have ended the pool serves again.
    EXPECT_EQ(PlayingPooled(), 0);
    SoundManager::Play("sfx_open");
    EXPECT_EQ(PlayingPooled(), 1);
    EXPECT_TRUE(Temporaries("TempAudio - sfx_open").empty());
}

TEST_F(SoundManagerTest, ToggleSilencesAndSwitchingOnClicks)
{
    Build();
    toggle->SetIsOn(false);
    SoundManager::Play("sfx_unlock");
    EXPECT_EQ(PlayingPooled(), 0);
    toggle->SetIsOn(true);
    // No Play call came after switching on, so the one playing source was started by the toggle
    // itself.
    EXPECT_EQ(PlayingPooled(), 1);
    EXPECT_EQ(SoundManager::soundObjList[0].aSource->isPlaying(), true);
    SoundManager::Play("");
    EXPECT_EQ(PlayingPooled(), 1);
}

TEST_F(SoundManagerTest, WithoutAToggleItPlaysAndWarnsOnce)
{
    // Set up before Build, because the warning about the toggle is written while the scene loads.
    TestSupport::LogCapture log;
    Build(true, false);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[SoundManager]  soundToggle NULL"));
    SoundManager::Play("sfx_sad");
    EXPECT_EQ(PlayingPooled(), 1);
}

TEST_F(SoundManagerTest, MissingSoundWarnsOnEveryCall)
{
    Build();
    TestSupport::LogCapture log;
    SoundManager::Play("sfx_nothing");
    SoundManager::Play("sfx_nothing");
    int warnings = 0;
    for (const auto& entry : log.Entries())
    {
        warnings +=
            entry.message.find("There is no sound file with the name [sfx_nothing]") != std::string::npos;
    }
    EXPECT_EQ(warnings, 2);
    // A failed name leaves no entry in the map, not even an empty one, so the second call searches
    // again and warns again.
    EXPECT_EQ(SoundManager::allSounds.count("sfx_nothing"), 0u);
}

TEST_F(SoundManagerTest, WithoutLoadingAtStartClipsLoadOnUseOnTemporarySources)
{
    Build(false);
    EXPECT_TRUE(SoundManager::allSounds.empty());
    // Without loading at the start there is no pool either, so both calls get a temporary object.
    // The map ends with one clip, which the second call shares.
    EXPECT_TRUE(SoundManager::soundObjList.empty());
    SoundManager::Play("sfx_timer_0");
    SoundManager::Play("sfx_timer_0");
    EXPECT_EQ(SoundManager::allSounds.size(), 1u);
    EXPECT_EQ(Temporaries("TempAudio - sfx_timer_0").size(), 2u);
}

TEST_F(SoundManagerTest, IntroPlaysBeforeTheFirstFrameWhenSoundAndMusicAreOn)
{
    // Build is not used because it replaces soundIntro; here the component keeps its own. No frame
    // is stepped either, so the playing source was started during engine.Load().
    auto& object = scene().CreateObject("Sound");
    manager = object.AddComponent<SoundManager>();
    engine.Load();
    EXPECT_EQ(PlayingPooled(), 1);
    EXPECT_EQ(SoundManager::soundObjList[0].aSource->isPlaying(), true);
}

TEST_F(SoundManagerTest, WrongFolderIsReported)
{
    TestSupport::LogCapture log;
    // With loading at the start switched off, the error can only come from the direct call below.
    Build(false);
    SoundManager::LoadAllSounds("NoSuchFolder");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadAllSounds] NoSuchFolder is not correct!?"));
}
