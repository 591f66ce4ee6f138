/*
 * Builds the gameplay scene under different catalogues and selections and checks which character,
 * balloon and theme come out of it. The choice travels from the current item of a DataManager
 * catalogue, through its prefab name, to the template of that name and on to the live copy.
 * DataManager, the audio device and the data folder are set through static calls, so they are put
 * back after use. A selection made before Build decides what is built; a theme selected afterwards
 * has to replace the live one while the scene runs.
 */
#include "data/DataAssets.h"
#include "data/DataManager.h"
#include "data/GameDataRecords.h"
#include "gameplay/BackgroundManager.h"
#include "gameplay/CharacterAnim.h"
#include "gameplay/CharacterScript.h"
#include "gameplay/GameplayScene.h"
#include "gameplay/GameplayScenery.h"
#include "gameplay/PlayerFollowController.h"
#include "gameplay/PlayerMoveController.h"
#include "platform/audio/AudioDevice.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/io/DataFolder.h"
#include "platform/io/FileSystem.h"
#include "platform/io/Resources.h"
#include "platform/nrbf/Nrbf.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using Platform::GameObject;
using Platform::Vector3;

class GameplaySceneryTest : public TestSupport::EngineFixture
{
protected:
    // The base fixture is constructed before this body runs, so its engine members already exist
    // here. Clearing DataManager gives every test a start without catalogues, which the test of
    // the default looks depends on.
    GameplaySceneryTest()
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        DataManager::Clear();
    }
    // A derived destructor body runs before the base fixture is torn down, so the static state is
    // reset while the engine still exists.
    ~GameplaySceneryTest() override
    {
        DataManager::Clear();
        Platform::Audio::SetDevice(nullptr);
    }

    // The built-in catalogues, as the data manager holds them after a load.
    void LoadCatalogues()
    {
        DataManager::SetCharacterDatas(DataAssets::LoadCharacters());
        DataManager::SetBalloonDatas(DataAssets::LoadBalloons());
        DataManager::SetThemeDatas(DataAssets::LoadThemes());
        // An ASSERT in a helper leaves only the helper. The calling test goes on after a failed
        // load, with the failure recorded.
        ASSERT_TRUE(DataManager::CharacterDatas());
        ASSERT_TRUE(DataManager::BalloonDatas());
        ASSERT_TRUE(DataManager::ThemeDatas());
    }

    // Makes the item with this id current, unlocking it first. The id is not the prefab name:
    // "star_balloon" leads to the prefab "balloons/star". An unknown id changes nothing and
    // reports nothing, so a misspelt one shows up only as a wrong name in the checks that follow.
    template <typename Catalogue> static void Select(Catalogue& catalogue, const std::string& id)
    {
        for (const auto& item : catalogue.list)
        {
            if (item->id == id)
            {
                item->isUnlocked = true;
                catalogue.SetCurrent(item);
            }
        }
    }

    // Call this after the catalogues and the selection are in place, unless the test is about a
    // later change. The scene is complete before the engine loads it. Only sceneryLayers differs
    // from the default values, so tests can compare against a fresh GameplaySceneValues.
    void Build()
    {
        GameplaySceneValues values;
        values.sceneryLayers = 0;
        made = GameplayScene::Build(scene(), values);
        engine.Load();
    }

    // Goes through the theme manager on each call, so after a theme change it gives the new
    // object. It needs a finished Build, as made.themes is dereferenced unchecked.
    GameObject* LiveTheme() const { return made.themes->currentTheme.Get(); }

    GameplayScene made;
};

TEST_F(GameplaySceneryTest, EveryCatalogueRowNamesATemplate)
{
    LoadCatalogues();
    Build();
    auto* mover = made.player->main.Get();
    auto* follower = made.player->sub.Get();
    ASSERT_NE(mover, nullptr);
    ASSERT_NE(follower, nullptr);
    // The ASSERT on each row stops the test before a missing template would be dereferenced on the
    // next line. The prefab is streamed out to tell which row failed.
    for (const auto& item : DataManager::CharacterDatas()->list)
    {
        ASSERT_TRUE(mover->characterTemplates[item->prefab]) << item->prefab;
        EXPECT_NE(mover->characterTemplates[item->prefab]->GetComponent<CharacterScript>(), nullptr);
    }
    for (const auto& item : DataManager::BalloonDatas()->list)
    {
        ASSERT_TRUE(follower->balloonTemplates[item->prefab]) << item->prefab;
        EXPECT_NE(follower->balloonTemplates[item->prefab]->GetComponent<BalloonScript>(), nullptr);
    }
    for (const auto& item : DataManager::ThemeDatas()->list)
    {
        // Themes are only checked for a template, since no script is required at their root here.
        ASSERT_TRUE(made.themes->themeTemplates[item->prefab]) << item->prefab;
    }
    // The catalogues' defaults are what is built.
    EXPECT_EQ(made.character->name(), DataManager::CurrentCharacter()->prefab);
    // A live copy bears the prefab name of its item, which is how these tests tell the looks
    // apart.
    EXPECT_EQ(made.balloon->name(), DataManager::CurrentBalloon()->prefab);
    EXPECT_EQ(LiveTheme()->name(), DataManager::CurrentTheme()->prefab);
    // The skins are wired to the player: its rope anchors, its colliders.
    EXPECT_EQ(made.player->ropeCharacterTf.Get(),
              made.character->GetComponent<CharacterScript>()->RopeTransform.Get());
    EXPECT_TRUE(made.character->CompareTag("Player"));
    EXPECT_TRUE(made.balloon->CompareTag("PlayerSub"));
    // Both sides are shared pointers, so this asks for the very item of the catalogue and not for
    // one with equal contents.
    EXPECT_EQ(made.character->GetComponent<CharacterScript>()->currentData, DataManager::CurrentCharacter());
}

TEST_F(GameplaySceneryTest, EveryPictureOfACharacterCarriesItsLooksTint)
{
    LoadCatalogues();
    Build();
    const PlayerMoveController* move = made.player->main.Get();
    ASSERT_NE(move, nullptr);
    // The range is a member of a temporary; binding it keeps the whole temporary alive until the
    // loop ends.
    for (const SkinLook& look : GameplaySceneValues{}.characters)
    {
        const auto found = move->characterTemplates.find(look.prefab);
        ASSERT_NE(found, move->characterTemplates.end()) << look.prefab;
        // A template, not a live object. Within the loop this name hides the fixture's own made.
        Platform::GameObject* made = found->second.Get();
        ASSERT_NE(made, nullptr) << look.prefab;
        for (const Platform::SpriteRenderer* picture :
             made->GetComponentsInChildren<Platform::SpriteRenderer>())
        {
            // Only these two parts have to carry the tint. Other sprites below the template may
            // have colours of their own and are passed over.
            if (picture->gameObject().name() == "Body" || picture->gameObject().name() == "Mouth")
            {
                EXPECT_EQ(picture->color, look.tint) << look.prefab << "/" << picture->gameObject().name();
            }
        }
    }
}

TEST_F(GameplaySceneryTest, TheSelectionDecidesWhatTheNextRunBuilds)
{
    LoadCatalogues();
    // All three selections differ from what the tests without a selection expect, and they are
    // made before Build because this test is about the build itself.
    Select(*DataManager::BalloonDatas(), "star_balloon");
    Select(*DataManager::ThemeDatas(), "ocean");
    Select(*DataManager::CharacterDatas(), "robot");
    Build();
    EXPECT_EQ(made.balloon->name(), "balloons/star");
    EXPECT_EQ(LiveTheme()->name(), "themes/ocean");
    EXPECT_EQ(made.character->name(), "characters/robot");
    // The live theme's backdrop is one of the core's managers.
    bool driven = false;
    for (const auto& manager : made.core->managers)
    {
        // The cast comes first: it yields null for an empty handle as well as for another kind of
        // manager, and the short circuit then skips the dereference. The backdrop sits on a direct
        // child of the theme.
        driven = driven || (dynamic_cast<BackgroundManager*>(manager.Get()) != nullptr &&
                            manager->gameObject().parent() == LiveTheme());
    }
    EXPECT_TRUE(driven);
}

// LoadCatalogues is left out on purpose. With no current item to go by, the first entry of each
// list in GameplaySceneValues decides.
TEST_F(GameplaySceneryTest, WithoutCataloguesTheFirstLooksAreBuilt)
{
    Build();
    const GameplaySceneValues values;
    EXPECT_EQ(made.character->name(), values.characters.front().prefab);
    EXPECT_EQ(made.balloon->name(), values.balloons.front().prefab);
    EXPECT_EQ(LiveTheme()->name(), values.themes.front().prefab);
}

TEST_F(GameplaySceneryTest, WhatTheAnimatorsAreToldIsSeen)
{
    Build();
    auto* animator = made.character->GetComponent<Platform::Animator>();
    ASSERT_NE(animator, nullptr);
    GameObject* body = made.character->FindChild("Body");
    ASSERT_NE(body, nullptr);
    GameObject* mouth = body->FindChild("Mouth");
    ASSERT_NE(mouth, nullptr);

    // Idle bobs the body.
    Frames(8);
    EXPECT_EQ(animator->stateName(), "Idle");
    EXPECT_GT(body->transform().localPosition().y, 0.0f);

    // Eating opens and shuts the mouth, then it is back to Idle.
    made.player->SetPlayerState(PlayerState::EAT);
    // Six frames fall inside the eating animation and the thirty after them run past its end. A
    // change to the clip's length has to keep both true.
    Frames(6);
    EXPECT_EQ(animator->stateName(), "Eat");
    EXPECT_NE(mouth->transform().localScale(), Vector3::One());
    Frames(30);
    EXPECT_EQ(animator->stateName(), "Idle");
    // Compared exactly: the mouth must return to its full scale and not just come near it.
    EXPECT_EQ(mouth->transform().localScale(), Vector3::One());

    // The camera's framing: the main screen raises the lens in its rig.
    GameObject& lens = made.gameCamera->gameObject();
    GameStateManager::Idle(false);
    Frames(30);
    const GameplaySceneValues values;
    // Thirty frames are enough for the lens to arrive, hence the narrow tolerance. The move is
    // local to the rig, and Ready brings it back to 0.
    EXPECT_NEAR(lens.transform().localPosition().y, values.framingMain.y, 1e-4f);
    GameStateManager::Ready();
    Frames(30);
    EXPECT_NEAR(lens.transform().localPosition().y, 0.0f, 1e-4f);
}

TEST_F(GameplaySceneryTest, AThemeChangeSwapsTheLiveThemeAndTheCoreDrivesItsBackdrop)
{
    LoadCatalogues();
    Build();
    GameObject* before = LiveTheme();
    ASSERT_NE(before, nullptr);
    // Selected after Build, so the running scene has to react. The frames that follow give it time
    // to swap the theme.
    Select(*DataManager::ThemeDatas(), "neon");
    Frames(8);
    ASSERT_NE(LiveTheme(), nullptr);
    EXPECT_EQ(LiveTheme()->name(), "themes/neon");
    std::vector<GameObject*> backdrops;
    for (const auto& manager : made.core->managers)
    {
        if (dynamic_cast<BackgroundManager*>(manager.Get()) != nullptr)
        {
            backdrops.push_back(manager->gameObject().parent());
        }
    }
    // Comparing whole lists catches a backdrop of the old theme left among the managers, a new one
    // that was not added and one added twice.
    EXPECT_EQ(backdrops, std::vector<GameObject*>{LiveTheme()});
}

// The whole way from the save file: a profile that picked the star balloon
// and the ocean theme gets them in its next run.
TEST(GameplaySceneryFromSave, TheSavedSelectionIsWhatTheNextRunBuilds)
{
    // A plain TEST with two engines of its own, one after the other, so the selection has to
    // survive the end of the first.
    TestSupport::TempFolder folder;
    Platform::DataFolder::SetPath(folder.Path());
    DataManager::Clear();
    const auto saved = [](const std::string& id, bool selected)
    {
        ItemSave item;
        item.id = id;
        item.isUnlocked = true;
        item.isSelected = selected;
        return item;
    };
    GameData data;
    // Both items are unlocked and the second is the selected one, so falling back to the first
    // entry would fail the test.
    data.balloons = {saved("red_balloon", false), saved("star_balloon", true)};
    data.themes = {saved("dusk", false), saved("ocean", true)};
    ASSERT_TRUE(Platform::WriteFileAtomically(folder / "GameData.gd", Platform::Nrbf::Write(data), nullptr));
    {
        // A start-up: the data manager with the built-in catalogues loads it.
        Platform::Engine startup(std::make_unique<Platform::HeadlessBackend>(1));
        DataManager& manager = *startup.scene().CreateObject("DataManager").AddComponent<DataManager>();
        // The manager gets its data by hand before the engine loads, in place of a scene that
        // carries it.
        manager.configData = std::make_shared<ConfigData>();
        manager.stageDatas = std::make_shared<StageDatas>();
        manager.characterDatas = DataAssets::LoadCharacters();
        manager.balloonDatas = DataAssets::LoadBalloons();
        manager.themeDatas = DataAssets::LoadThemes();
        startup.Load();
        // Applies the save to the catalogues set above. The next block does not call it again and
        // relies on what DataManager still holds.
        DataManager::Load();
    }
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        Platform::Engine run(std::make_unique<Platform::HeadlessBackend>(1));
        GameplaySceneValues values;
        values.sceneryLayers = 0;
        const GameplayScene made = GameplayScene::Build(run.scene(), values);
        run.Load();
        EXPECT_EQ(made.balloon->name(), "balloons/star");
        EXPECT_EQ(made.themes->currentTheme->name(), "themes/ocean");
        // Nothing saved about characters: the catalogue's first.
        EXPECT_EQ(made.character->name(), "characters/runner");
        Platform::Audio::SetDevice(nullptr);
    }
    // No fixture cleans up here, so the catalogues and the folder path are reset by hand.
    DataManager::Clear();
    Platform::DataFolder::SetPath({});
}

} // namespace
