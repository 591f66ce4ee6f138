#pragma once
// A decoded audio clip: interleaved float samples in [-1, 1] with the facts
// that describe them. Clips come from AudioDecoder and are shared between the
// loaders, the music player and the audio analysis, so they are handed around
// as std::shared_ptr<AudioClip>.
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

    // The name the clip was loaded under (a file name without its extension).
    const std::string name;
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

private:
    std::vector<float> data;
    bool loaded = true;
};

} // namespace Platform
