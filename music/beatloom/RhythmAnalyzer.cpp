#include "music/beatloom/RhythmAnalyzer.h"

#include "music/beatloom/Util.h"
#include "platform/core/Log.h"
#include "platform/scene/GameObject.h"

#include <algorithm>
#include <exception>

namespace BeatLoom
{

RhythmAnalyzer::~RhythmAnalyzer()
{
    Abort();
}

void RhythmAnalyzer::OnDestroy()
{
    Abort();
}

std::shared_ptr<RhythmData> RhythmAnalyzer::Analyze(const std::shared_ptr<Platform::AudioClip>& clip,
                                                    int initialLengthSeconds)
{
    Abort();
    audioClip = clip;
    initialLength = initialLengthSeconds;
    Initialize();
    return rhythmData;
}

void RhythmAnalyzer::Initialize()
{
    abort = false;
    doneValue = false;
    failedValue = false;
    initializedValue = false;
    progressValue = 0.0f;
    lastFrameValue = 0;

    const auto& clip = audioClip;
    totalFrames = clip ? clip->samples / hopSize : 0;
    channels = clip ? clip->channels : 1;
    sampleRate = clip ? clip->frequency : 0;
    initialLength = (sampleRate / hopSize) * initialLength;

    analyses.clear();
    std::vector<std::shared_ptr<Track>> tracks;
    for (Analysis* analysis : gameObject().GetComponents<Analysis>())
    {
        if (!analysis->isActiveAndEnabled())
        {
            continue;
        }
        analysis->Initialize(sampleRate, frameSize, hopSize);
        analyses.push_back(analysis);
        tracks.push_back(analysis->track);
    }
    rhythmData = RhythmData::Create(clip ? clip->name : std::string(), std::move(tracks));
    Start();
}

void RhythmAnalyzer::Start()
{
    const auto c = static_cast<std::size_t>(channels);
    const auto blockFrames = static_cast<std::size_t>(bufferCount * hopSize + frameSize - hopSize);
    buffer.assign(blockFrames * c, 0.0f);
    window = Util::HannWindow(frameSize);
    monoSamples.assign(static_cast<std::size_t>(frameSize), 0.0f);
    spectrum.assign(static_cast<std::size_t>(frameSize), 0.0f);
    magnitude.assign(static_cast<std::size_t>(frameSize / 2), 0.0f);
    if (analyze.joinable())
    {
        analyze.join();
    }
    waitForMainThread = std::make_unique<Platform::AutoResetSignal>();
    requests = 0;
    handedOver = 0;
    // The request for the first block stands from the start, however late
    // the worker thread gets going; its own first request changes nothing.
    getData = totalFrames > 0;
    analyze = std::thread([this] { Run(); });
}

void RhythmAnalyzer::Run()
{
    try
    {
        while (lastFrameValue.load() < totalFrames && !abort.load())
        {
            const int frame = lastFrameValue.load();
            const int b = frame % bufferCount;
            if (b == 0)
            {
                getData = true;
                requests.fetch_add(1);
                requests.notify_all();
                TellRequest();
                waitForMainThread->Wait();
                // An abort wakes the worker without a block; stale samples are not analysed.
                if (abort.load())
                {
                    break;
                }
            }
            // The frame is read where it lies in the block, not copied out.
            const auto from = static_cast<std::size_t>(b) * static_cast<std::size_t>(hopSize * channels);
            ProcessFrame(frame, std::span<const float>(buffer).subspan(
                                    from, static_cast<std::size_t>(frameSize * channels)));
            lastFrameValue = frame + 1;
            progressValue = static_cast<float>(frame + 1) / static_cast<float>(totalFrames);
        }
    }
    catch (const std::exception& e)
    {
        Platform::Log::Exception(std::string("RhythmAnalyzer: ") + e.what());
        failedValue = true;
    }
    catch (...)
    {
        Platform::Log::Exception("RhythmAnalyzer: unknown error");
        failedValue = true;
    }
    getData = false;
    doneValue = true;
    requests.fetch_add(1);
    requests.notify_all();
    TellRequest();
}

void RhythmAnalyzer::TellRequest()
{
    // Taken after the flag changed, so a waiter that checked it before
    // sleeping is woken.
    {
        const std::lock_guard<std::mutex> hold(requestLock);
    }
    requestChanged.notify_all();
}

bool RhythmAnalyzer::WaitForRequest(std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> hold(requestLock);
    return requestChanged.wait_for(
        hold, timeout, [this] { return !analyze.joinable() || getData.load() || doneValue.load(); });
}

void RhythmAnalyzer::ProcessFrame(int frameIndex, std::span<const float> samples)
{
    Util::GetMono(samples, monoSamples, channels);
    std::copy(monoSamples.begin(), monoSamples.end(), spectrum.begin());
    Util::ApplyWindow(spectrum, window);
    Util::GetSpectrum(spectrum);
    Util::GetSpectrumMagnitude(spectrum, magnitude);
    for (Analysis* analysis : analyses)
    {
        analysis->Process(monoSamples, magnitude, frameIndex);
    }
}

void RhythmAnalyzer::OnFrame()
{
    // A request stands from the worker's ask until its hand-over runs.
    if (getData.load() && handOver.IsDone())
    {
        const auto& clip = audioClip;
        if (!clip || !clip->IsLoaded())
        {
            Abort();
        }
        else
        {
            clip->GetData(buffer, lastFrameValue.load() * hopSize);
            // The worker's next request, or its end, follows this block.
            const int until = ++handedOver + 1;
            handOver = Platform::BackgroundTasks::Start(
                [this, until]
                {
                    getData = false;
                    waitForMainThread->Set();
                    for (int seen = requests.load(); seen < until; seen = requests.load())
                    {
                        requests.wait(seen);
                    }
                });
        }
    }
    if (!initializedValue && lastFrameValue.load() > initialLength)
    {
        initializedValue = true;
        Initialized.Raise(rhythmData);
    }
}

void RhythmAnalyzer::Abort()
{
    if (abort.load())
    {
        return;
    }
    // The clip's samples stay loaded: the clip is shared with the music player
    // and with the next analysis, which may be of the same clip.
    if (analyze.joinable())
    {
        abort = true;
        // A hand-over still to come runs now: the worker wakes, sees the abort and ends.
        handOver.Wait();
        getData = false;
        waitForMainThread->Set();
        analyze.join();
    }
}

void RhythmAnalyzer::FlushAnalyses()
{
    for (Analysis* analysis : analyses)
    {
        analysis->Flush();
    }
}

} // namespace BeatLoom
