#include "data/DataAssets.h"
#include "data/DataManager.h"
#include "gameplay/GameplayScene.h"
#include "music/OnlineDataSample.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/scene/Transform.h"
#include "platform/ui/Screen.h"
#include "tests/support/AudioClips.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Platform::Vector3;

struct WindowSize
{
    const char* name;
    float width;
    float height;
};

const WindowSize kWindows[] = {
    {"portrait", 540.0f, 960.0f}, {"square", 800.0f, 800.0f}, {"wide", 1280.0f, 720.0f}};

// The gameplay scene in Play, on a window of the default size, with a song
// long enough to steer across.
class GameplaySceneView : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        MusicManager::audioClip = nullptr;
        made = GameplayScene::Build(scene(), values);
        for (int i = 0; i < 60; ++i)
        {
            NoteData note;
            note.atTime = 1.0f + 0.5f * static_cast<float>(i);
            note.noteType = NoteType::X1;
            OnlineDataSample::notes.push_back(note);
        }
        engine.Load();
        MusicManager::Init(nullptr, TestSupport::LevelClip(0.1f, 48000, 48000 * 40), false, 0.0f);
        GameStateManager::Init();
        for (int frame = 0; frame < 300 && GameStateManager::CurrentState() != GameState::Ready; ++frame)
        {
            Frames(1);
        }
        TouchPanelEventScript::OnDragBeginHandle(Centre());
        EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    }

    void TearDown() override
    {
        OnlineDataSample::notes.clear();
        GameCoreManager::Speed = Vector3::Zero();
        Platform::Screen::Reset();
        Platform::Audio::SetDevice(nullptr);
    }

    static Vector3 Centre()
    {
        return {static_cast<float>(Platform::Screen::width()) * 0.5f,
                static_cast<float>(Platform::Screen::height()) * 0.5f, 0.0f};
    }

    // Every picture of the character and the balloon lies inside the game
    // camera's view on every window size (the corners, through the
    // camera's world-to-screen projection).
    testing::AssertionResult InView() const
    {
        for (Platform::GameObject* object : {made.character, made.balloon})
        {
            for (Platform::SpriteRenderer* picture :
                 object->GetComponentsInChildren<Platform::SpriteRenderer>())
            {
                const Platform::Bounds local = picture->localBounds();
                const Vector3 half = local.size * 0.5f;
                const Platform::Transform& tf = picture->transform();
                for (const WindowSize& window : kWindows)
                {
                    for (float cx : {local.center.x - half.x, local.center.x + half.x})
                    {
                        for (float cy : {local.center.y - half.y, local.center.y + half.y})
                        {
                            const Vector3 screen = made.gameCamera->WorldToScreenPoint(
                                tf.TransformPoint({cx, cy, 0.0f}), window.width, window.height);
                            if (screen.x < 0.0f || screen.x > window.width || screen.y < 0.0f ||
                                screen.y > window.height)
                            {
                                return testing::AssertionFailure()
                                       << object->name() << "/" << picture->gameObject().name() << " on the "
                                       << window.name << " window at " << screen.x << ", " << screen.y;
                            }
                        }
                    }
                }
            }
        }
        return testing::AssertionSuccess();
    }

    GameplaySceneValues values;
    GameplayScene made;
};

// Steered to either edge, held there, then swung across to the other, eating
// on the way: the character (tilted, its mouth wide open) and the balloon
// (which lags and tilts) stay in view throughout.
TEST_F(GameplaySceneView, TheDragsExtremesStayInTheViewOnEveryWindow)
{
    const float range = values.dragRangeX;
    float fingerX = Centre().x;
    for (float side : {1.0f, -1.0f, 1.0f})
    {
        // Far past the edge: the drag clamps there.
        fingerX += side * 5000.0f;
        TouchPanelEventScript::OnDragHandle({fingerX, Centre().y, 0.0f});
        for (int frame = 0; frame < 90; ++frame)
        {
            // A candy eaten on the way opens the mouth wide.
            if (frame % 10 == 4)
            {
                made.player->SetPlayerState(PlayerState::EAT);
            }
            Frames(1);
            ASSERT_TRUE(InView()) << "frame " << frame << " of the swing to " << side;
        }
        EXPECT_FLOAT_EQ(made.drag->LocalX(), side * range);
        fingerX = Centre().x + side * 1000.0f;
        TouchPanelEventScript::OnDragEndHandle({fingerX, Centre().y, 0.0f});
        TouchPanelEventScript::OnDragBeginHandle({fingerX, Centre().y, 0.0f});
    }
}

// A portrait window's width is what a mouse sweeps the field with: from one
// edge to the other it crosses the whole field, and nine tenths of the way
// does not.
TEST_F(GameplaySceneView, AMouseAcrossAPortraitWindowSweepsTheField)
{
    Platform::Screen::SetSize(540, 960);
    const float range = values.dragRangeX;
    made.drag->SetLocalX(-range);
    for (const auto& [travel, reaches] : {std::pair{540.0f, true}, std::pair{486.0f, false}})
    {
        TouchPanelEventScript::OnDragEndHandle({0.0f, 480.0f, 0.0f});
        TouchPanelEventScript::OnDragBeginHandle({0.0f, 480.0f, 0.0f});
        TouchPanelEventScript::OnDragHandle({travel, 480.0f, 0.0f});
        EXPECT_EQ(made.drag->dragTargetX >= range, reaches)
            << travel << " pixels: " << made.drag->dragTargetX;
    }
}

} // namespace

namespace
{

// The game builds its scene before the saved game is read: the skins it
// starts with are placeholders until start-up announces the saved ones.
class GameplaySceneBeforeTheSave : public TestSupport::EngineFixture
{
protected:
    void TearDown() override
    {
        DataManager::SetCharacterDatas(nullptr);
        DataManager::SetBalloonDatas(nullptr);
    }
};

TEST_F(GameplaySceneBeforeTheSave, TheSavedSkinsAnnouncedAfterTheBuildAreTheOnesShown)
{
    TestSupport::LogCapture logs;
    const GameplayScene made = GameplayScene::Build(scene(), GameplaySceneValues{});
    engine.Load();
    Frames(1);

    DataManager::SetCharacterDatas(DataAssets::LoadCharacters());
    DataManager::SetBalloonDatas(DataAssets::LoadBalloons());
    auto characters = DataManager::CharacterDatas();
    auto balloons = DataManager::BalloonDatas();
    ASSERT_TRUE(characters && balloons);
    const auto& lastCharacter = characters->list.back();
    const auto& lastBalloon = balloons->list.back();
    characters->SetCurrent(lastCharacter);
    balloons->SetCurrent(lastBalloon);
    characters->SetChanged(characters->Current());
    balloons->SetChanged(balloons->Current());
    Frames(1);

    const CharacterScript* character = made.player->main->Character.Get();
    const BalloonScript* balloon = made.player->sub->Balloon.Get();
    ASSERT_NE(character, nullptr);
    ASSERT_NE(balloon, nullptr);
    ASSERT_TRUE(character->currentData && balloon->currentData);
    EXPECT_EQ(character->currentData->id, lastCharacter->id);
    EXPECT_EQ(balloon->currentData->id, lastBalloon->id);
    EXPECT_FALSE(logs.Contains(Platform::LogLevel::Error, "Character cannot be NULL"));
    EXPECT_FALSE(logs.Contains(Platform::LogLevel::Error, "Balloon cannot be NULL"));
}

} // namespace
