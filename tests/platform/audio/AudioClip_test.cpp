#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace
{

using Platform::AudioClip;

// Stereo, 4 frames: left = frame, right = -frame.
AudioClip MakeClip()
{
    return AudioClip("clip", 2, 4, {0.0f, -0.0f, 1.0f, -1.0f, 2.0f, -2.0f, 3.0f, -3.0f});
}

TEST(AudioClip, FactsComeFromTheSamples)
{
    const AudioClip clip("song", 2, 4, std::vector<float>(8 + 1, 0.5f));
    EXPECT_EQ(clip.name, "song");
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.frequency, 4);
    // The ninth value is half a frame and is dropped.
    EXPECT_EQ(clip.samples, 4);
    EXPECT_FLOAT_EQ(clip.length, 1.0f);
    EXPECT_TRUE(clip.IsLoaded());
}

TEST(AudioClip, RejectsImpossibleLayouts)
{
    EXPECT_THROW(AudioClip("a", 0, 44100, {}), std::invalid_argument);
    EXPECT_THROW(AudioClip("a", 1, 0, {}), std::invalid_argument);
}

TEST(AudioClip, GetDataReadsFromAFrameOffset)
{
    struct Case
    {
        int offset;
        std::size_t size;
        bool ok;
        std::vector<float> expected;
    };
    const std::vector<Case> cases = {
        {0, 4, true, {0.0f, 0.0f, 1.0f, -1.0f}},
        {1, 3, true, {1.0f, -1.0f, 2.0f}},
        // Past the end reads as silence.
        {3, 4, true, {3.0f, -3.0f, 0.0f, 0.0f}},
        {4, 2, true, {0.0f, 0.0f}},
        {2, 0, true, {}},
        // Outside the clip: the buffer is left as it was.
        {5, 2, false, {9.0f, 9.0f}},
        {-1, 2, false, {9.0f, 9.0f}},
    };
    const AudioClip clip = MakeClip();
    for (const Case& c : cases)
    {
        std::vector<float> buffer(c.size, 9.0f);
        EXPECT_EQ(clip.GetData(buffer, c.offset), c.ok) << "offset " << c.offset;
        EXPECT_EQ(buffer, c.expected) << "offset " << c.offset;
    }
}

TEST(AudioClip, UnloadKeepsTheFactsButNotTheSamples)
{
    AudioClip clip = MakeClip();
    clip.UnloadAudioData();
    EXPECT_FALSE(clip.IsLoaded());
    EXPECT_EQ(clip.samples, 4);
    EXPECT_FLOAT_EQ(clip.length, 1.0f);
    std::vector<float> buffer(2, 9.0f);
    EXPECT_FALSE(clip.GetData(buffer, 0));
    EXPECT_EQ(buffer, std::vector<float>(2, 9.0f));
}

} // namespace
