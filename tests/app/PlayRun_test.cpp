#include "app/PlayRun.h"
#include "gameplay/FeedbackManager.h"
#include "gameplay/GameStatistics.h"
#include "platform/audio/HeadlessAudioDevice.h"
#include "platform/scene/Time.h"
#include "tests/support/AudioClips.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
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
    const NoteType pattern[] = {NoteType::X2S, NoteType::X2,  NoteType::X2, NoteType::X2E,
                                NoteType::X1S, NoteType::X1,  NoteType::X1, NoteType::X1E,
                                NoteType::X4S, NoteType::X4,  NoteType::X4, NoteType::X4E};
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
    void SetUp() override { Platform::Audio::SetDevice(std::make_shared<Platform::HeadlessAudioDevice>()); }
    void TearDown() override { Platform::Audio::SetDevice(nullptr); }

    // Runs until the end; collects the state changes with their frames.
    PlayResult RunToEnd(PlayRun& run)
    {
        const Platform::EventId id = GameStateManager::OnStateChanged.Add(
            [this](GameState current, GameState)
            { changes.emplace_back(current, Platform::Time::frameCount()); });
        while (!run.Finished())
        {
            run.Step();
        }
        GameStateManager::OnStateChanged.Remove(id);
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
};

TEST_F(PlayRunTest, AutoPlayerRunsASongPerfectly)
{
    PlayRun run;
    run.Start();
    run.StartSong(SwingSong(), Clip(25.0f));
    int multipliers = 0;
    const Platform::EventId id = GameStatistics::OnPerfectScaleChanged.Add(
        [&multipliers](int, int rank, int, float) { multipliers += UIScore::instance->scoreMultiByPerfect[static_cast<std::size_t>(std::clamp(rank, 0, 5))]; });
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

} // namespace
