/*
 * Turns the music's spectrum into one loudness value per sample and raises beat events against a
 * maximum that adapts to it. Both frame hooks lead to UpdateAnalysis, and Runs lets at most one of
 * them through. There remainingTime decides whether the frame samples at all, and rhythmSurpassed
 * carries a beat to the end of the same call, where the hold starts.
 */
#include "music/SpectrumExtend.h"

#include "foundation/QualityManager.h"
#include "platform/scene/Time.h"

#include <algorithm>

using namespace Platform;

Event<float> SpectrumExtend::OnRhythmHandle;
Event<float> SpectrumExtend::OnValueHandle;
Event<float> SpectrumExtend::OnAudioTimeChanged;
Handle<SpectrumExtend> SpectrumExtend::instance;

namespace
{

constexpr float BeatShare = 0.75f;
constexpr float RaiseFrom = 0.125f;
constexpr float TimeEventFrom = 1.0f;
constexpr float DecayShare = 0.05f;

} // namespace

SpectrumExtend* SpectrumExtend::Instance()
{
    return instance.Get();
}

void SpectrumExtend::OnCreate()
{
    instance = Handle<SpectrumExtend>(this);
    halfValue = spectrumQuantity / 2;
    // A negative channelValue would convert to a huge size, so it counts as 0; the scan then finds
    // no bin.
    spectrumLeftData.assign(static_cast<std::size_t>(std::max(channelValue, 0)), 0.0f);
    spectrumRightData.assign(static_cast<std::size_t>(std::max(channelValue, 0)), 0.0f);
}

void SpectrumExtend::OnDestroy()
{
    // A newer analyser may have taken the slot, and destroying an older one must leave it
    // registered.
    if (instance.Get() == this)
    {
        instance = nullptr;
    }
}

bool SpectrumExtend::Runs(AnalysisIn hook) const
{
    return analysis == hook && QualityManager::GetQuality() != QualityManager::Quality::Low;
}

void SpectrumExtend::OnFrame()
{
    if (Runs(AnalysisIn::Update))
    {
        UpdateAnalysis();
    }
}

void SpectrumExtend::OnLateFrame()
{
    if (Runs(AnalysisIn::LateUpdate))
    {
        UpdateAnalysis();
    }
}

void SpectrumExtend::UpdateAnalysis()
{
    if (remainingTime <= 0.0f)
    {
        AudioSource* source = audioSource.Get();
        if (source != nullptr && source->isPlaying())
        {
            source->GetSpectrumData(spectrumLeftData, 0, method);
            spectrumList.clear();
            float peak = 0.0f;
            const int stride = std::max(musicDataScale, 1);
            for (int i = 0; i < halfValue; ++i)
            {
                // With the defaults the last bin read is 63 x 5 = 315 of 2048.
                const int bin = i * stride;
                if (bin >= static_cast<int>(spectrumLeftData.size()))
                {
                    break;
                }
                const float value = spectrumLeftData[static_cast<std::size_t>(bin)];
                spectrumList.push_back(value);
                spectrumLeft = bin;
                peak = std::max(peak, value);
            }
            lastValue = peak * sensibility;
            OnValueHandle.Raise(lastValue);
        }
        else
        {
            lastValue = minValue;
        }
        if (lastValue > maxValue)
        {
            maxValue = lastValue;
        }
        const float playbackTime = source != nullptr ? source->time() : 0.0f;
        // With a maximum of 4, a value of 3.2 passes the threshold of 3 and 2.9 does not.
        if (lastValue > BeatShare * maxValue)
        {
            // Set even when the events below are withheld, so the hold also applies in the first
            // 0.125 s.
            rhythmSurpassed = true;
            if (source != nullptr && playbackTime >= RaiseFrom)
            {
                m_RhythmEvent.Raise();
                OnRhythmHandle.Raise(lastValue);
            }
        }
        if (OnAudioTimeChanged.HasHandlers() && playbackTime >= TimeEventFrom)
        {
            OnAudioTimeChanged.Raise(playbackTime);
        }
    }
    // Held frames lower the maximum too, by 0.05 x 0.05 = 0.0025 per frame with the defaults,
    // however long the frame lasts.
    if (rhythmSurpassed)
    {
        rhythmSurpassed = false;
        remainingTime = maxInterval;
    }
    else
    {
        maxValue = std::max(maxValue - DecayShare * maxInterval, minValue);
        remainingTime -= Time::frameTime();
    }
}
