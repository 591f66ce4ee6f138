#include "platform/audio/AudioClip.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

namespace Platform
{
namespace
{

int CheckedChannels(int channels)
{
    if (channels < 1)
    {
        throw std::invalid_argument("AudioClip needs at least one channel");
    }
    return channels;
}

int CheckedFrequency(int frequency)
{
    if (frequency < 1)
    {
        throw std::invalid_argument("AudioClip needs a positive frequency");
    }
    return frequency;
}

int FrameCount(std::size_t values, int channels)
{
    const std::size_t frames = values / static_cast<std::size_t>(channels);
    if (frames > static_cast<std::size_t>(INT_MAX))
    {
        throw std::length_error("AudioClip has too many samples");
    }
    return static_cast<int>(frames);
}

} // namespace

AudioClip::AudioClip(std::string name, int channels, int frequency, std::vector<float> values)
    : name(std::move(name)), channels(CheckedChannels(channels)), frequency(CheckedFrequency(frequency)),
      samples(FrameCount(values.size(), channels)),
      length(static_cast<float>(static_cast<double>(samples) / static_cast<double>(frequency))), data()
{
    values.resize(static_cast<std::size_t>(samples) * static_cast<std::size_t>(this->channels));
    data = std::make_shared<const std::vector<float>>(std::move(values));
}

bool AudioClip::GetData(std::span<float> buffer, int offsetSamples) const
{
    if (!data || offsetSamples < 0 || offsetSamples > samples)
    {
        return false;
    }
    const std::size_t start = static_cast<std::size_t>(offsetSamples) * static_cast<std::size_t>(channels);
    const std::size_t count = std::min(buffer.size(), data->size() - start);
    std::copy_n(data->begin() + static_cast<std::ptrdiff_t>(start), count, buffer.begin());
    std::fill(buffer.begin() + static_cast<std::ptrdiff_t>(count), buffer.end(), 0.0f);
    return true;
}

void AudioClip::UnloadAudioData()
{
    // The memory goes with the last holder: this clip, or a voice still
    // playing it.
    data.reset();
}

bool AudioClip::IsLoaded() const
{
    return data != nullptr;
}

} // namespace Platform
