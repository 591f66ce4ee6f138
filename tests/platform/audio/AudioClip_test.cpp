/*
 * Checks both kinds of AudioClip: one that holds its samples and one that draws them from an
 * AudioClipStream. Values are interleaved by channel, and the test signals are chosen so that each
 * value tells its own frame number. MakeClip supplies the held clip, CountingStream the streamed
 * one, and Expected computes what a streamed read should return. Both kinds share the same rules
 * for offsets, silence past the end and unloading.
 */
#include "platform/audio/AudioClip.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>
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
    // Nine values in two channels make four whole frames, and four frames at a rate of 4 last one
    // second.
    const AudioClip clip("song", 2, 4, std::vector<float>(8 + 1, 0.5f));
    EXPECT_EQ(clip.name, "song");
    EXPECT_EQ(clip.channels, 2);
    EXPECT_EQ(clip.frequency, 4);
    // The ninth value is half a frame and is dropped.
    EXPECT_EQ(clip.samples, 4);
    EXPECT_FLOAT_EQ(clip.length, 1.0f);
    EXPECT_TRUE(clip.IsLoaded());
}

// Frame count and length are quotients by the channel count and the rate, so neither may be zero.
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
    // A buffer need not hold whole frames: three values from frame 1 end with the left value of
    // frame 2. An offset equal to the frame count is still accepted and gives silence, while one
    // more is refused.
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
        // The value 9 occurs nowhere in the clip, so it shows whether GetData wrote to the buffer.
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

// A stream of stereo frames: left = frame, right = -frame; it can be told to
// stop at a frame as a damaged file would. Counts what it was asked.
class CountingStream : public Platform::AudioClipStream
{
public:
    explicit CountingStream(std::int64_t endsAt) : endsAt(endsAt) {}

    std::int64_t Read(std::span<float> values) override
    {
        std::int64_t frames = 0;
        for (; frames < static_cast<std::int64_t>(values.size() / 2) && position < endsAt;
             ++frames, ++position)
        {
            values[static_cast<std::size_t>(2 * frames)] = static_cast<float>(position);
            values[static_cast<std::size_t>(2 * frames + 1)] = -static_cast<float>(position);
            ++decoded;
        }
        // A count below the number of frames asked for is the sign that the stream ended.
        return frames;
    }
    bool Seek(std::int64_t frame) override
    {
        ++seeks;
        position = frame;
        return true;
    }
    std::string error() const override
    {
        // The text appears once position reaches endsAt, even when that is the proper end of the
        // clip. A clip must therefore not take it as damage after a complete read.
        return position < endsAt ? "" : "damaged at " + std::to_string(endsAt);
    }

    std::int64_t endsAt = 0;
    std::int64_t position = 0;
    int decoded = 0;
    int seeks = 0;
};

std::vector<float> Expected(int offset, int frames, int clipFrames)
{
    std::vector<float> values(static_cast<std::size_t>(2 * frames), 0.0f);
    for (int i = 0; i < frames && offset + i < clipFrames; ++i)
    {
        values[static_cast<std::size_t>(2 * i)] = static_cast<float>(offset + i);
        values[static_cast<std::size_t>(2 * i + 1)] = -static_cast<float>(offset + i);
    }
    return values;
}

TEST(AudioClip, StreamedClipReadsOverlappingBlocksDecodingEachFrameOnce)
{
    auto stream = std::make_unique<CountingStream>(1000);
    // The clip takes ownership of the stream, so this pointer is used for counting only up to the
    // unloading below.
    CountingStream* counts = stream.get();
    const AudioClip clip("song", 2, 100, 1000, std::move(stream));
    EXPECT_TRUE(clip.IsLoaded());
    EXPECT_EQ(clip.SampleData(), nullptr);
    // The analysis's pattern: blocks of 132 frames every 128, the last
    // reaching past the end.
    std::vector<float> block(2 * 132);
    // Eight blocks start at 0 to 896 and ask for 1056 frames in all. The clip has to keep the four
    // frames shared by neighbours, or it would decode them twice or seek. The last block ends with
    // 28 silent frames.
    for (int offset = 0; offset <= 1000; offset += 128)
    {
        SCOPED_TRACE(offset);
        ASSERT_TRUE(clip.GetData(block, offset));
        EXPECT_EQ(block, Expected(offset, 132, 1000));
    }
    EXPECT_EQ(counts->decoded, 1000);
    EXPECT_EQ(counts->seeks, 0);
    EXPECT_TRUE(clip.StreamError().empty());

    // Going back seeks; past the end is refused as for a decoded clip.
    std::vector<float> two(4);
    ASSERT_TRUE(clip.GetData(two, 10));
    EXPECT_EQ(two, Expected(10, 2, 1000));
    EXPECT_EQ(counts->seeks, 1);
    EXPECT_FALSE(clip.GetData(two, 1001));

    clip.GetData(two, 0);
    const_cast<AudioClip&>(clip).UnloadAudioData();
    EXPECT_FALSE(clip.IsLoaded());
    // Frames kept from the read just before must not be served once the clip is unloaded.
    EXPECT_FALSE(clip.GetData(two, 0));
}

TEST(AudioClip, StreamedClipThatStopsEarlyReadsSilenceAndSaysWhy)
{
    const AudioClip clip("song", 2, 100, 1000, std::make_unique<CountingStream>(300));
    std::vector<float> block(2 * 200);
    // Frames 0 to 199 lie before the break at 300, so the clip still counts as loaded.
    ASSERT_TRUE(clip.GetData(block, 0));
    EXPECT_TRUE(clip.IsLoaded());
    // The read succeeds although frames 300 to 399 are missing. They come back as silence, and the
    // loss shows in IsLoaded and StreamError instead.
    ASSERT_TRUE(clip.GetData(block, 200));
    EXPECT_EQ(block, Expected(200, 200, 300));
    EXPECT_FALSE(clip.IsLoaded());
    EXPECT_EQ(clip.StreamError(), "damaged at 300");
}

} // namespace
