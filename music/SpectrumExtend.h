#pragma once
// SpectrumExtend: the beat pulse. Every frame (in the chosen hook, and not
// at the Low quality level) it reads the playing music's spectrum, takes a
// loudness value, and raises a beat when the value comes close to a slowly
// decaying running maximum.
//
// - The value is the largest of halfValue bins taken every musicDataScale
//   bins from bin 0, times sensibility; minValue while no music plays.
// - A value above 0.75 x the maximum is a beat (so a new maximum always
//   is). A beat starts a hold of maxInterval seconds in which nothing is
//   sampled; beats are raised only while the source's playback time is at
//   least 0.125 s.
// - Without a beat the maximum falls by 0.05 x maxInterval per frame, never
//   below minValue. The maximum and the hold live as long as the component.
// - Handlers run synchronously inside the frame hook.
#include "platform/audio/AudioSource.h"
#include "platform/audio/Spectrum.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"
#include "platform/scene/Handle.h"

#include <vector>

class SpectrumExtend : public Platform::Component
{
public:
    enum class AnalysisIn
    {
        None = 0,
        Update = 1,
        LateUpdate = 2,
    };

    // Scene data.
    Platform::Handle<Platform::AudioSource> audioSource;
    AnalysisIn analysis = AnalysisIn::LateUpdate;
    Platform::FFTWindow method = Platform::FFTWindow::Blackman;
    int channelValue = 2048;
    int spectrumQuantity = 128;
    int halfValue = 64;
    int musicDataScale = 5;
    float sensibility = 5.0f;
    float maxInterval = 0.05f;
    float minValue = 1.5f;

    // Analysis state.
    float lastValue = 0.0f;
    float maxValue = 0.0f;
    float remainingTime = 0.0f;
    bool rhythmSurpassed = false;
    std::vector<float> spectrumLeftData;
    std::vector<float> spectrumRightData;
    std::vector<float> spectrumList;
    int spectrumLeft = 0;
    int spectrumRight = 0;

    // The scene-bound beat event, raised before OnRhythmHandle.
    Platform::Event<> m_RhythmEvent;
    Platform::Event<>& OnRhythm() { return m_RhythmEvent; }

    // A beat, with lastValue.
    static Platform::Event<float> OnRhythmHandle;
    // Every sampled value.
    static Platform::Event<float> OnValueHandle;
    // The music's playback time, once it is at least 1 s.
    static Platform::Event<float> OnAudioTimeChanged;

    // The last created analyser.
    static SpectrumExtend* Instance();

    void UpdateAnalysis();

protected:
    void OnCreate() override;
    void OnFrame() override;
    void OnLateFrame() override;
    void OnDestroy() override;

private:
    bool Runs(AnalysisIn hook) const;

    static Platform::Handle<SpectrumExtend> instance;
};
