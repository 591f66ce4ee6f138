#include "app/PlayRun.h"
#include "data/DataManager.h"
#include "gameplay/FeedbackManager.h"
#include "gameplay/GameStatistics.h"
#include "gameplay/TouchPanelEventScript.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/io/DataFolder.h"
#include "platform/scene/Time.h"
#include "platform/ui/Screen.h"
#include "screens/UILoadGame.h"
#include "tests/support/AudioClips.h"
#include "tests/support/BusyMachine.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{

NoteData Note(float time, NoteType type)
{
    NoteData note;
    note.atTime = time;
    note.noteType = type;
    return note;
}

// A 24 s song: runs of X2 combos that swing the road across its lanes,
// single beats that keep a lane, and an X4 run, every 0.5 s from 1 s on.
std::vector<NoteData> SwingSong()
{
    std::vector<NoteData> notes;
    const NoteType pattern[] = {NoteType::X2S, NoteType::X2, NoteType::X2, NoteType::X2E,
                                NoteType::X1S, NoteType::X1, NoteType::X1, NoteType::X1E,
                                NoteType::X4S, NoteType::X4, NoteType::X4, NoteType::X4E};
    float time = 1.0f;
    for (int i = 0; i < 44; ++i)
    {
        notes.push_back(Note(time, pattern[i % 12]));
        time += 0.5f;
    }
    return notes;
}

Platform::AudioClipPtr Clip(float seconds)
{
    return TestSupport::LevelClip(0.1f, 48000, static_cast<int>(seconds * 48000.0f), 1, "song");
}

class PlayRunTest : public ::testing::Test
{
protected:
    // Collects the state changes with their frames.
    void SetUp() override
    {
        Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>());
        stateSubscription = GameStateManager::OnStateChanged.Add(
            [this](GameState current, GameState)
            { changes.emplace_back(current, Platform::Time::frameCount()); });
    }
    void TearDown() override
    {
        GameStateManager::OnStateChanged.Remove(stateSubscription);
        Platform::Audio::SetDevice(nullptr);
    }

    static PlayResult RunToEnd(PlayRun& run)
    {
        while (!run.Finished())
        {
            run.Step();
        }
        return run.Result();
    }

    std::int64_t FrameOf(GameState state) const
    {
        for (const auto& [s, frame] : changes)
        {
            if (s == state)
            {
                return frame;
            }
        }
        return -1;
    }

    std::vector<std::pair<GameState, std::int64_t>> changes;
    Platform::EventId stateSubscription = 0;
};

TEST_F(PlayRunTest, AutoPlayerRunsASongPerfectly)
{
    PlayRun run;
    run.Start();
    run.StartSong(SwingSong(), Clip(25.0f));
    int multipliers = 0;
    const Platform::EventId id = GameStatistics::OnPerfectScaleChanged.Add(
        [&multipliers](int, int rank, int, float) {
            multipliers +=
                UIScore::instance->scoreMultiByPerfect[static_cast<std::size_t>(std::clamp(rank, 0, 5))];
        });
    const PlayResult result = RunToEnd(run);
    GameStatistics::OnPerfectScaleChanged.Remove(id);
    EXPECT_EQ(result.score, multipliers);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.perfects, 44);
    EXPECT_EQ(result.stars, 3);
    EXPECT_EQ(result.accuracy, 100);
    EXPECT_EQ(result.rank, "SSS");
    EXPECT_EQ(result.bestCombo, 44);
    EXPECT_EQ(FrameOf(GameState::Complete) - FrameOf(GameState::WaitComplete), 180);
}

// The lazy player never steers: its balloon stays above x 0, and the first
// armed trap within reach of it (road 18 of this song, at x -0.56) ends the run.
TEST_F(PlayRunTest, LazyPlayerLosesAtTheFirstArmedTrapUnderTheBalloon)
{
    PlayOptions options;
    options.player = PlayerKind::Lazy;
    PlayRun run(options);
    run.Start();
    run.StartSong(SwingSong(), Clip(25.0f));
    std::vector<int> missAtTrapIndex;
    const Platform::EventId id = FeedbackManager::onFeedbackListener.Add(
        [&](FeedbackState fs)
        {
            if (fs == FeedbackState::ActionMiss)
            {
                missAtTrapIndex.push_back(run.scene().core->CurrentTrapIndex());
            }
        });
    const PlayResult result = RunToEnd(run);
    FeedbackManager::onFeedbackListener.Remove(id);
    EXPECT_TRUE(result.lost);
    EXPECT_FALSE(result.completed);
    EXPECT_EQ(FrameOf(GameState::GameOver) - FrameOf(GameState::WaitGameOver), 60);
    ASSERT_EQ(missAtTrapIndex.size(), 1u);
    // Road 18's traps are armed once the trap index has reached 18.
    EXPECT_GE(missAtTrapIndex[0], 18);
    EXPECT_LT(missAtTrapIndex[0], 21);
    EXPECT_EQ(run.scene().player->GetPlayerState(), PlayerState::FALL);
    EXPECT_LT(result.accuracy, 100);
}

TEST_F(PlayRunTest, ContinueAfterTheLossResumesFromTheCheckpoint)
{
    PlayOptions options;
    options.player = PlayerKind::Lazy;
    PlayRun run(options);
    run.Start();
    run.StartSong(SwingSong(), Clip(25.0f));
    RunToEnd(run);
    ASSERT_EQ(GameStateManager::CurrentState(), GameState::GameOver);
    GameCoreManager& core = *run.scene().core;
    const CheckpointData saved = core.checkpoint;
    ASSERT_GT(saved.time, 0.0f);
    int reborn = -1;
    for (const auto& rd : run.scene().road->roadDatas)
    {
        reborn = rd->time() <= saved.time ? rd->index() : reborn;
    }
    ASSERT_GE(reborn, 0);

    // The result screen's continue.
    GameStateManager::RebornContinue();
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Init);
    EXPECT_FLOAT_EQ(core.elapsed,
                    run.scene().road->roadDatas[static_cast<std::size_t>(reborn)]->time() - 2.0f);
    // The road exists, so the ready routine ran inside Init: six pieces.
    EXPECT_EQ(core.SpawnRoadIndex(), reborn + 6);
    EXPECT_EQ(GameStatistics::Score(), saved.score);
    EXPECT_EQ(GameStatistics::Combo, saved.combo);
    EXPECT_EQ(GameStatistics::Stars(), saved.star);
    EXPECT_EQ(core.perfectCount, saved.perfectCount);
    EXPECT_TRUE(run.scene().road->isLoaded) << "the road is not rebuilt";
    changes.clear();
    while (GameStateManager::CurrentState() != GameState::Play)
    {
        run.Step();
    }
    EXPECT_EQ(core.SpawnRoadIndex(), reborn + 6);
    EXPECT_EQ(core.CurrentRoadIndex(), reborn + 1);
    EXPECT_EQ(core.CurrentTrapIndex(), reborn + 3);
    // Play comes by itself, 0.1 to 0.2 s after Ready.
    const std::int64_t wait = FrameOf(GameState::Play) - FrameOf(GameState::Ready);
    EXPECT_GE(wait, 6);
    EXPECT_LE(wait, 12);
}

TEST_F(PlayRunTest, ContinueBeforeAnyCandyIsAFreshStart)
{
    PlayRun run;
    run.Start();
    run.StartSong(SwingSong(), Clip(25.0f));
    while (GameStateManager::CurrentState() != GameState::Play)
    {
        run.Step();
    }
    for (int i = 0; i < 20; ++i)
    {
        run.Step();
    }
    // Lost before the first candy (at 1 s), as the in-game hearts can.
    GameStateManager::WaitGameOver();
    while (GameStateManager::CurrentState() != GameState::GameOver)
    {
        run.Step();
    }
    EXPECT_EQ(run.scene().core->checkpoint.time, 0.0f);
    GameStateManager::RebornCheckPoint();
    EXPECT_EQ(run.scene().core->elapsed, 0.0f);
    EXPECT_FALSE(run.scene().road->isLoaded) << "a fresh start builds the road again";
    const PlayResult result = RunToEnd(run);
    EXPECT_TRUE(result.completed);
    EXPECT_EQ(result.accuracy, 100);
}

TEST_F(PlayRunTest, EmptyNotesReturnToTheMainScreenAfterTenSeconds)
{
    PlayRun run;
    run.Start();
    changes.clear();
    run.StartSong({}, Clip(25.0f));
    const std::int64_t init = Platform::Time::frameCount();
    while (GameStateManager::CurrentState() != GameState::Idle && Platform::Time::frameCount() < init + 1200)
    {
        run.Step();
    }
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_EQ(changes[0].first, GameState::Init);
    EXPECT_EQ(changes[1].first, GameState::None);
    EXPECT_EQ(changes[2].first, GameState::Idle);
    EXPECT_NEAR(static_cast<double>(changes[2].second - init), 601.0, 1.0);
}

TEST_F(PlayRunTest, PauseFreezesTheClockAndTheCharacter)
{
    PlayRun run;
    run.Start();
    run.StartSong(SwingSong(), Clip(25.0f));
    while (run.scene().core->elapsed < 5.0f)
    {
        run.Step();
    }
    GameStateManager::Pause();
    const float clock = run.scene().core->elapsed;
    const Platform::Vector3 at = run.scene().character->transform().position();
    for (int i = 0; i < 90; ++i)
    {
        run.Step();
    }
    EXPECT_EQ(run.scene().core->elapsed, clock);
    EXPECT_EQ(run.scene().character->transform().position(), at);
    EXPECT_FALSE(MusicManager::IsPlaying());
    // A touch resumes; the run goes on to the end.
    TouchPanelEventScript::OnDragBeginHandle(Platform::Vector3::Zero());
    EXPECT_EQ(GameStateManager::CurrentState(), GameState::Play);
    const PlayResult result = RunToEnd(run);
    EXPECT_TRUE(result.completed);
}

// One line per frame: state, clock, character, balloon, score, pieces alive.
std::string Trace(std::uint32_t seed)
{
    PlayOptions options;
    options.seed = seed;
    PlayRun run(options);
    std::ostringstream trace;
    run.onFrame = [&]
    {
        const GameplayScene& made = run.scene();
        const Platform::Vector3 c = made.character->transform().position();
        const Platform::Vector3 b = made.balloon->transform().position();
        trace << static_cast<int>(GameStateManager::CurrentState()) << ' ' << made.core->elapsed << ' ' << c.x
              << ' ' << c.y << ' ' << b.x << ' ' << b.y << ' ' << GameStatistics::Score() << ' '
              << made.candies->allChildren.size() << ' ' << made.traps->allChildren.size() << '\n';
    };
    run.Start();
    std::vector<NoteData> notes = SwingSong();
    // X8 notes draw their lanes at random.
    for (std::size_t i = 20; i < 28; ++i)
    {
        notes[i].noteType = i == 20 ? NoteType::X8S : NoteType::X8;
    }
    run.StartSong(notes, Clip(25.0f));
    while (!run.Finished())
    {
        run.Step();
    }
    return trace.str();
}

TEST_F(PlayRunTest, SameSeedGivesTheSameFrameByFrameTrace)
{
    const std::string first = Trace(7);
    const std::string second = Trace(7);
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, second);
}

// Notes every 0.1 s with all four scenery layers: each road piece queues a
// candy, its traps and four scenery entries, and each candy its judgement.
TEST_F(PlayRunTest, DenseSongSpawnsEveryPieceBeforeItsRoadIsReached)
{
    PlayRun run;
    run.Start();
    std::vector<NoteData> notes;
    const NoteType pattern[] = {NoteType::X1S, NoteType::X1, NoteType::X1, NoteType::X1E,
                                NoteType::X2S, NoteType::X2, NoteType::X2, NoteType::X2E};
    for (int i = 0; i < 300; ++i)
    {
        notes.push_back(Note(1.0f + 0.1f * static_cast<float>(i), pattern[i % 8]));
    }
    run.StartSong(notes, Clip(32.0f));
    int late = 0;
    // Each candy counts once, when first seen (the pieces' list shifts as
    // passed pieces are recycled).
    std::set<int> seen;
    run.onFrame = [&]
    {
        for (const auto& handle : run.scene().candies->allChildren)
        {
            CandyController* candy = handle.Get();
            if (candy != nullptr && seen.insert(candy->roadData()->index()).second)
            {
                late += candy->roadData()->index() < run.scene().core->CurrentRoadIndex() ? 1 : 0;
            }
        }
    };
    while (!run.Finished())
    {
        run.Step();
    }
    const int spawned = static_cast<int>(seen.size());
    EXPECT_GT(spawned, 250);
    EXPECT_EQ(late, 0);
}

// A stage played as the game plays it: LoadGame, the preparation of the
// built-in song, the run; then the run is booked and the quit saves it.
TEST_F(PlayRunTest, AStageRunIsBookedIntoTheStageAndSavedOnQuit)
{
    TestSupport::TempFolder data;
    Platform::DataFolder::SetPath(data.Path());
    {
        PlayOptions options;
        options.prepareStages = true;
        PlayRun run(options);
        run.Start();
        ASSERT_FALSE(run.StartStage("no_such_stage"));
        ASSERT_TRUE(run.StartStage("morning_run"));
        const PlayResult result = RunToEnd(run);
        EXPECT_TRUE(result.completed);
        // The loading overlay holds the run for at least 41 frames.
        EXPECT_GE(FrameOf(GameState::Init) - FrameOf(GameState::LoadGame), 33);
        const auto stage = DataManager::CurrentStage();
        ASSERT_NE(stage, nullptr);
        EXPECT_EQ(stage->id, "morning_run");
        EXPECT_EQ(stage->totalComplete, 1);
        EXPECT_EQ(stage->star, 3);
        EXPECT_EQ(stage->process, 100);
        run.Quit();
    }
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "GameData.gd"));
    // A second run in the same process plays the stage again.
    {
        PlayOptions options;
        options.prepareStages = true;
        PlayRun run(options);
        run.Start();
        ASSERT_TRUE(run.StartStage("morning_run"));
        const PlayResult result = RunToEnd(run);
        EXPECT_TRUE(result.completed) << static_cast<int>(GameStateManager::CurrentState());
    }
    DataManager::Clear();
    Platform::DataFolder::SetPath({});
}

// A built-in stage played as the game plays it, from LoadGame through its
// loading to the end: one line per frame (state, loading fill, song clock
// and music position, character, score, pieces alive), then the result.
std::string StageTrace(const std::string& id, bool busy)
{
    TestSupport::TempFolder data;
    Platform::DataFolder::SetPath(data.Path());
    // The score an earlier run in this process left, as a fresh process has it.
    GameStatistics::SetScore(-1);
    std::ostringstream trace;
    {
        std::unique_ptr<TestSupport::BusyMachine> others =
            busy ? std::make_unique<TestSupport::BusyMachine>() : nullptr;
        PlayOptions options;
        options.prepareStages = true;
        PlayRun run(options);
        run.onFrame = [&]
        {
            const GameplayScene& made = run.scene();
            const Platform::Vector3 c = made.character->transform().position();
            Platform::AudioSource* music = MusicManager::AudioSourceReal();
            trace << Platform::Time::frameCount() << ' ' << static_cast<int>(GameStateManager::CurrentState())
                  << ' ' << UILoadGame::currentProcess << ' ' << made.core->elapsed << ' '
                  << (music != nullptr ? music->time() : -1.0f) << ' ' << c.x << ' ' << c.z << ' '
                  << GameStatistics::Score() << ' ' << made.candies->allChildren.size() << ' '
                  << run.SongProgress() << '\n';
        };
        run.Start();
        if (run.StartStage(id))
        {
            while (!run.Finished())
            {
                run.Step();
            }
        }
        const PlayResult result = run.Result();
        trace << "result " << result.completed << ' ' << result.score << ' ' << result.seconds << ' '
              << result.frames << '\n';
        run.Quit();
    }
    DataManager::Clear();
    Platform::DataFolder::SetPath({});
    return trace.str();
}

// The loads, decodes and the analysis of a song with audio only run beside
// the frames; a machine kept busy by other threads changes nothing in the run.
TEST_F(PlayRunTest, AStageRunIsTheSameFrameByFrameOnABusyMachine)
{
    for (const char* id : {"morning_run", "river_steps"})
    {
        const std::string quiet = StageTrace(id, false);
        const std::string busy = StageTrace(id, true);
        EXPECT_NE(quiet.find("result 1 "), std::string::npos) << id << " did not complete";
        EXPECT_EQ(quiet, busy) << id;
    }
}

// The run's time is its own, from its first Play to its end: the song, the
// pre-roll and the wait after the last note, not the loading before it.
TEST_F(PlayRunTest, TheRunsTimeIsThePlayFromItsStartToItsEnd)
{
    TestSupport::TempFolder data;
    Platform::DataFolder::SetPath(data.Path());
    {
        PlayOptions options;
        options.prepareStages = true;
        PlayRun run(options);
        run.Start();
        ASSERT_TRUE(run.StartStage("morning_run"));
        float lastProgress = 0.0f;
        bool progressFell = false;
        run.onFrame = [&]
        {
            progressFell = progressFell || run.SongProgress() < lastProgress;
            lastProgress = run.SongProgress();
        };
        const PlayResult result = RunToEnd(run);
        ASSERT_TRUE(result.completed);
        const double song = MusicManager::audioClip->length;
        EXPECT_EQ(result.frames, FrameOf(GameState::Complete) - FrameOf(GameState::Play));
        EXPECT_NEAR(result.seconds, static_cast<double>(result.frames) / 60.0, 1e-3);
        EXPECT_GT(result.seconds, song - 1.0);
        EXPECT_LT(result.seconds, song + 5.0);
        EXPECT_LT(result.frames, Platform::Time::frameCount());
        // The bar follows the song to its end.
        EXPECT_FALSE(progressFell);
        EXPECT_EQ(lastProgress, 1.0f);
        run.Quit();
    }
    DataManager::Clear();
    Platform::DataFolder::SetPath({});
}

// In a window the run waits in Ready for the player's first press; the
// wait is not the run's. Here the player is a script on a backend of the
// test's own, pressing 5 s after Ready and never steering.
TEST_F(PlayRunTest, TheWaitForTheFirstPressIsNotPartOfTheRunsTime)
{
    auto backend = std::make_unique<Platform::HeadlessBackend>(1);
    Platform::HeadlessBackend& finger = *backend;
    PlayRun run({}, std::move(backend));
    run.Start();
    run.StartSong(SwingSong(), Clip(25.0f));
    while (FrameOf(GameState::Ready) < 0)
    {
        run.Step();
    }
    const Platform::Vector3 centre{static_cast<float>(Platform::Screen::width()) * 0.5f,
                                   static_cast<float>(Platform::Screen::height()) * 0.5f, 0.0f};
    const std::int64_t press = FrameOf(GameState::Ready) + 300;
    finger.AddPointerDown(press, centre);
    finger.AddPointerUp(press + 1, centre);
    const PlayResult result = RunToEnd(run);
    ASSERT_TRUE(result.lost);
    EXPECT_EQ(FrameOf(GameState::Play), press);
    EXPECT_EQ(result.frames, FrameOf(GameState::GameOver) - press);
    EXPECT_NEAR(result.seconds, static_cast<double>(result.frames) / 60.0, 1e-3);
}

} // namespace
