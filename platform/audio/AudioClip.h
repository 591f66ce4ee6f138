#pragma once
// A decoded audio clip: interleaved float samples in [-1, 1] with the facts
// that describe them. Clips come from AudioDecoder and are shared between the
// loaders, the music player and the audio analysis, so they are handed around
// as std::shared_ptr<AudioClip>.
//
// The samples themselves sit in a shared block: a voice of the mixer that
// plays the clip holds the block too, so UnloadAudioData while the clip still
// sounds releases the clip's hold and the memory goes once the voice is done.
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace Platform
{

class AudioClip
{
public:
    // Takes interleaved samples (frame by frame, channel by channel). A
    // trailing partial frame is dropped. Throws std::invalid_argument when
    // channels or frequency is below 1.
    AudioClip(std::string name, int channels, int frequency, std::vector<float> data);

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

    // Releases the decoded samples; the facts above stay. GetData fails after.
    void UnloadAudioData();
    bool IsLoaded() const;

    // The shared sample block for a player to hold while it plays; null once
    // unloaded.
    std::shared_ptr<const std::vector<float>> SampleData() const { return data; }

private:
    std::shared_ptr<const std::vector<float>> data;
};

} // namespace Platform
