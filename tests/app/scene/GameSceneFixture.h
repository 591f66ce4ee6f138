#pragma once
// The game's main scene as the window shows it: built on the headless engine
// at the window's 540 x 960 from a saved game (a player who has played
// before) on the frame clock, drawn by SDL's software renderer frame by
// frame. Pictures are saved (to TT_SCREENSHOTS when set) for a person to
// look at.
#include "app/PlayRun.h"
#include "app/scene/GameScene.h"
#include "app/scene/SceneParts.h"
#include "app/scene/StartupWatch.h"
#include "data/DataManager.h"
#include "data/DateTimeConverter.h"
#include "data/FileExtend.h"
#include "data/GameDataRecords.h"
#include "data/SkinDatas.h"
#include "data/StageDatas.h"
#include "foundation/DebugMode.h"
#include "foundation/LocalizedManager.h"
#include "foundation/QualityManager.h"
#include "foundation/UILocalizedText.h"
#include "gameplay/GameStateManager.h"
#include "gameplay/GameStatistics.h"
#include "gameplay/PlayerDragController.h"
#include "music/MusicManager.h"
#include "music/OnlineDataSample.h"
#include "music/SpectrumExtend.h"
#include "platform/desktop/PngFile.h"
#include "platform/desktop/SceneRenderer.h"
#include "platform/io/DataFolder.h"
#include "platform/io/Preferences.h"
#include "platform/scene/MainThreadDispatcher.h"
#include "platform/ui/Screen.h"
#include "screens/CoinManager.h"
#include "screens/PopupReward.h"
#include "screens/PopupStage.h"
#include "screens/StageUI.h"
#include "screens/UIGameOver.h"
#include "screens/UIInGame.h"
#include "screens/UILoadGame.h"
#include "screens/UIOnBeat.h"
#include "screens/UIProcess.h"
#include "screens/UIReward.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SoftwareCanvas.h"
#include "tests/support/TempFolder.h"
#include "ui/PopupMes.h"
#include "ui/UIBackgroundColor.h"
#include "ui/UIManager.h"
#include "ui/UIScrollSnap.h"
#include "ui/UISlider.h"
#include "ui/UIToggle.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace TestSupport
{

constexpr int kWidth = 540;
constexpr int kHeight = 960;

class GameSceneTest : public TestSupport::EngineFixture
{
protected:
    void SetUp() override
    {
        Platform::DataFolder::SetPath(folder / "data");
        Platform::Screen::SetSize(kWidth, kHeight);
        MusicManager::audioClip = nullptr;
        OnlineDataSample::clip = nullptr;
        OnlineDataSample::notes.clear();
        DataManager::Clear();
        // The bar's shared state lives for the process; each test's scene
        // starts as a process does.
        UIProcess::status = UIAnimStatus::IsHide;
        // The local clock starts on a fixed day and follows the frame clock
        // (below), so start-up's splash wait takes the same frames on any
        // machine.
        DateTimeConverter::clock = []
        {
            return DateTimeConverter::TimePoint(std::chrono::sys_days{std::chrono::year{2026} / 3 / 14});
        };
        // A player who has played before: start-up ends on the main screen.
        GameData played;
        played.user->SetTotalTimePlay(1);
        ASSERT_TRUE(FileExtend::SaveData("GameData", played));
        GameScene::FollowFrameClock();
        made = GameScene::Build(scene());
        engine.Load();
        Frames(2);
    }

    void TearDown() override
    {
        GameStatistics::coinEarn = 0;
        GameStatistics::score = -1;
        GameStatistics::stars = 0;
        GameStatistics::process = 0.0f;
        DebugMode::SetIsDebugMode(false);
        engine.Quit();
        DateTimeConverter::clock = nullptr;
        Platform::MainThreadDispatcher::Clear();
        Platform::Preferences::DeleteAll();
        Platform::Screen::Reset();
        DataManager::Clear();
        Platform::DataFolder::SetPath({});
    }

    // The splash gone and the main screen shown, as start-up leaves them.
    void ToMainScreen()
    {
        for (int frame = 0; frame < 600 && GameStateManager::CurrentState() != GameState::Idle; ++frame)
        {
            Frames(1);
        }
        ASSERT_EQ(GameStateManager::CurrentState(), GameState::Idle);
        ASSERT_EQ(made.mainScreen->Status(), UIAnimStatus::IsShow);
        ListSettled();
    }

    // Frames until condition holds (at most limit); the frames it took, or
    // -1 when it never held.
    template <typename Condition> int Until(Condition condition, int limit = 600)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            if (condition())
            {
                return frame;
            }
            Frames(1);
        }
        return condition() ? limit : -1;
    }

    // The stage list at rest: built, refilled, no glide under way.
    void ListSettled()
    {
        const PopupStage* list = made.stageList;
        const auto resting = [list, this]
        {
            return !list->doInit.IsRunning() && !list->doFillData.IsRunning() &&
                   !made.stageScroll->isChanging && !list->objList.empty();
        };
        ASSERT_GE(Until(resting), 0) << "the stage list never settled";
        // The settle test and the report wait of a last snap.
        Frames(3);
        ASSERT_GE(Until(resting), 0) << "the stage list never settled";
    }

    // The card at the list's centre, and its play button.
    StageUI* CentredCard() const { return made.stageList->GetStageUI(made.stageScroll->currentIndex); }
    Platform::Button& CentredPlay() const { return *CentredCard()->buttonPlay.Get(); }

    // A click where the player would tap the element: its centre on screen.
    void Click(const Platform::Component& element)
    {
        const Platform::Vector3 centre = Centre(element);
        const std::int64_t next = Platform::Time::frameCount() + 1;
        backend().AddPointerDown(next, centre);
        backend().AddPointerUp(next + 1, centre);
        Frames(2);
    }

    static Platform::Vector3 Centre(const Platform::Component& element)
    {
        const auto corners = element.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        return {(corners[0].x + corners[2].x) * 0.5f, (corners[0].y + corners[2].y) * 0.5f, 0.0f};
    }

    Platform::HeadlessBackend& backend() { return static_cast<Platform::HeadlessBackend&>(engine.backend()); }

    // Draws the scene as the window does and saves it under name.
    void Draw(const std::string& name)
    {
        drawer.Draw(scene());
        SDL_RenderFlush(canvas.sdl());
        std::vector<std::uint8_t> rgba;
        rgba.reserve(static_cast<std::size_t>(kWidth) * kHeight * 4);
        for (int y = 0; y < kHeight; ++y)
        {
            for (int x = 0; x < kWidth; ++x)
            {
                const TestSupport::Rgba pixel = canvas.At(x, y);
                rgba.insert(rgba.end(),
                            {static_cast<std::uint8_t>(pixel.r), static_cast<std::uint8_t>(pixel.g),
                             static_cast<std::uint8_t>(pixel.b), 255});
            }
        }
        const char* kept = std::getenv("TT_SCREENSHOTS");
        const std::filesystem::path path =
            (kept != nullptr ? std::filesystem::path(kept) : folder.Path()) / (name + ".png");
        std::string error;
        EXPECT_TRUE(Platform::WritePngFile(path, kWidth, kHeight, rgba, error)) << error;
    }

    // Pixels within the element's rectangle on screen near the colour.
    int PixelsOf(const Platform::Component& element, int r, int g, int b, int tolerance = 12) const
    {
        const auto corners = element.gameObject().GetComponent<Platform::RectTransform>()->GetWorldCorners();
        int count = 0;
        for (int y = std::max(0, static_cast<int>(kHeight - corners[2].y));
             y < std::min(kHeight, static_cast<int>(kHeight - corners[0].y)); ++y)
        {
            for (int x = std::max(0, static_cast<int>(corners[0].x));
                 x < std::min(kWidth, static_cast<int>(corners[2].x)); ++x)
            {
                const TestSupport::Rgba pixel = canvas.At(x, y);
                if (std::abs(pixel.r - r) <= tolerance && std::abs(pixel.g - g) <= tolerance &&
                    std::abs(pixel.b - b) <= tolerance)
                {
                    ++count;
                }
            }
        }
        return count;
    }
    static bool Shown(const UIAnimation* panel)
    {
        return panel->gameObject().activeInHierarchy() && panel->Status() == UIAnimStatus::IsShow;
    }

    TestSupport::TempFolder folder;
    TestSupport::LogCapture logs;
    GameScene made;
    TestSupport::SoftwareCanvas canvas{kWidth, kHeight};
    Platform::SceneRenderer drawer{canvas.sdl()};
};

} // namespace TestSupport
