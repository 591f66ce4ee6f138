#pragma once
// A decoded audio clip: interleaved float samples in [-1, 1] with the facts
// that describe them. Clips come from AudioDecoder and are shared between the
// loaders, the music player and the audio analysis, so they are handed around
// as std::shared_ptr<AudioClip>.
//
// The samples themselves sit in a shared block: a voice of the mixer that
// plays the clip holds the block too, so UnloadAudioData while the clip still
// sounds releases the clip's hold and the memory goes once the voice is done.
//
// A streamed clip holds no block: it decodes from its AudioClipStream as
// GetData asks, keeping only the last range it handed out, so a reader that
// walks the clip forward in overlapping blocks (the audio analysis) never
// holds the whole song. Its GetData is for one thread; it gives the same
// values a decoded clip of the same file gives; it has no SampleData, so no
// player can play it.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Platform
{

// Decodes a streamed clip's frames in order.
class AudioClipStream
{
public:
    virtual ~AudioClipStream() = default;
    // Fills values (whole interleaved frames) from the current frame on and
    // gives the frames written: fewer only at the end of the stream or on
    // an error, which error() then says.
    virtual std::int64_t Read(std::span<float> values) = 0;
    // Moves to a frame; false when the stream cannot.
    virtual bool Seek(std::int64_t frame) = 0;
    // Why the stream stopped early; empty while all is well.
    virtual std::string error() const = 0;
};

class AudioClip
{
public:
    // Takes interleaved samples (frame by frame, channel by channel). A
    // trailing partial frame is dropped. Throws std::invalid_argument when
    // channels or frequency is below 1.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> data);
    // A streamed clip of the given frame count, read from stream.
    AudioClip(std::string name, int channels, int frequency, int frames,
              std::unique_ptr<AudioClipStream> stream);
    ~AudioClip();

    // The name the clip was loaded under (a file name without its extension);
    // callers may rename it (a song clip takes its stage's id).
    std::string name;
    // Interleaved channels per frame.
    const int channels;
    // Sample rate in Hz.
    const int frequency;
    // Sample frames per channel.
    const int samples;
    // Duration in seconds: samples / frequency.
    const float length;

    // Copies buffer.size() interleaved values starting at the frame
    // offsetSamples; values past the clip's end are written as 0. Returns false
    // and leaves the buffer untouched when the data is unloaded or the offset
    // lies outside 0..samples.
    bool GetData(std::span<float> buffer, int offsetSamples) const;

    // Releases the decoded samples (or closes the stream); the facts above
    // stay. GetData fails after.
    void UnloadAudioData();
    // False once unloaded, and for a streamed clip whose stream failed.
    bool IsLoaded() const;
    // Why a streamed clip's stream failed; empty otherwise.
    std::string StreamError() const;

    // The shared sample block for a player to hold while it plays; null once
    // unloaded.
    std::shared_ptr<const std::vector<float>> SampleData() const { return data; }

private:
    struct Streamed;
    bool GetStreamedData(std::span<float> buffer, int offsetSamples) const;

    std::shared_ptr<const std::vector<float>> data;
    std::unique_ptr<Streamed> streamed;
};

} // namespace Platform
