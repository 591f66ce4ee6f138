#pragma once
// RhythmAnalyzer: cuts a clip into overlapping frames on a worker thread and
// hands every frame to the analyses on its scene object.
//
// Frame f covers the clip's sample frames f x hopSize .. f x hopSize +
// frameSize - 1, mixed to mono, Hann-windowed and transformed; the last
// frames reach past the clip's end, where the samples read as silence.
// A clip has samples / hopSize frames (integer division).
//
// Threads. Clip samples can only be read on the main thread, so the two meet
// in a handshake: every bufferCount frames the worker sets its data request
// and sleeps on an auto-reset signal; OnFrame (main thread) reads the next
// block into the buffer and hands it over in a background task
// (platform/core/BackgroundTasks.h) that sets the signal and ends once the
// worker has analysed the block and asks again, or has ended. While the
// request stands the worker sleeps, so the buffer and lastFrame are never
// touched by both. On the desktop the hand-over runs at once on a thread of
// its own; headless it runs as the next frame begins, so a headless frame
// never sees the worker mid-block and an analysis takes the same frames on
// any machine. progress, isDone, the request and the abort flag are atomic values. The
// analyses receive every frame on the worker and queue their features; the
// tracks fill on the main thread (see Analysis.h).
//
// Lifetime. Analyze aborts a running analysis before it starts the next;
// Abort ends a hand-over still to come, wakes a sleeping worker and joins
// it, so after it returns no worker or hand-over touches the analyzer. Destroying the component aborts and
// joins as well. The analyzer keeps the clip while it runs. A clip whose samples were released when a block
// is due aborts the analysis with the features found so far. An exception on the worker is logged, marks the
// analysis failed and ends it; it never ends the process. isDone is set in every case.
//
// The worker allocates nothing per frame: every buffer is made when the
// analysis starts, and only the analyses' feature records allocate.
#include "music/beatloom/Analysis.h"
#include "music/beatloom/RhythmData.h"
#include "platform/audio/AudioClip.h"
#include "platform/core/AutoResetSignal.h"
#include "platform/core/BackgroundTasks.h"
#include "platform/core/Event.h"
#include "platform/scene/Component.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace BeatLoom
{

class RhythmAnalyzer : public Platform::Component
{
public:
    RhythmAnalyzer() = default;
    RhythmAnalyzer(const RhythmAnalyzer&) = delete;
    ~RhythmAnalyzer() override;

    // Raised once per analysis on the main thread when more than
    // initialLength frames are done, so early features may be used.
    Platform::Event<std::shared_ptr<RhythmData>> Initialized;

    // Aborts a running analysis, starts one of clip and returns its still
    // empty result at once. initialLengthSeconds sets when Initialized is raised.
    std::shared_ptr<RhythmData> Analyze(const std::shared_ptr<Platform::AudioClip>& clip,
                                        int initialLengthSeconds = 5);
    // Stops the worker and waits for it; nothing when no analysis runs.
    void Abort();
    // Moves every analysis's queued features into its track now (main thread),
    // so a reader that saw isDone sees the last frame's features too.
    void FlushAnalyses();

    // The result of the running or last analysis.
    std::shared_ptr<RhythmData> rhythmData;
    float progress() const { return progressValue.load(); }
    bool isDone() const { return doneValue.load(); }
    // True when the last analysis ended on an exception.
    bool failed() const { return failedValue.load(); }
    bool initialized() const { return initializedValue; }
    // True while the worker waits for the next block, until its hand-over runs.
    bool waitingForData() const { return getData.load(); }
    // Sleeps until the worker waits for its next block or has ended (at
    // once when no worker runs), at most timeout; false when the time ran
    // out. For a tool that steps the engine as fast as the worker goes,
    // without spending the worker's core on polling.
    bool WaitForRequest(std::chrono::milliseconds timeout);
    int lastFrame() const { return lastFrameValue.load(); }

    int hopSize = 1024;
    int frameSize = 2048;
    int bufferCount = 128;

    int channels = 0;
    int sampleRate = 0;
    int totalFrames = 0;
    // Seconds when handed to Analyze, frames after.
    int initialLength = 5;

protected:
    void OnFrame() override;
    void OnDestroy() override;

private:
    void Initialize();
    void Start();
    void Run();
    // samples: the frame's frameSize x channels interleaved values.
    void ProcessFrame(int frameIndex, std::span<const float> samples);
    void TellRequest();

    std::shared_ptr<Platform::AudioClip> audioClip;
    std::vector<Analysis*> analyses;

    std::vector<float> buffer;
    std::vector<float> window;
    std::vector<float> monoSamples;
    std::vector<float> spectrum;
    std::vector<float> magnitude;

    std::thread analyze;
    std::unique_ptr<Platform::AutoResetSignal> waitForMainThread;
    // The block handed over last; done once the worker has taken and analysed it.
    Platform::BackgroundTask<void> handOver;
    // Counts the worker's data requests and its end, for the hand-overs to
    // wait on; the worker counts a request once it has set getData.
    std::atomic<int> requests{0};
    // Hand-overs started in this analysis (main thread).
    int handedOver = 0;
    std::atomic<bool> getData{false};
    // Told when getData is set or the worker ends (WaitForRequest).
    std::mutex requestLock;
    std::condition_variable requestChanged;
    std::atomic<bool> abort{false};
    std::atomic<bool> doneValue{false};
    std::atomic<bool> failedValue{false};
    std::atomic<float> progressValue{0.0f};
    std::atomic<int> lastFrameValue{0};
    bool initializedValue = false;
};

} // namespace BeatLoom
