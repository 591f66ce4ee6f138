#include "platform/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace Platform
{

Mixer::Mixer(int sampleRate, int channels) : rate(sampleRate), outputChannels(channels)
{
    if (sampleRate < 1 || channels < 1)
    {
        throw std::invalid_argument("Mixer needs a positive rate and at least one channel");
    }
}

bool Mixer::Push(const VoiceCommand& command)
{
    if (command.voice < 0 || command.voice >= MaxVoices)
    {
        return false;
    }
    const std::uint32_t write = head.load(std::memory_order_relaxed);
    const std::uint32_t read = tail.load(std::memory_order_acquire);
    if (write - read >= static_cast<std::uint32_t>(CommandCapacity))
    {
        return false;
    }
    ring[write % CommandCapacity] = command;
    head.store(write + 1, std::memory_order_release);
    return true;
}

VoiceStatus Mixer::Status(int voice) const
{
    if (voice < 0 || voice >= MaxVoices)
    {
        return {};
    }
    const Published& entry = published[static_cast<std::size_t>(voice)];
    VoiceStatus status;
    status.serial = entry.serial.load(std::memory_order_acquire);
    status.dataSerial = entry.dataSerial.load(std::memory_order_acquire);
    status.state = static_cast<VoiceState>(entry.state.load(std::memory_order_acquire));
    status.position = entry.position.load(std::memory_order_acquire);
    return status;
}

void Mixer::Release(Voice& voice)
{
    voice.state = VoiceState::Idle;
    voice.samples = nullptr;
    voice.dataSerial = 0;
    voice.position = 0.0;
}

void Mixer::Apply(const VoiceCommand& command)
{
    Voice& voice = voices[static_cast<std::size_t>(command.voice)];
    voice.serial = command.serial;
    switch (command.kind)
    {
    case VoiceCommand::Kind::Start:
        if (command.samples == nullptr || command.frames <= 0 || command.channels < 1 || command.rate < 1)
        {
            Release(voice);
            break;
        }
        voice.samples = command.samples;
        voice.frames = command.frames;
        voice.channels = command.channels;
        voice.rateRatio = static_cast<double>(command.rate) / static_cast<double>(rate);
        voice.step = voice.rateRatio * std::max(0.0, static_cast<double>(command.pitch));
        voice.position = std::clamp(command.position, 0.0, static_cast<double>(command.frames));
        voice.volume = command.volume;
        voice.loop = command.loop;
        voice.dataSerial = command.serial;
        voice.startFrame = command.startFrame == VoiceCommand::Now ? clock.load(std::memory_order_relaxed)
                                                                   : command.startFrame;
        voice.state = VoiceState::Scheduled;
        break;
    case VoiceCommand::Kind::Stop:
        Release(voice);
        break;
    case VoiceCommand::Kind::Pause:
        if (voice.state == VoiceState::Playing || voice.state == VoiceState::Scheduled)
        {
            voice.state = VoiceState::Paused;
        }
        break;
    case VoiceCommand::Kind::Resume:
        if (voice.state == VoiceState::Paused)
        {
            voice.state = VoiceState::Playing;
        }
        break;
    case VoiceCommand::Kind::Volume:
        voice.volume = command.volume;
        break;
    case VoiceCommand::Kind::Pitch:
        voice.step = voice.rateRatio * std::max(0.0, static_cast<double>(command.pitch));
        break;
    case VoiceCommand::Kind::Loop:
        voice.loop = command.loop;
        break;
    case VoiceCommand::Kind::Seek:
        if (voice.state != VoiceState::Idle)
        {
            voice.position = std::clamp(command.position, 0.0, static_cast<double>(voice.frames));
        }
        break;
    }
}

void Mixer::Render(Voice& voice, std::span<float> out, std::int64_t blockStart, std::int64_t frames)
{
    std::int64_t first = 0;
    if (voice.state == VoiceState::Scheduled)
    {
        if (voice.startFrame >= blockStart + frames)
        {
            return;
        }
        first = std::max<std::int64_t>(0, voice.startFrame - blockStart);
        voice.state = VoiceState::Playing;
    }
    if (voice.state != VoiceState::Playing)
    {
        return;
    }
    const std::size_t outChannels = static_cast<std::size_t>(outputChannels);
    const std::size_t clipChannels = static_cast<std::size_t>(voice.channels);
    const double end = static_cast<double>(voice.frames);
    for (std::int64_t i = first; i < frames; ++i)
    {
        if (voice.position >= end)
        {
            if (!voice.loop)
            {
                Release(voice);
                return;
            }
            voice.position = std::fmod(voice.position, end);
        }
        const std::int64_t index = static_cast<std::int64_t>(voice.position);
        const float fraction = static_cast<float>(voice.position - static_cast<double>(index));
        // The frame after the last is the first again when looping, silence
        // otherwise.
        const std::int64_t nextIndex = index + 1 < voice.frames ? index + 1 : (voice.loop ? 0 : -1);
        const float* now = voice.samples + static_cast<std::size_t>(index) * clipChannels;
        const float* next =
            nextIndex >= 0 ? voice.samples + static_cast<std::size_t>(nextIndex) * clipChannels : nullptr;
        float* target = out.data() + static_cast<std::size_t>(i) * outChannels;
        const auto sampleAt = [&](std::size_t source)
        {
            const float a = now[source];
            const float b = next != nullptr ? next[source] : 0.0f;
            return a + (b - a) * fraction;
        };
        for (std::size_t c = 0; c < outChannels; ++c)
        {
            float sum = 0.0f;
            if (clipChannels <= outChannels)
            {
                // Fewer clip channels repeat in turn; a mono clip feeds all.
                sum = sampleAt(c % clipChannels);
            }
            else
            {
                // More clip channels fold onto the output's in turn.
                for (std::size_t source = c; source < clipChannels; source += outChannels)
                {
                    sum += sampleAt(source);
                }
            }
            target[c] += sum * voice.volume;
        }
        voice.position += voice.step;
    }
}

void Mixer::Mix(std::span<float> out)
{
    const std::uint32_t write = head.load(std::memory_order_acquire);
    std::uint32_t read = tail.load(std::memory_order_relaxed);
    for (; read != write; ++read)
    {
        Apply(ring[read % CommandCapacity]);
    }
    tail.store(read, std::memory_order_release);

    std::fill(out.begin(), out.end(), 0.0f);
    const std::int64_t frames =
        static_cast<std::int64_t>(out.size() / static_cast<std::size_t>(outputChannels));
    const std::int64_t blockStart = clock.load(std::memory_order_relaxed);
    for (std::size_t i = 0; i < voices.size(); ++i)
    {
        Voice& voice = voices[i];
        if (voice.state == VoiceState::Scheduled || voice.state == VoiceState::Playing)
        {
            Render(voice, out, blockStart, frames);
        }
        Published& entry = published[i];
        entry.position.store(voice.position, std::memory_order_relaxed);
        entry.state.store(static_cast<int>(voice.state), std::memory_order_relaxed);
        entry.dataSerial.store(voice.dataSerial, std::memory_order_relaxed);
        entry.serial.store(voice.serial, std::memory_order_release);
    }
    clock.store(blockStart + frames, std::memory_order_release);
}

} // namespace Platform
